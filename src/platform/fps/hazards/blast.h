#pragma once
// A blast: every damage taker within `radius` that the blast can see takes `damage` falling off
// linearly to 0 at the edge (amounts below 1 are dropped), and every rigid body it can see is
// thrown away from the centre. Walls, ground and cover between the centre and a thing shield it.
// Used by the explosive props and the mine charges; each owner keeps its own Blast so that a
// chain of explosions never shares buffers.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/fps/damage.h"
#include "platform/physics/physics.h"

namespace engine {

class Rigidbody;

struct BlastSettings {
  float radius = 7;                        // metres
  float damage = 200;                      // hit points at the centre
  float force = 15;                        // push per kilogram of the body (an impulse)
  float upwardsModifier = 3;               // metres under the centre the push comes from (lifts bodies)
  LayerMask mask = FpsLayers::kBlastMask;  // what the blast reaches
  // What shields from it.
  LayerMask blockers = LayerMask((1u << FpsLayers::kDefault) | (1u << FpsLayers::kGround) |
                                 (1u << FpsLayers::kCover) | (1u << FpsLayers::kStructure));
};

class Blast {
 public:
  // Damage of a blast `distance` metres from the centre (before the 1-point cut).
  static float Falloff(const BlastSettings& s, float distance);
  // Goes off at `center`. `source` (the exploding object and its children) is neither hit nor
  // shields; `attacker` is credited with the damage. Returns how many things took damage.
  int Detonate(const vec3& center, const BlastSettings& s, GameObject* source, GameObject* attacker);
  // Flash, smoke and the sound `clip` at `volume` at `center`, on an object that removes itself.
  static void Effects(const vec3& center, const std::string& clip, float volume);

 private:
  bool Shielded(const vec3& center, const vec3& point, const Transform* source, const Transform* target);
  struct Victim {
    Ref<GameObject> taker;
    float amount;
    vec3 point;
  };
  std::vector<Collider*> overlaps_;
  std::vector<RaycastHit> rays_;
  std::vector<Victim> victims_;
  std::vector<Ref<Rigidbody>> push_;
  LayerMask blockers_;
};

// The object that takes a blow landing on `hit`: it or its nearest parent with a damage
// receiver or a DamageTaker. Null for plain scenery.
GameObject* DamageTakerOf(GameObject* hit);

}  // namespace engine
