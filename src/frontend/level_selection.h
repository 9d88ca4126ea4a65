#pragma once
// The level carousel of the menu scene: one level at a time, wrapping around, locked levels
// marked, and Play starting the chosen level through the loading panel. It rebuilds itself from
// the stored settings every time its panel is shown.
#include <vector>

#include "core/game_parts.h"
#include "platform/core/component.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

class SoundManager;

class LevelSelection : public engine::Component, public LoadingPanelOwner {
  KM_COMPONENT(LevelSelection, engine::Component)
 public:
  std::vector<engine::Ref<engine::Image>> missionsTxt;  // mission title of each level
  std::vector<engine::Ref<engine::Image>> levelsImg;    // picture of each level
  engine::Ref<engine::GameObject> lockBtn;
  engine::Ref<engine::GameObject> completedMark;  // shown over a mission already completed
  engine::Ref<engine::Text> objectiveTxt;
  engine::Ref<engine::Button> playBtn;
  engine::Ref<engine::GameObject> unlockAll;
  engine::Ref<engine::GameObject> loading;
  engine::Ref<SoundManager> soundManager;
  // The card's records, one column per difficulty (the columns choose the difficulty, through
  // their own OptionSelector): three stars, lit for the best rating, and the best time, which
  // stands out on the column of the difficulty chosen.
  std::vector<engine::Ref<engine::Image>> recordStars;  // three per difficulty, in order
  std::vector<engine::Ref<engine::Text>> recordTimes;
  engine::Color starLitColor{0.949f, 0.694f, 0.204f, 1};
  engine::Color starDimColor{1, 1, 1, 0.18f};
  engine::Color chosenColor{0.957f, 0.945f, 0.91f, 1};
  engine::Color otherColor{0.784f, 0.765f, 0.69f, 0.7f};
  int recordsShown = 0;  // difficulties the card shows a record for (scripts check it)
  int currentUnlockedLevel = 0;
  int selectedLevel = 0;

  void OnEnable() override;
  engine::GameObject* loadingPanel() const override { return loading.get(); }

  void showNextLevel();
  void showPreLevel();
  void PlayLevel();
  void BackClicked();
  // Shows level p in the carousel.
  void ShowLevel(int p);
  // Shows the selected level's best stars and times (again, after the difficulty changed).
  void ShowRecords();

 private:
  void Click();
};

}  // namespace game
