#pragma once
// The player's own keys: each rebindable action's first key, stored by scancode under
// "keyBinding.<action>" (so it stays on the same physical key whatever the keyboard layout) and
// shown by the key's name on the layout in use.
#include <string>
#include <vector>

namespace game {

struct KeyBindings {
  // The actions the rebinding page offers, by their names in assets/input.json.
  static const std::vector<std::string>& Actions();
  static std::string StoredKey(const std::string& action) { return "keyBinding." + action; }
  // Puts the stored keys over the bindings file's (unknown or damaged entries are skipped).
  static void ApplyStored();
  // Binds `scancode` to the action and stores it at once. An action that had that key gets
  // this action's old key instead, so one key never does two things.
  static bool Rebind(const std::string& action, int scancode);
  // What a key does that no action may take from it ("takes screenshots" for F12), empty for
  // a key the player may bind.
  static std::string KeyKeepsItsJob(int scancode);
  // Forgets the player's keys; the bindings file's come back with the next load of it.
  static void ForgetStored();
  // The pause dialog's line of keyboard keys, named by the keys bound now (rebound ones too).
  static std::string KeyboardHint();
};

}  // namespace game
