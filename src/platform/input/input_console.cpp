// Console commands that drive input from scripts (they work headless, with no window events):
//   key NAME down|up|tap        button NAME down|up|tap      axis NAME VALUE|clear
//   pointer ID down|move|up|cancel X Y                          mouse BUTTON down|up|tap
//   back
// Names may contain spaces ("key left shift down", "axis Joystick Move X 0.5"): the last word
// is the action. Presses are queued like window events and apply at the start of the next
// frame; a tap is down for that frame and up the frame after.
#include <cmath>
#include <cstdlib>

#include "platform/core/console_commands.h"
#include "platform/core/reflection.h"
#include "platform/input/input.h"
#include "platform/input/input_state.h"

namespace engine::input {
namespace {

using Args = std::vector<std::string>;

// Joins words from up to but not including to, with one space between them. For "left shift down"
// the callers pass 0 and size - 1, which gives "left shift" and leaves the action out. An empty
// range gives an empty string.
std::string Join(const Args& a, size_t from, size_t to) {
  std::string s;
  for (size_t i = from; i < to; ++i) s += (i > from ? " " : "") + a[i];
  return s;
}

// The parser's own error text is dropped here, because each caller writes a message that names the
// command and the bad word.
bool ParseFloat(const std::string& s, float& out) {
  std::string err;
  return ParseConsoleNumber(s, out, err);
}

// On failure out keeps its old value, so callers must test the result before they use it.
bool ParseInt(const std::string& s, long& out) {
  int64_t v = 0;
  std::string err;
  // The limits are those of a signed 32-bit integer, so the cast below loses nothing even on
  // platforms where long is 32 bits wide.
  if (!ParseConsoleInteger(s, int64_t(-1) << 31, (int64_t(1) << 31) - 1, v, err)) return false;
  out = long(v);
  return true;
}

// Queues a down, an up, or a down now and an up one frame later.
bool PressAction(const std::string& action, RawEvent down, RawEvent::Kind upKind, std::string& out) {
  // The release starts as a copy of the press, so both halves carry the same code and injected
  // flag and differ only in kind.
  RawEvent up = down;
  up.kind = upKind;
  if (action == "down") {
    Enqueue(down);
  } else if (action == "up") {
    Enqueue(up);
  } else if (action == "tap") {
    Enqueue(down);
    // Set after the press is queued and only on the release. Without it both halves would apply in
    // the same frame, and a script could not see the button held.
    up.deferred = true;
    Enqueue(up);
  } else {
    // Only the bare reason goes in out; the calling command puts its own name and the key or
    // button in front. Nothing has been queued at this point.
    out = "expected down, up or tap, got \"" + action + "\"";
    return false;
  }
  return true;
}

bool KeyCommand(const Args& a, std::string& out) {
  // The comma expression assigns the message and then returns false; the other commands report
  // failure the same way.
  if (a.size() < 2) return out = "usage: key NAME down|up|tap", false;
  const std::string name = Join(a, 0, a.size() - 1);
  RawEvent e;
  e.kind = RawEvent::Kind::KeyDown;
  e.code = KeyFromName(name);
  e.injected = true;
  if (e.code < 0) return out = "key: unknown key \"" + name + "\"", false;
  // The right-hand side reads the reason left by PressAction before out is overwritten, giving for
  // example: key space: expected down, up or tap, got "hold".
  if (!PressAction(a.back(), e, RawEvent::Kind::KeyUp, out)) return out = "key " + name + ": " + out, false;
  out = "key " + name + " " + a.back();
  return true;
}

bool ButtonCommand(const Args& a, std::string& out) {
  if (a.size() < 2) return out = "usage: button NAME down|up|tap", false;
  const std::string name = Join(a, 0, a.size() - 1);
  auto& idx = S().bindings.buttonIndex;
  auto it = idx.find(name);
  if (it == idx.end()) return out = "button: no button named \"" + name + "\" in the bindings", false;
  RawEvent e;
  e.kind = RawEvent::Kind::ButtonDown;
  // The event carries the button's index in the bindings, not its name, so the lookup is done
  // once, here.
  e.code = it->second;
  e.injected = true;
  if (!PressAction(a.back(), e, RawEvent::Kind::ButtonUp, out))
    return out = "button " + name + ": " + out, false;
  out = "button " + name + " " + a.back();
  return true;
}

bool AxisCommand(const Args& a, std::string& out) {
  if (a.size() < 2) return out = "usage: axis NAME VALUE|clear", false;
  const std::string name = Join(a, 0, a.size() - 1);
  // Unlike the press commands, this one queues nothing: it writes the override straight into the
  // shared axis state.
  State& s = S();
  auto it = s.bindings.axisIndex.find(name);
  if (it == s.bindings.axisIndex.end())
    return out = "axis: no axis named \"" + name + "\" in the bindings", false;
  // The index comes from the bindings, so s.axes must hold one entry per bound axis, in the same
  // order; ResetBindingState rebuilds it when the bindings change.
  AxisState& st = s.axes[it->second];
  if (a.back() == "clear") {
    // Dropping the flag is enough; the old overrideValue stays behind until the next override
    // replaces it.
    st.overridden = false;
    out = "axis " + name + " cleared";
    return true;
  }
  float v = 0;
  // Parsed into a local before the state is touched, so a mistyped number leaves an earlier
  // override in force.
  if (!ParseFloat(a.back(), v))
    return out = "axis " + name + ": expected a number or clear, got \"" + a.back() + "\"", false;
  // Held until cleared, so a script can hold a stick over many frames.
  st.overridden = true;
  st.overrideValue = v;
  out = "axis " + name + " = " + a.back();
  return true;
}

bool PointerCommand(const Args& a, std::string& out) {
  // An id is a single word, so the count is exact, and X and Y are required even for up and
  // cancel.
  if (a.size() != 4) return out = "usage: pointer ID down|move|up|cancel X Y", false;
  long id = 0;
  // The order matters: id is compared with the limits only once ParseInt has succeeded.
  if (!ParseInt(a[0], id) || id < 0 || id > 1000)
    return out = "pointer: id must be 0 to 1000, got \"" + a[0] + "\"", false;
  RawEvent e;
  e.kind = RawEvent::Kind::Pointer;
  // For this kind of event device holds the pointer id and code holds the phase.
  e.device = id;
  e.injected = true;
  if (a[1] == "down")
    e.code = int(PointerPhase::Down);
  else if (a[1] == "move")
    e.code = int(PointerPhase::Move);
  else if (a[1] == "up")
    e.code = int(PointerPhase::Up);
  else if (a[1] == "cancel")
    e.code = int(PointerPhase::Cancel);
  else
    return out = "pointer: expected down, move, up or cancel, got \"" + a[1] + "\"", false;
  if (!ParseFloat(a[2], e.x) || !ParseFloat(a[3], e.y))
    return out = "pointer: X and Y must be numbers (pixels from the bottom-left)", false;
  // Reached only when both coordinates have parsed; if Y fails, the half-filled event is simply
  // discarded.
  Enqueue(e);
  out = "pointer " + a[0] + " " + a[1];
  return true;
}

bool MouseCommand(const Args& a, std::string& out) {
  if (a.size() != 2) return out = "usage: mouse BUTTON down|up|tap (BUTTON 0 left, 1 right, 2 middle)", false;
  RawEvent e;
  e.kind = RawEvent::Kind::MouseDown;
  e.code = MouseButtonFromName(a[0]);
  e.injected = true;
  // The lookup also takes "x1" and "x2", the names for buttons 3 and 4.
  if (e.code < 0) return out = "mouse: unknown button \"" + a[0] + "\" (0 to 4, left, right, middle)", false;
  if (!PressAction(a[1], e, RawEvent::Kind::MouseUp, out)) return out = "mouse " + a[0] + ": " + out, false;
  out = "mouse " + a[0] + " " + a[1];
  return true;
}

bool BackCommand(const Args& a, std::string& out) {
  if (!a.empty()) return out = "usage: back", false;
  RawEvent e;
  e.kind = RawEvent::Kind::Back;
  e.injected = true;
  // One event is the whole press: there is no action word and no matching release to queue.
  Enqueue(e);
  out = "back";
  return true;
}

// For script checks: `call Input.GetButton Fire`, `call Input.GetAxis Joystick Move X`.
bool GetButtonFn(std::string n) { return Input::GetButton(n); }
// Down and up hold for a single frame. After "button Fire tap", GetButtonDown is true in the next
// frame and GetButtonUp in the one after, so a script must let a frame pass before it checks.
bool GetButtonDownFn(std::string n) { return Input::GetButtonDown(n); }
bool GetButtonUpFn(std::string n) { return Input::GetButtonUp(n); }
float GetAxisFn(std::string n) { return Input::GetAxis(n); }
float GetAxisRawFn(std::string n) { return Input::GetAxisRaw(n); }
bool GetKeyFn(std::string n) { return Input::GetKey(n); }
bool GetBackKeyDownFn() { return Input::GetBackKeyDown(); }
void SetCursorLockedFn(bool on) { Input::SetCursorLocked(on); }
bool CursorLockedFn() { return Input::cursorLocked(); }
int RumbleCountFn() { return Input::rumbleCount(); }

// The variable exists only so that its initialiser runs the registration during static
// initialisation, with no explicit call.
[[maybe_unused]] const bool kInputType = [] {
  // The quoted names are what scripts type after "Input.", so renaming one breaks the scripts that
  // call it.
  StaticTypeBuilder("Input")
      .Method("GetButton", &GetButtonFn)
      .Method("GetButtonDown", &GetButtonDownFn)
      .Method("GetButtonUp", &GetButtonUpFn)
      .Method("GetAxis", &GetAxisFn)
      .Method("GetAxisRaw", &GetAxisRawFn)
      .Method("GetKey", &GetKeyFn)
      .Method("GetBackKeyDown", &GetBackKeyDownFn)
      .Method("SetCursorLocked", &SetCursorLockedFn)
      .Method("cursorLocked", &CursorLockedFn)
      .Method("rumbleCount", &RumbleCountFn);
  return true;
}();

}  // namespace

// Each handler receives only the words after the command name: "pointer 1 down 10 20" reaches
// PointerCommand as four words.
void RegisterConsoleCommands() {
  ConsoleCommands::Add("key", "key NAME down|up|tap — press a key by name (\"space\", \"left shift\")",
                       &KeyCommand);
  ConsoleCommands::Add("button", "button NAME down|up|tap — press a named button of the bindings",
                       &ButtonCommand);
  ConsoleCommands::Add("axis", "axis NAME VALUE|clear — hold a named axis at VALUE until cleared",
                       &AxisCommand);
  ConsoleCommands::Add("pointer", "pointer ID down|move|up|cancel X Y — pointer 0 is the mouse, 1.. fingers",
                       &PointerCommand);
  ConsoleCommands::Add("mouse", "mouse BUTTON down|up|tap — 0 left, 1 right, 2 middle", &MouseCommand);
  ConsoleCommands::Add("back", "back — the back key goes down for one frame", &BackCommand);
}

}  // namespace engine::input
