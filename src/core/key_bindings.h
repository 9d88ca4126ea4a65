#pragma once
// The player's own keys and gamepad buttons: each rebindable action's first key, stored by
// scancode under "keyBinding.<action>" (so it stays on the same physical key whatever the
// keyboard layout) and shown by the key's name on the layout in use, and its first pad button
// under "padBinding.<action>". One key or pad button never does two things: taking it for one
// action takes it from every other, and the movement axes the third-person stretches read
// ("Horizontal", "Vertical") follow the four movement actions.
#include <string>
#include <vector>

namespace game {

struct KeyBindings {
  // The actions the rebinding page offers, by their names in assets/input.json.
  static const std::vector<std::string>& Actions();
  static std::string StoredKey(const std::string& action) { return "keyBinding." + action; }
  static std::string StoredPad(const std::string& action) { return "padBinding." + action; }
  // Puts the stored keys and pad buttons over the bindings file's (unknown or damaged entries
  // are skipped).
  static void ApplyStored();
  // Binds `scancode` (`padButton`) to the action and stores it at once. An action that had it
  // gets this action's old one instead.
  static bool Rebind(const std::string& action, int scancode);
  static bool RebindPad(const std::string& action, int padButton);
  // What a key does that no action may take from it ("takes screenshots" for F12), empty for
  // a key the player may bind. The same for the pad's Back and Guide buttons.
  static std::string KeyKeepsItsJob(int scancode);
  static std::string PadButtonKeepsItsJob(int padButton);
  // Forgets the player's keys and pad buttons; the bindings file's come back with the next
  // load of it.
  static void ForgetStored();
  // The pause dialog's line of keyboard keys, named by the keys bound now (rebound ones too).
  static std::string KeyboardHint();
};

}  // namespace game
