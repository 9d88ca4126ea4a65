/*
 * Runs a level as a state machine: a command checks the current phase, sets the global time scale
 * where it must change, and calls Enter, which tells the listeners. A command that doesn't fit the
 * phase returns false and changes nothing. Kills lead through EnemyKilled to Complete, and
 * FinishCompletion later ends the slow motion; Fail is the other way to an outcome, and whichever
 * comes first shuts out the other. Begin and End put the session on and off the shared list that
 * Running reads.
 */
#include "core/level_session.h"

#include <algorithm>
#include <vector>

#include "core/my_game_constants.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"

namespace game {

using engine::Time;

namespace {
constexpr double kPausedTimeScale = 0.00001;  // the resume countdown's waits still advance
constexpr double kSlowMotion = 0.4;

// Sessions begun and not yet ended, latest last. A gameplay scene being replaced by another
// can overlap the new one for a frame, so this is a list rather than one pointer.
std::vector<LevelSession*>& Sessions() {
  // Holds plain pointers and owns none of them; the destructor calls End, so a destroyed session
  // doesn't stay listed. The list is built on first use, so it exists even for calls during static
  // start-up.
  static std::vector<LevelSession*> s;
  return s;
}
}  // namespace

const char* LevelPhaseName(LevelPhase p) {
  switch (p) {
    case LevelPhase::Objective:
      return "Objective";
    case LevelPhase::CutScene:
      return "CutScene";
    case LevelPhase::Play:
      return "Play";
    case LevelPhase::Paused:
      return "Paused";
    case LevelPhase::CountingDown:
      return "CountingDown";
    case LevelPhase::Completing:
      return "Completing";
    case LevelPhase::Completed:
      return "Completed";
    case LevelPhase::Failed:
      return "Failed";
    case LevelPhase::Leaving:
      return "Leaving";
  }
  return "?";
}

LevelSession::~LevelSession() { End(); }

LevelSession* LevelSession::Running() { return Sessions().empty() ? nullptr : Sessions().back(); }

// Ending first keeps a session that is begun twice from being listed twice. The phase is set
// directly, so no phaseChanged is raised here, and the time scale and the armed weapon stay as
// they were.
void LevelSession::Begin(int level) {
  End();
  level_ = level;
  phase_ = LevelPhase::Objective;
  ClearLevelState();
  cutScenePlaying_ = false;
  Sessions().push_back(this);
  running_ = true;
}

void LevelSession::End() {
  if (!running_) return;
  auto& s = Sessions();
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  running_ = false;
}

int LevelSession::requiredKills() const {
  const auto& table = MyGameConstants::perLvlEnemyCounter;
  return level_ >= 0 && level_ < int(table.size()) ? table[level_] : 0;
}

bool LevelSession::hasOutcome() const {
  return phase_ == LevelPhase::Completing || phase_ == LevelPhase::Completed ||
         phase_ == LevelPhase::Failed || phase_ == LevelPhase::Leaving;
}

bool LevelSession::paused() const {
  return phase_ == LevelPhase::Paused || phase_ == LevelPhase::CountingDown || lastKillSlowMotion_;
}

bool LevelSession::inPlay() const {
  // The exact comparison works because the commands assign a plain 1, which a floating-point value
  // holds exactly.
  return phase_ == LevelPhase::Play && !cutScenePlaying_ && Time::timeScale == 1.0;
}

// The phase is stored before the event, so listeners already read the new one. Listeners run
// inside this call, which is why commands set the time scale, reason and reward before entering.
// Entering the current phase is silent: ShowObjective right after Begin raises nothing.
void LevelSession::Enter(LevelPhase p) {
  const LevelPhase from = phase_;
  if (from == p) return;
  KM_LOG("level " << LevelPhaseName(from) << " -> " << LevelPhaseName(p));
  phase_ = p;
  phaseChanged.Raise(from, p);
}

// The weapon and the cut-scene flag are not part of this; Begin resets the flag itself, and Leave
// lets both stand.
void LevelSession::ClearLevelState() {
  kills_ = 0;
  explosives_ = 0;
  reason_.clear();
  reward_ = {};
  timeLeft_ = 0;
  lastKillSlowMotion_ = false;
  thirdPerson_ = false;
}

// ----- outcome -------------------------------------------------------------------------------

bool LevelSession::Fail(const std::string& reason) {
  if (hasOutcome()) return false;
  reason_ = reason;
  // The world behind the fail dialog runs on as after a loss in play, wherever the loss came
  // from (the pause, the countdown, the objective).
  lastKillSlowMotion_ = false;
  Time::timeScale = 1;
  Enter(LevelPhase::Failed);
  return true;
}

KillResult LevelSession::EnemyKilled(bool required) {
  const int need = requiredKills();
  if (need <= 0) return KillResult::NoObjective;
  if (required) {
    // The last kill plays in slow motion; a lost level stays at full speed behind its dialog.
    if (need == kills_ + 1 && !hasOutcome()) {
      Time::timeScale = kSlowMotion;
      lastKillSlowMotion_ = true;
    }
    kills_ += 1;
  }
  // Raised before Complete, so the interface shows the final count before the phase changes.
  killsChanged.Raise();
  if (kills_ != need) return KillResult::Counted;
  Complete();
  return KillResult::LastKill;
}

int LevelSession::ExplosiveSetOff() { return ++explosives_; }

int LevelSession::timeLimit() const {
  const auto& table = MyGameConstants::levelTimes;
  return level_ >= 0 && level_ < int(table.size()) ? table[level_] : 0;
}

// Takes the reading as it comes, below 0 included; failing the level on it is left to the caller.
void LevelSession::SetTimeLeft(float seconds) {
  timeLeft_ = seconds;
  timeLeftChanged.Raise(seconds);
}

bool LevelSession::Complete(bool slowMotion) {
  if (hasOutcome()) return false;
  // Slows only on request. The next test can only raise the scale, so without slowMotion a scale
  // of 1 stays 1, while a paused 0.00001 becomes 0.4.
  if (slowMotion) Time::timeScale = kSlowMotion;
  // From a stopped clock (the pause dialog, the countdown) the completion still plays its
  // slow motion, or its wait would never end.
  if (Time::timeScale < kSlowMotion) Time::timeScale = kSlowMotion;
  Enter(LevelPhase::Completing);
  return true;
}

bool LevelSession::FinishCompletion(const CompletionReward& reward) {
  if (phase_ != LevelPhase::Completing) return false;
  Time::timeScale = 1;
  reward_ = reward;
  static const char* kPraise[] = {"Great Job Sergeant Major!", "That's how A Solider Performs",
                                  "Task Completed! Great Job"};
  // The bounds match the three lines above; a longer or shorter list needs a new upper bound.
  reason_ = kPraise[engine::Random::RangeInclusive(0, 2)];
  Enter(LevelPhase::Completed);
  return true;
}

// ----- pause ---------------------------------------------------------------------------------

bool LevelSession::Pause() {
  if (phase_ != LevelPhase::Play) return false;
  Time::timeScale = kPausedTimeScale;
  Enter(LevelPhase::Paused);
  return true;
}

bool LevelSession::Resume() {
  if (phase_ != LevelPhase::Paused) return false;
  // The time scale stays at its paused value until FinishResume.
  Enter(LevelPhase::CountingDown);
  return true;
}

bool LevelSession::FinishResume() {
  if (phase_ != LevelPhase::Paused && phase_ != LevelPhase::CountingDown) return false;
  Time::timeScale = 1;
  Enter(LevelPhase::Play);
  return true;
}

bool LevelSession::Interrupt() {
  if (phase_ == LevelPhase::Play) return Pause();
  if (phase_ != LevelPhase::CountingDown) return false;
  // No time scale to set here, since the countdown already runs at the paused one.
  Enter(LevelPhase::Paused);
  return true;
}

// ----- the level's start ---------------------------------------------------------------------

bool LevelSession::ShowObjective() {
  if (hasOutcome()) return false;
  Enter(LevelPhase::Objective);
  return true;
}

void LevelSession::ObjectiveShown() {
  // The check keeps a late call from freezing a level that has already moved on to play or to an
  // outcome.
  if (phase_ == LevelPhase::Objective) Time::timeScale = 0;
}

bool LevelSession::EnterCutScene() {
  if (phase_ != LevelPhase::Objective && phase_ != LevelPhase::Play) return false;
  // Coming from the objective dialog time stands at 0, and the cut scene would not move.
  // LeaveCutScene relies on this and doesn't touch the scale.
  Time::timeScale = 1;
  Enter(LevelPhase::CutScene);
  return true;
}

bool LevelSession::LeaveCutScene() {
  if (phase_ != LevelPhase::CutScene) return false;
  Enter(LevelPhase::Play);
  return true;
}

bool LevelSession::StartPlay() {
  if (phase_ != LevelPhase::Objective) return false;
  Time::timeScale = 1;
  Enter(LevelPhase::Play);
  return true;
}

// ----- leaving -------------------------------------------------------------------------------

bool LevelSession::Leave(LeaveTo to) {
  const bool allowed =
      to == LeaveTo::Next
          ? phase_ == LevelPhase::Completed
          : phase_ == LevelPhase::Paused || phase_ == LevelPhase::Completed || phase_ == LevelPhase::Failed;
  if (!allowed) return false;
  Time::timeScale = 1;
  switch (to) {
    case LeaveTo::Next:
      // Leaving level 3 this way chooses level 4. Restart doesn't write currentLevel, and Home
      // leaves the level-selection flag as it was.
      MyGameConstants::currentLevel = level_ + 1;
      MyGameConstants::sceneToLoad = 0;
      MyGameConstants::isShowLevelSelection = true;
      break;
    case LeaveTo::Restart:
      MyGameConstants::sceneToLoad = 1;
      MyGameConstants::isShowLevelSelection = true;
      break;
    case LeaveTo::Home:
      MyGameConstants::sceneToLoad = 0;
      break;
  }
  // Listeners to Leaving find the counts, reason and reward already empty, so whatever needs them
  // must read them before Leave. Leaving counts as an outcome, so Fail and Complete are refused
  // until the next Begin.
  ClearLevelState();
  Enter(LevelPhase::Leaving);
  return true;
}

// Fail overwrites this text with its own reason.
void LevelSession::NoteReason(const std::string& text) {
  if (!hasOutcome()) reason_ = text;
}

}  // namespace game
