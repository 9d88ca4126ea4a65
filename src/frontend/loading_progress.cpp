/*
 * Runs the bar on real time and switches the launcher on once that time is up. OnEnable rewinds
 * the state for each showing, Update works out the share to show, and Show puts it on the bar and
 * the label.
 */
#include "frontend/loading_progress.h"

#include <algorithm>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/scene/scene_manager.h"

namespace game {

void LoadingProgress::Reflect(engine::TypeBuilder<LoadingProgress>& t) {
  t.Field("fill", &LoadingProgress::fill)
      .Field("percentText", &LoadingProgress::percentText)
      .Field("launcher", &LoadingProgress::launcher)
      .Field("showSeconds", &LoadingProgress::showSeconds);
}
KM_REFLECT(LoadingProgress)

void LoadingProgress::OnEnable() {
  elapsed_ = 0;
  launched_ = false;
  // No percentage equals -1, so Show(0) below writes the label again.
  shownPercent_ = -1;
  if (engine::GameObject* l = launcher.get()) l->SetActive(false);
  Show(0);
}

void LoadingProgress::Show(float p) {
  shown_ = std::clamp(p, 0.f, 1.f);
  if (engine::Image* f = fill.get()) f->fillAmount = shown_;
  const int percent = int(shown_ * 100 + 0.5f);
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  if (engine::Text* t = percentText.get()) t->text = std::to_string(percent) + "%";
}

void LoadingProgress::Update() {
  // Real time: the panel can be shown from a paused or slowed game.
  elapsed_ += engine::Time::unscaledDeltaTime;
  // With showSeconds at 0.6 and 0.3 s gone, run is 0.5 and p is 0.85 * 0.75, about 64%. Zero or
  // less launches on the first update.
  const float run = showSeconds > 0 ? float(std::min(1.0, elapsed_ / showSeconds)) : 1.f;
  // Eases out towards 85%; the rest is the load itself.
  float p = 0.85f * (1 - (1 - run) * (1 - run));
  if (run >= 1 && !launched_) {
    launched_ = true;
    if (engine::GameObject* l = launcher.get()) l->SetActive(true);
  }
  if (launched_ && engine::SceneManager::changePending()) p = 0.95f;
  // Taking the larger value keeps the bar from moving back.
  Show(std::max(p, shown_));
}

}  // namespace game
