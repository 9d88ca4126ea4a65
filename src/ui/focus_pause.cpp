/*
 * Mutes the audio listener and interrupts the HUD when focus is lost, and lifts only a mute it set
 * itself.
 */
#include "ui/focus_pause.h"

#include "platform/audio/audio_listener.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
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
  // Once unsubscribed, no focus event would lift the mute.
  if (muted_) engine::AudioListener::pause = false;
  muted_ = false;
}

void FocusPause::FocusChanged(bool focused) {
  if (focused) {
    if (muted_) engine::AudioListener::pause = false;
    muted_ = false;
    return;
  }
  // A listener already paused is not claimed, so regaining focus leaves it paused.
  if (!engine::AudioListener::pause) {
    engine::AudioListener::pause = true;
    muted_ = true;
  }
  if (HUD* h = hud.get()) h->Interrupt();
}

}  // namespace game
