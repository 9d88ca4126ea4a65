/*
 * Keeps the registry's light list in step with which lights are enabled: enabling adds a light
 * once, disabling takes it out, and the sun is whichever light stands at the front, or null.
 */
#include "platform/render/light.h"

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

}  // namespace engine
