/*
 * Drives the input module from tests: each event helper builds one SDL event and passes it through
 * Send to PlatformEvents::Dispatch. Tests send events first, then call Frame and read Input or
 * Pointers, since press edges and pointer events belong to the frame that follows. Console takes
 * another road and calls a registered command's handler directly. SetUpTestSuite installs the
 * module before SetUp loads the bindings and resets the state, so the tests start from the same
 * point.
 */
#pragma once
// A small fixture for the input tests: test bindings, synthetic window events and frames.
#include <SDL.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/console_commands.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform_events.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/pointer.h"

namespace engine::testing {

// Fire has a source on each of three devices so tests can overlap them, and Shoot answers the
// mouse only while the cursor is locked. At 60 frames a second, sensitivity 3 fills Horizontal in
// 20 frames (0.05 each) and gravity 6 empties it in 10.
inline const char* kTestBindings = R"({
  "buttons": {
    "Fire": {"keys": ["f"], "mouse": ["left"], "gamepad": ["right trigger"]},
    "Jump": {"keys": ["space"], "gamepad": ["a"]},
    "Shoot": {"mouse": ["left"], "mouseWhileLocked": true}
  },
  "axes": {
    "Horizontal": {"type": "keys", "negative": "a", "positive": "d", "gamepadNegative": "dpad left",
                   "gamepadPositive": "dpad right", "sensitivity": 3, "gravity": 6},
    "Move X": {"type": "gamepad", "axis": "left x", "deadZone": 0.2},
    "Move Y": {"type": "gamepad", "axis": "left y", "deadZone": 0.2},
    "Mouse X": {"type": "mouse", "axis": "x", "sensitivity": 0.5},
    "Mouse Y": {"type": "mouse", "axis": "y", "sensitivity": 0.5}
  }
})";

class InputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Log::SetEcho(false);
    Input::Install();
  }
  // Some tests rebind keys and one changes the scale, so both are set again here; Reset then drops
  // input left held by the previous test.
  void SetUp() override {
    Screen::width = 1280;
    Screen::height = 720;
    Screen::dpiScale = 1.f;
    std::string err;
    ASSERT_TRUE(Input::LoadBindingsJson(nlohmann::json::parse(kTestBindings), "test", err)) << err;
    Input::Reset();
  }

  static void Frame() { Engine::Get().Frame(1.0 / 60.0); }
  static void Send(const SDL_Event& e) { PlatformEvents::Dispatch(&e); }

  static void Key(SDL_Scancode sc, bool down, int repeat = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.repeat = Uint8(repeat);
    Send(e);
  }
  static void MouseButton(int sdlButton, bool down, int x = 0, int y = 0, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = Uint8(sdlButton);
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    Send(e);
  }
  static void MouseMotion(int x, int y, int xrel, int yrel, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    Send(e);
  }
  // Coordinates are fractions of the window, 0 to 1 with y downward, unlike the window units of
  // the mouse helpers.
  static void Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Send(e);
  }
  static void PadButton(SDL_JoystickID pad, int button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = Uint8(button);
    Send(e);
  }
  // Expects a value from -1 to 1, as a larger one would not fit Sint16; 0.8 becomes 26213.
  static void PadAxis(SDL_JoystickID pad, int axis, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = Uint8(axis);
    e.caxis.value = Sint16(value * 32767.f);
    Send(e);
  }
  static void PadRemoved(SDL_JoystickID pad) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = pad;
    Send(e);
  }

  // Runs one console line through the commands the input module registered.
  static bool Console(const std::string& line, std::string* outMsg = nullptr) {
    std::istringstream in(line);
    std::string name, w;
    in >> name;
    std::vector<std::string> args;
    while (in >> w) args.push_back(w);
    const ConsoleCommands::Entry* c = ConsoleCommands::Find(name);
    if (!c) ADD_FAILURE() << "no console command " << name;
    std::string out;
    // The null test matters because ADD_FAILURE only records the failure and carries on.
    bool ok = c && c->handler(args, out);
    if (outMsg) *outMsg = out;
    return ok;
  }
};

}  // namespace engine::testing
