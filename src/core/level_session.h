#pragma once
// The running level. One session per gameplay scene, owned by its game manager: the level's
// phase (objective, play, pause and resume, outcome, leaving), the required kills, the
// explosive checkpoints set off, the fail reason, the control mode and whether a mission cut
// scene is playing. Everything that pauses, ends or leaves a level does it through the typed
// commands below, which judge the request against the phase, so the first outcome of a level
// wins and a dialog can never open over another. The interface and the game manager observe
// `phaseChanged` and act on it; the blackboard's level names (`MyGameConstants.isLevelFailed`
// and the rest) read the running session for the console and the scripts.
//
// The session also owns the global time scale while a level runs: 0 while the objective is up,
// 0.00001 while paused or counting down (not 0: the countdown waits in scaled time), 0.4 in the
// slow motion before the completion dialog, 1 otherwise.
#include <string>

#include "core/progress.h"
#include "platform/core/event.h"

namespace game {

enum class LevelPhase {
  Objective,     // the objective dialog (time scale 0) and the second before it
  CutScene,      // a mission cut scene: controls hidden, the cut-scene overlay shown
  Play,          // controls shown, time scale 1 (or the wave walk's move-forward button alone)
  Paused,        // the pause dialog, time scale 0.00001
  CountingDown,  // the resume countdown 3, 2, 1, Go!, still at 0.00001
  Completing,    // the slow motion between the last kill and the completion dialog
  Completed,     // the completion dialog
  Failed,        // the fail dialog
  Leaving,       // Next, Restart or Home chosen: the loading panel is up
};
const char* LevelPhaseName(LevelPhase p);

enum class LeaveTo {
  Next,     // after a completion: the menu's level selection, the next mission chosen
  Restart,  // the same mission again
  Home,     // the main menu
};

// What a death counted for.
enum class KillResult {
  NoObjective,  // the level has no required kills: the death is ignored
  Counted,      // counted (or, not being required, only seen)
  LastKill,     // the count reached the level's required kills
};

class LevelSession {
 public:
  LevelSession() = default;
  ~LevelSession();
  LevelSession(const LevelSession&) = delete;
  LevelSession& operator=(const LevelSession&) = delete;

  // The session of the level being played: the one begun last and not yet ended; nullptr in
  // the menu scene and in worlds without a level.
  static LevelSession* Running();

  // Starts the session for `level` (0 to 9; the tables read as empty outside) at the
  // objective, and makes it the running one. End() hands the running place back.
  void Begin(int level);
  void End();

  LevelPhase phase() const { return phase_; }
  const char* phaseName() const { return LevelPhaseName(phase_); }
  int level() const { return level_; }
  int kills() const { return kills_; }  // required enemies killed
  int requiredKills() const;            // from the level table; 0: no kill objective
  int explosivesSetOff() const { return explosives_; }
  int timeLimit() const;                        // whole seconds from the level table; 0: no countdown
  float timeLeft() const { return timeLeft_; }  // seconds left on the countdown
  const std::string& reason() const { return reason_; }  // fail reason, or the praise line
  bool failed() const { return phase_ == LevelPhase::Failed; }
  bool completed() const { return phase_ == LevelPhase::Completing || phase_ == LevelPhase::Completed; }
  // Completing, completed, failed or leaving: nothing can change the outcome any more.
  bool hasOutcome() const;
  // Paused, counting down, or in the slow motion after the last kill.
  bool paused() const;
  int weapon() const { return weapon_; }  // the weapon number armed for the level, 1 to 6
  bool thirdPerson() const { return thirdPerson_; }
  bool cutScenePlaying() const { return cutScenePlaying_; }
  // The player may act: play, no cut scene, time running at full speed.
  bool inPlay() const;

  // ----- outcome ---------------------------------------------------------------------------
  // Fails the level with the text the fail dialog shows. Refused (false) once the level has
  // an outcome: the first outcome wins. The world behind the fail dialog runs at full speed.
  bool Fail(const std::string& reason);
  // A death the level counts: a required kill adds one; the last one starts the slow motion
  // and completes the level. Kills of a level without a kill objective are ignored.
  KillResult EnemyKilled(bool required);
  // An explosive checkpoint went off; the number set off so far.
  int ExplosiveSetOff();
  // Completes the level (refused once it has an outcome). With `slowMotion` time runs at 0.4
  // until FinishCompletion; a completion from the pause dialog slows to 0.4 as well.
  bool Complete(bool slowMotion = false);
  // The slow motion is over: the completion dialog with its praise line and what the player
  // was paid (`reward`, from Progress), time scale 1.
  bool FinishCompletion(const CompletionReward& reward = {});
  // What completing the level paid; empty before the completion dialog.
  const CompletionReward& reward() const { return reward_; }

  // ----- pause -----------------------------------------------------------------------------
  bool Pause();         // play -> paused
  bool Resume();        // paused -> the resume countdown
  bool FinishResume();  // the countdown's end, or at once from the pause dialog: play
  bool Interrupt();     // the window lost focus: play pauses, a countdown goes back to paused

  // ----- the level's start ---------------------------------------------------------------
  // The objective is (about to be) shown: the level start, or an opening conversation handing
  // over. Never over an outcome.
  bool ShowObjective();
  // The objective dialog is up: time stands still until OK.
  void ObjectiveShown();
  bool EnterCutScene();  // from the objective or play
  bool LeaveCutScene();  // the cut scene hands over to play
  bool StartPlay();      // OK on the objective, without a cut scene

  // Leaves the level by the outcome dialog or the pause dialog (Next only after a
  // completion), asks for the next scene on the blackboard and clears the level's counts.
  bool Leave(LeaveTo to);

  void ArmWeapon(int number) { weapon_ = number; }
  void SwitchControlMode() { thirdPerson_ = !thirdPerson_; }
  void SetThirdPerson(bool on) { thirdPerson_ = on; }
  void SetCutScenePlaying(bool on) { cutScenePlaying_ = on; }
  // The level countdown's reading, once a second while it runs (the game manager's timer).
  void SetTimeLeft(float seconds);
  // A reason given before the fail (the console's `set MyGameConstants.gameOverReason`);
  // ignored once the level has an outcome.
  void NoteReason(const std::string& text);

  // Raised after every change of phase, with the phases before and after.
  engine::Event<LevelPhase, LevelPhase> phaseChanged;
  engine::Event<> killsChanged;
  engine::Event<float> timeLeftChanged;  // the countdown's seconds left
  // The level's own game events: a breakable figure's death (whether it was a required
  // enemy) or a friend's, food eaten, an archery target hit. The game manager listens.
  engine::Event<bool> enemyDeath;
  engine::Event<> friendDeath, foodEaten, archeryHit;

 private:
  void Enter(LevelPhase p);
  void ClearLevelState();

  LevelPhase phase_ = LevelPhase::Objective;
  int level_ = 0;
  int kills_ = 0;
  int explosives_ = 0;
  int weapon_ = 0;
  float timeLeft_ = 0;
  std::string reason_;
  CompletionReward reward_;
  bool lastKillSlowMotion_ = false;
  bool thirdPerson_ = false;
  bool cutScenePlaying_ = false;
  bool running_ = false;
};

}  // namespace game
