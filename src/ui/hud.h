#pragma once
// The in-level interface of the gameplay scene: the on-screen controls' visibility, the
// objective, pause, completion, fail and cut-scene dialogs, the resume countdown, the level
// countdown, the read-outs and the warning bar. It holds no level logic: the game manager
// decides outcomes and calls it. Completing a level pays the coins and unlocks the next one.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

class GameManager;
class SoundManager;

class HUD : public engine::Component {
  KM_COMPONENT(HUD, engine::Component)
 public:
  // Roles of fpControls entries the code relies on.
  static constexpr int kZoomSlider = 5;
  static constexpr int kMoveForward = 6;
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

  bool enableZoomSlider = false;  // the zoom slider may show (the sniper rifle's levels)
  float time = 0;                 // seconds left on the level countdown

  void Awake() override;
  void Start() override;

  // Controls visibility.
  void SetControls(bool val);
  void HideBasicControls(bool val);
  void SetZoomSlider(bool val);
  void switchControls();

  // Read-outs.
  void UpdateCriminalCount();
  void UpdateBulletsInMagzine(int bulletsLeft, int bulletsInMagzine);
  void UpdateHealthBar(float hitPoints);
  void ShowWarning();
  void ShowWarning(const std::string& warningTxt);

  // Objective dialog.
  void ShowObjectiveDialogue();
  void OkButtonClicked();
  void ObjectiveDown();
  void ObjectiveUp();

  // Countdown, pause and resume.
  void setLevelTimer();
  void PauseButtonClicked();
  void ResumeButtonClicked();
  void ResumeIt();
  void SettingsButtonClicked();

  // Outcome dialogs and leaving the level.
  void ShowLevelCompleteDialogue();
  void ShowLevelFailDialogue();
  void NextButtonClicked();
  void RestartButtonClicked();
  void HomeButtonClicked();
  void showRewardedVideo();
  void SkipCutScene();

  engine::Routine ShowWarningRoutine();
  engine::Routine ObjectiveRoutine();
  engine::Routine CountdownRoutine();
  engine::Routine ResumeCountdown();

  // The magazine read-out as one bindable call: [bulletsLeft, bulletsInMagzine]. The weapons
  // call it by name, since they know nothing of the game's interface.
  void UpdateBulletsPair(std::vector<int> counts);

 private:
  void SetEntry(const std::vector<engine::Ref<engine::GameObject>>& list, int i, bool on);
  void Show(const engine::Ref<engine::GameObject>& go, bool on);
  void ClickSound();
  void FinishResume();
  engine::RoutineHandle countdown_;
  engine::RoutineHandle resume_;
};

}  // namespace game
