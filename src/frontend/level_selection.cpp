/*
 * Drives the carousel from two numbers: selectedLevel, the card on show, and currentUnlockedLevel,
 * the highest index that may be played. OnEnable derives the second from the stored progress, and
 * the next and previous buttons move the first. Both paths go through ShowLevel, which redraws the
 * whole card and ends in ShowRecords. PlayLevel starts nothing itself: it leaves the choice in
 * MyGameConstants and shows the loading panel.
 */
#include "frontend/level_selection.h"

#include "core/difficulty.h"
#include "core/mission_records.h"
#include "core/my_game_constants.h"
#include "core/progress.h"
#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/scene/scene_manager.h"
#include "ui/sound_manager.h"

namespace game {

void LevelSelection::Reflect(engine::TypeBuilder<LevelSelection>& t) {
  t.Field("missionsTxt", &LevelSelection::missionsTxt)
      .Field("levelsImg", &LevelSelection::levelsImg)
      .Field("lockBtn", &LevelSelection::lockBtn)
      .Field("completedMark", &LevelSelection::completedMark)
      .Field("objectiveTxt", &LevelSelection::objectiveTxt)
      .Field("playBtn", &LevelSelection::playBtn)
      .Field("unlockAll", &LevelSelection::unlockAll)
      .Field("loading", &LevelSelection::loading)
      .Field("soundManager", &LevelSelection::soundManager)
      .Field("recordStars", &LevelSelection::recordStars)
      .Field("recordTimes", &LevelSelection::recordTimes)
      .Field("recordsShown", &LevelSelection::recordsShown)
      .Field("starLitColor", &LevelSelection::starLitColor)
      .Field("starDimColor", &LevelSelection::starDimColor)
      .Field("chosenColor", &LevelSelection::chosenColor)
      .Field("otherColor", &LevelSelection::otherColor)
      .Field("currentUnlockedLevel", &LevelSelection::currentUnlockedLevel)
      .Field("selectedLevel", &LevelSelection::selectedLevel)
      .Method("showNextLevel", &LevelSelection::showNextLevel)
      .Method("showPreLevel", &LevelSelection::showPreLevel)
      .Method("PlayLevel", &LevelSelection::PlayLevel)
      .Method("BackClicked", &LevelSelection::BackClicked)
      .Method("ShowLevel", &LevelSelection::ShowLevel)
      .Method("ShowRecords", &LevelSelection::ShowRecords);
}
KM_REFLECT(LevelSelection)

void LevelSelection::Click() {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
}

void LevelSelection::OnEnable() {
  const int total = MyGameConstants::totalLevels;
  currentUnlockedLevel = Progress::LevelsUnlocked();
  // An edited or damaged file may hold a negative count: the first level is always open.
  if (currentUnlockedLevel < 0) currentUnlockedLevel = 0;
  // The stored count doubles as the index of the newest open level, so it can run one past the
  // end: with 5 levels, a count of 5 is cut to 4.
  if (currentUnlockedLevel >= total) {
    if (engine::GameObject* u = unlockAll.get()) u->SetActive(false);
    currentUnlockedLevel = total - 1;
  }
  // An edited or damaged store can hold a negative count: the first mission is always open.
  if (currentUnlockedLevel < 0) currentUnlockedLevel = 0;
  ShowLevel(currentUnlockedLevel);
}

void LevelSelection::ShowLevel(int p) {
  // Set before anything else because ShowRecords, called at the end, reads selectedLevel and not
  // p.
  selectedLevel = p;
  const auto& texts = MyGameConstants::objectivePerLvlText;
  if (engine::Text* t = objectiveTxt.get()) t->text = p >= 0 && p < int(texts.size()) ? texts[p] : "";
  // This uses the clamped index, while the completed mark below needs the raw count: with 5 levels
  // all done, 4 < 5 marks the last card, but 4 < 4 would not.
  const bool unlocked = p <= currentUnlockedLevel;
  if (engine::GameObject* lock = lockBtn.get()) lock->SetActive(!unlocked);
  // Completing a mission opened the next one, so every mission below the stored count is done
  // (after the last mission the count is past the end and marks them all).
  if (engine::GameObject* done = completedMark.get()) done->SetActive(p < Progress::LevelsUnlocked());
  if (engine::Button* play = playBtn.get()) play->interactable = unlocked;
  // Gives null for an index outside the list, so either list may be shorter than totalLevels.
  auto image = [](const std::vector<engine::Ref<engine::Image>>& list, int i) -> engine::Image* {
    return i >= 0 && i < int(list.size()) ? list[i].get() : nullptr;
  };
  // Everything is hidden before one card is shown, so it does not matter which was up before. The
  // animators go off too; otherwise one started for a locked card would still be enabled when that
  // card is later shown unlocked.
  for (int i = 0; i < MyGameConstants::totalLevels; ++i) {
    if (engine::Image* img = image(levelsImg, i)) {
      if (auto* anim = img->gameObject()->GetComponent<engine::Animator>()) anim->SetEnabled(false);
      img->gameObject()->SetActive(false);
    }
    if (engine::Image* title = image(missionsTxt, i)) title->gameObject()->SetActive(false);
  }
  if (engine::Image* title = image(missionsTxt, p)) title->gameObject()->SetActive(true);
  if (engine::Image* img = image(levelsImg, p)) {
    if (!unlocked)
      if (auto* anim = img->gameObject()->GetComponent<engine::Animator>()) anim->SetEnabled(true);
    img->gameObject()->SetActive(true);
  }
  ShowRecords();
}

void LevelSelection::ShowRecords() {
  const auto& levels = Difficulty::Levels();
  const int chosen = Difficulty::Current();
  // Counted afresh, since this runs again for each card and after a change of difficulty.
  recordsShown = 0;
  for (int d = 0; d < int(levels.size()); ++d) {
    const MissionRecord r = MissionRecords::Get(selectedLevel, d);
    if (r.stars > 0) ++recordsShown;
    const engine::Color& c = d == chosen ? chosenColor : otherColor;
    // The stars form one flat list, three per difficulty: for d = 2 and s = 1 the index is 2 * 3 +
    // 1 = 7. A rating of 2 lights s = 0 and s = 1 and dims s = 2.
    for (int s = 0; s < 3; ++s)
      if (size_t(d * 3 + s) < recordStars.size())
        if (engine::Image* img = recordStars[size_t(d * 3 + s)].get())
          img->color = s < r.stars ? starLitColor : starDimColor;
    if (d < int(recordTimes.size()))
      if (engine::Text* t = recordTimes[size_t(d)].get()) {
        t->color = c;
        // The time is judged apart from the stars, so a record with stars but no time lights its
        // stars and still shows the dash.
        if (r.seconds > 0) {
          t->text = "BEST {0}";
          t->args = {MissionRecords::FormatTime(r.seconds)};
        } else {
          t->text = "\u2013";  // no record yet
          t->args.clear();
        }
      }
  }
}

void LevelSelection::showNextLevel() {
  Click();
  // The step is bounded by totalLevels and not by progress, so locked levels can be looked at too.
  // With 5 levels, 4 + 1 = 5 wraps to 0.
  int p = selectedLevel + 1;
  if (p >= MyGameConstants::totalLevels) p = 0;
  ShowLevel(p);
}

void LevelSelection::showPreLevel() {
  Click();
  int p = selectedLevel - 1;
  if (p < 0) p = MyGameConstants::totalLevels - 1;
  ShowLevel(p);
}

void LevelSelection::PlayLevel() {
  Click();
  // ShowLevel already disables the button on a locked card; this covers calls that reach the
  // method another way.
  if (selectedLevel > currentUnlockedLevel) return;  // a locked level
  // Both values are set before the panel is shown, so whatever the panel starts finds them in
  // place.
  MyGameConstants::currentLevel = selectedLevel;
  MyGameConstants::sceneToLoad = 1;
  if (engine::GameObject* l = loading.get()) l->SetActive(true);
}

void LevelSelection::BackClicked() {
  Click();
  // Loading the scene again, instead of swapping panels, makes MainMenu::Start run anew and bring
  // back the menu music.
  engine::SceneManager::LoadScene("Menu");
}

}  // namespace game
