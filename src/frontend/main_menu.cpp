#include "frontend/main_menu.h"

#include "core/my_game_constants.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/settings/settings.h"
#include "ui/sound_manager.h"

namespace game {

using engine::Settings;

void MainMenu::Reflect(engine::TypeBuilder<MainMenu>& t) {
  t.Field("mainMenu", &MainMenu::mainMenu)
      .Field("rateUs", &MainMenu::rateUs)
      .Field("aboutUs", &MainMenu::aboutUs)
      .Field("settings", &MainMenu::settings)
      .Field("levelSelection", &MainMenu::levelSelection)
      .Field("rateUsBtn", &MainMenu::rateUsBtn)
      .Field("soundManager", &MainMenu::soundManager)
      .Method("PlayClicked", &MainMenu::PlayClicked)
      .Method("MoreGames", &MainMenu::MoreGames)
      .Method("RateUs", &MainMenu::RateUs)
      .Method("PrivacyPolice", &MainMenu::PrivacyPolice)
      .Method("SettingsClicked", &MainMenu::SettingsClicked);
}
KM_REFLECT(MainMenu)

void MainMenu::Click() {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
}

void MainMenu::Start() {
  engine::Time::timeScale = 1;  // the menu can be reached from a frozen game
  if (SoundManager* s = soundManager.get()) s->PlayMainMenuMusic();
  if (MyGameConstants::isShowLevelSelection) {
    MyGameConstants::isShowLevelSelection = false;
    PlayClicked();
  } else if (Settings::GetInt(MyGameConstants::rateUs, 0) != 0) {
    if (engine::GameObject* b = rateUsBtn.get()) b->SetActive(false);
  } else {
    const int visits = Settings::GetInt(MyGameConstants::rateIt, 1);
    if (visits % 3 == 0)
      if (engine::GameObject* prompt = rateUs.get()) prompt->SetActive(true);
    Settings::SetInt(MyGameConstants::rateIt, visits + 1);
    Settings::Save();
  }
  if (Settings::GetInt(MyGameConstants::rateUs, 0) == 1)
    if (engine::GameObject* b = rateUsBtn.get()) b->SetActive(false);
}

void MainMenu::Update() {
  if (!engine::Input::GetBackKeyDown()) return;
  Click();
  engine::Application::Quit();
}

void MainMenu::PlayClicked() {
  Click();
  if (SoundManager* s = soundManager.get()) {
    s->StopMainMenuMusic();
    s->PlaySelectionScreenMusic();
  }
  if (engine::GameObject* sel = levelSelection.get()) sel->SetActive(true);
  if (engine::GameObject* menu = mainMenu.get()) menu->SetActive(false);
}

void MainMenu::MoreGames() {
  Click();
  engine::Application::OpenURL(MyGameConstants::MoreGames);
}

void MainMenu::RateUs() {
  Click();
  Settings::SetInt(MyGameConstants::rateUs, 1);
  Settings::Save();
  engine::Application::OpenURL(MyGameConstants::RateUS);
  if (engine::GameObject* b = rateUsBtn.get()) b->SetActive(false);
}

void MainMenu::PrivacyPolice() {
  Click();
  engine::Application::OpenURL(MyGameConstants::PrivacyPolice);
}

void MainMenu::SettingsClicked() {
  Click();
  if (engine::GameObject* s = settings.get()) s->SetActive(true);
}

}  // namespace game
