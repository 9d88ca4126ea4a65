#pragma once
// A phone game stops when the player is called away: when the window loses focus or the app
// goes to the background, a level being played pauses (the pause dialog, the paused time scale,
// the gameplay music held) and every sound is muted. Coming back unmutes and leaves the pause
// dialog up, so play resumes through its countdown, never at once. A level in a dialog, a cut
// scene or already paused stays as it is; a resume countdown under way is stopped and the
// pause dialog shown again. On the menu, which has no HUD, only the sound is muted.
#include "platform/core/component.h"

namespace game {

class HUD;

class FocusPause : public engine::Component {
  KM_COMPONENT(FocusPause, engine::Component)
 public:
  engine::Ref<HUD> hud;  // on this object when empty; none on the menu

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FocusChanged(bool focused);

 private:
  bool muted_ = false;  // we set the listener's pause, so we take it back
};

}  // namespace game
