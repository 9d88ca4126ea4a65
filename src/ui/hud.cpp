#include "ui/hud.h"

#include "core/game_manager.h"
#include "core/my_game_constants.h"
#include "platform/animation/animation.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/settings/settings.h"
#include "ui/sound_manager.h"

namespace game {

using engine::GameObject;
using engine::Ref;
using engine::Settings;
using engine::Time;
using engine::WaitForSeconds;

void HUD::Reflect(engine::TypeBuilder<HUD>& t) {
  t.Field("sniperBG", &HUD::sniperBG)
      .Field("objDialogue", &HUD::objDialogue)
      .Field("objText", &HUD::objText)
      .Field("okButton", &HUD::okButton)
      .Field("pauseDialogue", &HUD::pauseDialogue)
      .Field("settingsDialog", &HUD::settingsDialog)
      .Field("resumeText", &HUD::resumeText)
      .Field("levelFailDialogue", &HUD::levelFailDialogue)
      .Field("levelFailText", &HUD::levelFailText)
      .Field("levelCompleteDialogue", &HUD::levelCompleteDialogue)
      .Field("levelCompText", &HUD::levelCompText)
      .Field("cutSceneDialogue", &HUD::cutSceneDialogue)
      .Field("cutSceneTxt", &HUD::cutSceneTxt)
      .Field("fadeOutSheet", &HUD::fadeOutSheet)
      .Field("loading", &HUD::loading)
      .Field("goToNextPosition", &HUD::goToNextPosition)
      .Field("touchSprite", &HUD::touchSprite)
      .Field("fpControls", &HUD::fpControls)
      .Field("extraControls", &HUD::extraControls)
      .Field("healthFiller", &HUD::healthFiller)
      .Field("criminalCountText", &HUD::criminalCountText)
      .Field("bulletCountText", &HUD::bulletCountText)
      .Field("timeText", &HUD::timeText)
      .Field("warningBar", &HUD::warningBar)
      .Field("warningText", &HUD::warningText)
      .Field("soundManager", &HUD::soundManager)
      .Field("gameManager", &HUD::gameManager)
      .Field("enableZoomSlider", &HUD::enableZoomSlider)
      .Field("time", &HUD::time)
      .Method("SetControls", &HUD::SetControls)
      .Method("HideBasicControls", &HUD::HideBasicControls)
      .Method("SetZoomSlider", &HUD::SetZoomSlider)
      .Method("switchControls", &HUD::switchControls)
      .Method("UpdateCriminalCount", &HUD::UpdateCriminalCount)
      .Method("UpdateBulletsInMagzine", &HUD::UpdateBulletsPair)
      .Method("UpdateHealthBar", &HUD::UpdateHealthBar)
      .Method("ShowWarning", static_cast<void (HUD::*)(const std::string&)>(&HUD::ShowWarning))
      .Method("ShowDefaultWarning", static_cast<void (HUD::*)()>(&HUD::ShowWarning))
      .Method("ShowObjectiveDialogue", &HUD::ShowObjectiveDialogue)
      .Method("OkButtonClicked", &HUD::OkButtonClicked)
      .Method("ObjectiveDown", &HUD::ObjectiveDown)
      .Method("ObjectiveUp", &HUD::ObjectiveUp)
      .Method("setLevelTimer", &HUD::setLevelTimer)
      .Method("PauseButtonClicked", &HUD::PauseButtonClicked)
      .Method("ResumeButtonClicked", &HUD::ResumeButtonClicked)
      .Method("ResumeIt", &HUD::ResumeIt)
      .Method("SettingsButtonClicked", &HUD::SettingsButtonClicked)
      .Method("ShowLevelCompleteDialogue", &HUD::ShowLevelCompleteDialogue)
      .Method("ShowLevelFailDialogue", &HUD::ShowLevelFailDialogue)
      .Method("NextButtonClicked", &HUD::NextButtonClicked)
      .Method("RestartButtonClicked", &HUD::RestartButtonClicked)
      .Method("HomeButtonClicked", &HUD::HomeButtonClicked)
      .Method("showRewardedVideo", &HUD::showRewardedVideo)
      .Method("SkipCutScene", &HUD::SkipCutScene);
}
KM_REFLECT(HUD)

void HUD::Show(const Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.get()) g->SetActive(on);
}

void HUD::SetEntry(const std::vector<Ref<GameObject>>& list, int i, bool on) {
  if (i >= 0 && i < int(list.size())) Show(list[i], on);
}

void HUD::ClickSound() {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
}

void HUD::Awake() { SetControls(false); }

void HUD::Start() { UpdateCriminalCount(); }

// ----- controls visibility -----------------------------------------------------------------

void HUD::SetControls(bool val) {
  if (!MyGameConstants::IsThirdPersonExistInCurrentLvl()) {
    for (auto& c : fpControls) Show(c, val);
    for (int i : {0, 4, 6, 7, 12, 14}) SetEntry(fpControls, i, false);
    if (!enableZoomSlider) SetEntry(fpControls, kZoomSlider, false);
  }
  for (auto& c : extraControls) Show(c, val);
}

void HUD::HideBasicControls(bool val) {
  for (auto& c : fpControls) Show(c, val);
  for (int i : {4, 6, 7, 8, 12, 13, 14}) SetEntry(fpControls, i, false);
  if (!enableZoomSlider) SetEntry(fpControls, kZoomSlider, false);
  if (MyGameConstants::currentLevel > 5) SetEntry(fpControls, 14, val);
  SetEntry(fpControls, 4, val);
  SetEntry(fpControls, kMoveForward, true);
}

void HUD::SetZoomSlider(bool val) {
  enableZoomSlider = val;
  SetEntry(fpControls, kZoomSlider, val);
}

void HUD::switchControls() {
  auto& flags = MyGameConstants::isThirdPersonExistStatus;
  const int level = MyGameConstants::currentLevel;
  if (level >= 0 && level < int(flags.size())) flags[level] = !flags[level];
  SetControls(true);
}

// ----- read-outs ------------------------------------------------------------------------------

void HUD::UpdateCriminalCount() {
  if (engine::Text* t = criminalCountText.get())
    t->text = std::to_string(MyGameConstants::enemyDeathCount) + "/" +
              std::to_string(MyGameConstants::EnemyDeathCountPerLvl());
}

void HUD::UpdateBulletsInMagzine(int bulletsLeft, int bulletsInMagzine) {
  if (engine::Text* t = bulletCountText.get())
    t->text = std::to_string(bulletsLeft) + "/" + std::to_string(bulletsInMagzine);
}

void HUD::UpdateBulletsPair(std::vector<int> counts) {
  if (counts.size() == 2) UpdateBulletsInMagzine(counts[0], counts[1]);
}

void HUD::UpdateHealthBar(float hitPoints) {
  if (engine::Image* bar = healthFiller.get()) bar->fillAmount = std::clamp(hitPoints / 100.f, 0.f, 1.f);
}

void HUD::ShowWarning() { ShowWarning("You Are Required to Complete Your Task"); }

void HUD::ShowWarning(const std::string& warningTxt) {
  if (engine::Text* t = warningText.get()) t->text = warningTxt;
  Show(warningBar, true);
  if (SoundManager* s = soundManager.get()) s->DialogueBoxSound();
  StartCoroutine(ShowWarningRoutine());
}

engine::Routine HUD::ShowWarningRoutine() {
  co_await WaitForSeconds(3);
  if (GameObject* bar = warningBar.get())
    if (auto* anim = bar->GetComponent<engine::Animation>()) anim->Play("GoWarningBar");
  if (SoundManager* s = soundManager.get()) s->DialogueBoxSound();
}

// ----- objective dialog -----------------------------------------------------------------------

namespace {
std::string LevelObjective() {
  const auto& texts = MyGameConstants::objectivePerLvlText;
  const int level = MyGameConstants::currentLevel;
  return level >= 0 && level < int(texts.size()) ? texts[level] : std::string();
}
int LevelTimeLimit() {
  const auto& times = MyGameConstants::levelTimes;
  const int level = MyGameConstants::currentLevel;
  return level >= 0 && level < int(times.size()) ? times[level] : 0;
}
}  // namespace

void HUD::ShowObjectiveDialogue() { StartCoroutine(ObjectiveRoutine()); }

engine::Routine HUD::ObjectiveRoutine() {
  co_await WaitForSeconds(1);
  if (engine::Text* t = objText.get()) t->text = LevelObjective();
  Show(objDialogue, true);
  if (SoundManager* s = soundManager.get()) s->PauseGP();
  Time::timeScale = 0;
}

void HUD::OkButtonClicked() {
  ClickSound();
  if (SoundManager* s = soundManager.get()) s->ResumeGP();
  Time::timeScale = 1;
  Show(objDialogue, false);
  GameManager* gm = gameManager.get();
  const int level = MyGameConstants::currentLevel;
  const bool hasCutScene =
      gm && level >= 0 && level < int(gm->cutScenes.size()) && gm->cutScenes[level].get() != nullptr;
  if (hasCutScene) {
    SetControls(false);
    Show(cutSceneDialogue, true);
    return;
  }
  SetControls(true);
  if (LevelTimeLimit() > 0) {
    time = float(LevelTimeLimit());
    StopCoroutine(countdown_);
    countdown_ = StartCoroutine(CountdownRoutine());
    SetEntry(fpControls, kCountdown, true);
  }
}

void HUD::ObjectiveDown() {
  ClickSound();
  if (engine::Text* t = objText.get()) t->text = LevelObjective();
  Show(okButton, false);
  Show(objDialogue, true);
}

void HUD::ObjectiveUp() { Show(objDialogue, false); }

// ----- countdown ------------------------------------------------------------------------------

void HUD::setLevelTimer() {
  time = float(LevelTimeLimit());
  StopCoroutine(countdown_);
  countdown_ = StartCoroutine(CountdownRoutine());
}

engine::Routine HUD::CountdownRoutine() {
  while (time >= 0) {
    if (engine::Text* t = timeText.get()) {
      if (time < 10) t->color = engine::Color{1, 0, 0, 1};
      t->text = GameManager::ToMinuteSeconds(time);
    }
    co_await WaitForSeconds(1);
    time -= 1;
  }
  MyGameConstants::gameOverReason = "Times Up! Try to complete the task in the provided time.";
  MyGameConstants::isLevelFailed = true;
  if (GameManager* gm = gameManager.get()) gm->LevelFailHandler();
}

// ----- pause and resume -----------------------------------------------------------------------

void HUD::PauseButtonClicked() {
  ClickSound();
  // Paused again mid-countdown (the window lost focus): the countdown starts over from Resume.
  StopCoroutine(resume_);
  Show(resumeText, false);
  if (SoundManager* s = soundManager.get()) s->PauseGP();
  MyGameConstants::isLevelPaused = true;
  SetControls(false);
  Show(pauseDialogue, true);
  // Not 0: the resume countdown waits in scaled time and must still advance.
  Time::timeScale = 0.00001;
}

void HUD::ResumeButtonClicked() {
  ClickSound();
  Show(pauseDialogue, false);
  Show(resumeText, true);
  resume_ = StartCoroutine(ResumeCountdown());
}

engine::Routine HUD::ResumeCountdown() {
  // Each step is 0.00001 s of scaled time: about one real second at the paused time scale.
  const char* steps[] = {"3", "2", "1", "Go!"};
  co_await WaitForSeconds(0.00001);
  for (const char* step : steps) {
    if (GameObject* r = resumeText.get()) {
      if (auto* anim = r->GetComponent<engine::Animation>()) anim->Play();
      if (auto* t = r->GetComponent<engine::Text>()) t->text = step;
    }
    co_await WaitForSeconds(0.00001);
  }
  FinishResume();
}

void HUD::FinishResume() {
  if (GameObject* r = resumeText.get()) {
    r->SetActive(false);
    if (auto* t = r->GetComponent<engine::Text>()) t->text.clear();
  }
  SetControls(true);
  MyGameConstants::isLevelPaused = false;
  Time::timeScale = 1;
  if (SoundManager* s = soundManager.get()) s->ResumeGP();
}

void HUD::ResumeIt() { FinishResume(); }

void HUD::SettingsButtonClicked() {
  ClickSound();
  Show(settingsDialog, true);
}

// ----- outcome dialogs ------------------------------------------------------------------------

void HUD::ShowLevelCompleteDialogue() {
  if (SoundManager* s = soundManager.get()) {
    s->StopGP();
    s->PlayLevelComplete();
  }
  const int level = MyGameConstants::currentLevel;
  const int unlocked = Settings::GetInt(MyGameConstants::levelsUnlocked, 0);
  if (level == unlocked) Settings::SetInt(MyGameConstants::levelsUnlocked, unlocked + 1);
  const int coins = Settings::GetInt(MyGameConstants::coins, 0);
  if (coins <= 10000) Settings::SetInt(MyGameConstants::coins, coins + 150 + 30 * level);
  // Coins and unlocks are what a player would hate to lose: flush them now.
  Settings::Save();
  static const char* kPraise[] = {"Great Job Sergeant Major!", "That's how A Solider Performs",
                                  "Task Completed! Great Job"};
  MyGameConstants::gameOverReason = kPraise[engine::Random::RangeInclusive(0, 2)];
  if (engine::Text* t = levelCompText.get()) t->text = MyGameConstants::gameOverReason;
  Show(levelCompleteDialogue, true);
}

void HUD::ShowLevelFailDialogue() {
  if (SoundManager* s = soundManager.get()) {
    s->StopGP();
    s->PlayLevelFail();
  }
  SetControls(false);
  if (engine::Text* t = levelFailText.get()) t->text = MyGameConstants::gameOverReason;
  Show(levelFailDialogue, true);
}

void HUD::NextButtonClicked() {
  ClickSound();
  Time::timeScale = 1;
  MyGameConstants::currentLevel += 1;
  MyGameConstants::ResetGameStat();
  MyGameConstants::sceneToLoad = 0;
  MyGameConstants::isShowLevelSelection = true;
  Show(loading, true);
}

void HUD::RestartButtonClicked() {
  ClickSound();
  Time::timeScale = 1;
  MyGameConstants::sceneToLoad = 1;
  MyGameConstants::isShowLevelSelection = true;
  MyGameConstants::ResetGameStat();
  Show(loading, true);
}

void HUD::HomeButtonClicked() {
  ClickSound();
  Time::timeScale = 1;
  MyGameConstants::sceneToLoad = 0;
  MyGameConstants::ResetGameStat();
  Show(loading, true);
}

void HUD::showRewardedVideo() { NextButtonClicked(); }

void HUD::SkipCutScene() {
  ClickSound();
  GameManager* gm = gameManager.get();
  const int level = MyGameConstants::currentLevel;
  if (!gm || level < 0 || level >= int(gm->cutScenes.size())) return;
  if (GameObject* cut = gm->cutScenes[level].get()) cut->SendMessage("FinishCutScene");
}

}  // namespace game
