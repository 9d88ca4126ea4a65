#pragma once
// Whether a mission has been built yet, judged from its level file: a level still being
// made is a bare pad with its spawn marker and fence, and nothing to win it by.
#include <string>

namespace bot {

struct LevelContent {
  bool readable = false;  // the file was found and parsed (else `error` says why)
  std::string error;
  int requiredEnemies = 0;   // soldiers and figures whose death counts ("Enemy", "General")
  int objectiveObjects = 0;  // finishing points, checkpoints, boards, archery, trees, food
  bool built() const { return requiredEnemies > 0 || objectiveObjects > 0; }
};

// Reads assets/levels/levelN.json.
LevelContent ReadLevelContent(int level);

}  // namespace bot
