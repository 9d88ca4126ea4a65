#pragma once
// A level's weather and time of day, on the level object: the sky, rain or snow, the ambient
// light, the haze, where the sun stands and how it shines, and how the camera takes the light.
// The game manager applies the kept level's setting when the level starts; a level without one
// gets the manager's own random pick of sky, and a setting with drawSky keeps that pick while
// still placing the sun and the haze.
#include <string>

#include "platform/core/component.h"
#include "platform/render/render_settings.h"

namespace game {

class LevelWeather : public engine::Component {
  KM_COMPONENT(LevelWeather, engine::Component)
 public:
  bool drawSky = false;     // sky, rain and ambient light from the game manager's draw
  std::string sky = "Day";  // "Day", "Overcast" or "Night" (the rainy night's dark clouds)
  engine::Precipitation precipitation = engine::Precipitation::None;
  engine::Color ambientLight{0.8941177f, 0.8313726f, 0.7176471f, 1};
  bool fog = true;
  engine::Color fogColor{0.769f, 0.827f, 0.875f, 1};
  float fogDensity = 0.006f;
  // The sun: its rotation (the light shines along its forward), colour and strength.
  engine::vec3 sunRotation{42, 35, 0};
  engine::Color sunColor{1.f, 0.96f, 0.88f, 1.f};
  float sunIntensity = 1;
  // How the camera takes the light: the exposure scales every colour (0.05..8), and the filmic
  // curve rolls bright lamps off softly instead of clipping them (the night camp uses both).
  float exposure = 1;
  engine::ToneMapping toneMapping = engine::ToneMapping::None;

  // An unknown sky is a load error: the renderer would draw it as the clear one.
  bool OnFieldsLoaded(std::string& err) override;
};

}  // namespace game
