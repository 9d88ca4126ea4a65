#include "ui/health_pack_button.h"

#include <algorithm>
#include <string>

#include "core/difficulty.h"
#include "core/level_session.h"
#include "core/progress.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace game {

void HealthPackButton::Reflect(engine::TypeBuilder<HealthPackButton>& t) {
  t.Field("button", &HealthPackButton::button)
      .Field("countText", &HealthPackButton::countText)
      .Field("playIndicator", &HealthPackButton::playIndicator)
      .Field("player", &HealthPackButton::player)
      .Field("useSound", &HealthPackButton::useSound)
      .Method("UseHealthPack", &HealthPackButton::UseHealthPack);
}
KM_REFLECT(HealthPackButton)

void HealthPackButton::Start() {
  count_ = Progress::HealthPacks();
  Refresh();
}

bool HealthPackButton::InPlay() const {
  const LevelSession* level = LevelSession::Running();
  if ((level && (level->hasOutcome() || level->paused() || level->cutScenePlaying())) ||
      engine::Time::timeScale != 1.0)
    return false;
  // The interface shows the on-screen controls only in play; their visibility is the one
  // answer every dialog of the interface agrees on.
  engine::GameObject* ind = playIndicator.get();
  return !ind || ind->activeInHierarchy();
}

bool HealthPackButton::CanUse() const {
  const engine::PlayerCharacter* p = player.get();
  return count_ > 0 && InPlay() && p && !p->dead() && p->hitPoints < p->maxHitPoints;
}

bool HealthPackButton::UseHealthPack() {
  if (!CanUse()) return false;
  engine::PlayerCharacter* p = player.get();
  // A pack gives back the difficulty's share of full health (all of it but on "Veteran").
  if (!p->Heal(p->maxHitPoints * Difficulty::Active().healthPack)) return false;
  Progress::UseHealthPack();
  count_ = Progress::HealthPacks();
  if (engine::AudioSource* s = useSound.get()) s->Play();  // an effect: it follows the effects volume
  KM_LOG("health pack used, " << count_ << " left");
  Refresh();
  return true;
}

void HealthPackButton::Refresh() {
  const bool show = count_ > 0 && InPlay();
  // SetActive is called only on a change, as this runs every frame.
  if (engine::GameObject* b = button.get())
    if (b->activeSelf() != show) b->SetActive(show);
  // shownCount_ starts at -1, which count_ never reaches, so the first call always writes the
  // text.
  if (count_ == shownCount_) return;
  shownCount_ = count_;
  if (engine::Text* t = countText.get()) t->text = std::to_string(count_);
}

void HealthPackButton::Update() {
  if (engine::Input::HasButton("Health Pack") && engine::Input::GetButtonDown("Health Pack")) UseHealthPack();
  Refresh();
}

}  // namespace game
