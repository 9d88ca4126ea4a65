#pragma once
// A level's own weather and time of day. The game manager draws a sky for every level at start
// (clear or rainy); a level that is meant to be played at night in the rain, or under a thin
// haze that lets the eye reach across a canyon, carries one of these, which lays its look over
// the drawn one when the level starts.
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/render_settings.h"

namespace engine {
class Light;
}

namespace game {

class LevelAtmosphere : public engine::Component {
  KM_COMPONENT(LevelAtmosphere, engine::Component)
 public:
  std::string skybox;  // "Day", "Overcast" or "Night"; empty keeps the drawn sky
  engine::Precipitation precipitation = engine::Precipitation::None;
  engine::Color ambientLight{0.894f, 0.831f, 0.718f, 1.f};
  bool fog = true;
  engine::Color fogColor{0.62f, 0.70f, 0.78f, 1.f};
  float fogDensity = 0.006f;
  engine::Ref<engine::Light> sun;      // the scene's sun; left alone when empty
  float sunIntensity = -1;             // below 0: the sun keeps its own
  engine::Color sunColor{0, 0, 0, 0};  // alpha 0: the sun keeps its own colour

  void Start() override;
  // Lays the look over the render settings now (the console and tests may call it again).
  void Apply();
};

}  // namespace game
