// Keldmark: a soldier on a training island, ten missions.
#include <string>

#include "bot/autoplay.h"
#include "core/my_game_constants.h"
#include "platform/app/runner.h"
#include "platform/scene/scene_manager.h"

namespace {

// --level N starts mission N straight away, as if it had been picked in level selection.
bool LoadFirstScene(const engine::Options& o, std::string& err) {
  using game::MyGameConstants;
  // The bot starts at the menu like a player and picks its missions in the carousel.
  if (o.autoplay) {
    bot::StartAutoplay({.level = o.level, .soakSeconds = o.soakSeconds, .screenshots = o.screenshot});
    return engine::LoadSceneFromOptions(o, err);
  }
  if (o.level >= 0) {
    if (o.level >= MyGameConstants::totalLevels)
      return err = "--level " + std::to_string(o.level) + ": the missions are 0 to " +
                   std::to_string(MyGameConstants::totalLevels - 1),
             false;
    MyGameConstants::currentLevel = o.level;
    return engine::SceneManager::LoadSceneNow("GamePlay", err);
  }
  return engine::LoadSceneFromOptions(o, err);
}

}  // namespace

int main(int argc, char** argv) {
  const int code = engine::RunGame(argc, argv, {.loadFirstScene = LoadFirstScene});
  return code != 0 ? code : bot::AutoplayExitCode();
}
