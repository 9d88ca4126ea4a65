/*
 * Forwards velocities, forces and sleep requests for one body to the Bullet object that the shared
 * physics world keeps for it. Enabling lists the body with the world, and a later sync puts it
 * into Bullet; disabling or destruction takes it out. Calls that change motion go through Live,
 * which syncs first and gives null while the body is out, whereas const getters go through Peek,
 * which leaves the world as it is. Velocities set while the body is out wait in the pending
 * fields.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/world.h"

namespace engine {

using physics_internal::ToBt;
using physics_internal::ToGlm;
using physics_internal::World;

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
  // These plain fields are written without a call into physics; PushBodyFields finds changes by
  // comparing them with the values it last applied. The velocities go through their setters
  // instead.
  t.Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity)
      .Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity)
      .Method("Sleep", &Rigidbody::Sleep)
      .Method("WakeUp", &Rigidbody::WakeUp);
}
KM_REFLECT(Rigidbody)

Rigidbody::Rigidbody() : state_(std::make_unique<physics_internal::BodyState>()) { state_->owner = this; }

Rigidbody::~Rigidbody() {
  // Has to run before state_ is freed, since the world's body list points into it. The Exists test
  // keeps teardown from creating a new world through Get.
  if (World::Exists()) World::Get().RemoveBody(this, true);
}

void Rigidbody::OnEnable() { World::Get().AddBody(this); }

void Rigidbody::OnDisable() {
  if (World::Exists()) World::Get().RemoveBody(this);
}

namespace {
// The Bullet body, brought up to date, or null while the body is not in the world.
btRigidBody* Live(Rigidbody* rb) {
  physics_internal::BodyState* s = rb->physicsState();
  if (!s->added || !World::Exists()) return nullptr;
  // Comes before the inWorld test because AddBody only lists the body: this sync is what puts it
  // into Bullet, so a force added straight after enabling is not dropped.
  World::Get().Sync(false);
  return s->inWorld ? s->body.get() : nullptr;
}
// Without a sync, a body enabled a moment ago still reads as absent, and the getters return the
// pending values.
const btRigidBody* Peek(const Rigidbody* rb) {
  const physics_internal::BodyState* s = rb->physicsState();
  return s->added && s->inWorld ? s->body.get() : nullptr;
}
}  // namespace

vec3 Rigidbody::velocity() const {
  const btRigidBody* b = Peek(this);
  return b ? ToGlm(b->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::SetVelocity(vec3 v) {
  btRigidBody* b = Live(this);
  if (!b) {
    // PushBodyFields hands this over when the body enters the world, or discards it if the body is
    // kinematic by then.
    pendingVelocity_ = v;
    return;
  }
  if (b->isKinematicObject()) return;  // a kinematic body moves only by its transform
  b->setLinearVelocity(ToBt(v));
  // Bullet does not integrate a sleeping body, so the new velocity would move nothing until
  // something else woke it.
  b->activate(true);
}

vec3 Rigidbody::angularVelocity() const {
  const btRigidBody* b = Peek(this);
  return b ? ToGlm(b->getAngularVelocity()) : pendingAngular_;
}

void Rigidbody::SetAngularVelocity(vec3 w) {
  btRigidBody* b = Live(this);
  if (!b) {
    pendingAngular_ = w;
    return;
  }
  if (b->isKinematicObject()) return;
  b->setAngularVelocity(ToBt(w));
  b->activate(true);
}

vec3 Rigidbody::position() const { return gameObject()->transform().position(); }

void Rigidbody::AddForce(const vec3& force, ForceMode mode) {
  btRigidBody* b = Live(this);
  if (!b || b->isKinematicObject()) return;
  // The same floor PushBodyFields applies, so Bullet's division by mass cancels this factor: at
  // mass 2, an acceleration of 3 becomes a force of 6, and 6 / 2 is 3 again.
  float m = std::max(mass, 1e-4f);
  switch (mode) {
    case ForceMode::Force:
      b->applyCentralForce(ToBt(force));
      break;
    case ForceMode::Acceleration:
      b->applyCentralForce(ToBt(force * m));
      break;
    case ForceMode::Impulse:
      b->applyCentralImpulse(ToBt(force));
      break;
    case ForceMode::VelocityChange:
      b->setLinearVelocity(b->getLinearVelocity() + ToBt(force));
      break;
  }
  b->activate(true);
}

void Rigidbody::AddForceAtPosition(const vec3& force, const vec3& worldPoint, ForceMode mode) {
  btRigidBody* b = Live(this);
  if (!b || b->isKinematicObject()) return;
  // Lever arm from the centre of mass, in world axes. A force of (0, 0, 10) at arm (1, 0, 0) also
  // adds a torque of (0, -10, 0).
  btVector3 rel = ToBt(worldPoint) - b->getCenterOfMassPosition();
  float m = std::max(mass, 1e-4f);
  switch (mode) {
    case ForceMode::Force:
      b->applyForce(ToBt(force), rel);
      break;
    case ForceMode::Acceleration:
      b->applyForce(ToBt(force * m), rel);
      break;
    case ForceMode::Impulse:
      b->applyImpulse(ToBt(force), rel);
      break;
    case ForceMode::VelocityChange:
      // Goes in as an impulse, unlike in AddForce, because the off-centre push must change the
      // spin too.
      b->applyImpulse(ToBt(force * m), rel);
      break;
  }
  b->activate(true);
}

void Rigidbody::AddTorque(const vec3& torque, ForceMode mode) {
  btRigidBody* b = Live(this);
  if (!b || b->isKinematicObject()) return;
  switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration:
      b->applyTorque(ToBt(torque));
      break;
    case ForceMode::Impulse:
    case ForceMode::VelocityChange:
      b->applyTorqueImpulse(ToBt(torque));
      break;
  }
  b->activate(true);
}

void Rigidbody::AddExplosionForce(float strength, const vec3& center, float radius, float upwardsModifier,
                                  ForceMode mode) {
  btRigidBody* b = Live(this);
  if (!b || b->isKinematicObject()) return;
  vec3 bodyPos = ToGlm(b->getCenterOfMassPosition());
  // Distance to the nearest point of the body's colliders, so a big crate next to the blast
  // gets the full push even though its centre is farther away.
  float dist = glm::length(bodyPos - center);
  std::vector<Collider*> cs;
  for (physics_internal::ColliderState* s : state_->children) cs.push_back(s->owner);
  for (Collider* c : cs) dist = std::min(dist, glm::length(c->ClosestPoint(center) - center));
  if (radius > 0 && dist > radius) return;
  // With radius 10 and the nearest point 4 away, the falloff is 1 - 0.4 = 0.6, so a strength of
  // 500 pushes with 300.
  float falloff = radius > 0 ? 1.f - dist / radius : 1.f;
  vec3 from = center - vec3(0, upwardsModifier, 0);
  vec3 dir = bodyPos - from;
  float len = glm::length(dir);
  // Normalised, so upwardsModifier turns the push without changing its size. When the two points
  // coincide there is no direction to divide out, and the push goes straight up.
  dir = len > 1e-6f ? dir / len : vec3(0, 1, 0);
  AddForce(dir * (strength * falloff), mode);
}

void Rigidbody::Sleep() {
  btRigidBody* b = Live(this);
  if (!b || b->isKinematicObject()) return;
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  // Overrides even DISABLE_DEACTIVATION, the state kinematic bodies are kept in, which is why they
  // return early above.
  b->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = Live(this)) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
  // A transform moved since the last sync does not count yet, although that sync will wake the
  // body.
  const btRigidBody* b = Peek(this);
  return b && !b->isKinematicObject() && b->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
