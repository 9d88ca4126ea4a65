#pragma once
// Private to the input module: the bindings, the queued raw events and the per-frame state
// shared by input.cpp (queries and the frame step), input_bindings.cpp (the file),
// input_sdl.cpp (window events) and input_console.cpp (script injection).
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/pointer.h"

namespace engine::input {

constexpr int kNumKeys = 512;        // scancode range of the window system
constexpr int kMouseButtons = 5;     // left, right, middle, side 1, side 2
constexpr int kPadRealButtons = 21;  // the game controller's buttons
constexpr int kPadLeftTrigger = 21;  // the triggers also act as buttons past half travel
constexpr int kPadRightTrigger = 22;
constexpr int kPadButtons = 23;
constexpr int kPadAxes = 6;  // left x/y, right x/y, left/right trigger
constexpr int kPadAxisLeftTrigger = 4;
constexpr int kPadAxisRightTrigger = 5;
constexpr int kPadButtonB = 1;
constexpr int kPadButtonBack = 4;

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V>
using NameMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

struct ButtonDef {
  std::string name;
  std::vector<int> keys, mouse, pad;
  bool mouseWhileLocked = false;  // mouse buttons count only while the cursor is captured
};

enum class AxisKind { Keys, Gamepad, Mouse };
enum MouseAxis { kMouseX = 0, kMouseY = 1, kMouseWheel = 2 };

struct AxisSource {
  AxisKind kind = AxisKind::Keys;
  std::vector<int> negKeys, posKeys, negPad, posPad;  // Keys
  int padAxis = -1;                                   // Gamepad
  int mouseAxis = -1;                                 // Mouse
  float sensitivity = 3.f, gravity = 3.f, deadZone = 0.f;
  bool snap = true, invert = false;
};

struct AxisDef {
  std::string name;
  std::vector<AxisSource> sources;
};

struct Bindings {
  std::vector<ButtonDef> buttons;
  std::vector<AxisDef> axes;
  NameMap<int> buttonIndex, axisIndex;
};

// Parses a bindings document; on failure returns false with "<source>: <json pointer>: <what>".
bool ParseBindings(const nlohmann::json& j, const std::string& source, Bindings& out, std::string& error);

// Names used by the bindings file and the console. -1 when unknown.
int KeyFromName(std::string_view name);
int PadButtonFromName(std::string_view name);
int PadAxisFromName(std::string_view name);
int MouseButtonFromName(std::string_view name);  // "left", "right", "middle", "x1", "x2" or "0".."4"

// Held state of one key, mouse button or (merged) pad button, with this frame's edges.
struct Edge {
  bool held = false, down = false, up = false;
};

struct Pad {
  int64_t instance = 0;
  bool held[kPadButtons] = {};
  float axis[kPadAxes] = {};  // sticks -1..1 with +y up, triggers 0..1
};

struct ButtonState {
  Edge edge;
  bool injected = false;  // held by the console
  bool injectedDown = false;
};

struct AxisState {
  float value = 0, raw = 0;
  std::vector<float> smoothed;  // one per key-pair source
  bool overridden = false;
  float overrideValue = 0;
};

// A window event or console injection waiting for the next frame's input step.
struct RawEvent {
  enum class Kind : uint8_t {
    KeyDown,
    KeyUp,
    MouseDown,
    MouseUp,
    MouseMove,
    Wheel,
    FingerDown,
    FingerMove,
    FingerUp,
    PadAdded,
    PadRemoved,
    PadButtonDown,
    PadButtonUp,
    PadAxis,
    Back,
    ButtonDown,  // console: named button by index
    ButtonUp,
    Pointer,  // console: pointer event as given
    CancelMousePointer,
  };
  Kind kind = Kind::KeyDown;
  int code = 0;           // key, mouse button, pad button/axis, named button index, pointer phase
  int64_t device = 0;     // touch device, pad instance, pointer id
  int64_t finger = 0;     // finger id
  float x = 0, y = 0;     // position in drawable pixels (origin bottom-left) or axis value
  float dx = 0, dy = 0;   // mouse motion in pixels, +y up
  bool deferred = false;  // applied one frame later (the release half of a console tap)
  bool injected = false;  // from the console rather than the window system
};

struct FingerSlot {
  int64_t touch = 0, finger = 0;
  int id = 0;
};

struct State {
  Bindings bindings;
  std::vector<ButtonState> buttons;
  std::vector<AxisState> axes;

  Edge keys[kNumKeys];
  Edge mouse[kMouseButtons];
  Edge pad[kPadButtons];  // merged over every connected pad
  std::vector<Pad> pads;
  std::vector<FingerSlot> fingers;

  vec2 mousePos{0}, mouseDelta{0}, wheel{0};
  bool mousePointerDown = false;
  bool cursorLocked = false;
  bool backDown = false;

  std::vector<RawEvent> queue, deferred, nextDeferred;

  std::vector<std::string> warned;  // names already warned about (few; searched linearly)
  int hook = 0, handler = 0;
  bool installed = false;
};

State& S();
void Enqueue(const RawEvent& e);
// Logs "input: unknown <what> "<name>"" once per name.
void WarnOnce(const char* what, std::string_view name);
// Runs the frame step (the Phase::Input hook).
void ApplyFrame();
// Rebuilds the per-button and per-axis state for the current bindings.
void ResetBindingState();
void RegisterConsoleCommands();
// Window-system side, in input_sdl.cpp.
void TranslateSdlEvent(const void* sdlEvent);
// Input::Rumble's side in the window system, and the count of requests.
void RumblePads(float low, float high, double seconds);
extern int g_rumbles;
void SetRelativeMouse(bool on);

}  // namespace engine::input
