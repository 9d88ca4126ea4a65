#include "platform/physics/world.h"

#include <algorithm>

#include "platform/core/debug_draw.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/character_motor.h"
#include "platform/physics/rigidbody.h"

namespace engine::physics_internal {

namespace {

World* g_world = nullptr;

// Contacts between two objects are worked out only when their layers collide and nobody asked
// to ignore the pair. Both are read live, so a layer change or an IgnoreCollision call takes
// effect at the next step even for pairs the broadphase already holds.
class Dispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    if (!btCollisionDispatcher::needsCollision(a, b)) return false;
    if (!g_world) return true;
    return g_world->LayersCollide(a, b) && !g_world->Ignored(a, b);
  }
  bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override {
    return btCollisionDispatcher::needsResponse(a, b);
  }
};

// Trigger volumes find their contacts with their own contact tests after the step, so they
// need no broadphase pairs; neither do two objects that never move on their own.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!a || !b) return false;
    if ((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE)
      return false;
    if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
    return true;
  }
};

uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (uint64_t(a) << 32) | b;
}

int LayerOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kColliderObject) {
    auto* s = static_cast<ColliderState*>(o->getUserPointer());
    return s && s->owner && s->owner->gameObject() ? s->owner->gameObject()->layer : 0;
  }
  if (o->getUserIndex() == kBodyObject) {
    auto* b = static_cast<BodyState*>(o->getUserPointer());
    return b && b->owner && b->owner->gameObject() ? b->owner->gameObject()->layer : 0;
  }
  return 0;
}

// World pose of a collider's shape: the object's pose plus the scaled shape offset.
btTransform ShapePose(const Collider* c, const vec3& offset) {
  const Transform& t = c->gameObject()->transform();
  quat r = t.rotation();
  vec3 p = t.position() + r * (offset * t.lossyScale());
  return btTransform(ToBt(r), ToBt(p));
}

bool Alive(Collider* c) {
  return c && !c->IsDestroying() && c->gameObject() && !c->gameObject()->IsDestroying() &&
         c->isActiveAndEnabled();
}

}  // namespace

World& World::Get() {
  if (!g_world) g_world = new World();
  return *g_world;
}

bool World::Exists() { return g_world != nullptr; }

void World::Shutdown() {
  if (!g_world) return;
  World* w = g_world;
  // Colliders and bodies outlive the world at shutdown: leave them detached, ready to join a
  // new world if they are enabled again.
  for (ColliderState* s : w->colliders_) {
    if (s->object && s->inWorld) w->world_->removeCollisionObject(s->object.get());
    s->inWorld = false;
    s->body = s->carrier = nullptr;
    s->childIndex = -1;
    s->needsResolve = true;
    s->listed = false;
  }
  for (BodyState* b : w->bodies_) {
    if (b->body && b->inWorld) w->world_->removeRigidBody(b->body.get());
    b->inWorld = false;
    b->added = false;
    b->children.clear();
    b->compoundDirty = true;
  }
  for (int id : w->hooks_)
    if (id) Engine::Get().RemoveHook(id);
  g_world = nullptr;
  delete w;
}

World::World() {
  // Bullet's default pools hold 4096 contact manifolds up front (3.6 MB). Our scenes keep far
  // fewer touching pairs; a busier moment takes manifolds from the heap once the pool is used up.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher_ = std::make_unique<Dispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     config_.get());
  world_->setGravity(btVector3(0, -9.81f, 0));
  filter_ = std::make_unique<PairFilter>();
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  prevPairs_.reserve(64);
  curPairs_.reserve(64);
  entries_.reserve(16);
  delivering_.reserve(16);

  Engine& e = Engine::Get();
  hooks_[0] = e.AddHook(
      Phase::Physics, [] { World::Get().Step(float(Time::fixedDeltaTime)); }, 0);
  // Collider outlines go in before the renderer draws the frame (its hook runs at order 0).
  hooks_[1] = e.AddHook(
      Phase::Render, [] { World::Get().DrawDebug(); }, -10);
}

World::~World() {
  // Bodies and colliders own their Bullet objects; by now none is in the world.
  world_.reset();
}

// ----- membership ---------------------------------------------------------------------------

void World::AddCollider(Collider* c) {
  ColliderState* s = c->physicsState();
  if (s->listed) return;
  s->listed = true;
  s->listIndex = int(colliders_.size());
  colliders_.push_back(s);
  s->needsResolve = true;
  structureDirty_ = true;
}

void World::RemoveCollider(Collider* c) {
  ColliderState* s = c->physicsState();
  if (!s->listed) return;
  Detach(s);
  int i = s->listIndex;
  colliders_[i] = colliders_.back();
  colliders_[i]->listIndex = i;
  colliders_.pop_back();
  s->listed = false;
  s->listIndex = -1;
  // Leaving: a later re-enable inside the volume is a new entry.
  uint32_t slot = c->InstanceId();
  std::erase_if(prevPairs_, [slot](const Pair& p) { return p.slotA == slot || p.slotB == slot; });
}

void World::ForgetCollider(Collider* c) {
  if (ignores_.empty()) return;
  uint32_t id = c->InstanceId();
  std::erase_if(ignores_, [id](uint64_t k) { return uint32_t(k >> 32) == id || uint32_t(k) == id; });
}

void World::AddBody(Rigidbody* rb) {
  BodyState* b = rb->physicsState();
  if (b->added) return;
  b->added = true;
  b->owner = rb;
  b->listIndex = int(bodies_.size());
  bodies_.push_back(b);
  if (!b->body) {
    b->compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, b->compound.get(), btVector3(0, 0, 0));
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(b);
    b->body->setUserIndex(kBodyObject);
  }
  b->mass = -1;  // push every field at the next sync
  b->compoundDirty = true;
  b->stamp = 0;
  MarkSubtree(rb->gameObject());
}

void World::RemoveBody(Rigidbody* rb, bool freeing) {
  BodyState* b = rb->physicsState();
  if (!b->added) return;
  if (b->inWorld) world_->removeRigidBody(b->body.get());
  b->inWorld = false;
  // Its colliders drop out of the compound now (their shapes may be freed right after) and
  // find their new place at the next sync.
  for (ColliderState* s : b->children) {
    s->body = nullptr;
    s->carrier = nullptr;
    s->childIndex = -1;
    s->needsResolve = true;
  }
  b->children.clear();
  while (b->compound->getNumChildShapes() > 0) b->compound->removeChildShapeByIndex(0);
  for (ColliderState* s : colliders_)
    if (s->carrier == b) {
      Detach(s);
      s->needsResolve = true;
    }
  structureDirty_ = true;
  int i = b->listIndex;
  bodies_[i] = bodies_.back();
  bodies_[i]->listIndex = i;
  bodies_.pop_back();
  b->added = false;
  b->listIndex = -1;
  if (!freeing) MarkSubtree(rb->gameObject());
}

void World::MarkSubtree(GameObject* root) {
  if (!root) return;
  std::vector<Collider*> cs;
  root->GetComponentsInChildren<Collider>(cs, true);
  for (Collider* c : cs)
    if (c->physicsState()->listed) c->physicsState()->needsResolve = true;
  structureDirty_ = true;
}

void World::Detach(ColliderState* s) {
  if (s->object && s->inWorld) world_->removeCollisionObject(s->object.get());
  s->inWorld = false;
  if (BodyState* b = s->body) {
    // Never leave the compound pointing at a shape that may be freed next. The rest of the
    // compound is rebuilt at the next sync (this may run while objects are being torn down,
    // when their transforms must not be read).
    if (s->shape) b->compound->removeChildShape(s->shape.get());
    std::erase(b->children, s);
    b->compoundDirty = true;
    structureDirty_ = true;
    s->body = nullptr;
    s->childIndex = -1;
  }
  s->carrier = nullptr;
}

// Where a collider belongs: in the compound of the nearest enabled Rigidbody above it (itself
// included), as its own kinematic volume when it is a trigger under a body, or as static scenery.
void World::Resolve(ColliderState* s) {
  Detach(s);
  Collider* c = s->owner;
  GameObject* go = c->gameObject();
  if (!s->shape || s->shapeKey != c->ShapeKey() || s->scale != go->transform().lossyScale()) RebuildShape(s);
  s->trigger = c->isTrigger;
  BodyState* carrier = nullptr;
  if (!s->isMotor)
    for (Transform* t = &go->transform(); t && !carrier; t = t->parent())
      if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->physicsState()->added)
        carrier = rb->physicsState();
  s->carrier = carrier;
  s->needsResolve = false;
  if (carrier && !s->trigger) {
    s->body = carrier;
    carrier->children.push_back(s);
    carrier->compoundDirty = true;
    s->stamp = go->transform().changeStamp();
    return;
  }
  if (!s->object) {
    s->object = std::make_unique<btCollisionObject>();
    s->object->setUserPointer(s);
    s->object->setUserIndex(kColliderObject);
  }
  int flags = 0;
  if (s->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (s->isMotor || carrier)
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  else
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  s->object->setCollisionFlags(flags);
  if (s->isMotor || carrier) s->object->setActivationState(DISABLE_DEACTIVATION);
  s->object->setCollisionShape(s->shape.get());
  s->object->setWorldTransform(ShapePose(c, c->ShapeOffset()));
  s->stamp = go->transform().changeStamp();
  int group = (flags & btCollisionObject::CF_STATIC_OBJECT) ? int(btBroadphaseProxy::StaticFilter)
                                                            : int(btBroadphaseProxy::KinematicFilter);
  world_->addCollisionObject(s->object.get(), group, int(btBroadphaseProxy::AllFilter));
  s->inWorld = true;
  ++addedSinceOptimize_;
}

void World::RebuildShape(ColliderState* s) {
  Collider* c = s->owner;
  vec3 scale = c->gameObject()->transform().lossyScale();
  std::unique_ptr<btCollisionShape> old = std::move(s->shape);
  s->shape.reset(c->CreateShape(scale));
  s->shapeKey = c->ShapeKey();
  s->scale = scale;
  if (s->object) {
    // A pair's contact algorithm depends on the shape type: take the object out while the
    // shape changes.
    bool was = s->inWorld;
    if (was) world_->removeCollisionObject(s->object.get());
    s->object->setCollisionShape(s->shape.get());
    if (was) {
      int group = s->object->isStaticObject() ? int(btBroadphaseProxy::StaticFilter)
                                              : int(btBroadphaseProxy::KinematicFilter);
      world_->addCollisionObject(s->object.get(), group, int(btBroadphaseProxy::AllFilter));
    }
  }
  if (s->body) RebuildCompound(s->body);
}

void World::PlaceOwnObject(ColliderState* s) {
  Collider* c = s->owner;
  s->object->setWorldTransform(ShapePose(c, c->ShapeOffset()));
  if (s->inWorld) world_->updateSingleAabb(s->object.get());
  s->stamp = c->gameObject()->transform().changeStamp();
}

void World::RebuildCompound(BodyState* b) {
  bool was = b->inWorld;
  if (was) world_->removeRigidBody(b->body.get());
  while (b->compound->getNumChildShapes() > 0) b->compound->removeChildShapeByIndex(0);
  const Transform& bt = b->owner->gameObject()->transform();
  btTransform inv = btTransform(ToBt(bt.rotation()), ToBt(bt.position())).inverse();
  for (size_t i = 0; i < b->children.size(); ++i) {
    ColliderState* s = b->children[i];
    s->childIndex = int(i);
    b->compound->addChildShape(inv * ShapePose(s->owner, s->owner->ShapeOffset()), s->shape.get());
    s->stamp = s->owner->gameObject()->transform().changeStamp();
  }
  b->compound->recalculateLocalAabb();
  b->compoundDirty = false;
  b->mass = -1;  // inertia follows the new shape
  if (was) {
    PushBodyFields(b);
  }
}

// ----- per-step mirroring -------------------------------------------------------------------

void World::PushBodyFields(BodyState* b) {
  Rigidbody* rb = b->owner;
  float mass = std::max(rb->mass, 1e-4f);
  bool changed = b->mass != mass || b->kinematic != rb->isKinematic || b->gravity != rb->useGravity ||
                 b->drag != rb->drag || b->angularDrag != rb->angularDrag || !b->inWorld;
  if (!changed) return;
  btRigidBody* body = b->body.get();
  if (b->inWorld) world_->removeRigidBody(body);
  b->mass = mass;
  b->kinematic = rb->isKinematic;
  b->gravity = rb->useGravity;
  b->drag = rb->drag;
  b->angularDrag = rb->angularDrag;
  int flags = body->getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b->kinematic) {
    body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setMassProps(0, btVector3(0, 0, 0));
    body->setActivationState(DISABLE_DEACTIVATION);
  } else {
    body->setCollisionFlags(flags);
    btVector3 inertia(0, 0, 0);
    if (b->compound->getNumChildShapes() > 0) b->compound->calculateLocalInertia(mass, inertia);
    body->setMassProps(mass, inertia);
    if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
    body->activate(true);
  }
  body->updateInertiaTensor();
  // A drag of d slows a body by a factor 1 / (1 + d * dt) per step; Bullet's damping b slows it
  // by (1 - b)^dt.
  float dt = float(Time::fixedDeltaTime);
  auto damping = [dt](float d) { return d <= 0 ? 0.f : 1.f - std::pow(1.f / (1.f + d * dt), 1.f / dt); };
  body->setDamping(damping(b->drag), damping(b->angularDrag));
  int group = b->kinematic ? int(btBroadphaseProxy::KinematicFilter) : int(btBroadphaseProxy::DefaultFilter);
  world_->addRigidBody(body, group, int(btBroadphaseProxy::AllFilter));
  // addRigidBody applies the world's gravity; a body without gravity keeps none.
  body->setGravity(b->gravity && !b->kinematic ? world_->getGravity() : btVector3(0, 0, 0));
  if (rb->pendingVelocity_ != vec3(0) || rb->pendingAngular_ != vec3(0)) {
    if (!b->kinematic) {
      body->setLinearVelocity(ToBt(rb->pendingVelocity_));
      body->setAngularVelocity(ToBt(rb->pendingAngular_));
    }
    rb->pendingVelocity_ = rb->pendingAngular_ = vec3(0);
  }
  if (b->kinematic) {
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
  }
  b->inWorld = true;
}

void World::SyncBody(BodyState* b) {
  if (b->compoundDirty) RebuildCompound(b);
  PushBodyFields(b);
  const Transform& t = b->owner->gameObject()->transform();
  if (t.changeStamp() != b->stamp) {
    btTransform pose(ToBt(t.rotation()), ToBt(t.position()));
    b->body->setWorldTransform(pose);
    b->body->setInterpolationWorldTransform(pose);
    world_->updateSingleAabb(b->body.get());
    if (!b->kinematic) b->body->activate(true);
    b->stamp = t.changeStamp();
  }
}

void World::Sync(bool full) {
  if (structureDirty_) {
    structureDirty_ = false;
    for (size_t i = 0; i < colliders_.size(); ++i)
      if (colliders_[i]->needsResolve) Resolve(colliders_[i]);
    full = true;
    // A level just arrived: rebuild the broadphase trees in one go rather than leaving them
    // to the few-nodes-a-step refinement, so the first queries are as quick as later ones.
    if (addedSinceOptimize_ >= 64) {
      static_cast<btDbvtBroadphase*>(broadphase_.get())->optimize();
      addedSinceOptimize_ = 0;
      // Bullet moves resting objects into its tree of fixed objects one insert at a time over
      // the next two steps; rebuild that tree again once they are all there.
      optimizeAfterSteps_ = 3;
    }
  }
  uint64_t g = Transform::GlobalChangeStamp();
  if (!full && g == lastGlobalStamp_) return;
  for (size_t i = 0; i < colliders_.size(); ++i) {
    ColliderState* s = colliders_[i];
    Collider* c = s->owner;
    if (c->isTrigger != s->trigger) {
      Resolve(s);
      continue;
    }
    const Transform& t = c->gameObject()->transform();
    bool moved = t.changeStamp() != s->stamp;
    // Scale only changes with the transform; shape fields may change any time.
    if (((full || moved) && s->shapeKey != c->ShapeKey()) || (moved && s->scale != t.lossyScale()))
      RebuildShape(s);
    if (!moved) continue;
    if (s->object) {
      PlaceOwnObject(s);
    } else if (BodyState* b = s->body) {
      // A child moved relative to its body (animation of a part): update its place in the compound.
      const Transform& bt = b->owner->gameObject()->transform();
      btTransform rel =
          btTransform(ToBt(bt.rotation()), ToBt(bt.position())).inverse() * ShapePose(c, c->ShapeOffset());
      const btTransform& cur = b->compound->getChildTransform(s->childIndex);
      if (!(rel.getOrigin() - cur.getOrigin()).fuzzyZero() ||
          (rel.getRotation() - cur.getRotation()).length2() > 1e-10f)
        b->compound->updateChildTransform(s->childIndex, rel, true);
      s->stamp = t.changeStamp();
    }
  }
  for (BodyState* b : bodies_) SyncBody(b);
  lastGlobalStamp_ = Transform::GlobalChangeStamp();
}

void World::Step(float dt) {
  Sync(true);
  world_->stepSimulation(dt, 0);
  if (optimizeAfterSteps_ > 0 && --optimizeAfterSteps_ == 0)
    static_cast<btDbvtBroadphase*>(broadphase_.get())->optimize();
  // Dynamic bodies write their poses back; their transforms now match, so no teleport follows.
  for (BodyState* b : bodies_) {
    if (b->kinematic || !b->body->isActive()) continue;
    const btTransform& pose = b->body->getWorldTransform();
    Transform& t = b->owner->gameObject()->transform();
    t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
    b->stamp = t.changeStamp();
  }
  Sync(false);  // triggers riding on bodies follow them before the contact tests
  CollectTriggers();
  DeliverTriggers();
}

// ----- triggers -----------------------------------------------------------------------------

struct TriggerCallback : btCollisionWorld::ContactResultCallback {
  World* world;
  ColliderState* trigger;
  TriggerCallback(World* w, ColliderState* t) : world(w), trigger(t) {
    m_collisionFilterGroup = int(btBroadphaseProxy::AllFilter);
    m_collisionFilterMask = int(btBroadphaseProxy::AllFilter);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0.f) return 0;  // near, not touching
    const btCollisionObject* self = trigger->object.get();
    const btCollisionObject* other =
        w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject();
    int index = w0->getCollisionObject() == self ? index1 : index0;
    if (other == self) return 0;
    Collider* o = World::ColliderOf(other, index);
    if (!o || o == trigger->owner) return 0;
    ColliderState* os = o->physicsState();
    // An entry needs something that moves on its own: a body or the character motor, on
    // either side. Two pieces of scenery never enter each other.
    bool mover = trigger->carrier || trigger->isMotor || os->carrier || os->isMotor;
    if (!mover) return 0;
    int la = trigger->owner->gameObject()->layer, lb = o->gameObject()->layer;
    if (!Layers::Collide(la, lb) || world->IsIgnored(trigger->owner, o)) return 0;
    World::Pair p{trigger->owner->InstanceId(), trigger->owner->Generation(), o->InstanceId(),
                  o->Generation()};
    if (o->isTrigger && p.slotB < p.slotA)
      p = {p.slotB, p.genB, p.slotA, p.genA};  // one pair for two volumes
    world->curPairs_.push_back(p);
    return 0;
  }
};

void World::CollectTriggers() {
  curPairs_.clear();
  for (ColliderState* s : colliders_) {
    if (!s->trigger || !s->object || !s->inWorld) continue;
    TriggerCallback cb(this, s);
    world_->contactTest(s->object.get(), cb);
  }
  std::sort(curPairs_.begin(), curPairs_.end());
  curPairs_.erase(std::unique(curPairs_.begin(), curPairs_.end()), curPairs_.end());
  entries_.clear();
  std::set_difference(curPairs_.begin(), curPairs_.end(), prevPairs_.begin(), prevPairs_.end(),
                      std::back_inserter(entries_));
  prevPairs_.swap(curPairs_);
}

// Calls OnTriggerEnter on each component of the trigger's object, then of the other collider's
// object (and of the object of the body either one rides on, when that is another object),
// while both colliders stay alive: a callback may disable, deactivate or destroy either one,
// and then the entry is over for everyone still waiting.
void World::DeliverTriggers() {
  if (entries_.empty()) return;
  delivering_.swap(entries_);
  entries_.clear();
  for (const Pair& p : delivering_) {
    auto* a = static_cast<Collider*>(Object::Lookup(p.slotA, p.genA));
    auto* b = static_cast<Collider*>(Object::Lookup(p.slotB, p.genB));
    if (!Alive(a) || !Alive(b)) continue;
    // Who hears of it, fixed before the first call: object refs and which side they are on.
    Ref<GameObject> targets[4];
    bool sideA[4] = {true, true, false, false};
    auto bodyObject = [](Collider* c) -> GameObject* {
      BodyState* carrier = c->physicsState()->carrier;
      GameObject* g = carrier && carrier->owner ? carrier->owner->gameObject() : nullptr;
      return g == c->gameObject() ? nullptr : g;
    };
    targets[0] = a->gameObject();
    targets[1] = bodyObject(a);
    targets[2] = b->gameObject();
    targets[3] = bodyObject(b);
    for (int k = 0; k < 4; ++k) {
      GameObject* go = targets[k].get();
      if (!go) continue;
      for (size_t i = 0; i < go->components().size(); ++i) {
        // Re-read each time: a callback may add or remove components, or end the entry.
        auto* ca = static_cast<Collider*>(Object::Lookup(p.slotA, p.genA));
        auto* cb = static_cast<Collider*>(Object::Lookup(p.slotB, p.genB));
        if (!Alive(ca) || !Alive(cb)) break;
        Component* comp = go->components()[i].get();
        if (comp->IsDestroying() || !comp->isActiveAndEnabled()) continue;
        comp->OnTriggerEnter(sideA[k] ? *cb : *ca);
      }
    }
  }
  delivering_.clear();
}

// ----- filters ------------------------------------------------------------------------------

Collider* World::ColliderOf(const btCollisionObject* o, int childIndex) {
  if (!o) return nullptr;
  if (o->getUserIndex() == kColliderObject) {
    auto* s = static_cast<ColliderState*>(o->getUserPointer());
    return s ? s->owner : nullptr;
  }
  if (o->getUserIndex() == kBodyObject) {
    auto* b = static_cast<BodyState*>(o->getUserPointer());
    if (!b || b->children.empty()) return nullptr;
    if (b->children.size() == 1) return b->children[0]->owner;
    if (childIndex >= 0 && size_t(childIndex) < b->children.size()) return b->children[childIndex]->owner;
    return b->children[0]->owner;
  }
  return nullptr;
}

bool World::LayersCollide(const btCollisionObject* a, const btCollisionObject* b) const {
  return Layers::Collide(LayerOf(a), LayerOf(b));
}

void World::SetIgnore(Collider* a, Collider* b, bool ignore) {
  uint64_t k = PairKey(a->InstanceId(), b->InstanceId());
  if (ignore)
    ignores_.insert(k);
  else
    ignores_.erase(k);
  // Contacts already in the pair cache are re-checked by the dispatcher at the next step.
}

bool World::IsIgnored(const Collider* a, const Collider* b) const {
  return !ignores_.empty() && ignores_.count(PairKey(a->InstanceId(), b->InstanceId()));
}

bool World::Ignored(const btCollisionObject* a, const btCollisionObject* b) const {
  if (ignores_.empty()) return false;
  auto each = [](const btCollisionObject* o, auto&& f) {
    if (o->getUserIndex() == kColliderObject) {
      if (auto* s = static_cast<ColliderState*>(o->getUserPointer())) f(s->owner);
    } else if (o->getUserIndex() == kBodyObject) {
      if (auto* bs = static_cast<BodyState*>(o->getUserPointer()))
        for (ColliderState* s : bs->children) f(s->owner);
    }
  };
  bool ignored = false;
  each(a, [&](Collider* ca) { each(b, [&](Collider* cb) { ignored = ignored || IsIgnored(ca, cb); }); });
  return ignored;
}

// ----- debug lines --------------------------------------------------------------------------

namespace {
struct LineDrawer : btIDebugDraw {
  Color color;
  void drawLine(const btVector3& a, const btVector3& b, const btVector3&) override {
    DebugDraw::Line3(ToGlm(a), ToGlm(b), color);
  }
  void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
  void reportErrorWarning(const char* w) override { KM_WARN("physics: " << w); }
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int) override {}
  int getDebugMode() const override { return DBG_DrawWireframe; }
};
}  // namespace

void World::DrawDebug() {
  if (!DebugDraw::Enabled()) return;
  Sync(false);
  static LineDrawer drawer;
  world_->setDebugDrawer(&drawer);
  const btVector3 none(0, 0, 0);
  for (ColliderState* s : colliders_) {
    if (!s->object || !s->inWorld) continue;
    drawer.color = s->trigger   ? Color(1, 0.85f, 0.1f)
                   : s->isMotor ? Color(0.2f, 0.5f, 1)
                                : Color(0.2f, 0.9f, 0.3f);
    world_->debugDrawObject(s->object->getWorldTransform(), s->shape.get(), none);
  }
  for (BodyState* b : bodies_) {
    if (!b->inWorld) continue;
    drawer.color = b->kinematic ? Color(0.8f, 0.4f, 1) : Color(0.2f, 0.9f, 1);
    world_->debugDrawObject(b->body->getWorldTransform(), b->compound.get(), none);
  }
  world_->setDebugDrawer(nullptr);
}

}  // namespace engine::physics_internal
