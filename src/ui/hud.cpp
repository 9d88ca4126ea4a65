#include "ui/hud.h"

#include "core/cut_scene_hooks.h"
#include "core/game_manager.h"
#include "core/my_game_constants.h"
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
  // Indices outside the list are ignored, so a scene that fills in fewer controls than the code
  // names still works.
  if (i >= 0 && i < int(list.size())) Show(list[i], on);
}

void HUD::ClickSound() {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
}

LevelSession* HUD::session() const {
  GameManager* gm = gameManager.get();
  return gm ? &gm->session() : nullptr;
}

HudMode HUD::mode() const {
  const LevelSession* s = session();
  return s ? s->phase() : HudMode::Objective;
}

HUD* HUD::Of(const GameManager* gm) { return gm ? dynamic_cast<HUD*>(gm->uiHandlerScript.get()) : nullptr; }

void HUD::Awake() {
  Observe(true);
  SetControls(false);
}

// Observed for the interface's whole life, hidden or not (a dialog shown on a hidden canvas
// is still the level's answer), from its creation and again at Start, for an interface whose
// game manager was given to it after it was made (a level built in code); never twice.
void HUD::Observe(bool on) {
  LevelSession* s = session();
  if (!s) return;
  s->phaseChanged.Remove(this, &HUD::OnPhase);
  s->killsChanged.Remove(this, &HUD::UpdateCriminalCount);
  s->timeLeftChanged.Remove(this, &HUD::ShowTimeLeft);
  if (!on) return;
  s->phaseChanged.Add(this, &HUD::OnPhase);
  s->killsChanged.Add(this, &HUD::UpdateCriminalCount);
  s->timeLeftChanged.Add(this, &HUD::ShowTimeLeft);
}

void HUD::OnDestroy() { Observe(false); }

// The screen follows the level's phase: each change brings its dialog, its controls and its
// music, whoever asked for it (a button of this interface, a death, a trigger, the console).
void HUD::OnPhase(LevelPhase from, LevelPhase to) {
  modeName = LevelPhaseName(to);
  if (from == HudMode::Objective && (to == HudMode::Play || to == HudMode::CutScene)) EndObjective();
  switch (to) {
    case HudMode::CutScene:
      SetControls(false);
      ShowReadouts(false);
      Show(cutSceneDialogue, true);
      break;
    case HudMode::Play:
      if (from == HudMode::Paused || from == HudMode::CountingDown) {
        FinishResume();
      } else {
        if (from == HudMode::CutScene) {
          Show(cutSceneDialogue, false);
          ShowReadouts(true);
        }
        ShowControlsForPlay();
        // The level countdown (the game manager's) shows from the start of play.
        if (const LevelSession* s = session(); s && s->timeLimit() > 0)
          SetEntry(fpControls, kCountdown, true);
      }
      break;
    case HudMode::Paused:
      ShowPauseDialogue(from);
      break;
    case HudMode::CountingDown:
      StartResumeCountdown();
      break;
    case HudMode::Completing:
      BeginCompletion(from);
      break;
    case HudMode::Completed:
      ShowLevelCompleteDialogue();
      break;
    case HudMode::Failed:
      ShowLevelFailDialogue();
      break;
    case HudMode::Leaving:
      BeginLeaving();
      Show(loading, true);
      break;
    case HudMode::Objective:
      break;  // ShowObjectiveDialogue runs the objective's second of waiting itself
  }
}

bool HUD::LoadingShown() const {
  GameObject* l = loading.get();
  return l && l->activeInHierarchy();
}

void HUD::ShowWalkToNextPosition(bool on) {
  if (on) HideBasicControls(false);
  Show(goToNextPosition, on);
  Show(touchSprite, !on);
}

void HUD::Start() {
  Observe(true);
  modeName = HudModeName(mode());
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
    if (portrait && mode() == HudMode::Play) PauseButtonClicked();
  }
  if (mode() == HudMode::Play) {
    ApplyGates();
    playSeconds += engine::Time::deltaTime;  // the mission's time, for its rating
  }
}

void HUD::GateControl(Ref<GameObject> control, std::function<bool()> canAct) {
  GameObject* c = control.get();
  // The control's present visibility is taken as the layout's wish. A control registered while
  // hidden stays hidden until a later layout change shows it and NoteGateWants records that.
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

// Reads the layout's wish back from what is active. It must run after a layout has set its
// controls and before ApplyGates, or a button hidden for lack of grenades would be recorded as one
// the layout does not want.
void HUD::NoteGateWants() {
  for (Gate& g : gates_) {
    GameObject* c = g.control.get();
    g.wanted = c && c->activeSelf();
  }
}

// ----- controls visibility -----------------------------------------------------------------

void HUD::SetControls(bool val) {
  if (val && mode() == HudMode::CutScene) {
    // A cut scene that ends by showing the controls hands over to play.
    LeaveCutScene();
    return;
  }
  if (val && mode() != HudMode::Play) {
    // Controls never come back around a dialog, a countdown or an outcome.
    KM_LOG("HUD: controls stay hidden in " << HudModeName(mode()));
    return;
  }
  const LevelSession* s = session();
  if (!s || !s->thirdPerson()) {
    for (auto& c : fpControls) Show(c, val);
    for (int i : {0, 4, 6, 7, 12, 14}) SetEntry(fpControls, i, false);
    if (!enableZoomSlider) SetEntry(fpControls, kZoomSlider, false);
  }
  for (auto& c : extraControls) Show(c, val);
  NoteGateWants();
  ApplyGates();
}

// Passing true shows the basic controls and false hides them. The mode is not checked. In both
// cases kMoveForward ends up visible, so false leaves it as the one first-person control on
// screen, apart from any the gates act on.
void HUD::HideBasicControls(bool val) {
  for (auto& c : fpControls) Show(c, val);
  // The grenade button is among those hidden, and NoteGateWants below records that, so its gate
  // cannot bring it back while this layout is in use.
  for (int i : {4, 6, 7, 8, 12, 13, 14}) SetEntry(fpControls, i, false);
  if (!enableZoomSlider) SetEntry(fpControls, kZoomSlider, false);
  // Applies from currentLevel 6 upwards; on levels 0 to 5 entry 14 stays hidden.
  if (MyGameConstants::currentLevel > 5) SetEntry(fpControls, 14, val);
  SetEntry(fpControls, 4, val);
  SetEntry(fpControls, kMoveForward, true);
  NoteGateWants();
  ApplyGates();
}

void HUD::ShowReadouts(bool on) {
  // Each read-out is the box around the label or bar the interface writes to.
  auto box = [](engine::Component* c, int up) -> GameObject* {
    // Climbs the given number of parents and gives null if the component is missing or the
    // hierarchy is too shallow. The health bar's box is two levels up, those of the two labels
    // one.
    engine::Transform* t = c ? &c->transform() : nullptr;
    for (int i = 0; i < up && t; ++i) t = t->parent();
    return t ? t->gameObject() : nullptr;
  };
  for (GameObject* g : {box(healthFiller.get(), 2), box(criminalCountText.get(), 1),
                        box(bulletCountText.get(), 1), touchSprite.get()})
    if (g) g->SetActive(on);
}

void HUD::SetZoomSlider(bool val) {
  // The flag is kept as well as applied, because SetControls shows the whole list and then
  // consults it to hide the slider again.
  enableZoomSlider = val;
  SetEntry(fpControls, kZoomSlider, val);
}

void HUD::switchControls() {
  if (LevelSession* s = session()) s->SwitchControlMode();
  SetControls(true);
}

// ----- read-outs ------------------------------------------------------------------------------

void HUD::UpdateCriminalCount() {
  const LevelSession* s = session();
  if (engine::Text* t = criminalCountText.get(); t && s)
    t->text = std::to_string(s->kills()) + "/" + std::to_string(s->requiredKills());
}

void HUD::UpdateBulletsInMagzine(int bulletsLeft, int bulletsInMagzine) {
  if (engine::Text* t = bulletCountText.get())
    t->text = std::to_string(bulletsLeft) + "/" + std::to_string(bulletsInMagzine);
}

void HUD::UpdateBulletsPair(std::vector<int> counts) {
  // A list of another length is ignored, leaving the last numbers on screen.
  if (counts.size() == 2) UpdateBulletsInMagzine(counts[0], counts[1]);
}

void HUD::UpdateHealthBar(float hitPoints) {
  // Hit points are read on a scale of 100: 75 fills 0.75 of the bar, 130 is held at 1 and -10 at
  // 0.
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
  // The wait runs in scaled time, so pausing the game also holds the warning on screen.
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
}  // namespace

void HUD::ShowObjectiveDialogue() {
  // The level start, or the opening conversation handing over: never over an outcome.
  LevelSession* s = session();
  if (!s || !s->ShowObjective()) return;
  SetControls(false);
  StartCoroutine(ObjectiveRoutine());
}

engine::Routine HUD::ObjectiveRoutine() {
  co_await WaitForSeconds(1);
  if (mode() != HudMode::Objective) co_return;
  if (engine::Text* t = objText.get()) t->text = LevelObjective();
  Show(objDialogue, true);
  if (SoundManager* s = soundManager.get()) s->PauseGP();
  if (LevelSession* s = session()) s->ObjectiveShown();
}

void HUD::OkButtonClicked() {
  ClickSound();
  LevelSession* s = session();
  if (!s || s->phase() != HudMode::Objective) return;
  GameManager* gm = gameManager.get();
  const int level = MyGameConstants::currentLevel;
  const bool hasCutScene =
      gm && level >= 0 && level < int(gm->cutScenes.size()) && gm->cutScenes[level].get() != nullptr;
  if (hasCutScene && SeenCutScenes::Seen(SeenCutScenes::Kind::Mission, level)) {
    // Seen on this visit (a Restart): it ends before it begins and play starts at once.
    if (SkippableCutScene* cut = FindSkippableCutScene(gm->cutScenes[level].get())) cut->FinishCutScene();
  } else if (hasCutScene) {
    s->EnterCutScene();
    // A cut scene that waits behind an opening conversation starts now.
    gm->cutScenes[level]->SetActive(true);
    return;
  }
  s->StartPlay();
}

// OK leaves the objective for play or a cut scene: its dialog goes and the music comes back.
void HUD::EndObjective() {
  if (SoundManager* s = soundManager.get()) s->ResumeGP();
  Show(objDialogue, false);
}

void HUD::ShowControlsForPlay() {
  // Drops any snapshot from an earlier pause, so a later restore cannot bring back an outdated
  // layout.
  havePausedControls_ = false;
  SetControls(true);
}

bool HUD::EnterCutScene() {
  LevelSession* s = session();
  return s && s->EnterCutScene();
}

bool HUD::LeaveCutScene() {
  LevelSession* s = session();
  return s && s->LeaveCutScene();
}

void HUD::ObjectiveDown() {
  ClickSound();
  // Holding the objective button only peeks at the orders during play.
  if (mode() != HudMode::Play) return;
  if (engine::Text* t = objText.get()) t->text = LevelObjective();
  Show(okButton, false);
  Show(objDialogue, true);
}

void HUD::ObjectiveUp() {
  if (mode() == HudMode::Play) Show(objDialogue, false);
}

// ----- countdown ------------------------------------------------------------------------------

void HUD::setLevelTimer() {
  if (GameManager* gm = gameManager.get()) gm->StartLevelTimer();
}

// The countdown's reading, red from below 10 s on.
void HUD::ShowTimeLeft(float seconds) {
  time = seconds;
  if (engine::Text* t = timeText.get()) {
    if (seconds < 10) t->color = engine::Color{1, 0, 0, 1};
    t->text = GameManager::ToMinuteSeconds(seconds);
  }
}

// ----- pause and resume -----------------------------------------------------------------------

void HUD::PauseButtonClicked() {
  ClickSound();
  if (LevelSession* s = session()) s->Pause();
}

void HUD::ShowPauseDialogue(LevelPhase from) {
  if (from == HudMode::CountingDown) {
    // The window lost focus during the countdown: back to the pause dialog.
    StopCoroutine(resume_);
    if (GameObject* r = resumeText.get()) r->SetActive(false);
    Show(pauseDialogue, true);
    return;
  }
  if (SoundManager* s = soundManager.get()) s->PauseGP();
  SnapshotControls();
  SetControls(false);
  Show(objDialogue, false);  // a held objective button
  Show(pauseDialogue, true);
}

void HUD::Interrupt() {
  if (LevelSession* s = session()) s->Interrupt();
}

bool HUD::ShowControlsForLayout(bool on) {
  if (mode() != HudMode::Paused) return false;
  Show(pauseDialogue, !on);
  for (auto& c : fpControls) Show(c, on);
  for (int i : {0, 4, 6, 7, 12, 14}) SetEntry(fpControls, i, false);
  if (!enableZoomSlider) SetEntry(fpControls, kZoomSlider, false);
  for (auto& c : extraControls) Show(c, on);
  return true;
}

void HUD::ResumeButtonClicked() {
  ClickSound();
  if (LevelSession* s = session()) s->Resume();
}

void HUD::StartResumeCountdown() {
  Show(settingsDialog, false);
  Show(pauseDialogue, false);
  Show(resumeText, true);
  StopCoroutine(resume_);
  resume_ = StartCoroutine(ResumeCountdown());
}

void HUD::BackKeyPressed() {
  switch (mode()) {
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
  // A gate's wish is saved apart from visibility. With no grenades left the button is hidden yet
  // still wanted; saving only the former would keep it hidden after grenades are picked up.
  for (size_t i = 0; i < gates_.size(); ++i) pausedGates_[i] = gates_[i].wanted;
  havePausedControls_ = true;
}

void HUD::RestoreControls() {
  const LevelSession* s = session();
  if (!havePausedControls_ || (s && s->thirdPerson())) {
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
  if (LevelSession* s = session()) s->FinishResume();
}

// The countdown's end (or ResumeIt): play again, with the controls as they were.
void HUD::FinishResume() {
  if (GameObject* r = resumeText.get()) {
    r->SetActive(false);
    if (auto* t = r->GetComponent<engine::Text>()) t->text.clear();
  }
  Show(pauseDialogue, false);
  Show(settingsDialog, false);
  RestoreControls();
  if (SoundManager* s = soundManager.get()) s->ResumeGP();
}

void HUD::ResumeIt() {
  LevelSession* s = session();
  if (!s || (s->phase() != HudMode::Paused && s->phase() != HudMode::CountingDown)) return;
  StopCoroutine(resume_);
  s->FinishResume();
}

void HUD::SettingsButtonClicked() {
  ClickSound();
  if (mode() != HudMode::Paused) return;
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
  // The snapshot belongs to a pause that will not be resumed. Mode, time scale and sound are left
  // to the caller.
  havePausedControls_ = false;
}

// The slow motion before the completion dialog: no dialog, no controls, no zoom.
void HUD::BeginCompletion(LevelPhase from) {
  CloseTransientDialogs();
  SetControls(false);
  SetZoomSlider(false);
  Show(sniperBG, false);
  // A last kill landing while paused still plays its slow motion, with its music.
  if (from == HudMode::Paused || from == HudMode::CountingDown)
    if (SoundManager* s = soundManager.get()) s->ResumeGP();
}

// ----- outcome dialogs ------------------------------------------------------------------------

void HUD::ShowLevelCompleteDialogue() {
  CloseTransientDialogs();
  SetControls(false);
  if (SoundManager* s = soundManager.get()) {
    s->StopGP();
    s->PlayLevelComplete();
  }
  // What the level paid (the game manager's completion asked Progress for it).
  const LevelSession* s = session();
  const CompletionReward reward = s ? s->reward() : CompletionReward{};
  const int coins = reward.coinsBefore, won = reward.coinsWon;
  if (engine::Text* t = levelCompText.get()) t->text = s ? s->reason() : "";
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
  // When nothing was won the label already shows the right sum.
  if (to <= from) co_return;
  co_await engine::WaitForSecondsRealtime(0.4);
  // The floor of 0.05 keeps the division below valid if coinCountSeconds is set to zero or less.
  const double length = std::max(0.05, double(coinCountSeconds));
  if (SoundManager* s = soundManager.get()) s->PlayCoinsIncrementSoundLevelComplete();
  const double start = Time::realtimeSinceStartup;
  for (;;) {
    // Going from 500 to 710 over 1.2 s, k is 0.5 after 0.6 s and the label reads 605. Capping k at
    // 1 makes the last value exactly 710, and the break comes after the text is written so that it
    // is shown.
    const double k = std::min(1.0, (Time::realtimeSinceStartup - start) / length);
    if (engine::Text* t = coinBalanceText.get())
      t->text = std::to_string(from + int(std::lround((to - from) * k)));
    if (k >= 1) break;
    co_await engine::NextFrame();
  }
}

void HUD::ShowLevelFailDialogue() {
  CloseTransientDialogs();
  if (SoundManager* s = soundManager.get()) {
    s->StopGP();
    s->PlayLevelFail();
  }
  SetControls(false);
  const LevelSession* s = session();
  if (engine::Text* t = levelFailText.get()) t->text = s ? s->reason() : "";
  Show(levelFailDialogue, true);
}

// The loading panel takes the place of the dialog the player left from.
void HUD::BeginLeaving() {
  CloseTransientDialogs();
  Show(levelCompleteDialogue, false);
  Show(levelFailDialogue, false);
}

void HUD::Leave(LeaveTo to) {
  ClickSound();
  if (LevelSession* s = session()) s->Leave(to);
}

void HUD::NextButtonClicked() { Leave(LeaveTo::Next); }
void HUD::RestartButtonClicked() { Leave(LeaveTo::Restart); }
void HUD::HomeButtonClicked() { Leave(LeaveTo::Home); }

// Behaves exactly like Next, including its requirement that the completion dialog is up.
void HUD::showRewardedVideo() { NextButtonClicked(); }

void HUD::SkipCutScene() {
  ClickSound();
  if (mode() != HudMode::CutScene) return;
  GameManager* gm = gameManager.get();
  const int level = MyGameConstants::currentLevel;
  if (!gm || level < 0 || level >= int(gm->cutScenes.size())) return;
  if (SkippableCutScene* cut = FindSkippableCutScene(gm->cutScenes[level].get())) cut->FinishCutScene();
}

}  // namespace game
