// The game manager listens to the food-eaten and archery-hit events while it is enabled.
#include "core/game_manager.h"
#include "world/props.h"
#include "world/target_boards.h"

namespace game {
namespace {

[[maybe_unused]] const bool kListened = [] {
  GameManager::RegisterEventSource({[](GameManager* gm) {
                                      PickUp::OnFoodEaten().Add(gm, &GameManager::OnFoodEaten);
                                      ArcheryDamage::OnArcheryHit().Add(gm, &GameManager::OnArcheryHit);
                                    },
                                    [](GameManager* gm) {
                                      PickUp::OnFoodEaten().Remove(gm, &GameManager::OnFoodEaten);
                                      ArcheryDamage::OnArcheryHit().Remove(gm, &GameManager::OnArcheryHit);
                                    }});
  return true;
}();

}  // namespace
}  // namespace game
