/*
 * Puts suns and lamps into the registry lists while they are enabled, and gives their fields names
 * for reflection. The renderer finds them through those lists: PickLamps walks the lamps, and
 * sun() takes the front light.
 */
#include "platform/render/light.h"

#include <algorithm>

#include "platform/render/render_internal.h"

namespace engine {

using namespace render_internal;

void Light::Reflect(TypeBuilder<Light>& t) {
  t.Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength)
      .Field("shadowDistance", &Light::shadowDistance);
}
KM_REFLECT(Light)

Light* Light::sun() {
  auto& l = registry().lights;
  return l.empty() ? nullptr : l.front();
}
void Light::OnEnable() { AddUnique(registry().lights, this); }
void Light::OnDisable() { Remove(registry().lights, this); }

void PointLight::Reflect(TypeBuilder<PointLight>& t) {
  t.Field("color", &PointLight::color)
      .Field("intensity", &PointLight::intensity)
      .Field("range", &PointLight::range);
}
KM_REFLECT(PointLight)

float PointLight::Falloff(float distance, float range) {
  // Written as a negation so that NaN also returns 0 here, before the division.
  if (!(range > 0)) return 0;
  float x = distance / range, x2 = x * x;
  // Range 6 at distance 3: x2 is 0.25, the window 0.9375, and the result 0.879 / 10, about 0.088.
  // Past the range the clamp holds it at 0.
  float window = std::clamp(1.f - x2 * x2, 0.f, 1.f);
  return window * window / (1.f + distance * distance);
}
bool PointLight::OnFieldsLoaded(std::string& err) {
  if (!(range > 0))
    err = "range: must be above 0";
  else if (!(intensity >= 0 && intensity <= 64))
    err = "intensity: must be 0..64";
  // A message already in `err` on entry also makes this false.
  return err.empty();
}
void PointLight::OnEnable() { AddUnique(registry().pointLights, this); }
void PointLight::OnDisable() { Remove(registry().pointLights, this); }

}  // namespace engine
