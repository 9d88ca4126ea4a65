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
  engine::Ref<engine::Text> objectiveTxt;
  engine::Ref<engine::Button> playBtn;
  engine::Ref<engine::GameObject> unlockAll;
  engine::Ref<engine::GameObject> loading;
  engine::Ref<SoundManager> soundManager;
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

 private:
  void Click();
};

}  // namespace game
