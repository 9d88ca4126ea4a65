#pragma once
// The sun: a directional light shining along its object's forward direction. The first enabled
// light lights the scene; with `shadows` on it casts one shadow map around the main camera. The
// static props' part of the map is kept until the sun or the map's square of ground moves;
// moving casters are drawn over it each frame they move.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class Light : public Component {
  KM_COMPONENT(Light, Component)
 public:
  Color color{1.f, 0.96f, 0.88f, 1.f};
  float intensity = 1.f;  // 0..8
  bool shadows = true;
  float shadowStrength = 0.6f;  // 0 no darkening .. 1 full
  float shadowDistance = 60.f;  // metres around the main camera that get shadows

  // The light that lights the scene now, or null (ambient light only).
  static Light* sun();
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
