/*
 * Simulates billboard particles on the CPU and drives them from a component. A preset name fills
 * the simulation's settings, Awake sizes and seeds the pool, and each Update ages and moves the
 * live particles before emitting new ones at the object's transform. Live particles fill the front
 * of a fixed-size array, and `live` marks where they end; emitting, stepping and resizing all keep
 * that packing. Enabling registers the emitter with the renderer's registry, and disabling removes
 * it and empties the pool.
 */
#include "platform/render/particle_emitter.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/render_internal.h"

namespace engine {

using namespace render_internal;

// Builds on fresh defaults, so nothing leaks in from an earlier preset, and writes to `s` and
// `defaultRate` only when the name is known. Presets meant for bursts report a rate of 0.
bool ParticlePreset(const std::string& name, ParticleSim::Settings& s, float* defaultRate) {
  ParticleSim::Settings p;
  float rate = 0;
  if (name == "muzzleFlash") {
    p.lifeMin = 0.05f, p.lifeMax = 0.08f, p.speedMin = 0.5f, p.speedMax = 1.5f;
    p.direction = {0, 0, 1}, p.spread = 15;
    p.sizeStart = 0.15f, p.sizeEnd = 0.35f;
    p.colorStart = {1, 0.9f, 0.5f, 1}, p.colorEnd = {1, 0.5f, 0.1f, 0};
    p.additive = true;
  } else if (name == "dust") {
    p.lifeMin = 0.6f, p.lifeMax = 1.2f, p.speedMin = 0.5f, p.speedMax = 1.5f;
    p.spread = 60, p.gravity = 0.5f, p.drag = 1.5f;
    p.sizeStart = 0.15f, p.sizeEnd = 0.6f;
    p.colorStart = {0.62f, 0.56f, 0.46f, 0.8f}, p.colorEnd = {0.62f, 0.56f, 0.46f, 0};
  } else if (name == "sparks") {
    // Bright, fast, short-lived streaks that fall as they fade: a bullet striking metal.
    p.lifeMin = 0.12f, p.lifeMax = 0.3f, p.speedMin = 3.f, p.speedMax = 7.f;
    p.spread = 55, p.gravity = 9.81f, p.drag = 0.5f;
    p.sizeStart = 0.05f, p.sizeEnd = 0.02f, p.stretch = 0.025f;
    p.colorStart = {1, 0.9f, 0.55f, 1}, p.colorEnd = {1, 0.45f, 0.1f, 0};
    p.additive = true;
  } else if (name == "blood") {
    p.lifeMin = 0.3f, p.lifeMax = 0.6f, p.speedMin = 1.5f, p.speedMax = 3.f;
    p.spread = 40, p.gravity = 9.81f;
    p.sizeStart = 0.07f, p.sizeEnd = 0.03f;
    p.colorStart = {0.55f, 0.02f, 0.02f, 1}, p.colorEnd = {0.35f, 0, 0, 0.8f};
  } else if (name == "explosion") {
    p.lifeMin = 0.6f, p.lifeMax = 1.2f, p.speedMin = 3.f, p.speedMax = 8.f;
    // A spread of 180 covers the whole sphere, and negative gravity makes the cloud rise.
    p.spread = 180, p.gravity = -0.5f, p.drag = 2.f;
    p.sizeStart = 0.6f, p.sizeEnd = 2.5f;
    p.colorStart = {1, 0.8f, 0.3f, 1}, p.colorEnd = {0.25f, 0.22f, 0.2f, 0};
  } else if (name == "rain") {
    p.lifeMin = 1.0f, p.lifeMax = 1.2f, p.speedMin = 14.f, p.speedMax = 16.f;
    // Particles start anywhere on a flat 30 x 30 sheet around the emitter. At 1500 a second living
    // 1.0 to 1.2 seconds, full density takes 1500 to 1800 live particles, and a smaller pool thins
    // the rain.
    p.direction = {0, -1, 0}, p.spread = 3, p.boxExtent = {15, 0, 15};
    p.sizeStart = p.sizeEnd = 0.012f, p.stretch = 0.035f;
    p.colorStart = p.colorEnd = {0.72f, 0.76f, 0.86f, 0.55f};
    rate = 1500;
  } else if (name == "snow") {
    p.lifeMin = 4.f, p.lifeMax = 6.f, p.speedMin = 0.8f, p.speedMax = 1.2f;
    p.direction = {0, -1, 0}, p.spread = 20, p.boxExtent = {15, 0, 15};
    p.sizeStart = p.sizeEnd = 0.07f;
    p.colorStart = p.colorEnd = {1, 1, 1, 0.9f};
    rate = 300;
  } else {
    return false;
  }
  s = p;
  if (defaultRate) *defaultRate = rate;
  return true;
}

void ParticleSim::Reserve(int capacity) {
  particles.resize(size_t(std::clamp(capacity, 1, 10000)));
  // When the pool shrinks, the particles past the new end are gone, and `live` must not point
  // beyond it.
  live = std::min(live, int(particles.size()));
}

float ParticleSim::Random01() {
  // Each emitter draws from its own generator so particles never disturb the game's seeded
  // random sequence (replays stay identical with or without a window).
  rng ^= rng << 13;
  rng ^= rng >> 7;
  rng ^= rng << 17;
  // Keeps the top 24 bits, which a float holds exactly, so the result reaches 0 but never 1. A
  // state of 0 would stay 0, so the seed must be nonzero.
  return float(rng >> 40) / float(1ull << 24);
}

// Returns how many were made, which is fewer than `n` when the pool fills up; live particles are
// not replaced. Positions and velocities are in world space, so particles already out do not
// follow the emitter.
int ParticleSim::Emit(int n, const vec3& origin, const quat& rotation) {
  const Settings& s = settings;
  int made = 0;
  // Normalizing a zero direction would give NaN, so it falls back to up.
  vec3 axis = glm::length(s.direction) > 0 ? glm::normalize(s.direction) : kUp;
  quat toAxis = FromToRotation(kForward, axis);
  float cosSpread = std::cos(std::clamp(s.spread, 0.f, 180.f) * kDeg2Rad);
  while (made < n && live < capacity()) {
    Particle& p = particles[size_t(live++)];
    // Drawing the cosine evenly, not the angle, spreads directions evenly over the cone's cap
    // instead of bunching them at the axis. A spread of 60 gives cosines from 0.5 to 1, and 180
    // gives -1 to 1.
    float ct = 1 - Random01() * (1 - cosSpread), st = std::sqrt(std::max(0.f, 1 - ct * ct));
    float phi = Random01() * 6.2831853f;
    vec3 local(st * std::cos(phi), st * std::sin(phi), ct);  // around +Z
    // The preset's direction is local to the emitter: the cone is first turned onto it, then by
    // the object's rotation, so a tilted rain emitter rains at a slant.
    vec3 dir = rotation * (toAxis * local);
    vec3 offset((Random01() * 2 - 1) * s.boxExtent.x, (Random01() * 2 - 1) * s.boxExtent.y,
                (Random01() * 2 - 1) * s.boxExtent.z);
    p.position = origin + rotation * offset;
    p.velocity = dir * (s.speedMin + (s.speedMax - s.speedMin) * Random01());
    p.age = 0;
    p.life = std::max(1e-3f, s.lifeMin + (s.lifeMax - s.lifeMin) * Random01());
    p.size = 1;
    ++made;
  }
  return made;
}

void ParticleSim::Step(float dt) {
  if (dt <= 0) return;
  const vec3 g(0, -settings.gravity, 0);
  // With drag 1.5 and a step of 0.1 s, 0.85 of the speed remains. Without the floor at 0, a long
  // step would reverse the velocity.
  const float keep = std::max(0.f, 1 - settings.drag * dt);
  for (int i = 0; i < live;) {
    Particle& p = particles[size_t(i)];
    p.age += dt;
    if (p.age >= p.life) {
      // Swap the last live particle into the hole; order does not matter for billboards.
      p = particles[size_t(--live)];
      // `i` stays put so that the particle just moved into this slot is also stepped this frame.
      continue;
    }
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += p.velocity * dt;
    ++i;
  }
}

void ParticleEmitter::Reflect(TypeBuilder<ParticleEmitter>& t) {
  t.Field("preset", &ParticleEmitter::preset)
      .Field("maxParticles", &ParticleEmitter::maxParticles)
      .Field("rate", &ParticleEmitter::rate)
      .Field("emitOnEnable", &ParticleEmitter::emitOnEnable)
      .Field("burstCount", &ParticleEmitter::burstCount)
      .Method("Emit", &ParticleEmitter::EmitCount)
      .Method("Clear", &ParticleEmitter::Clear);
}
KM_REFLECT(ParticleEmitter)

bool ParticleEmitter::OnFieldsLoaded(std::string& err) {
  // Only whether the name exists matters here, so that a wrong one fails the load; Awake applies
  // the settings.
  ParticleSim::Settings s;
  if (!ParticlePreset(preset, s)) {
    err = "preset: no particle preset \"" + preset + "\" (muzzleFlash, dust, blood, explosion, rain, snow)";
    return false;
  }
  return true;
}

bool ParticleEmitter::ApplyPreset(const std::string& name) {
  float r = 0;
  if (!ParticlePreset(name, sim_.settings, &r)) return false;
  preset = name;
  // A rate already above 0 wins over the preset's own.
  if (rate <= 0) rate = r;
  return true;
}

void ParticleEmitter::Awake() {
  if (!ApplyPreset(preset)) KM_WARN(name() << ": no particle preset \"" << preset << "\", keeping dust");
  sim_.Reserve(maxParticles);
  // The odd multiplier sends different ids to different values, so emitters sharing a preset do
  // not throw identical particles.
  sim_.rng ^= uint64_t(InstanceId() + 1) * 0x9e3779b97f4a7c15ull;
}

void ParticleEmitter::OnEnable() {
  AddUnique(registry().emitters, this);
  if (emitOnEnable) Emit(burstCount);
}

void ParticleEmitter::OnDisable() {
  Remove(registry().emitters, this);
  sim_.live = 0;
  // Drops the leftover fraction too, so the next enable starts its count afresh.
  rateCarry_ = 0;
}

void ParticleEmitter::FitCapacity() {
  // Code usually sets maxParticles right after AddComponent, when Awake has already sized the
  // buffer; follow the change (an allocation only when the capacity really changes).
  const int want = std::clamp(maxParticles, 1, 10000);
  if (sim_.capacity() != want) sim_.Reserve(want);
}

int ParticleEmitter::Emit(int n) {
  FitCapacity();
  if (n <= 0) return 0;
  return sim_.Emit(n, transform().position(), transform().rotation());
}

void ParticleEmitter::Update() {
  FitCapacity();
  float dt = float(Time::deltaTime);
  // Stepping first frees the slots of expired particles, and new ones keep age 0 until the next
  // frame.
  sim_.Step(dt);
  if (rate > 0 && dt > 0) {
    // Carries fractions between frames: at 10 a second and 0.016 s a frame, 0.16 builds up each
    // time, the seventh frame reaches 1.12, emits one and keeps 0.12. Particles that find the pool
    // full are not owed later.
    rateCarry_ += rate * dt;
    int n = int(rateCarry_);
    rateCarry_ -= float(n);
    if (n > 0) sim_.Emit(n, transform().position(), transform().rotation());
  }
}

}  // namespace engine
