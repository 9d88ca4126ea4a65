/*
 * Exposes a level's weather settings as loadable fields and checks them after loading. The first
 * bad value stops the checks and is reported through err with the field's name.
 */
#include "core/level_weather.h"

namespace game {

void LevelWeather::Reflect(engine::TypeBuilder<LevelWeather>& t) {
  t.Field("drawSky", &LevelWeather::drawSky)
      .Field("sky", &LevelWeather::sky)
      .Field("precipitation", &LevelWeather::precipitation)
      .Field("ambientLight", &LevelWeather::ambientLight)
      .Field("fog", &LevelWeather::fog)
      .Field("fogColor", &LevelWeather::fogColor)
      .Field("fogDensity", &LevelWeather::fogDensity)
      .Field("sunRotation", &LevelWeather::sunRotation)
      .Field("sunColor", &LevelWeather::sunColor)
      .Field("sunIntensity", &LevelWeather::sunIntensity)
      .Field("exposure", &LevelWeather::exposure)
      .Field("toneMapping", &LevelWeather::toneMapping);
}
KM_REFLECT(LevelWeather)

bool LevelWeather::OnFieldsLoaded(std::string& err) {
  // The match is exact and case-sensitive, so "day" is refused.
  if (sky != "Day" && sky != "Overcast" && sky != "Night") {
    err = "sky: \"" + sky + "\" is not a sky (\"Day\", \"Overcast\" or \"Night\")";
    return false;
  }
  // Written as a negated range so that NaN, which fails both comparisons, is refused too; 0.05 and
  // 8 themselves pass.
  if (!(exposure >= 0.05f && exposure <= 8)) {
    err = "exposure: must be 0.05..8";
    return false;
  }
  if (fogDensity < 0 || sunIntensity < 0) {
    err = fogDensity < 0 ? "fogDensity: below 0" : "sunIntensity: below 0";
    return false;
  }
  return true;
}

}  // namespace game
