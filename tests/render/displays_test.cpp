// The frame-rate displays and the water panel's measurements, on the engine's own clock.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/light.h"
#include "platform/ui/text.h"
#include "render/frame_rate_displays.h"

using namespace engine;
using namespace game;

namespace {

class DisplaysTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Get().SetActiveScene(std::make_unique<Scene>("displays", 0)); }
  // The time scale is static and outlives the scene, so a test that changes it would otherwise
  // slow or stop the next one.
  void TearDown() override {
    Engine::Get().SetActiveScene(nullptr);
    Time::timeScale = 1;
  }
  template <class T>
  static T* Make(bool withText = true) {
    // Text goes on before the display, so it is already there when T is added.
    GameObject* g = GameObject::Create("Display");
    if (withText) g->AddComponent<Text>();
    return g->AddComponent<T>();
  }
};

}  // namespace

TEST_F(DisplaysTest, FrameTimeSettlesOnASteadyFiftyFramesPerSecond) {
  auto* d = Make<FPSDisplay>();
  for (int i = 0; i < 50; ++i) Engine::Get().Frame(1.0 / 50);
  // Within 1% of 0.02 s after one second of frames; the further 100 let the value settle enough
  // for the rounded text to match.
  EXPECT_NEAR(d->deltaTime, 0.02f, 0.02f * 0.01f);
  for (int i = 0; i < 100; ++i) Engine::Get().Frame(1.0 / 50);
  EXPECT_EQ(d->GetComponent<Text>()->text, "20.0 ms (50 fps)");
  char buf[32];
  FormatFrameTime(buf, sizeof buf, 1.f / 60);
  EXPECT_STREQ(buf, "16.7 ms (60 fps)");
  FormatFrameTime(buf, sizeof buf, 0);  // stopped time has no rate
  EXPECT_STREQ(buf, "0.0 ms");
}

TEST_F(DisplaysTest, FpsReportsTheRealRateWhateverTheTimeScale) {
  struct Case {
    double scale;
    // At scale 0.4 a 0.02 s frame adds 0.008 s, and 0.5 / 0.008 = 62.5, so the 63rd frame passes
    // the mark.
    int framesToRefresh;  // at 50 real fps: 0.5 s of scaled time
  } cases[] = {{1.0, 25}, {0.4, 63}};
  for (const Case& c : cases) {
    Time::timeScale = c.scale;
    // Each case gets a new display with its own empty text; the earlier one stays in the scene but
    // writes elsewhere.
    auto* f = Make<FPS>();
    Text* text = f->GetComponent<Text>();
    int frames = 0;
    // The cap makes a display that never writes fail the test instead of hanging it.
    while (text->text.empty() && frames < 200) {
      Engine::Get().Frame(1.0 / 50);
      ++frames;
    }
    EXPECT_EQ(text->text, "FPS = 50.00") << c.scale;
    EXPECT_NEAR(frames, c.framesToRefresh, 2) << c.scale;  // 1.25 s of real time at 0.4
  }
  // Frames of stopped time add nothing (no 0 / 0).
  Time::timeScale = 0;
  auto* f = Make<FPS>();
  for (int i = 0; i < 10; ++i) Engine::Get().Frame(1.0 / 50);
  EXPECT_EQ(f->frames, 0);
  EXPECT_EQ(f->accum, 0);
}

TEST_F(DisplaysTest, FpsWithoutATextTurnsItselfOff) {
  auto* f = Make<FPS>(false);
  Engine::Get().Frame(1.0 / 60);
  EXPECT_FALSE(f->enabled());
}

TEST_F(DisplaysTest, FrameCountMeasuresFromTheStartThenPerInterval) {
  for (int i = 0; i < 30; ++i) Engine::Get().Frame(1.0 / 60);  // frames before the panel exists
  // Read from the clock, not taken as 30, because this fixture does not reset Time and earlier
  // tests may have run frames.
  const int64_t before = Time::frameCount;
  GameObject* sun = GameObject::Create("Sun");
  auto* light = sun->AddComponent<Light>();
  light->color = Color(0.2f, 0.4f, 0.6f);
  auto* fc = Make<FrameCount>(false);
  fc->directLight = light;
  fc->oceanMat = std::make_shared<Material>("Water");
  Engine::Get().Frame(1.0 / 60);
  // The first measurement, made at once, counts every frame since the game started.
  EXPECT_NEAR(fc->frameCount, float(before + 1), 1.5f);
  EXPECT_FLOAT_EQ(fc->lightColor.g, 0.4f);
  // 125 frames are about 2.08 s, long enough for the since-start figure to give way to a steady
  // 60.
  for (int i = 0; i < 125; ++i) Engine::Get().Frame(1.0 / 60);
  EXPECT_NEAR(fc->frameCount, 60, 1.5f);
  // The colour first came from the light to the panel; from here on, edits to the panel must reach
  // the light and the material.
  fc->lightColor = Color(1, 0, 0);
  fc->shoreLineIntensity = 2;
  Engine::Get().Frame(1.0 / 60);
  EXPECT_FLOAT_EQ(light->color.g, 0);
  EXPECT_FLOAT_EQ(fc->oceanMat->GetFloat("_ShoreLineIntensity"), 2);
  // The test never sets this one, so 0.3 is a default.
  EXPECT_FLOAT_EQ(fc->oceanMat->GetFloat("_ReflectionIntensity"), 0.3f);
}
