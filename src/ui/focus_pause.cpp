#include "ui/focus_pause.h"

#include "core/my_game_constants.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "ui/hud.h"

namespace game {

void FocusPause::Reflect(engine::TypeBuilder<FocusPause>& t) {
  t.Field("hud", &FocusPause::hud).Method("FocusChanged", &FocusPause::FocusChanged);
}
KM_REFLECT(FocusPause)

void FocusPause::Awake() {
  if (!hud) hud = GetComponent<HUD>();
}

void FocusPause::OnEnable() { engine::Application::focusChanged().Add(this, &FocusPause::FocusChanged); }

void FocusPause::OnDisable() {
  engine::Application::focusChanged().Remove(this, &FocusPause::FocusChanged);
  if (muted_) engine::AudioListener::pause = false;
  muted_ = false;
}

void FocusPause::FocusChanged(bool focused) {
  if (focused) {
    if (muted_) engine::AudioListener::pause = false;
    muted_ = false;
    return;
  }
  if (!engine::AudioListener::pause) {
    engine::AudioListener::pause = true;
    muted_ = true;
  }
  HUD* h = hud.get();
  if (!h || MyGameConstants::isLevelCompleted || MyGameConstants::isLevelFailed ||
      MyGameConstants::isCutSceneEnabled)
    return;
  engine::GameObject* dialog = h->pauseDialogue.get();
  if (dialog && dialog->activeSelf()) return;  // already paused
  engine::GameObject* resume = h->resumeText.get();
  const bool countingDown = MyGameConstants::isLevelPaused && resume && resume->activeSelf();
  // In play (time running) or in the resume countdown; dialogs that stop time wait by themselves.
  if (countingDown || (!MyGameConstants::isLevelPaused && engine::Time::timeScale == 1))
    h->PauseButtonClicked();
}

}  // namespace game
