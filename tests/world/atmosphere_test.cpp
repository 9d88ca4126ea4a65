/*
 * Runs a level's atmosphere component through two cases against the global render settings and one
 * shared sun, comparing the values before and after the component's first frame.
 */
#include "world/level_atmosphere.h"

#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "world_fixture.h"

namespace game::test {

using LevelAtmosphereTest = WorldFixture;

TEST_F(LevelAtmosphereTest, TheLevelsLookReplacesTheDrawnSkyWhenItStarts) {
  RenderSettings::Reset();
  RenderSettings::skybox = "Day";  // what the game manager drew
  GameObject* sunObj = GameObject::Create("Sun");
  auto* sun = sunObj->AddComponent<Light>();
  sun->intensity = 1.1f;
  struct Case {
    std::string sky;
    Precipitation rain;
    float intensity;
    std::string wantSky;
    float wantIntensity;
  } cases[] = {
      {"Night", Precipitation::Rain, 0.2f, "Night", 0.2f},
      {"", Precipitation::None, -1, "Day", 1.1f},  // empty sky and a negative sun keep what was there
  };
  for (const Case& c : cases) {
    // Both values are put back for each case, since the settings are static and the sun is shared;
    // otherwise the second case would start from the first one's night sky and 0.2 sun.
    RenderSettings::skybox = "Day";
    sun->intensity = 1.1f;
    GameObject* g = GameObject::Create("Weather");
    auto* a = g->AddComponent<LevelAtmosphere>();
    a->skybox = c.sky;
    a->precipitation = c.rain;
    a->sun = sun;
    a->sunIntensity = c.intensity;
    a->fogDensity = 0.0012f;
    EXPECT_EQ(RenderSettings::skybox, "Day") << "nothing changes before the level starts";
    Step();
    EXPECT_EQ(RenderSettings::skybox, c.wantSky);
    EXPECT_EQ(RenderSettings::precipitation, c.rain);
    EXPECT_FLOAT_EQ(sun->intensity, c.wantIntensity);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.0012f);
    Destroy(g);
    // Destruction takes effect at the end of a frame, so this step clears the old component before
    // the next case.
    Step();
  }
  RenderSettings::Reset();
}

}  // namespace game::test
