/*
 * Checks that showing the loading panel loads the scene whose index is in
 * MyGameConstants::sceneToLoad. Two small scene files are written to a temporary folder, Menu is
 * loaded, and each test wakes the panel and runs frames until the scene has changed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/launch_scene.h"
#include "core/my_game_constants.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_manager.h"

using namespace engine;
using game::LaunchScene;
using game::MyGameConstants;

namespace {

// Two tiny scenes, each with a hidden loading panel.
class LaunchSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's folders.
    dir_ = std::filesystem::temp_directory_path() / ("km_launch_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "scenes");
    for (const char* name : {"Menu", "GamePlay"})
      std::ofstream(dir_ / "scenes" / (std::string(name) + ".json"))
          << R"({"objects": [{"name": ")" << name
          << R"( Root"}, {"name": "LoadingPanel", "active": false, "components": [{"type": "LaunchScene"}]}]})";
    Assets::SetRoot(dir_.string());
    std::string err;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Menu", err)) << err;
  }
  void TearDown() override {
    // The engine is shut down before its asset folder is removed.
    Engine::Get().Shutdown();
    Assets::SetRoot("");
    std::filesystem::remove_all(dir_);
    MyGameConstants::sceneToLoad = 1;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(1.0 / 60);
  }
  std::filesystem::path dir_;
};

TEST_F(LaunchSceneTest, AFreshRunLoadsTheGameplayScene) {
  Frames(2);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Menu");  // hidden: nothing happens
  // The panel is inactive, hence the second argument, which lets the search find it.
  Scene::Active()->Find("LoadingPanel", true)->SetActive(true);
  Frames(3);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "GamePlay");
  EXPECT_TRUE(GameObject::Find("GamePlay Root"));
}

TEST_F(LaunchSceneTest, TheIndexIsReadWhenThePanelShows) {
  MyGameConstants::sceneToLoad = 1;
  Scene::Active()->Find("LoadingPanel", true)->SetActive(true);
  Frames(1);  // Start has run with index 1
  // Start has already taken index 1, so this later change to 0 must not redirect the load to Menu.
  MyGameConstants::sceneToLoad = 0;
  Frames(3);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "GamePlay");
}

}  // namespace
