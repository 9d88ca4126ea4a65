#pragma once
// The main menu panel of the menu scene: menu music, the rate prompt every third counted visit,
// the back key (quits), and the menu's buttons. When the player comes back from a mission with
// MyGameConstants::isShowLevelSelection set, it goes straight to level selection.
#include "platform/core/component.h"

namespace game {

class SoundManager;

class MainMenu : public engine::Component {
  KM_COMPONENT(MainMenu, engine::Component)
 public:
  engine::Ref<engine::GameObject> mainMenu, rateUs, aboutUs, settings, levelSelection, rateUsBtn;
  engine::Ref<SoundManager> soundManager;

  void Start() override;
  void Update() override;

  void PlayClicked();
  void MoreGames();
  void RateUs();
  void PrivacyPolice();
  void SettingsClicked();

 private:
  void Click();
};

}  // namespace game
