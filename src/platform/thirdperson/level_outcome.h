#pragma once
// How a platform package ends the game's level without knowing the game: the game installs its
// outcome handler at start (its blackboard and level controller behind a small interface), and
// the third-person character fails the level through it. With no handler installed (a bare
// platform build or test) a fail is logged and reported as not reached.
#include <string>

namespace engine {

class LevelOutcomeHandler {
 public:
  virtual ~LevelOutcomeHandler() = default;
  virtual bool IsLevelFailed() const = 0;
  // Records `reason` as the level's fail reason, marks it failed, and runs the fail flow.
  virtual void FailLevel(const std::string& reason) = 0;
};

class LevelOutcome {
 public:
  // The handler every Fail goes to (nullptr removes it). Not owned; it must outlive its use.
  static void Install(LevelOutcomeHandler* handler);
  static LevelOutcomeHandler* installed();
  // Fails the level with `reason`. A level that has already failed keeps its first reason and
  // is left alone. Returns whether the handler took the fail.
  static bool Fail(const std::string& reason);
  // Whether the game's level has failed (false with no handler).
  static bool IsLevelFailed();
};

}  // namespace engine
