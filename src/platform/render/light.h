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

// A lamp: light from its object's position that falls off with distance, smoothly to nothing at
// `range`, so pools of lamplight have no edge. The renderer lights with the kMaxPointLights
// lamps nearest each camera that the camera can see the reach of; they cast no shadows.
class PointLight : public Component {
  KM_COMPONENT(PointLight, Component)
 public:
  static constexpr int kMaxPointLights = 8;
  Color color{1.f, 0.78f, 0.45f, 1.f};
  float intensity = 1.f;  // 0..64; 1 lights a white wall 1 m away as the sun at 1 would
  float range = 6.f;      // metres, above 0

  // Brightness at `distance` metres, before the surface's angle to the lamp: inverse square
  // with a metre of softening, windowed to reach zero with zero slope at the range.
  static float Falloff(float distance, float range);
  bool OnFieldsLoaded(std::string& err) override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
