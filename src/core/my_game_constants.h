#pragma once
// The game-wide blackboard: stored-setting keys, the ten missions' tables, the scene to load
// next and the state of the level being played. Static members only; every scene reads and
// writes them directly, and they keep their values across scene loads for the whole run.
#include <string>
#include <vector>

namespace game {

class MyGameConstants {
 public:
  MyGameConstants() = delete;

  // Keys of the stored settings.
  static inline std::string levelsUnlocked = "LevelsUnlocked";
  static inline bool isShowLevelSelection = false;  // the menu opens level selection at once
  static inline std::string coins = "Coins";
  static inline std::string musicValue = "MusicValue";
  static inline std::string fxVal = "FXValue";
  static inline std::string healthPacks = "HealthPacks";
  static inline std::string rateUs = "RateUs";
  static inline std::string rateIt = "RateIt";

  static inline int currentLevel = 0;  // zero-based level being played, or chosen last
  static inline int totalLevels = 10;
  static inline std::vector<bool> isThirdPersonExistStatus = std::vector<bool>(10, false);
  static inline bool isLevelCompleted = false;
  static inline bool isLevelFailed = false;
  static inline bool isLevelPaused = false;  // paused, or in the slow motion after the last kill
  static inline bool isCutSceneEnabled = false;
  static inline int currentGunID = 0;        // weapon armed for the running level, 1 to 6
  static inline std::string gameOverReason;  // fail reason, or the praise line at completion
  static inline int enemyDeathCount = 0;     // required enemies killed in the running level
  static inline std::vector<int> perLvlEnemyCounter = {2, 3, 8, 8, 10, 12, 14, 16, 5, 4};
  static inline std::vector<int> levelTimes = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};     // seconds; 0 = none
  static inline std::vector<int> gunUsedPerLvl = {1, 1, 2, 2, 3, 3, 5, 5, 6, 6};  // 0 = random 1..4
  static inline int sceneToLoad = 1;  // build index: 0 menu, 1 gameplay
  static inline int explosiveCounter = 0;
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

  // The third-person flag of the current level (false outside 0..9).
  static bool IsThirdPersonExistInCurrentLvl();
  // The required kills of the current level (0 outside 0..9).
  static int EnemyDeathCountPerLvl();
  // Clears the running level's state between levels; leaves the level number, the scene to
  // load, the level-selection flag, the cut-scene flag and the gun alone.
  static void ResetGameStat();
};

}  // namespace game
