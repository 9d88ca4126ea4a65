#include "core/key_bindings.h"

#include "platform/input/input.h"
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

}  // namespace game
