/*
 * Holds the logic of the game's shared blackboard: lookups by current level, the reset of one
 * attempt's results, and the registration that opens the fields to scripts. The state is static,
 * so triggers, menu and game manager see the same values. Registration runs during static
 * start-up, before any level is chosen.
 */
#include "core/my_game_constants.h"

#include "platform/core/reflection.h"

namespace game {

bool MyGameConstants::IsThirdPersonExistInCurrentLvl() {
  // A level number out of the table reads as first person rather than indexing past the end.
  if (currentLevel < 0 || currentLevel >= int(isThirdPersonExistStatus.size())) return false;
  return isThirdPersonExistStatus[currentLevel];
}

int MyGameConstants::EnemyDeathCountPerLvl() {
  // A level number outside the table asks for no kills.
  if (currentLevel < 0 || currentLevel >= int(perLvlEnemyCounter.size())) return 0;
  return perLvlEnemyCounter[currentLevel];
}

void MyGameConstants::ResetGameStat() {
  // Only the state of one attempt is cleared: coins, unlocked levels, the chosen level and the
  // scene to load stay.
  isLevelCompleted = false;
  isLevelFailed = false;
  isLevelPaused = false;
  gameOverReason.clear();
  enemyDeathCount = 0;
  // A 1 left from an earlier attempt would let the first explosive checkpoint complete the level.
  explosiveCounter = 0;
  // Sized anew with every level as first person, so a level's third-person mark has to be set
  // after this call.
  isThirdPersonExistStatus = std::vector<bool>(totalLevels, false);
}

namespace {
using M = MyGameConstants;
// Scripts read and write the blackboard as `MyGameConstants.name`.
[[maybe_unused]] const bool kRegistered = [] {
  // Each string is the name scripts use, so renaming one breaks the scripts that mention it.
  engine::StaticTypeBuilder("MyGameConstants")
      .Field("levelsUnlocked", &M::levelsUnlocked)
      .Field("isShowLevelSelection", &M::isShowLevelSelection)
      .Field("coins", &M::coins)
      .Field("musicValue", &M::musicValue)
      .Field("fxVal", &M::fxVal)
      .Field("healthPacks", &M::healthPacks)
      .Field("rateUs", &M::rateUs)
      .Field("rateIt", &M::rateIt)
      .Field("currentLevel", &M::currentLevel)
      .Field("totalLevels", &M::totalLevels)
      .Field("isThirdPersonExistStatus", &M::isThirdPersonExistStatus)
      .Field("isLevelCompleted", &M::isLevelCompleted)
      .Field("isLevelFailed", &M::isLevelFailed)
      .Field("isLevelPaused", &M::isLevelPaused)
      .Field("isCutSceneEnabled", &M::isCutSceneEnabled)
      .Field("currentGunID", &M::currentGunID)
      .Field("gameOverReason", &M::gameOverReason)
      .Field("enemyDeathCount", &M::enemyDeathCount)
      .Field("perLvlEnemyCounter", &M::perLvlEnemyCounter)
      .Field("levelTimes", &M::levelTimes)
      .Field("gunUsedPerLvl", &M::gunUsedPerLvl)
      .Field("sceneToLoad", &M::sceneToLoad)
      .Field("explosiveCounter", &M::explosiveCounter)
      .Field("objectivePerLvlText", &M::objectivePerLvlText)
      .Method("IsThirdPersonExistInCurrentLvl", &M::IsThirdPersonExistInCurrentLvl)
      .Method("EnemyDeathCountPerLvl", &M::EnemyDeathCountPerLvl)
      .Method("ResetGameStat", &M::ResetGameStat);
  // The value itself is not used; initialising the constant is what runs the registration.
  return true;
}();
}  // namespace

}  // namespace game
