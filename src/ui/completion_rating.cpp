/*
 * Rates a finished mission and plays the result back on the dialog. Show gathers a MissionResult,
 * turns it into stars and a record, fills the texts and then starts CountStars, which lights the
 * stars through Light over the following frames. That coroutine reads stars and newBest while it
 * runs, so both are set before it starts.
 */
#include "ui/completion_rating.h"

#include <algorithm>
#include <cmath>

#include "core/difficulty.h"
#include "core/mission_records.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "ui/sound_manager.h"

namespace game {

void CompletionRating::Reflect(engine::TypeBuilder<CompletionRating>& t) {
  t.Field("starImages", &CompletionRating::starImages)
      .Field("timeText", &CompletionRating::timeText)
      .Field("healthText", &CompletionRating::healthText)
      .Field("hitsText", &CompletionRating::hitsText)
      .Field("newBestMark", &CompletionRating::newBestMark)
      .Field("player", &CompletionRating::player)
      .Field("weapons", &CompletionRating::weapons)
      .Field("soundManager", &CompletionRating::soundManager)
      .Field("litColor", &CompletionRating::litColor)
      .Field("dimColor", &CompletionRating::dimColor)
      .Field("starInterval", &CompletionRating::starInterval)
      .Field("stars", &CompletionRating::stars)
      .Field("shownStars", &CompletionRating::shownStars)
      .Field("newBest", &CompletionRating::newBest);
}
KM_REFLECT(CompletionRating)

MissionResult CompletionRating::Result(double seconds) const {
  MissionResult r;
  r.seconds = seconds;
  // Health is a share from 0 to 1: 45 of 60 points gives 0.75. A maximum of zero counts as no
  // health instead of dividing by it, and with no player the field keeps its default.
  if (const engine::PlayerCharacter* p = player.get())
    r.health = p->maxHitPoints > 0 ? std::clamp(p->hitPoints / p->maxHitPoints, 0.f, 1.f) : 0.f;
  if (const engine::PlayerWeaponSet* w = weapons.get()) {
    r.shotsFired = w->shotsFired;
    r.shotsHit = w->shotsHit;
  }
  return r;
}

void CompletionRating::Show(int level, double seconds) {
  const MissionResult r = Result(seconds);
  // Only the mission being played is left in the scene, and with it its marks.
  if (const MissionRating* marks = engine::GameObject::FindObjectOfType<MissionRating>()) {
    stars = marks->Stars(r);
  } else {
    KM_WARN("mission " << level << " has no MissionRating; rated by the default marks");
    stars = MissionRating::StarsFor(r, MissionRating::kParTime, MissionRating::kMinHealth,
                                    MissionRating::kMinAccuracy);
  }
  newBest = MissionRecords::Record(level, Difficulty::Current(), stars, seconds);
  KM_LOG("mission " << level << " rated " << stars << " stars (" << r.seconds << " s, health " << r.health
                    << ", " << r.shotsHit << "/" << r.shotsFired << " hits)"
                    << (newBest ? ", a new best" : ""));
  if (engine::Text* t = timeText.get()) {
    t->text = "TIME {0}";
    t->args = {MissionRecords::FormatTime(seconds)};
  }
  if (engine::Text* t = healthText.get()) {
    t->text = "HEALTH {0}%";
    t->args = {std::to_string(int(std::lround(r.health * 100)))};
  }
  if (engine::Text* t = hitsText.get()) {
    t->text = "HITS {0}%";
    t->args = {std::to_string(int(std::lround(r.accuracy() * 100)))};
  }
  // The dialog may still show an earlier count, so the mark is hidden and the stars dimmed before
  // the new one begins.
  if (engine::GameObject* b = newBestMark.get()) b->SetActive(false);
  Light(0);
  // An earlier count still running would light the same images alongside the new one.
  StopCoroutine(count_);
  count_ = StartCoroutine(CountStars());
}

void CompletionRating::Light(int count) {
  shownStars = count;
  for (size_t i = 0; i < starImages.size(); ++i)
    if (engine::Image* img = starImages[i].get()) {
      // The index starts at 0 and count at 1: a count of 2 lights images 0 and 1 and enlarges only
      // image 1, while 0 dims them all at normal size.
      const bool lit = int(i) < count;
      img->color = lit ? litColor : dimColor;
      // The star just lit starts a little large and settles (CountStars shrinks it back).
      const float s = lit && int(i) == count - 1 ? 1.35f : 1.f;
      img->transform().SetLocalScale({s, s, 1});
    }
}

// In real time, like the coins beside them: the time scale after a mission is not the
// dialog's business.
engine::Routine CompletionRating::CountStars() {
  co_await engine::WaitForSecondsRealtime(0.5);
  for (int i = 1; i <= stars; ++i) {
    Light(i);
    if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
    const double start = engine::Time::realtimeSinceStartup;
    for (;;) {
      // Runs from 0 to 1 over starInterval, whose floor of 0.05 s rules out a division by zero. At
      // 0.35 s, 0.07 s in gives 0.2 and a scale of 1.28.
      const double k =
          std::min(1.0, (engine::Time::realtimeSinceStartup - start) / std::max(0.05f, starInterval));
      // With fewer images than stars, the sound and the wait still run for the missing one.
      if (engine::Image* img = starImages.size() >= size_t(i) ? starImages[size_t(i - 1)].get() : nullptr) {
        const float s = float(1.35 - 0.35 * k);
        img->transform().SetLocalScale({s, s, 1});
      }
      // Tested after the scale is set, so the star settles at 1 before the next lights.
      if (k >= 1) break;
      co_await engine::NextFrame();
    }
  }
  if (newBest)
    if (engine::GameObject* b = newBestMark.get()) b->SetActive(true);
}

}  // namespace game
