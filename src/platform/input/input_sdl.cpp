// The window-system side of input: translating SDL events into queued input events, opening
// and closing game controllers as they come and go, the cursor capture, and the module entry.
#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/input/input_state.h"

namespace engine::input {
namespace {

struct OpenPad {
  SDL_JoystickID instance;
  SDL_GameController* controller;
};
std::vector<OpenPad> g_open;
bool g_padSubsystem = false;

// Touch and mouse must stay separate: a finger is its own pointer and never also a mouse click,
// and a mouse click is never also a finger. The phone's back key must reach the game rather than
// close the activity. Set before the window system starts, and again at module start.
void SetHints() {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
}
[[maybe_unused]] const bool kHintsSet = (SetHints(), true);

// Window points to drawable pixels, origin bottom-left.
vec2 MousePixels(int x, int y) {
  const float s = Screen::dpiScale > 0 ? Screen::dpiScale : 1.f;
  return {float(x) * s, float(Screen::height - 1) - float(y) * s};
}

// Touch positions are normalised to 0..1 over the window, origin top-left.
vec2 TouchPixels(float fx, float fy) {
  return {std::clamp(fx, 0.f, 1.f) * float(Screen::width - 1),
          (1.f - std::clamp(fy, 0.f, 1.f)) * float(Screen::height - 1)};
}

int MouseButtonIndex(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    case SDL_BUTTON_X1:
      return 3;
    case SDL_BUTTON_X2:
      return 4;
    default:
      return -1;
  }
}

void OpenController(int deviceIndex) {
  // SDL knows most pads from its mapping database; SDL_GAMECONTROLLERCONFIG (read when the
  // controller system starts) adds one it does not know.
  if (!SDL_IsGameController(deviceIndex)) {
    char guid[64] = "";
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex), guid, sizeof guid);
    const char* name = SDL_JoystickNameForIndex(deviceIndex);
    KM_WARN(
        "input: the pad \"" << (name ? name : "?") << "\" (" << guid
                            << ") has no game-controller mapping; give it one in SDL_GAMECONTROLLERCONFIG");
    return;
  }
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (std::any_of(g_open.begin(), g_open.end(), [&](const OpenPad& p) { return p.instance == id; })) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    KM_WARN("input: cannot open game controller " << deviceIndex << ": " << SDL_GetError());
    return;
  }
  const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  g_open.push_back({instance, c});
  KM_LOG(
      "input: game controller connected: " << (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
  RawEvent e;
  e.kind = RawEvent::Kind::PadAdded;
  e.device = instance;
  Enqueue(e);
}

void CloseController(SDL_JoystickID instance) {
  auto it =
      std::find_if(g_open.begin(), g_open.end(), [&](const OpenPad& p) { return p.instance == instance; });
  if (it != g_open.end()) {
    SDL_GameControllerClose(it->controller);
    g_open.erase(it);
    KM_LOG("input: game controller disconnected");
  }
  RawEvent e;
  e.kind = RawEvent::Kind::PadRemoved;
  e.device = instance;
  Enqueue(e);
}

}  // namespace

int g_rumbles = 0;

void RumblePads(float low, float high, double seconds) {
  ++g_rumbles;
  auto motor = [](float v) { return Uint16(std::clamp(v, 0.f, 1.f) * 65535.f); };
  const Uint32 ms = Uint32(std::clamp(seconds, 0.0, 5.0) * 1000);
  for (const OpenPad& p : g_open) SDL_GameControllerRumble(p.controller, motor(low), motor(high), ms);
}

void TranslateSdlEvent(const void* sdlEvent) {
  if (!sdlEvent) return;
  const SDL_Event& ev = *static_cast<const SDL_Event*>(sdlEvent);
  using K = RawEvent::Kind;
  RawEvent e;
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (ev.key.repeat) return;  // held keys auto-repeat; one press is one press
      e.kind = ev.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp;
      e.code = int(ev.key.keysym.scancode);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.which == SDL_TOUCH_MOUSEID) return;  // a finger, already delivered as a touch
      e.code = MouseButtonIndex(ev.button.button);
      if (e.code < 0) return;
      e.kind = ev.type == SDL_MOUSEBUTTONDOWN ? K::MouseDown : K::MouseUp;
      const vec2 p = MousePixels(ev.button.x, ev.button.y);
      e.x = p.x;
      e.y = p.y;
      break;
    }
    case SDL_MOUSEMOTION: {
      if (ev.motion.which == SDL_TOUCH_MOUSEID) return;
      e.kind = K::MouseMove;
      const vec2 p = MousePixels(ev.motion.x, ev.motion.y);
      const float s = Screen::dpiScale > 0 ? Screen::dpiScale : 1.f;
      e.x = p.x;
      e.y = p.y;
      e.dx = float(ev.motion.xrel) * s;
      e.dy = -float(ev.motion.yrel) * s;
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (ev.wheel.which == SDL_TOUCH_MOUSEID) return;
      const float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
      e.kind = K::Wheel;
      e.x = ev.wheel.preciseX * flip;
      e.y = ev.wheel.preciseY * flip;
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse, already delivered as pointer 0
      e.kind = ev.type == SDL_FINGERDOWN ? K::FingerDown
               : ev.type == SDL_FINGERUP ? K::FingerUp
                                         : K::FingerMove;
      e.device = ev.tfinger.touchId;
      e.finger = ev.tfinger.fingerId;
      const vec2 p = TouchPixels(ev.tfinger.x, ev.tfinger.y);
      e.x = p.x;
      e.y = p.y;
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (g_padSubsystem) OpenController(ev.cdevice.which);  // `which` is the device index here
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      CloseController(ev.cdevice.which);  // and the instance id here
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      e.kind = ev.type == SDL_CONTROLLERBUTTONDOWN ? K::PadButtonDown : K::PadButtonUp;
      e.device = ev.cbutton.which;
      e.code = ev.cbutton.button;
      break;
    case SDL_CONTROLLERAXISMOTION: {
      e.kind = K::PadAxis;
      e.device = ev.caxis.which;
      e.code = ev.caxis.axis;
      float v = std::clamp(float(ev.caxis.value) / 32767.f, -1.f, 1.f);
      // Sticks report down as positive; the game's axes are +1 forward/up.
      if (e.code == SDL_CONTROLLER_AXIS_LEFTY || e.code == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
      e.x = v;
      break;
    }
    default:
      return;
  }
  Enqueue(e);
}

void SetRelativeMouse(bool on) {
  // Only a real window can capture the mouse; headless runs and tests just keep the flag.
  if (!Modules::Context().sdlWindow || !SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0)
    KM_WARN("input: cannot " << (on ? "capture" : "release") << " the mouse: " << SDL_GetError());
}

namespace {

bool StartInput(const PlatformContext& ctx) {
  std::string error;
  if (!Input::LoadBindings(ctx.assetsDir + "/input.json", error)) {
    KM_ERROR(error);
    return false;
  }
  if (ctx.mode != RunMode::Headless) {
    SetHints();
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
      g_padSubsystem = true;
      // Pads already plugged in; SDL also announces them as added, which OpenController skips.
      for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
    } else {
      KM_WARN("input: no game controller support: " << SDL_GetError());
    }
  }
  Input::Install();
  return true;
}

void StopInput() {
  Input::Uninstall();
  for (const OpenPad& p : g_open) SDL_GameControllerClose(p.controller);
  g_open.clear();
  if (g_padSubsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  g_padSubsystem = false;
  Input::Reset();
}

[[maybe_unused]] const bool kRegistered = Modules::Add({"input", 5, &StartInput, &StopInput});

}  // namespace
}  // namespace engine::input
