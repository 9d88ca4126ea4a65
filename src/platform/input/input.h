#pragma once
// Named buttons and axes, raw keys and mouse buttons, the back key and the mouse cursor lock.
//
// Bindings come from assets/input.json (loaded when the input module starts). Keyboard, mouse,
// touch and gamepad events from the window system are queued as they arrive and applied at the
// very start of the next frame (Phase::Input, order -100), so every query below reads the same
// state for the whole frame and a press and release inside one frame still show one Down and
// one Up edge. Touch and the mouse's left button also feed the interface pointers (pointer.h).
//
// Every query takes a name and never throws: an unknown button, axis or key name reads as not
// pressed / 0 and logs one warning per name.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace engine {

// What the player last pressed with: the on-screen controls fade away while a keyboard or a
// gamepad is in use and come back with the next touch or click.
enum class InputDevice { None, Pointer, Keyboard, Gamepad };

class Input {
 public:
  // Named button from the bindings: held this frame.
  static bool GetButton(std::string_view name);
  // Named button went down / up this frame (true for exactly one frame).
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  // Named axis, smoothed (key pairs move toward the target at `sensitivity` per second and
  // fall back at `gravity` per second); sticks and mouse motion are not smoothed. Usually -1..1;
  // mouse axes are this frame's motion in pixels times the sensitivity.
  static float GetAxis(std::string_view name);
  // Named axis without smoothing: -1, 0 or +1 for key pairs.
  static float GetAxisRaw(std::string_view name);
  static bool HasButton(std::string_view name);  // no warning for unknown names
  static bool HasAxis(std::string_view name);

  // Keys by physical position, named in lower case: "w", "space", "left shift", "escape",
  // "f11", "up", "keypad 5", "back" (the phone's back key). Case does not matter.
  static bool GetKey(std::string_view key);
  static bool GetKeyDown(std::string_view key);
  static bool GetKeyUp(std::string_view key);
  // Mouse buttons: 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Last mouse position in drawable pixels, origin bottom-left.
  static vec2 mousePosition();
  // Wheel motion this frame in notches (+y away from the player, +x right).
  static vec2 mouseScrollDelta();

  // The back key went down this frame: Escape, the phone's back key, a gamepad's B or Back
  // button, or the console's `back`.
  static bool GetBackKeyDown();

  // Captures the mouse for looking around (relative mouse mode when there is a window). While
  // captured the mouse drives only its buttons and the "Mouse X"/"Mouse Y" motion, not pointer 0.
  static void SetCursorLocked(bool locked);
  static bool cursorLocked();

  // The device of the last press (a key, a captured mouse's motion or button, a pad's button
  // or a stick pushed past half way, a touch or a free mouse's click).
  static InputDevice lastDevice();

  // Gamepads currently connected (all of them merge into the same bindings).
  static int gamepadCount();
  // Shakes every connected pad: `low` and `high` are the two motors' strengths 0..1, for
  // `seconds` (at most 5). Pads without motors, and no pads at all, stay still.
  static void Rumble(float low, float high, double seconds);
  // Rumble requests since the start (also without a pad), for tests and the console.
  static int rumbleCount();

  // The player's own keys. Keys are physical positions (scancodes), so a binding stays on the
  // same key whatever the keyboard layout; KeyName says what that key is called on this one.
  // The first key of a named button (a scancode), or -1 when it has none or is unknown.
  static int ButtonKey(std::string_view button);
  // Makes `scancode` the first key of the button; its other keys stay. False for an unknown
  // button or a scancode out of range.
  static bool SetButtonKey(std::string_view button, int scancode);
  // The same for a gamepad button (SDL's numbering; the triggers past half travel count too).
  static int ButtonPad(std::string_view button);
  static bool SetButtonPad(std::string_view button, int padButton);
  // Takes a key (a pad button) away from a named button altogether.
  static void RemoveButtonKey(std::string_view button, int scancode);
  static void RemoveButtonPad(std::string_view button, int padButton);
  // Gives one side of a key axis ("Horizontal", positive) the keys and pad buttons of a named
  // button ("Right"), so the axis follows the keys the player chose. False for an unknown name
  // or an axis without keys.
  static bool AxisFollowsButton(std::string_view axis, bool positive, std::string_view button);
  // The named buttons of the bindings, in file order.
  static std::vector<std::string> ButtonNames();
  // The scancode of a key that went down this frame, or -1.
  static int AnyKeyDown();
  // A gamepad button that went down this frame, or -1.
  static int AnyPadButtonDown();
  // A pad button as the player reads it ("Pad A", "Pad Left Shoulder"); empty for none.
  static std::string PadButtonName(int button);
  // A pad button by its bindings-file name ("left shoulder"), or -1.
  static int PadButtonFromName(std::string_view name);
  // The key's name on the current keyboard layout ("W", "Left Shift"); empty for none.
  static std::string KeyName(int scancode);
  // The scancode of a key by its bindings-file name ("f12", "left shift"), or -1.
  static int KeyFromName(std::string_view key);

  // Replaces the bindings from a file or from parsed JSON. On failure the old bindings stay and
  // `error` says where: "input.json: /axes/Look X/deadZone: must be a number from 0 to 0.99".
  // `source` names the JSON in messages. Clears button and axis state and console overrides.
  static bool LoadBindings(const std::string& path, std::string& error);
  static bool LoadBindingsJson(const nlohmann::json& j, const std::string& source, std::string& error);

  // Registers the window-event handler, the frame hook and the console commands. The input
  // module calls it at start; tests call it directly. Calling it again does nothing.
  static void Install();
  static void Uninstall();
  // Feeds one SDL_Event (what the window-event handler does); tests pass synthetic events.
  static void HandleSdlEvent(const void* sdlEvent);
  // Forgets all held keys, pointers, pads, queued events, overrides and warnings; keeps the
  // bindings (tests).
  static void Reset();
};

}  // namespace engine
