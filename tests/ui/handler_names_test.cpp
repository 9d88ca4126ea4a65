#include <gtest/gtest.h>

#include "cutscenes/opening_cut_scene.h"
#include "platform/animation/clip.h"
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

// Every kind of name the data holds, spelt right and then wrong: the wrong one stops the load and
// the error says which file and where in it, down to the clip file for an animation event.
TEST(HandlerNames, EveryKindOfNameAsDataIsResolvedWhenTheSceneLoads) {
  std::string clipErr;
  auto clip =
      AnimationClip::FromJson(Json::parse(R"({"length": 1, "events": [{"time": 0.5, "function": "Stop"},
                                              {"time": 0.2, "function": "Stpo"}]})"),
                              "salute", "clips/salute.json", clipErr);
  ASSERT_TRUE(clip) << clipErr;
  Clips::Add(clip);
  auto goodClip =
      AnimationClip::FromJson(Json::parse(R"({"length": 1, "events": [{"time": 0.5, "function": "Stop"}]})"),
                              "wave", "clips/wave.json", clipErr);
  ASSERT_TRUE(goodClip) << clipErr;
  Clips::Add(goodClip);

  // The interface and the game manager every case can name; `part` is the component under test
  // (an animation's events call the animated object's own components).
  auto scene = [](const std::string& part) {
    return R"({"objects": [
      {"name": "Canvas", "components": [{"type": "HUD"}, {"type": "GameManager"}], "children": [
        {"name": "Part", "components": [{"type": "Image"}, )" +
           part + R"(]}]}]})";
  };
  struct Case {
    const char* kind;
    std::string right, wrong, error;
  } cases[] = {
      {"button handler",
       R"({"type": "Button", "onClick": [{"target": "Canvas", "method": "PauseButtonClicked"}]})",
       R"({"type": "Button", "onRelease": [{"target": "Canvas", "method": "PauseButtonClikced"}]})",
       "scenes/names.json: /objects/0/children/0/components/1: onRelease/0: no component on \"Canvas\" has a "
       "method \"PauseButtonClikced\""},
      {"slider handler",
       R"({"type": "Slider", "onValueChanged": [{"target": "Canvas", "method": "PauseButtonClicked"}]})",
       R"({"type": "Slider", "onValueChanged": [{"target": "Canvas", "method": "PauseButonClicked"}]})",
       "scenes/names.json: /objects/0/children/0/components/1: onValueChanged/0: no component on \"Canvas\" "
       "has a method \"PauseButonClicked\""},
      {"animation event", R"({"type": "Animation", "clips": ["wave"], "playAutomatically": false})",
       R"({"type": "Animation", "clips": ["wave", "salute"], "playAutomatically": false})",
       "scenes/names.json: /objects/0/children/0/components/1: Animation on \"Canvas/Part\": clip \"salute\" "
       "on \"Canvas/Part\": clips/salute.json: /events/1/function: no component has a method "
       "\"Stpo\""},
      {"cut-scene hand-over", R"({"type": "CutScene", "gameManager": "Canvas"})",
       R"({"type": "CutScene", "gameManager": "Canvas", "thirdPersonHandOver": "Select3rdPersonControler"})",
       "scenes/names.json: /objects/0/children/0/components/1: thirdPersonHandOver: no component on "
       "\"Canvas\" has a method \"Select3rdPersonControler\" without an argument"},
  };
  for (const Case& c : cases) {
    std::string err;
    Scene right("Right", -1), wrong("Wrong", -1);
    Json doc;
    ASSERT_TRUE(Assets::ParseJson(scene(c.right), "scenes/names.json", doc, err)) << c.kind << ": " << err;
    EXPECT_TRUE(SceneLoader::LoadDocument(right, doc, "scenes/names.json", err)) << c.kind << ": " << err;
    err.clear();
    ASSERT_TRUE(Assets::ParseJson(scene(c.wrong), "scenes/names.json", doc, err)) << c.kind << ": " << err;
    EXPECT_FALSE(SceneLoader::LoadDocument(wrong, doc, "scenes/names.json", err)) << c.kind;
    EXPECT_EQ(err, c.error) << c.kind;
  }
  Clips::Clear();
  Engine::Get().Shutdown();
}

}  // namespace
