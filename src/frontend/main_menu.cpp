/*
 * Ties the menu's panels together: the button methods play a click and then open a panel or a
 * link, and BackPressed closes the topmost panel through that panel's own close method. Start
 * picks the first screen and keeps the visit count behind the rate prompt. Update polls the back
 * key and the browser's install offer. References are tested before use, so a scene may leave a
 * panel out.
 */
#include "frontend/main_menu.h"

#include "core/cut_scene_hooks.h"
#include "core/my_game_constants.h"
#include "frontend/about_us.h"
#include "frontend/game_settings.h"
#include "frontend/key_rebinder.h"
#include "frontend/level_selection.h"
#include "frontend/outbound_links.h"
#include "frontend/rate_us.h"
#include "frontend/store.h"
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
      .Field("installBtn", &MainMenu::installBtn)
      .Field("soundManager", &MainMenu::soundManager)
      .Field("store", &MainMenu::store)
      .Field("quitPrompt", &MainMenu::quitPrompt)
      .Field("keyRebinder", &MainMenu::keyRebinder)
      .Method("BackPressed", &MainMenu::BackPressed)
      .Method("PlayClicked", &MainMenu::PlayClicked)
      .Method("MoreGames", &MainMenu::MoreGames)
      .Method("RateUs", &MainMenu::RateUs)
      .Method("PrivacyPolice", &MainMenu::PrivacyPolice)
      .Method("SettingsClicked", &MainMenu::SettingsClicked)
      .Method("InstallClicked", &MainMenu::InstallClicked);
}
KM_REFLECT(MainMenu)

void MainMenu::Click() {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
}

void MainMenu::Start() {
  engine::Time::timeScale = 1;  // the menu can be reached from a frozen game
  // Back in the menu, a mission's visit is over: its cut scenes play again next time.
  SeenCutScenes::Forget();
  if (SoundManager* s = soundManager.get()) s->PlayMainMenuMusic();
  // A return straight to the carousel is not counted as a visit, and neither is a visit once the
  // stored rateUs value is non-zero.
  if (MyGameConstants::isShowLevelSelection) {
    // Cleared at once so it serves a single return; left set, the carousel's Back button, which
    // reloads this scene, would land in the carousel again.
    MyGameConstants::isShowLevelSelection = false;
    PlayClicked();
  } else if (Settings::GetInt(MyGameConstants::rateUs, 0) != 0) {
    if (engine::GameObject* b = rateUsBtn.get()) b->SetActive(false);
  } else {
    // The test comes before the increment: counts 1 and 2 pass quietly, 3 % 3 == 0 shows the
    // prompt, and 4 is stored for the next visit.
    const int visits = Settings::GetInt(MyGameConstants::rateIt, 1);
    if (visits % 3 == 0)
      if (engine::GameObject* prompt = rateUs.get()) prompt->SetActive(true);
    Settings::SetInt(MyGameConstants::rateIt, visits + 1);
    Settings::Save();
  }
  // Asked again outside the branches because the carousel branch never looks at the stored value.
  if (Settings::GetInt(MyGameConstants::rateUs, 0) == 1)
    if (engine::GameObject* b = rateUsBtn.get()) b->SetActive(false);
}

void MainMenu::Update() {
  if (engine::Input::GetBackKeyDown()) BackPressed();
  // The browser's offer comes (and goes) whenever it likes.
  if (engine::GameObject* b = installBtn.get())
    if (b->activeSelf() != engine::Application::CanOfferInstall()) b->SetActive(!b->activeSelf());
}

// The tests run from the top layer down and the first panel showing takes the press, so one press
// closes one thing. A new panel belongs at the place that matches how it stacks. A panel that
// shows but lacks its expected component lets the press through to the next test.
void MainMenu::BackPressed() {
  auto shown = [](const engine::Ref<engine::GameObject>& r) {
    engine::GameObject* g = r.get();
    return g && g->activeInHierarchy();
  };
  // This holds whichever component updates first: before KeyRebinder the wait is still on, and
  // after it the answered frame is this one.
  if (const KeyRebinder* keys = keyRebinder.get(); keys && keys->TakesBackKey()) return;
  if (shown(quitPrompt))
    if (auto* ask = quitPrompt->GetComponent<QuitPrompt>()) return ask->CancelClicked();
  if (Store* st = store.get()) {
    if (shown(st->notEnoughCoinsDialog)) return st->OkButtonDownNoCoinsDialogUp();
    if (shown(st->healthPacksDialog)) return st->CloseButtonUpHealthPacksDialog();
  }
  if (shown(rateUs))
    if (auto* prompt = rateUs->GetComponent<game::RateUs>()) return prompt->NotNowClicked();
  if (shown(aboutUs))
    if (auto* about = aboutUs->GetComponent<AboutUs>()) return about->CrossButtonClicked();
  if (shown(settings))
    if (auto* panel = settings->GetComponent<GameSettings>()) return panel->CrossButtonClicked();
  if (shown(levelSelection))
    if (auto* sel = levelSelection->GetComponent<LevelSelection>()) {
      if (shown(sel->loading)) return;  // a mission is loading: too late to go back
      return sel->BackClicked();
    }
  // Reached when no panel took the press.
  switch (backRule) {
    case MenuBackRule::Stay:
      return;
    case MenuBackRule::Ask:
      if (engine::GameObject* ask = quitPrompt.get()) return ask->SetActive(true);
      [[fallthrough]];
    case MenuBackRule::Quit:
      Click();
      engine::Application::Quit();
  }
}

// Start calls this too, so a direct return to the carousel also plays the click and stops the menu
// music that Start has just begun.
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
  OutboundLinks::Open(Link::MoreGames);
}

void MainMenu::RateUs() {
  Click();
  // The press itself counts as rated, whatever the player then does on the page.
  game::RateUs::MarkRated();
  OutboundLinks::Open(Link::RateUs);
  if (engine::GameObject* b = rateUsBtn.get()) b->SetActive(false);
}

void MainMenu::PrivacyPolice() {
  Click();
  OutboundLinks::Open(Link::PrivacyPolicy);
}

void MainMenu::InstallClicked() {
  Click();
  engine::Application::PromptInstall();
  // Hidden without waiting for an answer; Update shows it again if the browser still makes the
  // offer.
  if (engine::GameObject* b = installBtn.get()) b->SetActive(false);
}

void MainMenu::SettingsClicked() {
  Click();
  // Unlike in PlayClicked, mainMenu stays active underneath.
  if (engine::GameObject* s = settings.get()) s->SetActive(true);
}

}  // namespace game
