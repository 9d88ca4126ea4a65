#pragma once
// A thrown grenade: a small rigid body that bounces and rolls, then goes off when its fuse
// runs out. The blast reaches every collider within the radius on FpsLayers::kBlastMask that
// has a clear line to the centre (cover shields): damage falls off linearly from full at the
// centre to none at the radius, measured to the nearest point of the collider; each object
// takes one blow however many colliders it has; rigid bodies are pushed away.
#include "platform/core/component.h"
#include "platform/physics/layers.h"

namespace engine {

struct GrenadeSettings {
  float fuse = 2.5f;   // seconds
  float damage = 160;  // hit points at the centre
  float radius = 7;    // metres
  float force = 12;    // impulse per kilogram at the centre
};

class Grenade : public Component {
  KM_COMPONENT(Grenade, Component)
 public:
  float fuse = 2.5f;
  float damage = 160;
  float radius = 7;
  float force = 12;
  Ref<GameObject> thrower;  // the attacker named in the blows
  bool exploded = false;

  void Start() override;
  void Update() override;
  // Goes off now (once). Returns how many objects took damage.
  int Explode();

 private:
  double fuseEnd_ = 0;
};

// Makes a live grenade at `position` flying at `velocity` (m/s).
GameObject* SpawnGrenade(const vec3& position, const vec3& velocity, GameObject* thrower,
                         const GrenadeSettings& settings);

// The blast on its own (grenades, and anything else of the framework that goes off): damage
// with falloff and pushes, as above. `ignore` is never damaged or pushed. Returns how many
// objects took damage.
int Blast(const vec3& center, float radius, float damage, float force, GameObject* attacker,
          const GameObject* ignore = nullptr, LayerMask mask = LayerMask(~0u));

}  // namespace engine
