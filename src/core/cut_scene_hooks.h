#pragma once
// What the level flow needs of the cut scenes, as two small interfaces, so that the game manager
// and the in-level interface include none of the cut scenes' headers.
#include "platform/core/game_object.h"

namespace game {

// A scene piece that opens a level before its objective (the opening conversation). While one
// is active in the level being played, the game manager leaves the player rig off and the
// objective unshown; the piece hands the level over itself when it ends.
class LevelOpening {
 public:
  virtual bool OpensLevel() const = 0;

 protected:
  ~LevelOpening() = default;
};

// A mission cut scene that the interface's Skip control can end at once.
class SkippableCutScene {
 public:
  virtual void FinishCutScene() = 0;

 protected:
  ~SkippableCutScene() = default;
};

// The cut scenes the player has seen on this visit to a mission, from choosing it in the menu
// until the menu scene comes back: a Restart goes straight to the objective and the fight
// instead of playing the opening conversation or the mission's cut scene again.
class SeenCutScenes {
 public:
  enum class Kind { Opening, Mission };
  static bool Seen(Kind kind, int level);
  static void MarkSeen(Kind kind, int level);
  // The menu scene starts: the next visit shows them again.
  static void Forget();

 private:
  static inline unsigned opening_ = 0, mission_ = 0;  // one bit a level
};

// The first active, enabled opening in `root`'s hierarchy that opens its level, or null.
LevelOpening* FindLevelOpening(engine::GameObject* root);
// The first cut scene in `root`'s hierarchy, inactive parts included (a two-part cut scene's
// first part is already hidden while the second plays), or null.
SkippableCutScene* FindSkippableCutScene(engine::GameObject* root);

}  // namespace game
