// The game's answer to the platform's level outcome: the third-person character's death fails
// the level on the blackboard and through the game manager of the running scene. Installed when
// the game starts (static start-up of the linked-whole game library), so every runner and test
// that links the game has it.
#include "core/game_manager.h"
#include "core/my_game_constants.h"
#include "platform/core/game_object.h"
#include "platform/thirdperson/level_outcome.h"
#include "ui/hud.h"

namespace game {
namespace {

class GameOutcome final : public engine::LevelOutcomeHandler {
 public:
  bool IsLevelFailed() const override { return MyGameConstants::isLevelFailed; }
  void FailLevel(const std::string& reason) override {
    MyGameConstants::gameOverReason = reason;
    MyGameConstants::isLevelFailed = true;
    if (auto* gm = engine::GameObject::FindObjectOfType<GameManager>()) {
      // The character's death: the health bar under the fail dialog reads empty.
      if (HUD* hud = gm->uiHandlerScript.get(); hud && !MyGameConstants::isLevelCompleted)
        hud->UpdateHealthBar(0);
      gm->LevelFailHandler();
    }
  }
};

GameOutcome outcome;
[[maybe_unused]] const bool kInstalled = (engine::LevelOutcome::Install(&outcome), true);

}  // namespace
}  // namespace game
