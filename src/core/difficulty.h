#pragma once
// The three difficulties, "Recruit", "Soldier" (the game as designed) and "Veteran", from one
// table in the data (assets/difficulty.json). The choice is made on the level carousel and
// stored ("Difficulty": 0, 1 or 2); soldiers read their factors when they start, a health pack
// when it is used.
#include <string>
#include <vector>

namespace game {

struct DifficultyLevel {
  std::string name;        // "Recruit", shown translated
  float inaccuracy = 1;    // on the scatter cone of soldiers' rifles
  float reactionTime = 1;  // on the pause between a soldier taking aim and the shot
  float damage = 1;        // on what soldiers' bullets take
  float healthPack = 1;    // share of full health a pack gives back, 0 to 1
};

class Difficulty {
 public:
  static constexpr const char* kStoredKey = "Difficulty";
  static constexpr int kSoldier = 1;  // the default

  // The table, read on first use. A bad file is logged with its JSON path, and every level
  // then plays as "Soldier".
  static const std::vector<DifficultyLevel>& Levels();
  // The stored choice; a value outside the table (an edited file) reads as "Soldier".
  static int Current();
  static const DifficultyLevel& Active() { return Levels()[size_t(Current())]; }
  // Stores a choice (saved at once); false for an index outside the table.
  static bool Choose(int index);
  // Reads the table from `relative` in the assets folder, replacing the one in use. False with
  // `err` naming the file and the JSON path.
  static bool Load(const std::string& relative, std::string& err);
};

}  // namespace game
