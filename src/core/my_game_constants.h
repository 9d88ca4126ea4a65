#pragma once
// The game-wide blackboard: the stored-setting keys, the ten missions' tables, and the one
// request for the next scene (which scene, which mission, whether the menu opens on level
// selection). Static members only; they keep their values across scene loads for the whole
// run. The running level's own state (phase, kills, fail reason, control mode, cut scene)
// belongs to its LevelSession; the console still reads it under the blackboard's names
// (`MyGameConstants.isLevelFailed`, `enemyDeathCount`, ...), as views of the running session.
#include <string>
#include <vector>

namespace game {

class MyGameConstants {
 public:
  MyGameConstants() = delete;

  // Keys of the stored settings (written only through Progress and the sound manager).
  static inline std::string levelsUnlocked = "LevelsUnlocked";
  static inline std::string coins = "Coins";
  static inline std::string musicValue = "MusicValue";
  static inline std::string fxVal = "FXValue";
  static inline std::string healthPacks = "HealthPacks";
  static inline std::string rateUs = "RateUs";
  static inline std::string rateIt = "RateIt";

  // The request for the next scene.
  static inline int currentLevel = 0;               // zero-based level being played, or chosen last
  static inline int sceneToLoad = 1;                // build index: 0 menu, 1 gameplay
  static inline bool isShowLevelSelection = false;  // the menu opens level selection at once

  // The missions.
  static inline int totalLevels = 10;
  static inline std::vector<int> perLvlEnemyCounter = {2, 3, 8, 8, 10, 12, 14, 16, 5, 4};
  static inline std::vector<int> levelTimes = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};     // seconds; 0 = none
  static inline std::vector<int> gunUsedPerLvl = {1, 1, 2, 2, 3, 3, 5, 5, 6, 6};  // 0 = random 1..4
  static inline std::vector<std::string> objectivePerLvlText = {
      "Kill all the enemies that are in you way!",
      "A group of men is heading your way. Take your position!",
      "More enemy soldiers! Let's them all out!",
      "Keep moving ahead and eliminate the resistance before you reach the main army camp!",
      "Move ahead and clear the area of threat!",
      "Retaliate the enemy strike and kill them all!",
      "Keep moving ahead and eliminate the resistance before you reach the main army camp!",
      "Move ahead and locate your opponents before eliminating them!",
      "Move to the next position and eliminate the enemy soldiers!",
      "Move to the next location and let's eliminate the resistance!",
  };

  // The outbound links (store pages, privacy policy) are not here: they are the game's own
  // configuration, assets/links.json, read by the front end, so no scene can change them.

  // The checkpoint key of a level: "UnlockCheckPoint" followed by its number.
  static std::string UnlockCheckPointKey(int level) { return "UnlockCheckPoint" + std::to_string(level); }

  // The required kills of the current level (0 outside 0..9).
  static int EnemyDeathCountPerLvl();
  // A fresh run's request: mission 0, the gameplay scene next, the main menu first. For test
  // fixtures, which share one process.
  static void ResetRequest();
};

}  // namespace game
