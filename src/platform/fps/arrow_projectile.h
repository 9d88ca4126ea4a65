#pragma once
// An arrow in flight. It carries a Rigidbody (kinematic while stuck) and a trigger BoxCollider.
// Each physics step it checks the path it flew for a hit, so fast arrows never pass through
// thin targets; on a hit it delivers its damage (archery targets take it through
// DamageTaker), sticks into what it hit and follows it. When that object breaks, the game
// drops the arrow: non-kinematic body, solid collider, tag "Usable", `falling` set.
#include "platform/core/component.h"

namespace engine {

class ArrowProjectile : public Component {
  KM_COMPONENT(ArrowProjectile, Component)
 public:
  float damage = 40;        // hit points on a hit
  float lifeTime = 20;      // seconds before a stuck or lost arrow is removed
  bool stuck = false;       // stuck in something
  bool falling = false;     // dropped from a broken target, falling freely
  Ref<GameObject> shooter;  // never hit; named as the attacker
  Ref<GameObject> stuckIn;  // what it is stuck in

  // Sends the arrow off at `velocity` (m/s), fired by `from`, dealing `hitDamage`.
  void Launch(const vec3& velocity, GameObject* from, float hitDamage);
  void Start() override;
  void FixedUpdate() override;

 private:
  vec3 last_{0};
  bool flying_ = false;
  double born_ = 0;
};

}  // namespace engine
