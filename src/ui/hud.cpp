#include "ui/hud.h"

#include "core/cut_scene_hooks.h"
#include "core/game_manager.h"
#include "core/my_game_constants.h"
#include "core/progress.h"
#include "platform/animation/animation.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/fps/weapon_set.h"
#include "ui/completion_rating.h"
#include "ui/layout_editor.h"
#include "ui/sound_manager.h"

namespace game {

using engine::GameObject;
using engine::Ref;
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
      .Field("layoutEditor", &HUD::layoutEditor)
      .Field("coinsWonText", &HUD::coinsWonText)
      .Field("coinBalanceText", &HUD::coinBalanceText)
      .Field("rotateCard", &HUD::rotateCard)
      .Field("rating", &HUD::rating)
      .Field("enableZoomSlider", &HUD::enableZoomSlider)
      .Field("time", &HUD::time)
      .Field("coinCountSeconds", &HUD::coinCountSeconds)
      .Field("playSeconds", &HUD::playSeconds)
      .Field("modeName", &HUD::modeName)
      .Method("BackKeyPressed", &HUD::BackKeyPressed)
      .Method("EnterCutScene", &HUD::EnterCutScene)
      .Method("LeaveCutScene", &HUD::LeaveCutScene)
      .Method("SetControls", &HUD::SetControls)
      .Method("HideBasicControls", &HUD::HideBasicControls)
      .Method("SetZoomSlider", &HUD::SetZoomSlider)
      .Method("switchControls", &HUD::switchControls)
      .Method("ShowReadouts", &HUD::ShowReadouts)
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

const char* HudModeName(HudMode m) {
  switch (m) {
    case HudMode::Play:
      return "Play";
    case HudMode::Objective:
      return "Objective";
    case HudMode::CutScene:
      return "CutScene";
    case HudMode::Paused:
      return "Paused";
    case HudMode::CountingDown:
      return "CountingDown";
    case HudMode::Completing:
      return "Completing";
    case HudMode::Completed:
      return "Completed";
    case HudMode::Failed:
      return "Failed";
    case HudMode::Leaving:
      return "Leaving";
  }
  return "?";
}

void HUD::SetMode(HudMode m) {
  if (m == mode_) return;
  KM_LOG("HUD " << HudModeName(mode_) << " -> " << HudModeName(m));
  mode_ = m;
  modeName = HudModeName(m);
}

void HUD::Awake() { SetControls(false); }

void HUD::Start() {
  UpdateCriminalCount();
  // The grenade button only shows while the player has grenades to throw.
  if (GameManager* gm = gameManager.get()) {
    engine::Ref<engine::PlayerWeaponSet> set = dynamic_cast<engine::PlayerWeaponSet*>(gm->gunHandler.get());
    if (kGrenade < int(fpControls.size()))
      GateControl(fpControls[kGrenade], [set] {
        engine::PlayerWeaponSet* s = set.get();
        return s && s->grenadesLeft() > 0;
      });
  }
}

void HUD::Update() {
  // A phone held upright gets the rotate card and the game waits behind it.
  const bool portrait = engine::Screen::height > engine::Screen::width;
  if (portrait != portrait_) {
    portrait_ = portrait;
    Show(rotateCard, portrait);
    if (portrait && mode_ == HudMode::Play) PauseButtonClicked();
  }
  if (mode_ == HudMode::Play) {
    ApplyGates();
    playSeconds += engine::Time::deltaTime;  // the mission's time, for its rating
  }
}

void HUD::GateControl(Ref<GameObject> control, std::function<bool()> canAct) {
  GameObject* c = control.get();
  gates_.push_back({control, std::move(canAct), c && c->activeSelf()});
  ApplyGates();
}

// A gated control is on screen while the layout in use wants it and it can act: it goes when
// it loses its use and comes back when it gains one (grenades picked up).
void HUD::ApplyGates() {
  for (const Gate& g : gates_) {
    GameObject* c = g.control.get();
    if (!c) continue;
    const bool on = g.wanted && g.canAct();
    if (c->activeSelf() != on) c->SetActive(on);
  }
}

void HUD::NoteGateWants() {
  for (Gate& g : gates_) {
    GameObject* c = g.control.get();
    g.wanted = c && c->activeSelf();
  }
}

// ----- controls visibility -----------------------------------------------------------------

void HUD::SetControls(bool val) {
  if (val && mode_ == HudMode::CutScene) {
    // A cut scene that ends by showing the controls hands over to play.
    LeaveCutScene();
    return;
  }
  if (val && mode_ != HudMode::Play) {
    // Controls never come back around a dialog, a countdown or an outcome.
    KM_LOG("HUD: controls stay hidden in " << HudModeName(mode_));
    return;
  }
  if (!MyGameConstants::IsThirdPersonExistInCurrentLvl()) {
    for (auto& c : fpControls) Show(c, val);
    for (int i : {0, 4, 6, 7, 12, 14}) SetEntry(fpControls, i, false);
    if (!enableZoomSlider) SetEntry(fpControls, kZoomSlider, false);
  }
  for (auto& c : extraControls) Show(c, val);
  NoteGateWants();
  ApplyGates();
}

void HUD::HideBasicControls(bool val) {
  for (auto& c : fpControls) Show(c, val);
  for (int i : {4, 6, 7, 8, 12, 13, 14}) SetEntry(fpControls, i, false);
  if (!enableZoomSlider) SetEntry(fpControls, kZoomSlider, false);
  if (MyGameConstants::currentLevel > 5) SetEntry(fpControls, 14, val);
  SetEntry(fpControls, 4, val);
  SetEntry(fpControls, kMoveForward, true);
  NoteGateWants();
  ApplyGates();
}

void HUD::ShowReadouts(bool on) {
  // Each read-out is the box around the label or bar the interface writes to.
  auto box = [](engine::Component* c, int up) -> GameObject* {
    engine::Transform* t = c ? &c->transform() : nullptr;
    for (int i = 0; i < up && t; ++i) t = t->parent();
    return t ? t->gameObject() : nullptr;
  };
  for (GameObject* g : {box(healthFiller.get(), 2), box(criminalCountText.get(), 1),
                        box(bulletCountText.get(), 1), touchSprite.get()})
    if (g) g->SetActive(on);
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

void HUD::ShowObjectiveDialogue() {
  // The level start, or the opening conversation handing over: never over an outcome.
  if (mode_ == HudMode::Completing || mode_ == HudMode::Completed || mode_ == HudMode::Failed ||
      mode_ == HudMode::Leaving)
    return;
  SetMode(HudMode::Objective);
  SetControls(false);
  StartCoroutine(ObjectiveRoutine());
}

engine::Routine HUD::ObjectiveRoutine() {
  co_await WaitForSeconds(1);
  if (mode_ != HudMode::Objective) co_return;
  if (engine::Text* t = objText.get()) t->text = LevelObjective();
  Show(objDialogue, true);
  if (SoundManager* s = soundManager.get()) s->PauseGP();
  Time::timeScale = 0;
}

void HUD::OkButtonClicked() {
  ClickSound();
  if (mode_ != HudMode::Objective) return;
  if (SoundManager* s = soundManager.get()) s->ResumeGP();
  Time::timeScale = 1;
  Show(objDialogue, false);
  GameManager* gm = gameManager.get();
  const int level = MyGameConstants::currentLevel;
  const bool hasCutScene =
      gm && level >= 0 && level < int(gm->cutScenes.size()) && gm->cutScenes[level].get() != nullptr;
  if (hasCutScene && SeenCutScenes::Seen(SeenCutScenes::Kind::Mission, level)) {
    // Seen on this visit (a Restart): it ends before it begins and play starts at once.
    if (SkippableCutScene* cut = FindSkippableCutScene(gm->cutScenes[level].get())) cut->FinishCutScene();
  } else if (hasCutScene) {
    EnterCutScene();
    // A cut scene that waits behind an opening conversation starts now.
    gm->cutScenes[level]->SetActive(true);
    return;
  }
  SetMode(HudMode::Play);
  ShowControlsForPlay();
  StartLevelTimerIfAny();
}

void HUD::StartLevelTimerIfAny() {
  if (LevelTimeLimit() <= 0) return;
  time = float(LevelTimeLimit());
  StopCoroutine(countdown_);
  countdown_ = StartCoroutine(CountdownRoutine());
  SetEntry(fpControls, kCountdown, true);
}

void HUD::ShowControlsForPlay() {
  havePausedControls_ = false;
  SetControls(true);
}

bool HUD::EnterCutScene() {
  if (mode_ != HudMode::Objective && mode_ != HudMode::Play) return false;
  SetMode(HudMode::CutScene);
  SetControls(false);
  ShowReadouts(false);
  Show(cutSceneDialogue, true);
  return true;
}

bool HUD::LeaveCutScene() {
  if (mode_ != HudMode::CutScene) return false;
  Show(cutSceneDialogue, false);
  ShowReadouts(true);
  SetMode(HudMode::Play);
  ShowControlsForPlay();
  StartLevelTimerIfAny();
  return true;
}

void HUD::ObjectiveDown() {
  ClickSound();
  // Holding the objective button only peeks at the orders during play.
  if (mode_ != HudMode::Play) return;
  if (engine::Text* t = objText.get()) t->text = LevelObjective();
  Show(okButton, false);
  Show(objDialogue, true);
}

void HUD::ObjectiveUp() {
  if (mode_ == HudMode::Play) Show(objDialogue, false);
}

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
  if (mode_ != HudMode::Play) return;
  SetMode(HudMode::Paused);
  if (SoundManager* s = soundManager.get()) s->PauseGP();
  MyGameConstants::isLevelPaused = true;
  SnapshotControls();
  SetControls(false);
  Show(objDialogue, false);  // a held objective button
  Show(pauseDialogue, true);
  // Not 0: the resume countdown waits in scaled time and must still advance.
  Time::timeScale = 0.00001;
}

void HUD::Interrupt() {
  if (mode_ == HudMode::Play) {
    PauseButtonClicked();
  } else if (mode_ == HudMode::CountingDown) {
    StopCoroutine(resume_);
    if (GameObject* r = resumeText.get()) r->SetActive(false);
    SetMode(HudMode::Paused);
    Show(pauseDialogue, true);
  }
}

bool HUD::ShowControlsForLayout(bool on) {
  if (mode_ != HudMode::Paused) return false;
  Show(pauseDialogue, !on);
  for (auto& c : fpControls) Show(c, on);
  for (int i : {0, 4, 6, 7, 12, 14}) SetEntry(fpControls, i, false);
  if (!enableZoomSlider) SetEntry(fpControls, kZoomSlider, false);
  for (auto& c : extraControls) Show(c, on);
  return true;
}

void HUD::ResumeButtonClicked() {
  ClickSound();
  if (mode_ != HudMode::Paused) return;
  SetMode(HudMode::CountingDown);
  Show(settingsDialog, false);
  Show(pauseDialogue, false);
  Show(resumeText, true);
  StopCoroutine(resume_);
  resume_ = StartCoroutine(ResumeCountdown());
}

void HUD::BackKeyPressed() {
  switch (mode_) {
    case HudMode::Play:
      PauseButtonClicked();
      break;
    case HudMode::Paused:
      // The layout editor and the settings panel over the pause dialog close first, as their
      // DONE and close buttons do.
      if (LayoutEditor* editor = layoutEditor.get(); editor && editor->gameObject()->activeSelf()) {
        editor->Done();
      } else if (GameObject* s = settingsDialog.get(); s && s->activeSelf()) {
        ClickSound();
        s->SetActive(false);
      } else {
        ResumeButtonClicked();
      }
      break;
    default:
      break;  // the countdown, the objective, a cut scene, the slow motion, an outcome: nothing
  }
}

// What was on screen when play stopped comes back as it was: the full set, or the move-forward
// button alone on the walk to the next position (or nothing, once that button was pressed).
void HUD::SnapshotControls() {
  pausedControls_.resize(fpControls.size());
  pausedExtras_.resize(extraControls.size());
  for (size_t i = 0; i < fpControls.size(); ++i) {
    GameObject* c = fpControls[i].get();
    pausedControls_[i] = c && c->activeSelf();
  }
  for (size_t i = 0; i < extraControls.size(); ++i) {
    GameObject* c = extraControls[i].get();
    pausedExtras_[i] = c && c->activeSelf();
  }
  pausedGates_.resize(gates_.size());
  for (size_t i = 0; i < gates_.size(); ++i) pausedGates_[i] = gates_[i].wanted;
  havePausedControls_ = true;
}

void HUD::RestoreControls() {
  if (!havePausedControls_ || MyGameConstants::IsThirdPersonExistInCurrentLvl()) {
    SetControls(true);
    return;
  }
  for (size_t i = 0; i < fpControls.size() && i < pausedControls_.size(); ++i)
    Show(fpControls[i], pausedControls_[i]);
  for (size_t i = 0; i < extraControls.size() && i < pausedExtras_.size(); ++i)
    Show(extraControls[i], pausedExtras_[i]);
  for (size_t i = 0; i < gates_.size() && i < pausedGates_.size(); ++i) gates_[i].wanted = pausedGates_[i];
  havePausedControls_ = false;
  ApplyGates();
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
  if (mode_ != HudMode::Paused && mode_ != HudMode::CountingDown) return;
  if (GameObject* r = resumeText.get()) {
    r->SetActive(false);
    if (auto* t = r->GetComponent<engine::Text>()) t->text.clear();
  }
  Show(pauseDialogue, false);
  Show(settingsDialog, false);
  SetMode(HudMode::Play);
  RestoreControls();
  MyGameConstants::isLevelPaused = false;
  Time::timeScale = 1;
  if (SoundManager* s = soundManager.get()) s->ResumeGP();
}

void HUD::ResumeIt() {
  if (mode_ != HudMode::Paused && mode_ != HudMode::CountingDown) return;
  StopCoroutine(resume_);
  FinishResume();
}

void HUD::SettingsButtonClicked() {
  ClickSound();
  if (mode_ != HudMode::Paused) return;
  Show(settingsDialog, true);
}

// The pause dialog, its settings panel, the countdown and a peeked objective give way to an
// outcome.
void HUD::CloseTransientDialogs() {
  StopCoroutine(resume_);
  if (GameObject* r = resumeText.get()) {
    r->SetActive(false);
    if (auto* t = r->GetComponent<engine::Text>()) t->text.clear();
  }
  Show(pauseDialogue, false);
  Show(settingsDialog, false);
  Show(objDialogue, false);
  Show(cutSceneDialogue, false);
  havePausedControls_ = false;
}

bool HUD::BeginCompletion() {
  if (mode_ == HudMode::Completing || mode_ == HudMode::Completed || mode_ == HudMode::Failed ||
      mode_ == HudMode::Leaving)
    return false;
  const bool wasPaused = mode_ == HudMode::Paused || mode_ == HudMode::CountingDown;
  CloseTransientDialogs();
  SetMode(HudMode::Completing);
  SetControls(false);
  // A last kill landing while paused still plays its slow motion.
  if (wasPaused && Time::timeScale < 0.4) Time::timeScale = 0.4;
  if (wasPaused)
    if (SoundManager* s = soundManager.get()) s->ResumeGP();
  return true;
}

// ----- outcome dialogs ------------------------------------------------------------------------

void HUD::ShowLevelCompleteDialogue() {
  if (mode_ == HudMode::Completed || mode_ == HudMode::Failed || mode_ == HudMode::Leaving) return;
  CloseTransientDialogs();
  SetMode(HudMode::Completed);
  SetControls(false);
  if (SoundManager* s = soundManager.get()) {
    s->StopGP();
    s->PlayLevelComplete();
  }
  const CompletionReward reward = Progress::CompleteLevel(MyGameConstants::currentLevel);
  const int coins = reward.coinsBefore, won = reward.coinsWon;
  static const char* kPraise[] = {"Great Job Sergeant Major!", "That's how A Solider Performs",
                                  "Task Completed! Great Job"};
  MyGameConstants::gameOverReason = kPraise[engine::Random::RangeInclusive(0, 2)];
  if (engine::Text* t = levelCompText.get()) t->text = MyGameConstants::gameOverReason;
  if (engine::Text* t = coinsWonText.get()) t->text = "+" + std::to_string(won);
  if (engine::Text* t = coinBalanceText.get()) t->text = std::to_string(coins);
  Show(levelCompleteDialogue, true);
  if (CompletionRating* r = rating.get()) r->Show(MyGameConstants::currentLevel, playSeconds);
  StopCoroutine(coinCount_);
  coinCount_ = StartCoroutine(CountCoinsRoutine(coins, coins + won));
}

// The balance climbs from the old sum to the new one, in real time so that nothing the world
// does to the time scale can hold it up.
engine::Routine HUD::CountCoinsRoutine(int from, int to) {
  if (to <= from) co_return;
  co_await engine::WaitForSecondsRealtime(0.4);
  const double length = std::max(0.05, double(coinCountSeconds));
  if (SoundManager* s = soundManager.get()) s->PlayCoinsIncrementSoundLevelComplete();
  const double start = Time::realtimeSinceStartup;
  for (;;) {
    const double k = std::min(1.0, (Time::realtimeSinceStartup - start) / length);
    if (engine::Text* t = coinBalanceText.get())
      t->text = std::to_string(from + int(std::lround((to - from) * k)));
    if (k >= 1) break;
    co_await engine::NextFrame();
  }
}

void HUD::ShowLevelFailDialogue() {
  if (mode_ == HudMode::Completing || mode_ == HudMode::Completed || mode_ == HudMode::Failed ||
      mode_ == HudMode::Leaving)
    return;
  CloseTransientDialogs();
  SetMode(HudMode::Failed);
  // The world behind the fail dialog runs on as it does after a loss in play, wherever the
  // loss came from (the pause, the countdown, the objective).
  MyGameConstants::isLevelPaused = false;
  Time::timeScale = 1;
  if (SoundManager* s = soundManager.get()) {
    s->StopGP();
    s->PlayLevelFail();
  }
  SetControls(false);
  if (engine::Text* t = levelFailText.get()) t->text = MyGameConstants::gameOverReason;
  Show(levelFailDialogue, true);
}

// The loading panel takes the place of the dialog the player left from.
void HUD::BeginLeaving() {
  CloseTransientDialogs();
  Show(levelCompleteDialogue, false);
  Show(levelFailDialogue, false);
  SetMode(HudMode::Leaving);
}

bool HUD::CanLeave() const {
  return mode_ == HudMode::Paused || mode_ == HudMode::Completed || mode_ == HudMode::Failed;
}

void HUD::NextButtonClicked() {
  ClickSound();
  if (mode_ != HudMode::Completed) return;
  BeginLeaving();
  Time::timeScale = 1;
  MyGameConstants::currentLevel += 1;
  MyGameConstants::ResetGameStat();
  MyGameConstants::sceneToLoad = 0;
  MyGameConstants::isShowLevelSelection = true;
  Show(loading, true);
}

void HUD::RestartButtonClicked() {
  ClickSound();
  if (!CanLeave()) return;
  BeginLeaving();
  Time::timeScale = 1;
  MyGameConstants::sceneToLoad = 1;
  MyGameConstants::isShowLevelSelection = true;
  MyGameConstants::ResetGameStat();
  Show(loading, true);
}

void HUD::HomeButtonClicked() {
  ClickSound();
  if (!CanLeave()) return;
  BeginLeaving();
  Time::timeScale = 1;
  MyGameConstants::sceneToLoad = 0;
  MyGameConstants::ResetGameStat();
  Show(loading, true);
}

void HUD::showRewardedVideo() { NextButtonClicked(); }

void HUD::SkipCutScene() {
  ClickSound();
  if (mode_ != HudMode::CutScene) return;
  GameManager* gm = gameManager.get();
  const int level = MyGameConstants::currentLevel;
  if (!gm || level < 0 || level >= int(gm->cutScenes.size())) return;
  if (SkippableCutScene* cut = FindSkippableCutScene(gm->cutScenes[level].get())) cut->FinishCutScene();
}

}  // namespace game
