/*
 * Flies an arrow by physics while testing its path with ray casts. Launch sets the body moving and
 * records the starting point; each FixedUpdate then casts from the last recorded position, damages
 * the nearest valid hit and attaches the arrow to it. The flight ends there, but the lifetime
 * keeps running.
 */
#include "platform/fps/arrow_projectile.h"

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/fps/damage.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace engine {

void ArrowProjectile::Reflect(TypeBuilder<ArrowProjectile>& t) {
  t.Field("damage", &ArrowProjectile::damage)
      .Field("lifeTime", &ArrowProjectile::lifeTime)
      .Field("stuck", &ArrowProjectile::stuck)
      .Field("falling", &ArrowProjectile::falling)
      .Field("shooter", &ArrowProjectile::shooter)
      .Field("stuckIn", &ArrowProjectile::stuckIn);
}
KM_REFLECT(ArrowProjectile)

void ArrowProjectile::Start() {
  born_ = Time::time;
  last_ = transform().position();
}

void ArrowProjectile::Launch(const vec3& velocity, GameObject* from, float hitDamage) {
  shooter = from;
  damage = hitDamage;
  stuck = false;
  falling = false;
  flying_ = true;
  born_ = Time::time;
  // The first cast starts from here, so the path does not include wherever the arrow was before
  // launch.
  last_ = transform().position();
  if (Rigidbody* rb = GetComponent<Rigidbody>()) {
    rb->isKinematic = false;
    rb->SetVelocity(velocity);
  }
  if (glm::length(velocity) > 1e-4f) transform().SetRotation(LookRotation(velocity));
}

void ArrowProjectile::FixedUpdate() {
  if (Time::time - born_ > lifeTime) {
    Destroy(gameObject());
    return;
  }
  if (!flying_ || stuck) return;
  Rigidbody* rb = GetComponent<Rigidbody>();
  vec3 now = transform().position();
  vec3 step = now - last_;
  float len = glm::length(step);
  if (rb && glm::length(rb->velocity()) > 1.f) transform().SetRotation(LookRotation(rb->velocity()));
  // last_ stays put on a tiny step, so slow movement adds up until it is long enough to test; this
  // also keeps step / len from dividing by zero.
  if (len < 1e-5f) return;
  // The stretch flown since the last step, plus the arrow's own length ahead.
  static std::vector<RaycastHit> hits;
  Physics::RaycastAll(last_, step, hits, len + 0.4f, FpsLayers::kShotMask, QueryTriggerInteraction::Ignore);
  // The loop stops at the first hit it accepts, so the order decides which object is struck.
  Physics::SortByDistance(hits);
  GameObject* self = gameObject();
  for (const RaycastHit& h : hits) {
    GameObject* go = h.gameObject.get();
    if (!go || go->transform().IsChildOf(&self->transform())) continue;
    if (GameObject* s = shooter.get(); s && go->transform().IsChildOf(&s->transform())) continue;
    DamageInfo info;
    info.amount = damage;
    info.attacker = shooter;
    info.point = h.point;
    info.direction = step / len;
    bool took = DeliverDamage(go, info);
    // Foliage that takes no damage lets the arrow through to the next hit.
    if (go->layer == FpsLayers::kFoliage && !took) continue;
    // Stick: stop, sit at the hit point (tip in), and ride along with the target.
    stuck = true;
    flying_ = false;
    stuckIn = go;
    if (rb) {
      rb->SetVelocity(vec3(0));
      rb->isKinematic = true;
    }
    transform().SetPosition(h.point - info.direction * 0.25f);
    // The damage may have just destroyed the target; parenting to it then would take the arrow
    // along.
    if (!go->IsDestroying()) transform().SetParent(&go->transform(), true);
    return;
  }
  last_ = now;
}

}  // namespace engine
