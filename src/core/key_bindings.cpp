/*
 * Lays the player's stored keys and pad buttons over the input system's bindings and keeps the two
 * in step. Keyboard and pad share the same helpers, each handed a Half of function pointers that
 * says which device to work on. ApplyStored puts the stored codes in and then settles clashes; a
 * successful rebind sets one code, swaps it with any action that led with it, settles again and
 * saves. KeyboardHint reads the live bindings, not the stored ones.
 */
#include "core/key_bindings.h"

#include "platform/input/input.h"
#include "platform/locale/strings.h"
#include "platform/settings/settings.h"

namespace game {

using engine::Input;
using engine::Settings;

const std::vector<std::string>& KeyBindings::Actions() {
  static const std::vector<std::string> actions = {
      "Forward", "Back",   "Left",   "Right",   "Sprint",      "Jump", "Crouch",     "Fire",
      "Zoom",    "Stance", "Reload", "Grenade", "Next Weapon", "Use",  "Mouse Look", "Health Pack"};
  return actions;
}

namespace {

// One device's half of the bindings: keys or pad buttons, read and written the same way.
struct Half {
  // Gives the Settings key for an action; the other three pointers work on the live bindings, so
  // storing and binding are separate steps.
  std::string (*stored)(const std::string&);
  int (*first)(std::string_view);
  bool (*setFirst)(std::string_view, int);
  void (*remove)(std::string_view, int);
};
const Half kKeys{&KeyBindings::StoredKey, &Input::ButtonKey, &Input::SetButtonKey, &Input::RemoveButtonKey};
const Half kPad{&KeyBindings::StoredPad, &Input::ButtonPad, &Input::SetButtonPad, &Input::RemoveButtonPad};

// What the player chose wins over the bindings file's other keys: a chosen key leaves every
// other button, so it cannot also fire or move; the movement axes follow the movement actions.
void Settle(const Half& h) {
  // Only actions with a stored entry claim their key, so defaults that share a key among
  // themselves are left as loaded.
  for (const std::string& a : KeyBindings::Actions()) {
    if (!Settings::HasKey(h.stored(a))) continue;
    const int code = h.first(a);
    if (code < 0) continue;
    for (const std::string& other : Input::ButtonNames())
      if (other != a && h.first(other) != code) h.remove(other, code);
  }
}

// Runs after each change of bindings. The axes come last because they follow the movement buttons,
// which both halves may just have altered; false is the Left or Back end, true the Right or
// Forward end.
void SettleAll() {
  Settle(kKeys);
  Settle(kPad);
  Input::AxisFollowsButton("Horizontal", false, "Left");
  Input::AxisFollowsButton("Horizontal", true, "Right");
  Input::AxisFollowsButton("Vertical", false, "Back");
  Input::AxisFollowsButton("Vertical", true, "Forward");
}

void Apply(const Half& h) {
  for (const std::string& a : KeyBindings::Actions())
    if (Settings::HasKey(h.stored(a))) h.setFirst(a, Settings::GetInt(h.stored(a), -1));
}

// Swaps rather than steals: with Jump on code 20 and Fire on 30, binding Jump to 30 moves Fire to
// 20 and stores both. The old code has to be read before setFirst replaces it, and a refused code
// returns before anything is stored.
bool Bind(const Half& h, const std::string& action, int code) {
  const int old = h.first(action);
  if (!h.setFirst(action, code)) return false;
  Settings::SetInt(h.stored(action), code);
  for (const std::string& other : KeyBindings::Actions())
    if (other != action && h.first(other) == code) {
      // Without an old code, or when the action already led with this one, there is nothing to
      // trade, so the other action just loses the code.
      if (old >= 0 && old != code) {
        h.setFirst(other, old);
        Settings::SetInt(h.stored(other), old);
      } else {
        h.remove(other, code);
      }
    }
  SettleAll();
  Settings::Save();
  return true;
}

}  // namespace

// Both devices get all their stored codes first: Settle compares live first codes, so settling
// earlier would judge bindings about to be replaced.
void KeyBindings::ApplyStored() {
  Apply(kKeys);
  Apply(kPad);
  SettleAll();
}

bool KeyBindings::Rebind(const std::string& action, int scancode) {
  if (!KeyKeepsItsJob(scancode).empty()) return false;
  return Bind(kKeys, action, scancode);
}

bool KeyBindings::RebindPad(const std::string& action, int padButton) {
  if (!PadButtonKeepsItsJob(padButton).empty()) return false;
  return Bind(kPad, action, padButton);
}

std::string KeyBindings::PadButtonKeepsItsJob(int padButton) {
  if (padButton == Input::PadButtonFromName("back")) return "keeps the old button";
  if (padButton == Input::PadButtonFromName("guide")) return "belongs to the system";
  return "";
}

std::string KeyBindings::KeyKeepsItsJob(int scancode) {
  // The window's own keys: they keep working in every scene, whatever is bound.
  static const std::pair<const char*, const char*> kReserved[] = {{"escape", "keeps the old key"},
                                                                  {"f3", "shows the frame timings"},
                                                                  {"f11", "switches full screen"},
                                                                  {"f12", "takes screenshots"}};
  for (const auto& [name, job] : kReserved)
    if (Input::KeyFromName(name) == scancode) return job;
  return "";
}

void KeyBindings::ForgetStored() {
  for (const std::string& a : Actions()) {
    Settings::DeleteKey(StoredKey(a));
    Settings::DeleteKey(StoredPad(a));
  }
  Settings::Save();
}

namespace {

// Codes of 0 and below count as unbound.
std::string KeyOf(const std::string& action) {
  const int key = Input::ButtonKey(action);
  return key > 0 ? Input::KeyName(key) : engine::Strings::Translate("(none)");
}

}  // namespace

std::string KeyBindings::KeyboardHint() {
  // Four one-letter movement keys read as one word ("WASD"); anything longer is spelt out.
  const std::string move[] = {KeyOf("Forward"), KeyOf("Left"), KeyOf("Back"), KeyOf("Right")};
  bool letters = true;
  // W, A, S and D give "WASD"; one longer name, such as "Up" for W, gives "Up/A/S/D". size()
  // counts bytes, not characters.
  for (const std::string& k : move) letters = letters && k.size() == 1;
  std::string moveKeys;
  for (const std::string& k : move) moveKeys += (moveKeys.empty() || letters ? "" : "/") + k;
  // Put together in the player's language; the key names stay as the keyboard calls them.
  using engine::Strings;
  std::string hint = Strings::Format("Keyboard: {0} move", {moveKeys});
  static const std::pair<const char*, const char*> kActions[] = {
      {"Sprint", "{0} sprint"},           {"Jump", "{0} jump"},
      {"Crouch", "{0} crouch"},           {"Stance", "{0} stance"},
      {"Reload", "{0} reload"},           {"Grenade", "{0} grenade"},
      {"Next Weapon", "{0} next weapon"}, {"Use", "{0} use"},
      {"Health Pack", "{0} health pack"}, {"Fire", "{0} fire"}};
  for (const auto& [action, what] : kActions) hint += ", " + Strings::Format(what, {KeyOf(action)});
  // Zoom is left out when it has no key, as the right mouse button is named next anyway.
  if (Input::ButtonKey("Zoom") > 0) hint += ", " + Strings::Format("{0} zoom", {KeyOf("Zoom")});
  hint += ", " + Strings::Translate("right mouse zoom.") + "  " +
          Strings::Format("{0}: look with the mouse (left button fires), {0} again frees it.",
                          {KeyOf("Mouse Look")});
  return hint;
}

}  // namespace game
