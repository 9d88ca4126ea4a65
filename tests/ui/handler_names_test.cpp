#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_loader.h"
#include "ui/hud.h"

using namespace engine;

namespace {

// A pause button wired to the in-level interface, as the gameplay scene wires it.
std::string PauseButtonScene(const std::string& handler) {
  return R"({"objects": [
    {"name": "Canvas", "children": [
      {"name": "HUD", "components": [{"type": "HUD"}]},
      {"name": "Pause", "components": [
        {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Canvas/HUD", "method": ")" +
         handler + R"("}]}]}]}]})";
}

bool Load(const std::string& text, std::string& err) {
  Scene scene("Test", -1);
  Json doc;
  return Assets::ParseJson(text, "scenes/pause.json", doc, err) &&
         SceneLoader::LoadDocument(scene, doc, "scenes/pause.json", err);
}

// Handler names are data; a misspelt one stops the load and says which file, where and what.
TEST(HandlerNames, AMisspeltButtonHandlerIsALoadErrorWithFileAndPath) {
  std::string err;
  EXPECT_TRUE(Load(PauseButtonScene("PauseButtonClicked"), err)) << err;
  err.clear();
  EXPECT_FALSE(Load(PauseButtonScene("PauseButtonClikced"), err));
  EXPECT_EQ(
      err,
      "scenes/pause.json: /objects/0/children/1/components/1: onClick/0: no component on \"Canvas/HUD\" "
      "has a method \"PauseButtonClikced\"");
  Engine::Get().Shutdown();
}

}  // namespace
