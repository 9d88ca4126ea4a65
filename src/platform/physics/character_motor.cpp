#include "platform/physics/character_motor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/physics/world.h"

namespace engine {

using physics_internal::ColliderState;
using physics_internal::ToBt;
using physics_internal::ToGlm;
using physics_internal::World;

namespace {
template <class V>
constexpr void (CharacterMotor::*ReadOnly())(V) {
  return nullptr;
}
}  // namespace

void CharacterMotor::Reflect(TypeBuilder<CharacterMotor>& t) {
  t.Field("height", &CharacterMotor::height)
      .Field("radius", &CharacterMotor::radius)
      .Field("center", &CharacterMotor::center)
      .Field("stepOffset", &CharacterMotor::stepOffset)
      .Field("slopeLimit", &CharacterMotor::slopeLimit)
      .Field("skinWidth", &CharacterMotor::skinWidth)
      .Field("minMoveDistance", &CharacterMotor::minMoveDistance)
      .Property("isGrounded", &CharacterMotor::isGrounded, ReadOnly<bool>())
      .Property("fallDistance", &CharacterMotor::fallDistance, ReadOnly<float>())
      .Property("velocity", &CharacterMotor::velocity, ReadOnly<vec3>())
      .Method("SetHeight", &CharacterMotor::SetHeight);
}
KM_REFLECT(CharacterMotor)

namespace {

// Whether the motor should stand on, or be stopped by, another collider.
bool Blocks(const Collider* self, const Collider* other) {
  if (!other || other == self || other->isTrigger) return false;
  if (!Layers::Collide(self->gameObject()->layer, other->gameObject()->layer)) return false;
  return !Physics::GetIgnoreCollision(*self, *other);
}

bool AcceptObject(const Collider* self, const btCollisionObject* o, const btCollisionObject* selfObj) {
  if (o == selfObj) return false;
  if (o->getUserIndex() == physics_internal::kColliderObject) {
    auto* s = static_cast<ColliderState*>(o->getUserPointer());
    return s && Blocks(self, s->owner);
  }
  return o->getUserIndex() == physics_internal::kBodyObject;
}

// The nearest surface the capsule meets along a sweep, ignoring surfaces it moves away from
// (the capsule may rest against them within the skin).
struct MotorSweep : btCollisionWorld::ConvexResultCallback {
  const Collider* self;
  const btCollisionObject* selfObj;
  btVector3 dir;
  btVector3 normal{0, 0, 0};
  btVector3 point{0, 0, 0};
  Collider* hit = nullptr;
  MotorSweep(const Collider* s, const btCollisionObject* so, const btVector3& d)
      : self(s), selfObj(so), dir(d) {
    m_collisionFilterGroup = int(btBroadphaseProxy::AllFilter);
    m_collisionFilterMask = int(btBroadphaseProxy::AllFilter);
  }
  bool needsCollision(btBroadphaseProxy* p) const override {
    return AcceptObject(self, static_cast<const btCollisionObject*>(p->m_clientObject), selfObj);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = World::ColliderOf(r.m_hitCollisionObject, child);
    if (!Blocks(self, c)) return m_closestHitFraction;
    btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(dir) > -1e-3f) return m_closestHitFraction;
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      normal = n;
      point = r.m_hitPointLocal;
      hit = c;
    }
    return r.m_hitFraction;
  }
};

// Penetrations of the capsule placed at a pose: the deepest push-out found.
struct Overlaps : btCollisionWorld::ContactResultCallback {
  const Collider* self;
  const btCollisionObject* probe;
  const btCollisionObject* selfObj;
  float deepest = 0;
  btVector3 push{0, 0, 0};
  int count = 0;
  float tolerance;
  Overlaps(const Collider* s, const btCollisionObject* p, const btCollisionObject* so, float tol)
      : self(s), probe(p), selfObj(so), tolerance(tol) {
    m_collisionFilterGroup = int(btBroadphaseProxy::AllFilter);
    m_collisionFilterMask = int(btBroadphaseProxy::AllFilter);
  }
  bool needsCollision(btBroadphaseProxy* p) const override {
    return AcceptObject(self, static_cast<const btCollisionObject*>(p->m_clientObject), selfObj);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    float d = cp.getDistance();
    if (d >= -tolerance) return 0;
    bool probeIsA = w0->getCollisionObject() == probe;
    const btCollisionObject* other = probeIsA ? w1->getCollisionObject() : w0->getCollisionObject();
    if (!Blocks(self, World::ColliderOf(other, probeIsA ? i1 : i0))) return 0;
    ++count;
    // The normal on B points from B toward A; push the probe out along it.
    btVector3 n = probeIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    if (-d > deepest) {
      deepest = -d;
      push = n * (-d);
    }
    return 0;
  }
};

// The nearest solid surface straight below a point, seen by a thin ray that skips the motor.
struct GroundRay : btCollisionWorld::ClosestRayResultCallback {
  const Collider* self;
  const btCollisionObject* selfObj;
  Collider* hit = nullptr;
  GroundRay(const Collider* s, const btCollisionObject* so, const btVector3& a, const btVector3& b)
      : ClosestRayResultCallback(a, b), self(s), selfObj(so) {
    m_collisionFilterGroup = int(btBroadphaseProxy::AllFilter);
    m_collisionFilterMask = int(btBroadphaseProxy::AllFilter);
  }
  bool needsCollision(btBroadphaseProxy* p) const override {
    return AcceptObject(self, static_cast<const btCollisionObject*>(p->m_clientObject), selfObj);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = World::ColliderOf(r.m_collisionObject, child);
    if (!Blocks(self, c)) return m_closestHitFraction;
    hit = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }
};

}  // namespace

CharacterMotor::CharacterMotor() { physicsState()->isMotor = true; }

btCollisionShape* CharacterMotor::CreateShape(const vec3& scale) const {
  vec3 s = glm::abs(scale);
  float r = std::max(radius * std::max(s.x, s.z), 1e-3f);
  float h = std::max(height * s.y, 2 * r);
  return new btCapsuleShape(r, h - 2 * r);
}

void CharacterMotor::AppendLocalTriangles(std::vector<vec3>& v, std::vector<uint32_t>& idx) const {
  MeshData m = primitives::Capsule(radius, std::max(height, 2 * radius), 12);
  uint32_t base = uint32_t(v.size());
  for (const vec3& p : m.positions) v.push_back(p + center);
  for (uint32_t i : m.indices) idx.push_back(base + i);
}

uint64_t CharacterMotor::ShapeKey() const {
  uint64_t k = 1469598103934665603ull;
  for (float f : {radius, height}) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    k = (k ^ bits) * 1099511628211ull;
  }
  return k;
}

vec3 CharacterMotor::feetPosition() const {
  const Transform& t = gameObject()->transform();
  return t.TransformPoint(center - vec3(0, height * 0.5f, 0));
}

vec3 CharacterMotor::headPosition() const {
  const Transform& t = gameObject()->transform();
  return t.TransformPoint(center + vec3(0, height * 0.5f, 0));
}

// Sweeps the capsule from `pos` (the object's position) by `motion`, sliding along what it
// meets, up to four times. Vertical moves stop on walkable ground and on ceilings and slide
// down steeper surfaces; horizontal moves climb walkable slopes and slide along walls.
vec3 CharacterMotor::SlideMove(vec3 pos, vec3 motion, bool vertical, uint32_t& flags, bool& hitWalkable) {
  ColliderState* s = physicsState();
  auto* shape = static_cast<btConvexShape*>(s->shape.get());
  const Transform& t = gameObject()->transform();
  quat rot = t.rotation();
  vec3 offset = rot * (center * t.lossyScale());
  btQuaternion brot = ToBt(rot);
  World& w = World::Get();
  float cosLimit = std::cos(std::clamp(slopeLimit, 0.f, 90.f) * kDeg2Rad);
  vec3 remaining = motion;
  vec3 firstDir = glm::length(motion) > 0 ? glm::normalize(motion) : vec3(0);
  for (int iter = 0; iter < 4; ++iter) {
    float len = glm::length(remaining);
    if (len < 1e-6f) break;
    vec3 dir = remaining / len;
    btTransform from(brot, ToBt(pos + offset)), to(brot, ToBt(pos + offset + remaining));
    MotorSweep cb(this, s->object.get(), ToBt(dir));
    w.bt()->convexSweepTest(shape, from, to, cb);
    if (!cb.hit) {
      pos += remaining;
      break;
    }
    float dist = std::max(0.f, cb.m_closestHitFraction * len - skinWidth);
    pos += dir * dist;
    vec3 n = glm::normalize(ToGlm(cb.normal));
    bool walkable = n.y >= cosLimit - 1e-4f;
    if (!walkable && vertical && n.y > 0.05f) {
      // Resting on the edge of a step or a box: the contact normal leans over the edge, but the
      // surface beyond the contact (away from the capsule's axis, which hangs outside the top)
      // may be flat. Look straight down just past the edge.
      vec3 p = ToGlm(cb.point);
      vec3 axis = pos + offset;
      vec3 out(p.x - axis.x, 0, p.z - axis.z);
      if (glm::length(out) > 1e-5f) p += glm::normalize(out) * 0.01f;
      GroundRay ray(this, s->object.get(), ToBt(p + vec3(0, 0.05f, 0)), ToBt(p - vec3(0, 0.05f, 0)));
      w.bt()->rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
      if (ray.hit && ray.m_hitNormalWorld.normalized().y() >= cosLimit - 1e-4f) {
        n = glm::normalize(ToGlm(ray.m_hitNormalWorld));
        walkable = true;
      }
    }
    if (walkable) {
      flags |= kCollisionBelow;
      hitWalkable = true;
      groundNormal_ = n;
    } else if (n.y < -0.3f) {
      flags |= kCollisionAbove;
    } else {
      flags |= kCollisionSides;
    }
    remaining = dir * (len - dist);
    if (vertical) {
      if (walkable || n.y < -0.3f) break;       // landed, or bumped the head
      remaining -= n * glm::dot(remaining, n);  // too steep to stand on: slide down it
    } else if (walkable) {
      remaining -= n * glm::dot(remaining, n);
    } else {
      // A wall or a steep slope: slide along it horizontally, never up it.
      vec3 nh(n.x, 0, n.z);
      nh = glm::length(nh) > 1e-4f ? glm::normalize(nh) : n;
      remaining -= nh * glm::dot(remaining, nh);
      if (remaining.y > 0) remaining.y = 0;
    }
    if (glm::dot(remaining, firstDir) <= 1e-6f) break;  // would turn back: stop in the corner
  }
  return pos;
}

vec3 CharacterMotor::Depenetrate(vec3 pos) {
  ColliderState* s = physicsState();
  const Transform& t = gameObject()->transform();
  quat rot = t.rotation();
  vec3 offset = rot * (center * t.lossyScale());
  btCollisionObject probe;
  probe.setCollisionShape(s->shape.get());
  for (int iter = 0; iter < 4; ++iter) {
    probe.setWorldTransform(btTransform(ToBt(rot), ToBt(pos + offset)));
    Overlaps cb(this, &probe, s->object.get(), 1e-3f);
    World::Get().bt()->contactTest(&probe, cb);
    if (cb.count == 0) break;
    pos += ToGlm(cb.push) * 1.01f;
  }
  return pos;
}

void CharacterMotor::UpdateFall(bool grounded, float y) {
  if (grounded) {
    if (airborne_) lastFall_ = std::max(0.f, apexY_ - y);
    airborne_ = false;
    fallDistance_ = 0;
    return;
  }
  if (!airborne_) {
    airborne_ = true;
    apexY_ = y;
  }
  apexY_ = std::max(apexY_, y);
  fallDistance_ = std::max(0.f, apexY_ - y);
}

uint32_t CharacterMotor::Move(const vec3& motion) {
  Transform& t = gameObject()->transform();
  ColliderState* s = physicsState();
  if (!isActiveAndEnabled() || !s->listed) {
    // Not in the world (disabled): nothing to collide with, move as told.
    t.SetPosition(t.position() + motion);
    flags_ = kCollisionNone;
    grounded_ = false;
    return flags_;
  }
  World& w = World::Get();
  w.Sync(false);
  if (!s->shape || s->shapeKey != ShapeKey() || s->object.get() == nullptr) w.Sync(true);
  if (glm::length(motion) < minMoveDistance) return flags_;

  vec3 start = t.position();
  vec3 base = Depenetrate(start);
  vec3 horizontal(motion.x, 0, motion.z);
  float up = std::max(motion.y, 0.f), down = std::max(-motion.y, 0.f);
  bool wasGrounded = grounded_;

  auto attempt = [&](bool allowStep, uint32_t& flags, bool& ground) {
    vec3 pos = base;
    flags = 0;
    ground = false;
    groundNormal_ = kUp;
    bool dummy = false;
    // 1. up: the jump part of the motion, plus room to climb a step
    float step = allowStep ? stepOffset : 0.f;
    float climbed = 0;
    if (up + step > 0) {
      uint32_t upFlags = 0;
      vec3 raised = SlideMove(pos, vec3(0, up + step, 0), true, upFlags, dummy);
      if (up > 0) flags |= upFlags & kCollisionAbove;
      climbed = std::max(0.f, raised.y - pos.y - up);
      pos = raised;
    }
    // 2. across, sliding along walls
    if (glm::length(horizontal) > 0) pos = SlideMove(pos, horizontal, false, flags, dummy);
    flags &= ~uint32_t(kCollisionBelow);  // only the way down decides what we stand on
    // 3. down: the fall part of the motion and the climb taken back
    float drop = down + std::min(climbed, step);
    if (drop > 0) pos = SlideMove(pos, vec3(0, -drop, 0), true, flags, ground);
    // 4. stick to the ground going down stairs and slopes, when there is ground close below
    if (!ground && wasGrounded && motion.y <= 0 && stepOffset > 0) {
      uint32_t snapFlags = 0;
      bool snapGround = false;
      vec3 snapped = SlideMove(pos, vec3(0, -stepOffset, 0), true, snapFlags, snapGround);
      if (snapGround) {
        pos = snapped;
        ground = true;
        flags |= kCollisionBelow;
      }
    }
    return pos;
  };

  uint32_t flags = 0;
  bool ground = false;
  bool canStep = wasGrounded && motion.y <= 0 && glm::length(horizontal) > 1e-6f && stepOffset > 0;
  vec3 pos = attempt(canStep, flags, ground);
  if (canStep && !ground) {
    // Climbing ended on nothing walkable (a steep slope or a wall's top edge): walking there
    // without a step is the honest move.
    pos = attempt(false, flags, ground);
  }
  if (ground) flags |= kCollisionBelow;

  t.SetPosition(pos);
  w.PlaceOwnObject(s);
  flags_ = flags;
  grounded_ = (flags & kCollisionBelow) != 0;
  float dt = float(Time::deltaTime);
  velocity_ = dt > 0 ? (pos - start) / dt : vec3(0);
  UpdateFall(grounded_, pos.y);
  return flags_;
}

bool CharacterMotor::SimpleMove(const vec3& speed) {
  float dt = float(Time::deltaTime);
  if (grounded_) simpleFallSpeed_ = 0;
  simpleFallSpeed_ += Physics::gravity().y * dt;
  Move(vec3(speed.x, 0, speed.z) * dt + vec3(0, simpleFallSpeed_ * dt, 0));
  if (grounded_) simpleFallSpeed_ = 0;
  return grounded_;
}

bool CharacterMotor::CanStandAt(float newHeight) const {
  if (!gameObject()) return false;
  const Transform& t = gameObject()->transform();
  vec3 sc = glm::abs(t.lossyScale());
  float r = std::max(radius * std::max(sc.x, sc.z), 1e-3f);
  float h = std::max(newHeight * sc.y, 2 * r);
  vec3 feet = feetPosition();
  // Slightly slimmer and lifted by the skin, so the ground and walls the capsule already
  // touches do not count as blocking.
  float rr = std::max(r - skinWidth, 1e-3f);
  btCapsuleShape shape(rr, std::max(h - 2 * r, 0.f));
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  vec3 c = feet + t.rotation() * vec3(0, h * 0.5f + skinWidth, 0);
  probe.setWorldTransform(btTransform(ToBt(t.rotation()), ToBt(c)));
  World& w = World::Get();
  w.Sync(false);
  const ColliderState* s = physicsState();
  Overlaps cb(this, &probe, s->object.get(), 0.f);
  w.bt()->contactTest(&probe, cb);
  return cb.count == 0;
}

bool CharacterMotor::SetHeight(float newHeight) {
  newHeight = std::max(newHeight, 2 * radius);
  if (newHeight > height + 1e-5f && isActiveAndEnabled() && !CanStandAt(newHeight)) return false;
  float feetY = center.y - height * 0.5f;
  height = newHeight;
  center.y = feetY + newHeight * 0.5f;
  if (physicsState()->listed) World::Get().Sync(true);
  return true;
}

}  // namespace engine
