#include "world/level_atmosphere.h"

#include "platform/render/light.h"

namespace game {

void LevelAtmosphere::Reflect(engine::TypeBuilder<LevelAtmosphere>& t) {
  t.Field("skybox", &LevelAtmosphere::skybox)
      .Field("precipitation", &LevelAtmosphere::precipitation)
      .Field("ambientLight", &LevelAtmosphere::ambientLight)
      .Field("fog", &LevelAtmosphere::fog)
      .Field("fogColor", &LevelAtmosphere::fogColor)
      .Field("fogDensity", &LevelAtmosphere::fogDensity)
      .Field("sun", &LevelAtmosphere::sun)
      .Field("sunIntensity", &LevelAtmosphere::sunIntensity)
      .Field("sunColor", &LevelAtmosphere::sunColor)
      .Method("Apply", &LevelAtmosphere::Apply);
}
KM_REFLECT(LevelAtmosphere)

// The game manager picks its sky while the scene wakes; Start comes after every Awake, so the
// level's own look is the one that stays.
void LevelAtmosphere::Start() { Apply(); }

void LevelAtmosphere::Apply() {
  using engine::RenderSettings;
  if (!skybox.empty()) RenderSettings::skybox = skybox;
  RenderSettings::precipitation = precipitation;
  RenderSettings::ambientLight = ambientLight;
  RenderSettings::fog = fog;
  RenderSettings::fogMode = engine::FogMode::ExponentialSquared;
  RenderSettings::fogColor = fogColor;
  RenderSettings::fogDensity = fogDensity;
  if (engine::Light* l = sun.get()) {
    if (sunIntensity >= 0) l->intensity = sunIntensity;
    if (sunColor.a > 0) l->color = engine::Color{sunColor.r, sunColor.g, sunColor.b, 1.f};
  }
}

}  // namespace game
