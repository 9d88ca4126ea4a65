#pragma once
// The main menu panel of the menu scene: menu music, the rate prompt every third counted visit,
// the back key, and the menu's buttons. When the player comes back from a mission with
// MyGameConstants::isShowLevelSelection set, it goes straight to level selection.
//
// The back key closes what is on top (a store dialog, the rate prompt as Not Now, the about or
// settings panel, the level carousel as its Back button does, the quit prompt as Cancel). On the
// bare main menu it quits on a phone, asks "Quit the game?" on a desktop and does nothing in a
// page (quit_prompt.h). While the key page waits for a key, the back key is that page's.
//
// Where the browser offers to install the game as an app, the menu shows its Install button
// (installBtn); elsewhere the button stays hidden.
#include "frontend/quit_prompt.h"
#include "platform/core/component.h"

namespace game {

class KeyRebinder;
class SoundManager;
class Store;

class MainMenu : public engine::Component {
  KM_COMPONENT(MainMenu, engine::Component)
 public:
  engine::Ref<engine::GameObject> mainMenu, rateUs, aboutUs, settings, levelSelection, rateUsBtn, installBtn;
  engine::Ref<SoundManager> soundManager;
  engine::Ref<Store> store;                    // its dialogs close on the back key
  engine::Ref<engine::GameObject> quitPrompt;  // "Quit the game?"; without one, back quits
  engine::Ref<KeyRebinder> keyRebinder;        // its waits for a key take the back key
  MenuBackRule backRule = MenuBackRuleHere();  // what back does on the bare menu (tests set it)

  void Start() override;
  void Update() override;

  void PlayClicked();
  void MoreGames();
  void RateUs();
  void PrivacyPolice();
  void SettingsClicked();
  void InstallClicked();
  // What the back key does this frame (public for the console and tests).
  void BackPressed();

 private:
  void Click();
};

}  // namespace game
