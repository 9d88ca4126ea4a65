#pragma once
// Burst particle emitters: Emit(n) spawns billboards that fly with a velocity, fall with
// gravity and change size and colour over their life. Simulated on the CPU in a fixed-capacity
// buffer (no allocation after start), drawn in one draw call. Presets: "muzzleFlash", "dust", "sparks",
// "blood", "explosion", "rain", "snow"; rain and snow also emit continuously (`rate`).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

// The simulation on its own, shared by emitters and the sky's rain and snow.
struct ParticleSim {
  struct Particle {
    vec3 position, velocity;
    float age, life, size;
  };
  struct Settings {
    float lifeMin = 0.5f, lifeMax = 1.f;     // seconds
    float speedMin = 1.f, speedMax = 2.f;    // metres a second
    vec3 direction{0, 1, 0};                 // local emission axis
    float spread = 30.f;                     // cone half-angle in degrees (180: every way)
    vec3 boxExtent{0};                       // spawn anywhere in this box (half size)
    float gravity = 0;                       // metres a second squared, down
    float drag = 0;                          // fraction of speed lost a second
    float sizeStart = 0.2f, sizeEnd = 0.2f;  // metres
    Color colorStart{1, 1, 1, 1}, colorEnd{1, 1, 1, 0};
    bool additive = false;
    float stretch = 0;  // rain streaks: stretch along velocity by this many seconds of travel
  };
  Settings settings;
  std::vector<Particle> particles;  // live ones first; capacity fixed by Reserve
  int live = 0;
  uint64_t rng = 0x9e3779b97f4a7c15ull;

  void Reserve(int capacity);
  int capacity() const { return int(particles.size()); }
  // Spawns up to n at `origin`, axis turned by `rotation`; returns how many fitted.
  int Emit(int n, const vec3& origin, const quat& rotation);
  void Step(float dt);
  float Random01();
};

class ParticleEmitter : public Component {
  KM_COMPONENT(ParticleEmitter, Component)
 public:
  std::string preset = "dust";  // applied when the component wakes, or by ApplyPreset
  int maxParticles = 256;       // capacity, 1..10000 (live particles beyond a smaller one are dropped)
  float rate = 0;               // particles a second emitted continuously (0: bursts only)
  bool emitOnEnable = false;    // one burst of `burstCount` when enabled
  int burstCount = 20;

  // Spawns n particles now (as many as fit); returns how many were spawned.
  int Emit(int n);
  int EmitCount(int n) { return Emit(n); }  // bindable alias for scene bindings
  // Live particles.
  int particleCount() const { return sim_.live; }
  void Clear() { sim_.live = 0; }
  // False for an unknown preset name (settings unchanged).
  bool ApplyPreset(const std::string& name);
  ParticleSim::Settings& settings() { return sim_.settings; }
  const ParticleSim& sim() const { return sim_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  bool OnFieldsLoaded(std::string& err) override;

 private:
  void FitCapacity();
  ParticleSim sim_;
  float rateCarry_ = 0;
};

// Preset settings by name; false when there is no such preset.
bool ParticlePreset(const std::string& name, ParticleSim::Settings& out, float* defaultRate = nullptr);

}  // namespace engine
