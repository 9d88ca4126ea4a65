// The bindings file (assets/input.json) and the names of keys, mouse buttons and gamepad
// controls it uses. Format:
//
//   {"buttons": {"Fire": {"keys": ["left ctrl"], "mouse": ["left"], "mouseWhileLocked": true,
//                         "gamepad": ["right trigger"]}},
//    "axes": {"Horizontal": {"type": "keys", "negative": ["a", "left"], "positive": ["d", "right"],
//                            "gamepadNegative": ["dpad left"], "gamepadPositive": ["dpad right"],
//                            "sensitivity": 3, "gravity": 3, "snap": true, "invert": false},
//             "Look X": {"type": "gamepad", "axis": "right x", "deadZone": 0.15, "sensitivity": 1},
//             "Mouse X": {"type": "mouse", "axis": "x", "sensitivity": 0.1},
//             "Both": [{...}, {...}]}}
//
// "mouseWhileLocked" makes a button's mouse bindings count only while the mouse is captured for
// looking, so a click on an on-screen control with the free pointer does not also fire.
// An axis given as a list reads the source with the largest magnitude. Every mistake is an
// error naming the JSON path, so a typo in a field name cannot silently drop a binding.
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/input/input.h"
#include "platform/input/input_state.h"

namespace engine::input {
namespace {

using Json = nlohmann::json;

// Lower-cases `name` into `buf`; false when it does not fit.
bool Lower(std::string_view name, char* buf, size_t cap) {
  // The extra one is room for the terminating zero, so a 48-byte buffer takes names of up to 47
  // characters. `name` itself need not be terminated, but the SDL lookup in KeyFromName needs a C
  // string.
  if (name.size() + 1 > cap) return false;
  // The cast matters: std::tolower is undefined for negative values, which bytes of UTF-8 names
  // become where char is signed.
  for (size_t i = 0; i < name.size(); ++i) buf[i] = char(std::tolower(static_cast<unsigned char>(name[i])));
  buf[name.size()] = 0;
  return true;
}

// Built once, on the first call. The names are stored in lower case because lookups lower-case the
// wanted name first; an entry with a capital letter could never be found.
const NameMap<int>& KeyNames() {
  static const NameMap<int> names = [] {
    NameMap<int> m;
    // SDL numbers the letter scancodes in an unbroken run from A, so i = 2 gives "c" and
    // SDL_SCANCODE_C.
    for (int i = 0; i < 26; ++i) m[std::string(1, char('a' + i))] = SDL_SCANCODE_A + i;
    // SDL places 0 after 9, not before 1, so zero needs its own line. In the loop "7" becomes
    // SDL_SCANCODE_2 + 5, which is SDL_SCANCODE_7. The keypad digits below are ordered the same
    // way.
    m["1"] = SDL_SCANCODE_1;
    for (int i = 2; i <= 9; ++i) m[std::string(1, char('0' + i))] = SDL_SCANCODE_2 + (i - 2);
    m["0"] = SDL_SCANCODE_0;
    // Only F1 to F12 are consecutive. Higher function keys sit elsewhere in SDL's numbering and
    // are resolved by its own names in KeyFromName.
    for (int i = 1; i <= 12; ++i) m["f" + std::to_string(i)] = SDL_SCANCODE_F1 + (i - 1);
    for (int i = 1; i <= 9; ++i) m["keypad " + std::to_string(i)] = SDL_SCANCODE_KP_1 + (i - 1);
    m["keypad 0"] = SDL_SCANCODE_KP_0;
    // Two names may share a scancode, as "return" and "enter" do, but a name can have only one: a
    // repeated name would overwrite the earlier entry.
    const std::pair<const char*, int> named[] = {
        {"space", SDL_SCANCODE_SPACE},
        {"return", SDL_SCANCODE_RETURN},
        {"enter", SDL_SCANCODE_RETURN},
        {"escape", SDL_SCANCODE_ESCAPE},
        {"backspace", SDL_SCANCODE_BACKSPACE},
        {"tab", SDL_SCANCODE_TAB},
        {"left shift", SDL_SCANCODE_LSHIFT},
        {"right shift", SDL_SCANCODE_RSHIFT},
        {"left ctrl", SDL_SCANCODE_LCTRL},
        {"right ctrl", SDL_SCANCODE_RCTRL},
        {"left alt", SDL_SCANCODE_LALT},
        {"right alt", SDL_SCANCODE_RALT},
        {"up", SDL_SCANCODE_UP},
        {"down", SDL_SCANCODE_DOWN},
        {"left", SDL_SCANCODE_LEFT},
        {"right", SDL_SCANCODE_RIGHT},
        {"insert", SDL_SCANCODE_INSERT},
        {"delete", SDL_SCANCODE_DELETE},
        {"home", SDL_SCANCODE_HOME},
        {"end", SDL_SCANCODE_END},
        {"page up", SDL_SCANCODE_PAGEUP},
        {"page down", SDL_SCANCODE_PAGEDOWN},
        {"caps lock", SDL_SCANCODE_CAPSLOCK},
        {"minus", SDL_SCANCODE_MINUS},
        {"equals", SDL_SCANCODE_EQUALS},
        {"[", SDL_SCANCODE_LEFTBRACKET},
        {"]", SDL_SCANCODE_RIGHTBRACKET},
        {";", SDL_SCANCODE_SEMICOLON},
        {"'", SDL_SCANCODE_APOSTROPHE},
        {",", SDL_SCANCODE_COMMA},
        {".", SDL_SCANCODE_PERIOD},
        {"/", SDL_SCANCODE_SLASH},
        {"`", SDL_SCANCODE_GRAVE},
        {"\\", SDL_SCANCODE_BACKSLASH},
        {"keypad enter", SDL_SCANCODE_KP_ENTER},
        {"keypad +", SDL_SCANCODE_KP_PLUS},
        {"keypad -", SDL_SCANCODE_KP_MINUS},
        {"back", SDL_SCANCODE_AC_BACK},
    };
    for (auto& [n, c] : named) m[n] = c;
    return m;
  }();
  return names;
}

// Read in both directions: name to code when parsing, and code to name in PadButtonName. The
// triggers are analog axes in SDL, so they get codes of their own here, which lets a button
// binding list them like any other pad button.
const NameMap<int>& PadButtonNames() {
  static const NameMap<int> names = {
      {"a", SDL_CONTROLLER_BUTTON_A},
      {"b", SDL_CONTROLLER_BUTTON_B},
      {"x", SDL_CONTROLLER_BUTTON_X},
      {"y", SDL_CONTROLLER_BUTTON_Y},
      {"back", SDL_CONTROLLER_BUTTON_BACK},
      {"guide", SDL_CONTROLLER_BUTTON_GUIDE},
      {"start", SDL_CONTROLLER_BUTTON_START},
      {"left stick", SDL_CONTROLLER_BUTTON_LEFTSTICK},
      {"right stick", SDL_CONTROLLER_BUTTON_RIGHTSTICK},
      {"left shoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
      {"right shoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
      {"dpad up", SDL_CONTROLLER_BUTTON_DPAD_UP},
      {"dpad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
      {"dpad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
      {"dpad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
      {"misc", SDL_CONTROLLER_BUTTON_MISC1},
      {"paddle 1", SDL_CONTROLLER_BUTTON_PADDLE1},
      {"paddle 2", SDL_CONTROLLER_BUTTON_PADDLE2},
      {"paddle 3", SDL_CONTROLLER_BUTTON_PADDLE3},
      {"paddle 4", SDL_CONTROLLER_BUTTON_PADDLE4},
      {"touchpad", SDL_CONTROLLER_BUTTON_TOUCHPAD},
      {"left trigger", kPadLeftTrigger},
      {"right trigger", kPadRightTrigger},
  };
  return names;
}

// Codes from this table are SDL axis numbers and must not be mixed with those of PadButtonNames:
// "left trigger" is in both tables but stands for a different number space in each.
const NameMap<int>& PadAxisNames() {
  static const NameMap<int> names = {
      {"left x", SDL_CONTROLLER_AXIS_LEFTX},
      {"left y", SDL_CONTROLLER_AXIS_LEFTY},
      {"right x", SDL_CONTROLLER_AXIS_RIGHTX},
      {"right y", SDL_CONTROLLER_AXIS_RIGHTY},
      {"left trigger", SDL_CONTROLLER_AXIS_TRIGGERLEFT},
      {"right trigger", SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
  };
  return names;
}

// Returns -1 for an unknown name and for one too long for the buffer. Zero is a valid code ("a",
// "left x", the left mouse button), so callers must test for a negative result, not for zero.
int Lookup(const NameMap<int>& m, std::string_view name) {
  char buf[48];
  if (!Lower(name, buf, sizeof buf)) return -1;
  auto it = m.find(std::string_view(buf));
  return it == m.end() ? -1 : it->second;
}

// ----- parsing ----------------------------------------------------------------------------

std::string Child(const std::string& ptr, std::string_view key) {
  // Extends a JSON pointer by one key. Inside a key "~" and "/" must be escaped, or the path would
  // appear to have more levels: "Look/X" under "/axes" gives "/axes/Look~1X". Going character by
  // character keeps the "~" of an inserted "~1" from being escaped again.
  std::string out = ptr + "/";
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}
// List elements are addressed by position from 0, so the second source of "Both" is
// "/axes/Both/1".
std::string Child(const std::string& ptr, size_t i) { return ptr + "/" + std::to_string(i); }

// Holds references to the caller's source name and error string, so it must not outlive them. The
// checking methods share one convention: true means go on, false means `error` has been written,
// and the caller returns at once so that the first mistake is the one reported.
struct Parser {
  const std::string& source;
  std::string& error;

  // Its result is always false, so a check can report and leave in one statement: `return
  // Fail(...)`. An empty pointer means the document root and is shown as "/".
  bool Fail(const std::string& ptr, const std::string& what) {
    error = source + ": " + (ptr.empty() ? std::string("/") : ptr) + ": " + what;
    return false;
  }

  // `obj` must already be known to be a JSON object, since it.key() throws when iterating anything
  // else; the callers test is_object() first.
  bool CheckFields(const Json& obj, const std::string& ptr, std::initializer_list<const char*> allowed,
                   const char* context) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool ok = std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; });
      if (!ok) {
        std::string list;
        for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        return Fail(Child(ptr, it.key()),
                    std::string("unknown field for ") + context + " (expected " + list + ")");
      }
    }
    return true;
  }

  // A name or a list of names, each resolved through `lookup`.
  bool Names(const Json& j, const std::string& ptr, int (*lookup)(std::string_view), const char* what,
             std::vector<int>& out) {
    // Appends to `out` without clearing it or dropping duplicates. Names before a bad one have
    // already been added when this fails.
    auto one = [&](const Json& v, const std::string& p) {
      if (!v.is_string()) return Fail(p, std::string("must be a ") + what + " name");
      int code = lookup(v.get_ref<const std::string&>());
      if (code < 0) return Fail(p, std::string("unknown ") + what + " \"" + v.get<std::string>() + "\"");
      out.push_back(code);
      return true;
    };
    // A lone name is reported at the field's own path, a list entry at its index, such as
    // "/buttons/Fire/keys/1". An empty list is accepted and adds nothing.
    if (j.is_string()) return one(j, ptr);
    if (!j.is_array()) return Fail(ptr, std::string("must be a ") + what + " name or a list of them");
    for (size_t i = 0; i < j.size(); ++i)
      if (!one(j[i], Child(ptr, i))) return false;
    return true;
  }

  // Takes one button or a list, each a number or a name. 1, "1" and "right" all give code 1; 5,
  // 1.0 and true are refused.
  bool MouseButtons(const Json& j, const std::string& ptr, std::vector<int>& out) {
    auto one = [&](const Json& v, const std::string& p) {
      int code = -1;
      if (v.is_number_integer())
        code = v.get<int>() >= 0 && v.get<int>() < kMouseButtons ? v.get<int>() : -1;
      else if (v.is_string())
        code = MouseButtonFromName(v.get_ref<const std::string&>());
      if (code < 0) return Fail(p, "must be a mouse button: 0 to 4, left, right, middle, x1 or x2");
      out.push_back(code);
      return true;
    };
    if (!j.is_array()) return one(j, ptr);
    for (size_t i = 0; i < j.size(); ++i)
      if (!one(j[i], Child(ptr, i))) return false;
    return true;
  }

  bool Number(const Json& obj, const char* key, const std::string& ptr, float lo, float hi, bool loOpen,
              float& out) {
    // A missing field is no error and leaves `out` alone, so callers store the default before
    // calling. The test must also come first because operator[] on a const object may not be used
    // with an absent key.
    if (!obj.contains(key)) return true;
    const Json& v = obj[key];
    const std::string p = Child(ptr, key);
    if (!v.is_number()) return Fail(p, "must be a number");
    double d = v.get<double>();
    // `loOpen` excludes the lower limit itself: sensitivity 0 fails while deadZone 0 passes. The
    // limits are floats compared as doubles; 0.99f is slightly above 0.99, so a deadZone of
    // exactly 0.99 is accepted.
    if (!std::isfinite(d) || d < lo || d > hi || (loOpen && d <= lo)) {
      std::string range;
      if (hi >= 1e6f)
        range = (loOpen ? "above " : "at least ") + Fmt(lo);
      else
        range =
            loOpen ? "above " + Fmt(lo) + " and at most " + Fmt(hi) : "from " + Fmt(lo) + " to " + Fmt(hi);
      return Fail(p, "must be a number " + range);
    }
    out = float(d);
    return true;
  }
  // "%g" drops trailing zeros and float noise, so the limit 0.99f is printed as 0.99.
  static std::string Fmt(float f) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", f);
    return b;
  }

  // Strict about the type: 1 or "true" is an error. As with Number, an absent field keeps the
  // value already in `out`.
  bool Bool(const Json& obj, const char* key, const std::string& ptr, bool& out) {
    if (!obj.contains(key)) return true;
    if (!obj[key].is_boolean()) return Fail(Child(ptr, key), "must be true or false");
    out = obj[key].get<bool>();
    return true;
  }

  // Fills everything but the name, which ParseBindings sets. Each field is optional, so an empty
  // object is a valid button with nothing bound to it.
  bool Button(const Json& j, const std::string& ptr, ButtonDef& b) {
    if (!j.is_object()) return Fail(ptr, "a button must be an object with keys, mouse and/or gamepad");
    // Field names are checked before the values, so a misspelt "key" is reported even when another
    // field is wrong too.
    if (!CheckFields(j, ptr, {"keys", "mouse", "mouseWhileLocked", "gamepad"}, "a button")) return false;
    if (!Bool(j, "mouseWhileLocked", ptr, b.mouseWhileLocked)) return false;
    if (j.contains("keys") && !Names(j["keys"], Child(ptr, "keys"), &KeyFromName, "key", b.keys))
      return false;
    if (j.contains("mouse") && !MouseButtons(j["mouse"], Child(ptr, "mouse"), b.mouse)) return false;
    if (j.contains("gamepad") &&
        !Names(j["gamepad"], Child(ptr, "gamepad"), &PadButtonFromName, "gamepad button", b.pad))
      return false;
    return true;
  }

  // The type decides which fields are legal as well as how they are read: "deadZone" is accepted
  // on a gamepad axis but is an unknown field on a key axis.
  bool Source(const Json& j, const std::string& ptr, AxisSource& s) {
    if (!j.is_object()) return Fail(ptr, "an axis must be an object with a type (keys, gamepad or mouse)");
    if (!j.contains("type")) return Fail(ptr, "missing \"type\" (keys, gamepad or mouse)");
    const Json& t = j["type"];
    // A type that is not a string is not an error yet; it matches none of the three kinds and
    // reaches the last Fail, which names the "type" field.
    const std::string type = t.is_string() ? t.get<std::string>() : std::string();
    if (type == "keys") {
      s.kind = AxisKind::Keys;
      if (!CheckFields(j, ptr,
                       {"type", "negative", "positive", "gamepadNegative", "gamepadPositive", "sensitivity",
                        "gravity", "snap", "invert"},
                       "a key axis"))
        return false;
      // Pairing each field name with its destination lets one loop read both directions. Absent
      // lists stay empty, so an axis may have only a positive side.
      const std::pair<const char*, std::vector<int>*> keyLists[] = {{"negative", &s.negKeys},
                                                                    {"positive", &s.posKeys}};
      for (auto& [k, list] : keyLists)
        if (j.contains(k) && !Names(j[k], Child(ptr, k), &KeyFromName, "key", *list)) return false;
      const std::pair<const char*, std::vector<int>*> padLists[] = {{"gamepadNegative", &s.negPad},
                                                                    {"gamepadPositive", &s.posPad}};
      for (auto& [k, list] : padLists)
        if (j.contains(k) && !Names(j[k], Child(ptr, k), &PadButtonFromName, "gamepad button", *list))
          return false;
      // Defaults go in before the calls below, which overwrite them only when the field is
      // present. The && chain stops at the first bad field, keeping its message from being
      // replaced.
      s.sensitivity = 3.f;
      s.gravity = 3.f;
      return Number(j, "sensitivity", ptr, 0, 1e6f, true, s.sensitivity) &&
             Number(j, "gravity", ptr, 0, 1e6f, true, s.gravity) && Bool(j, "snap", ptr, s.snap) &&
             Bool(j, "invert", ptr, s.invert);
    }
    if (type == "gamepad") {
      s.kind = AxisKind::Gamepad;
      if (!CheckFields(j, ptr, {"type", "axis", "deadZone", "sensitivity", "invert"}, "a gamepad axis"))
        return false;
      if (!j.contains("axis")) return Fail(ptr, "missing \"axis\" (left x, left y, right x, right y, ...)");
      std::vector<int> a;
      // Names would also accept a list, even an empty one. Insisting on a string here guarantees
      // that success leaves exactly one code, so a[0] exists.
      if (!j["axis"].is_string()) return Fail(Child(ptr, "axis"), "must be a gamepad axis name");
      if (!Names(j["axis"], Child(ptr, "axis"), &PadAxisFromName, "gamepad axis", a)) return false;
      s.padAxis = a[0];
      s.sensitivity = 1.f;
      s.deadZone = 0.1f;
      return Number(j, "deadZone", ptr, 0, 0.99f, false, s.deadZone) &&
             Number(j, "sensitivity", ptr, 0, 1e6f, true, s.sensitivity) && Bool(j, "invert", ptr, s.invert);
    }
    if (type == "mouse") {
      s.kind = AxisKind::Mouse;
      if (!CheckFields(j, ptr, {"type", "axis", "sensitivity", "invert"}, "a mouse axis")) return false;
      // The null pointer keeps a missing "axis" apart from a wrong one: the first is reported at
      // the axis object, the second at its "axis" field.
      const Json* a = j.contains("axis") ? &j["axis"] : nullptr;
      const std::string an = a && a->is_string() ? a->get<std::string>() : std::string();
      if (an == "x")
        s.mouseAxis = kMouseX;
      else if (an == "y")
        s.mouseAxis = kMouseY;
      else if (an == "wheel")
        s.mouseAxis = kMouseWheel;
      else
        return Fail(a ? Child(ptr, "axis") : ptr, "a mouse axis needs \"axis\": x, y or wheel");
      // Applied per pixel of motion, so with this default 10 pixels in a frame read as 1.
      s.sensitivity = 0.1f;
      return Number(j, "sensitivity", ptr, 0, 1e6f, true, s.sensitivity) && Bool(j, "invert", ptr, s.invert);
    }
    return Fail(Child(ptr, "type"), "must be keys, gamepad or mouse");
  }
};

}  // namespace

// The table is asked first, so its spellings win over SDL's and work where SDL's differ ("page up"
// against SDL's "PageUp").
int KeyFromName(std::string_view name) {
  char buf[48];
  if (name.empty() || !Lower(name, buf, sizeof buf)) return -1;
  auto& names = KeyNames();
  if (auto it = names.find(std::string_view(buf)); it != names.end()) return it->second;
  // Anything else the window system knows by name ("keypad *", "print screen", ...).
  SDL_Scancode sc = SDL_GetScancodeFromName(buf);
  // SDL answers an unknown name with scancode 0, which is turned into the -1 used by the other
  // lookups. Codes from kNumKeys up are refused as well, so a returned key is always below that
  // limit.
  return sc == SDL_SCANCODE_UNKNOWN || sc >= kNumKeys ? -1 : int(sc);
}

int PadButtonFromName(std::string_view name) { return Lookup(PadButtonNames(), name); }
int PadAxisFromName(std::string_view name) { return Lookup(PadAxisNames(), name); }

int MouseButtonFromName(std::string_view name) {
  // The digits are listed as text too, so a button number written in quotes means the same as the
  // bare number.
  static const NameMap<int> names = {{"left", 0}, {"right", 1}, {"middle", 2}, {"x1", 3}, {"x2", 4},
                                     {"0", 0},    {"1", 1},     {"2", 2},      {"3", 3},  {"4", 4}};
  return Lookup(names, name);
}

// Clears `out` first and fills it as it goes. After a failure `out` holds the entries read before
// the mistake, so a caller that wants to keep its old bindings must parse into a separate object
// and take it over only on true.
bool ParseBindings(const Json& j, const std::string& source, Bindings& out, std::string& error) {
  Parser p{source, error};
  out = Bindings{};
  if (!j.is_object()) return p.Fail("", "the bindings must be an object with \"buttons\" and \"axes\"");
  if (!p.CheckFields(j, "", {"buttons", "axes"}, "the bindings")) return false;
  if (j.contains("buttons")) {
    const Json& bs = j["buttons"];
    if (!bs.is_object()) return p.Fail("/buttons", "must be an object of button name to binding");
    for (auto it = bs.begin(); it != bs.end(); ++it) {
      const std::string ptr = Child("/buttons", it.key());
      if (it.key().empty()) return p.Fail(ptr, "a button needs a name");
      ButtonDef b;
      b.name = it.key();
      if (!p.Button(it.value(), ptr, b)) return false;
      // The index is the size before push_back, so the first button gets 0. Both this and the use
      // of b.name must come before the move, which empties `b`. Keys of a JSON object are unique,
      // so no index entry is overwritten.
      out.buttonIndex[b.name] = int(out.buttons.size());
      out.buttons.push_back(std::move(b));
    }
  }
  if (j.contains("axes")) {
    const Json& as = j["axes"];
    if (!as.is_object()) return p.Fail("/axes", "must be an object of axis name to binding");
    for (auto it = as.begin(); it != as.end(); ++it) {
      const std::string ptr = Child("/axes", it.key());
      if (it.key().empty()) return p.Fail(ptr, "an axis needs a name");
      AxisDef a;
      a.name = it.key();
      const Json& v = it.value();
      // A single object is stored as a list of one, so readers of AxisDef deal with one form only.
      // Refusing an empty list means every parsed axis has at least one source.
      if (v.is_array()) {
        if (v.empty()) return p.Fail(ptr, "an axis list needs at least one source");
        for (size_t i = 0; i < v.size(); ++i) {
          AxisSource s;
          if (!p.Source(v[i], Child(ptr, i), s)) return false;
          a.sources.push_back(std::move(s));
        }
      } else {
        AxisSource s;
        if (!p.Source(v, ptr, s)) return false;
        a.sources.push_back(std::move(s));
      }
      out.axisIndex[a.name] = int(out.axes.size());
      out.axes.push_back(std::move(a));
    }
  }
  return true;
}

}  // namespace engine::input

namespace engine {

// Searches the name table backwards by code, so the trigger codes get names too: kPadLeftTrigger
// gives "Pad Left Trigger". Any code not in the table, -1 included, gives an empty string.
std::string Input::PadButtonName(int button) {
  for (const auto& [name, code] : input::PadButtonNames())
    if (code == button) {
      // "left shoulder" reads "Left Shoulder", "a" reads "A".
      std::string shown(name);
      for (size_t i = 0; i < shown.size(); ++i)
        if (i == 0 || shown[i - 1] == ' ')
          shown[i] = char(std::toupper(static_cast<unsigned char>(shown[i])));
      return "Pad " + shown;
    }
  return "";
}

// The `input::` prefix is essential: without it the name would resolve to this member and call
// itself without end.
int Input::PadButtonFromName(std::string_view name) { return input::PadButtonFromName(name); }

std::string Input::KeyName(int scancode) {
  // Scancode 0 is SDL's "unknown" and -1 is this class's "none"; both give an empty name.
  if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return "";
  // The key's symbol on the layout in use: the key under the left hand's ring finger is "W"
  // on one keyboard and "Z" on another.
  const SDL_Keycode k = SDL_GetKeyFromScancode(SDL_Scancode(scancode));
  // Keys without a symbol in the layout fall back to SDL's name for the position, and keys without
  // either to a number, such as "Key 200". SDL may reuse the buffer behind `name`, so the text is
  // copied into the returned string right away.
  const char* name = k != SDLK_UNKNOWN ? SDL_GetKeyName(k) : SDL_GetScancodeName(SDL_Scancode(scancode));
  return name && *name ? name : "Key " + std::to_string(scancode);
}

}  // namespace engine
