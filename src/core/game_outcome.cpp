// The game's answer to the platform's level outcome: the third-person character's death fails
// the running level's session. Installed when
// the game starts (static start-up of the linked-whole game library), so every runner and test
// that links the game has it.
#include "core/level_session.h"
#include "platform/thirdperson/level_outcome.h"
#include "core/game_manager.h"
#include "platform/fps/player_readout.h"

namespace game {
namespace {

class GameOutcome final : public engine::LevelOutcomeHandler {
 public:
  bool IsLevelFailed() const override {
    const LevelSession* level = LevelSession::Running();
    return level && level->failed();
  }
  void FailLevel(const std::string& reason) override {
    if (LevelSession* level = LevelSession::Running()) {
      // The character's death: the health bar under the fail dialog reads empty.
      if (!level->hasOutcome())
        if (auto* gm = engine::GameObject::FindObjectOfType<GameManager>())
          if (auto* readout = dynamic_cast<engine::PlayerReadout*>(gm->uiHandlerScript.get()))
            readout->ShowPlayerHealth(0);
      level->Fail(reason);
    }
  }
};

GameOutcome outcome;
[[maybe_unused]] const bool kInstalled = (engine::LevelOutcome::Install(&outcome), true);

}  // namespace
}  // namespace game
