#pragma once
// The in-level interface of the gameplay scene: the on-screen controls' visibility, the
// objective, pause, completion, fail and cut-scene dialogs, the resume countdown, the level
// countdown, the read-outs and the warning bar. It holds no level logic: the level's session
// (core/level_session.h) owns the phase, the outcome and the pause; the interface forwards the
// player's presses to it and shows what each change of phase brings (the completion dialog
// shows what the completion paid).
//
// Its mode is the session's phase (HudMode is LevelPhase). Every input that changes what is on
// screen (the back key, the pause, Resume, OK, the outcome buttons, a death, the last kill, a
// cut scene starting or ending) is judged by the session against that phase, so two dialogs
// never stack and the controls only come back in play. docs/architecture.md has the table.
#include <functional>
#include <string>
#include <vector>

#include "core/game_parts.h"
#include "core/level_session.h"
#include "platform/core/component.h"
#include "platform/fps/player_readout.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

class CompletionRating;
class GameManager;
class LayoutEditor;
class SoundManager;

// The interface's modal state is the level's phase.
using HudMode = LevelPhase;
inline const char* HudModeName(HudMode m) { return LevelPhaseName(m); }

class HUD : public engine::Component, public engine::PlayerReadout, public LevelScreen {
  KM_COMPONENT(HUD, engine::Component)
 public:
  // Roles of fpControls entries the code relies on.
  static constexpr int kZoomSlider = 5;
  static constexpr int kMoveForward = 6;
  static constexpr int kGrenade = 8;  // shown only while grenades are left (GateControl)
  static constexpr int kCountdown = 12;

  engine::Ref<engine::GameObject> sniperBG, objDialogue, okButton, pauseDialogue, settingsDialog, resumeText;
  engine::Ref<engine::Text> objText;
  engine::Ref<engine::GameObject> levelFailDialogue, levelCompleteDialogue, cutSceneDialogue, fadeOutSheet;
  engine::Ref<engine::Text> levelFailText, levelCompText, cutSceneTxt;
  engine::Ref<engine::GameObject> loading, goToNextPosition, touchSprite;
  std::vector<engine::Ref<engine::GameObject>> fpControls, extraControls;
  engine::Ref<engine::Image> healthFiller;
  engine::Ref<engine::Text> criminalCountText, bulletCountText, timeText;
  engine::Ref<engine::GameObject> warningBar;
  engine::Ref<engine::Text> warningText;
  engine::Ref<SoundManager> soundManager;
  engine::Ref<GameManager> gameManager;
  engine::Ref<LayoutEditor> layoutEditor;  // over the pause dialog; the back key closes it like DONE

  // Completion dialog: the coins won ("+150") and the balance, which counts up to the new sum.
  engine::Ref<engine::Text> coinsWonText, coinBalanceText;
  engine::Ref<engine::GameObject> rotateCard;  // "rotate your phone", shown on a portrait screen
  engine::Ref<CompletionRating> rating;        // the completion dialog's stars and record

  bool enableZoomSlider = false;       // the zoom slider may show (the sniper rifle's levels)
  float time = 0;                      // seconds left on the level countdown, as last shown
  float coinCountSeconds = 1.2f;       // how long the balance takes to count up (real time)
  double playSeconds = 0;              // game time in play this level (not paused, no cut scene)
  std::string modeName = "Objective";  // HudModeName(mode()), for scripts and the console

  // The session of the game manager's level (nullptr without a game manager).
  LevelSession* session() const;
  HudMode mode() const;
  // The HUD of `gm`'s level (nullptr without a game manager or when its interface is another).
  static HUD* Of(const GameManager* gm);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;

  // The device's back key (Escape on a desktop), acting by the modal state: pause in play,
  // resume from the pause dialog (closing its settings panel first), nothing anywhere else.
  void BackKeyPressed() override;
  bool LoadingShown() const override;
  void ShowWalkToNextPosition(bool on) override;

  // Mission cut scenes. EnterCutScene hides the controls and shows the cut-scene overlay;
  // LeaveCutScene hides the overlay and hands over to play (controls, level countdown). Both
  // act only in the states where a cut scene can start or end (after the objective, during the
  // cut scene) and return whether they did. SetControls(true) during a cut scene leaves it too.
  bool EnterCutScene();
  bool LeaveCutScene();

  // A control shown in play only while `canAct` says it can do something (the grenade button
  // while grenades are left, say). Checked whenever the controls are shown and every frame of
  // play; a control that loses its use is hidden.
  void GateControl(engine::Ref<engine::GameObject> control, std::function<bool()> canAct);

  // The window lost focus: play pauses, a resume countdown goes back to the pause dialog.
  void Interrupt();
  // The layout editor over the pause: the controls shown to be arranged and the pause dialog
  // hidden; false brings the dialog back. Only while paused; false when not.
  bool ShowControlsForLayout(bool on);

  // Controls visibility.
  void SetControls(bool val);
  void HideBasicControls(bool val);
  void SetZoomSlider(bool val);
  void switchControls() override;
  // The health, kill and magazine read-outs and the look hint, hidden while a cut scene plays.
  void ShowReadouts(bool on);

  // Read-outs.
  void UpdateCriminalCount();
  void UpdateBulletsInMagzine(int bulletsLeft, int bulletsInMagzine);
  void UpdateHealthBar(float hitPoints);
  void ShowPlayerHealth(float hitPoints) override { UpdateHealthBar(hitPoints); }
  void ShowPlayerAmmo(int magazine, int reserve) override { UpdateBulletsInMagzine(magazine, reserve); }
  void ShowWarning() override;
  void ShowWarning(const std::string& warningTxt) override;

  // Objective dialog.
  void ShowObjectiveDialogue() override;
  void OkButtonClicked();
  void ObjectiveDown();
  void ObjectiveUp();

  // Countdown, pause and resume.
  void setLevelTimer();
  void PauseButtonClicked();
  void ResumeButtonClicked();
  void ResumeIt();
  void SettingsButtonClicked();

  // Leaving the level.
  void NextButtonClicked();
  void RestartButtonClicked();
  void HomeButtonClicked();
  void showRewardedVideo();
  void SkipCutScene();

  engine::Routine ShowWarningRoutine();
  engine::Routine ObjectiveRoutine();
  engine::Routine ResumeCountdown();

  // The magazine read-out as one bindable call: [bulletsLeft, bulletsInMagzine]. The weapons
  // call it by name, since they know nothing of the game's interface.
  void UpdateBulletsPair(std::vector<int> counts);

 private:
  struct Gate {
    engine::Ref<engine::GameObject> control;
    std::function<bool()> canAct;
    bool wanted = false;  // the layout in use shows it; the condition decides whether it does
  };
  void SetEntry(const std::vector<engine::Ref<engine::GameObject>>& list, int i, bool on);
  void Show(const engine::Ref<engine::GameObject>& go, bool on);
  void ClickSound();
  // What each change of the level's phase brings on screen.
  void Observe(bool on);
  void OnPhase(LevelPhase from, LevelPhase to);
  void ShowLevelCompleteDialogue();
  void ShowLevelFailDialogue();
  void ShowPauseDialogue(LevelPhase from);
  void StartResumeCountdown();
  void FinishResume();
  void EndObjective();
  void BeginCompletion(LevelPhase from);
  void ShowControlsForPlay();
  void ApplyGates();
  void NoteGateWants();
  void CloseTransientDialogs();
  void SnapshotControls();
  void RestoreControls();
  void ShowTimeLeft(float seconds);
  void BeginLeaving();
  void Leave(LeaveTo to);
  engine::Routine CountCoinsRoutine(int from, int to);

  std::vector<Gate> gates_;
  std::vector<bool> pausedControls_, pausedExtras_, pausedGates_;  // what play showed at the pause
  bool havePausedControls_ = false;
  bool portrait_ = false;
  engine::RoutineHandle resume_, coinCount_;
};

}  // namespace game
