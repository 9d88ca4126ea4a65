#include "core/launch_scene.h"

#include "core/my_game_constants.h"
#include "platform/scene/scene_manager.h"

namespace game {

void LaunchScene::Reflect(engine::TypeBuilder<LaunchScene>&) {}
KM_REFLECT(LaunchScene)

void LaunchScene::Start() {
  // The index is read once, here: writing sceneToLoad after the panel showed changes nothing.
  StartCoroutine(LevelCoroutine(MyGameConstants::sceneToLoad));
}

engine::Routine LaunchScene::LevelCoroutine(int levelName) {
  auto op = engine::SceneManager::LoadSceneAsync(levelName);
  while (!op->isDone) co_await engine::NextFrame();
}

}  // namespace game
