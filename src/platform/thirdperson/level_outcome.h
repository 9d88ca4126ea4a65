#pragma once
// How a platform package ends the game's level without knowing the game. The game keeps the
// outcome on its blackboard, the static type "MyGameConstants" in the reflection registry: the
// text the fail dialog shows in `gameOverReason` and the flag `isLevelFailed`. Its level
// controller, on the object tagged "GameManager", answers the bindable "LevelFailHandler".
// Everything here goes by those names; in a build or scene without them it does what it can
// and reports false.
#include <string>

namespace engine {

class LevelOutcome {
 public:
  // Names the game's outcome goes by.
  static constexpr const char* kState = "MyGameConstants";
  static constexpr const char* kReasonField = "gameOverReason";
  static constexpr const char* kFailedField = "isLevelFailed";
  static constexpr const char* kEffectsVolumeField = "fxValue";
  static constexpr const char* kManagerTag = "GameManager";
  static constexpr const char* kFailHandler = "LevelFailHandler";

  // Fails the level with `reason`: sets the reason and the failed flag, then calls the fail
  // handler on the object tagged "GameManager". A level that has already failed keeps its
  // first reason and is left alone. Returns whether the fail handler was reached.
  static bool Fail(const std::string& reason);
  // Whether the game's level has failed (false when there is no game state).
  static bool IsLevelFailed();
  // The game's effects volume, 0..1 (1 when there is no game state).
  static float EffectsVolume();
};

}  // namespace engine
