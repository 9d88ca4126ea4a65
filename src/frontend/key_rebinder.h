#pragma once
// The settings panel's KEYS page: each action's key by its name on this keyboard (its pad
// button while the player is on a gamepad); a press on one asks for a new one, and the next key
// or pad button pressed takes its place (Escape or the pad's Back keeps the old one; F3, F11 and
// F12 keep their own jobs). RESET KEYS brings back the game's own. Stored as
// core/key_bindings.h says.
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace game {

class SoundManager;

class KeyRebinder : public engine::Component {
  KM_COMPONENT(KeyRebinder, engine::Component)
 public:
  std::vector<engine::Ref<engine::Text>> keyLabels;  // one per KeyBindings::Actions(), in order
  engine::Ref<engine::Text> hint;                    // what the page waits for
  engine::Ref<SoundManager> soundManager;

  void OnEnable() override;
  void Update() override;
  void Rebind(int action);  // waits for the key of that action
  void ResetKeys();
  int waiting() const { return waiting_; }
  // Whether this frame's back key is the page's: it is waiting, or Escape has just answered it.
  bool TakesBackKey() const;

 private:
  void Refresh();
  int waiting_ = -1;
  bool skipFrame_ = false;        // the click that asked must not count as the key
  long long answeredFrame_ = -1;  // the frame the last wait ended in
  bool showPad_ = false;          // the labels name pad buttons
};

}  // namespace game
