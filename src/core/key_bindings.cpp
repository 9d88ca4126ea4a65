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

std::string KeyBindings::KeyKeepsItsJob(int scancode) {
  // The window's own keys: they keep working in every scene, whatever is bound.
  static const std::pair<const char*, const char*> kReserved[] = {
      {"f3", "shows the frame timings"}, {"f11", "switches full screen"}, {"f12", "takes screenshots"}};
  for (const auto& [name, job] : kReserved)
    if (Input::KeyFromName(name) == scancode) return job;
  return "";
}

void KeyBindings::ForgetStored() {
  for (const std::string& a : Actions()) Settings::DeleteKey(StoredKey(a));
  Settings::Save();
}

namespace {

std::string KeyOf(const std::string& action) {
  const int key = Input::ButtonKey(action);
  return key > 0 ? Input::KeyName(key) : "(none)";
}

}  // namespace

std::string KeyBindings::KeyboardHint() {
  // Four one-letter movement keys read as one word ("WASD"); anything longer is spelt out.
  const std::string move[] = {KeyOf("Forward"), KeyOf("Left"), KeyOf("Back"), KeyOf("Right")};
  bool letters = true;
  for (const std::string& k : move) letters = letters && k.size() == 1;
  std::string moveKeys;
  for (const std::string& k : move) moveKeys += (moveKeys.empty() || letters ? "" : "/") + k;
  std::string hint = "Keyboard: " + moveKeys + " move";
  static const std::pair<const char*, const char*> kActions[] = {
      {"Sprint", "sprint"},           {"Jump", "jump"},     {"Crouch", "crouch"},
      {"Stance", "stance"},           {"Reload", "reload"}, {"Grenade", "grenade"},
      {"Next Weapon", "next weapon"}, {"Use", "use"},       {"Health Pack", "health pack"}};
  for (const auto& [action, what] : kActions) hint += ", " + KeyOf(action) + " " + what;
  const std::string look = KeyOf("Mouse Look");
  hint += ", right mouse zoom.  " + look + ": look with the mouse (left button fires), " + look +
          " again frees it.";
  return hint;
}

}  // namespace game
