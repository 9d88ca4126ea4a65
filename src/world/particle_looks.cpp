#include "world/particle_looks.h"

#include "platform/render/particle_emitter.h"

namespace game {

void ParticleLook::Reflect(engine::TypeBuilder<ParticleLook>& t) { t.Field("look", &ParticleLook::look); }
KM_REFLECT(ParticleLook)

bool ParticleLook::Known(const std::string& n) {
  return n == "fireball" || n == "smoke" || n == "shockwave" || n == "debris";
}

bool ParticleLook::OnFieldsLoaded(std::string& err) {
  if (Known(look)) return true;
  err = "unknown look \"" + look + "\" (fireball, smoke, shockwave or debris)";
  return false;
}

void ParticleLook::Awake() {
  auto* e = gameObject()->GetComponent<engine::ParticleEmitter>();
  if (!e) return;
  engine::ParticleSim::Settings& s = e->settings();
  s = {};
  if (look == "fireball") {
    s.lifeMin = 0.35f, s.lifeMax = 0.8f;
    s.speedMin = 1.5f, s.speedMax = 5.f;
    s.spread = 180;
    s.boxExtent = engine::vec3(0.4f);
    s.gravity = -2.f;  // hot air rises
    s.drag = 2.5f;
    s.sizeStart = 0.9f, s.sizeEnd = 2.1f;
    // Blended, not added: added light washes out to white against a daylight sky.
    s.colorStart = {1.f, 0.62f, 0.16f, 0.95f}, s.colorEnd = {0.45f, 0.1f, 0.03f, 0.f};
    e->burstCount = 28;
  } else if (look == "smoke") {
    s.lifeMin = 1.8f, s.lifeMax = 3.2f;
    s.speedMin = 0.6f, s.speedMax = 2.2f;
    s.spread = 50;
    s.boxExtent = engine::vec3(0.6f, 0.3f, 0.6f);
    s.gravity = -0.6f;
    s.drag = 0.8f;
    // Starts thin so the fireball shows through, thickens as it climbs, then thins out.
    s.sizeStart = 0.5f, s.sizeEnd = 4.5f;
    s.colorStart = {0.2f, 0.18f, 0.16f, 0.35f}, s.colorEnd = {0.42f, 0.4f, 0.38f, 0.f};
    e->burstCount = 30;
  } else if (look == "shockwave") {
    // Nearly flat: a cone of 86 degrees about the vertical throws the dust out sideways.
    s.lifeMin = 0.45f, s.lifeMax = 0.6f;
    s.speedMin = 11.f, s.speedMax = 13.f;
    s.spread = 89;
    s.gravity = 30.f;
    s.drag = 3.5f;
    s.sizeStart = 0.3f, s.sizeEnd = 0.8f;
    s.colorStart = {0.55f, 0.48f, 0.38f, 0.28f}, s.colorEnd = {0.55f, 0.48f, 0.38f, 0.f};
    e->burstCount = 60;
  } else if (look == "debris") {
    // Every chip lives until it has come back down past the height it was thrown from (the
    // fastest straight up takes 2 x 11 / 14 s, drag only shortens it), fading as it falls, so
    // none is left hanging in the air when it goes.
    s.lifeMin = 1.7f, s.lifeMax = 2.2f;
    s.speedMin = 5.f, s.speedMax = 11.f;
    s.spread = 55;
    s.gravity = 14.f;
    s.drag = 0.2f;
    s.sizeStart = 0.16f, s.sizeEnd = 0.12f;
    s.colorStart = {0.16f, 0.13f, 0.1f, 1.f}, s.colorEnd = {0.1f, 0.08f, 0.06f, 0.f};
    e->burstCount = 36;
  }
}

}  // namespace game
