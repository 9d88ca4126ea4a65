#include "core/key_bindings.h"

#include "platform/input/input.h"
#include "platform/locale/strings.h"
#include "platform/settings/settings.h"

namespace game {

using engine::Input;
using engine::Settings;

const std::vector<std::string>& KeyBindings::Actions() {
  static const std::vector<std::string> actions = {
      "Forward", "Back",   "Left",    "Right",       "Sprint", "Jump",       "Crouch",
      "Stance",  "Reload", "Grenade", "Next Weapon", "Use",    "Mouse Look", "Health Pack"};
  return actions;
}

void KeyBindings::ApplyStored() {
  for (const std::string& a : Actions())
    if (Settings::HasKey(StoredKey(a))) Input::SetButtonKey(a, Settings::GetInt(StoredKey(a), -1));
}

bool KeyBindings::Rebind(const std::string& action, int scancode) {
  const int old = Input::ButtonKey(action);
  if (!Input::SetButtonKey(action, scancode)) return false;
  Settings::SetInt(StoredKey(action), scancode);
  for (const std::string& other : Actions())
    if (other != action && Input::ButtonKey(other) == scancode && old > 0) {
      Input::SetButtonKey(other, old);
      Settings::SetInt(StoredKey(other), old);
    }
  Settings::Save();
  return true;
}

void KeyBindings::ForgetStored() {
  for (const std::string& a : Actions()) Settings::DeleteKey(StoredKey(a));
  Settings::Save();
}

namespace {

std::string KeyOf(const std::string& action) {
  const int key = Input::ButtonKey(action);
  return key > 0 ? Input::KeyName(key) : engine::Strings::Translate("(none)");
}

}  // namespace

std::string KeyBindings::KeyboardHint() {
  // Four one-letter movement keys read as one word ("WASD"); anything longer is spelt out.
  const std::string move[] = {KeyOf("Forward"), KeyOf("Left"), KeyOf("Back"), KeyOf("Right")};
  bool letters = true;
  for (const std::string& k : move) letters = letters && k.size() == 1;
  std::string moveKeys;
  for (const std::string& k : move) moveKeys += (moveKeys.empty() || letters ? "" : "/") + k;
  // Put together in the player's language; the key names stay as the keyboard calls them.
  using engine::Strings;
  std::string hint = Strings::Format("Keyboard: {0} move", {moveKeys});
  static const std::pair<const char*, const char*> kActions[] = {
      {"Sprint", "{0} sprint"},           {"Jump", "{0} jump"},     {"Crouch", "{0} crouch"},
      {"Stance", "{0} stance"},           {"Reload", "{0} reload"}, {"Grenade", "{0} grenade"},
      {"Next Weapon", "{0} next weapon"}, {"Use", "{0} use"},       {"Health Pack", "{0} health pack"}};
  for (const auto& [action, what] : kActions) hint += ", " + Strings::Format(what, {KeyOf(action)});
  hint += ", " + Strings::Translate("right mouse zoom.") + "  " +
          Strings::Format("{0}: look with the mouse (left button fires), {0} again frees it.",
                          {KeyOf("Mouse Look")});
  return hint;
}

}  // namespace game
