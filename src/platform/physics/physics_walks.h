#pragma once
// Inside the physics module, included by physics.cpp alone so the hot steps inline there: walks
// of the broadphase's trees (every box a ray crosses, nearest first for closest hits, every box a
// probe's box meets) and the collectors that turn the leaves they reach into query results. The
// walks' stacks are the world's scratch, so a query allocates nothing once they have grown.
#include <btBulletCollisionCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <cmath>
#include <vector>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/physics/physics.h"
#include "platform/physics/physics_shapes.h"
#include "platform/physics/world.h"

namespace engine::physics_internal {
// Internal linkage, as for the shape tests: the compiler sees each walk called from one query
// and inlines it there, as it did when all of this lived in physics.cpp.
namespace {

// What a query accepts: colliders on the mask's layers, triggers only when asked for.
struct QueryFilter {
  LayerMask mask;
  bool triggers;
  QueryFilter(LayerMask m, QueryTriggerInteraction q)
      : mask(m),
        triggers(q == QueryTriggerInteraction::Collide ||
                 (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers)) {}
  bool Accept(const Collider* c) const {
    return c && mask.Contains(c->gameObject()->layer) && (triggers || !c->isTrigger);
  }
  // Broadphase test: a single collider can be judged now; a body's compound child by child later.
  bool AcceptObject(const btCollisionObject* o) const {
    if (o->getUserIndex() == kColliderObject) {
      auto* s = static_cast<ColliderState*>(o->getUserPointer());
      return s && Accept(s->owner);
    }
    return o->getUserIndex() == kBodyObject;
  }
};

// A ray set up for the broadphase walks: from + t * delta, t in [0, 1].
struct RaySlab {
  btVector3 from, inv;
#if defined(__SSE2__)
  __m128 from4, inv4, grow4;
#endif
  float grow = 0;  // boxes are grown by this much on every side (a swept sphere's radius)
  RaySlab(const btVector3& a, const btVector3& b, float grownBy = 0) : from(a), grow(grownBy) {
    btVector3 delta = b - a;
    for (int i = 0; i < 3; ++i)
      inv[i] = std::fabs(delta[i]) > 1e-20f ? 1.f / delta[i] : (delta[i] < 0 ? -1e30f : 1e30f);
    inv[3] = 0;
#if defined(__SSE2__)
    from4 = _mm_setr_ps(from[0], from[1], from[2], 0.f);
    inv4 = _mm_setr_ps(inv[0], inv[1], inv[2], 0.f);
    grow4 = _mm_set1_ps(grow);
#endif
  }
  // Whether the ray crosses the box before `maxT`; `tEnter` is where it goes in (0 when it starts
  // inside). Branch-free: this runs for every tree node the ray comes near.
  bool Crosses(const btDbvtVolume& v, float maxT, float& tEnter) const {
#if defined(__SSE2__)
    // The fourth lane holds whatever the volume keeps there: it is pushed out of the way (to 0
    // going in and past maxT coming out; min and max return their second operand when the first
    // is not a number).
    __m128 a = _mm_mul_ps(_mm_sub_ps(_mm_sub_ps(_mm_loadu_ps(&v.Mins()[0]), grow4), from4), inv4);
    __m128 b = _mm_mul_ps(_mm_sub_ps(_mm_add_ps(_mm_loadu_ps(&v.Maxs()[0]), grow4), from4), inv4);
    __m128 lo = _mm_max_ps(_mm_min_ps(a, b), _mm_setzero_ps());
    __m128 hi =
        _mm_min_ps(_mm_add_ps(_mm_max_ps(a, b), _mm_setr_ps(0.f, 0.f, 0.f, INFINITY)), _mm_set1_ps(maxT));
    lo = _mm_max_ps(lo, _mm_shuffle_ps(lo, lo, _MM_SHUFFLE(2, 3, 0, 1)));
    lo = _mm_max_ps(lo, _mm_shuffle_ps(lo, lo, _MM_SHUFFLE(1, 0, 3, 2)));
    hi = _mm_min_ps(hi, _mm_shuffle_ps(hi, hi, _MM_SHUFFLE(2, 3, 0, 1)));
    hi = _mm_min_ps(hi, _mm_shuffle_ps(hi, hi, _MM_SHUFFLE(1, 0, 3, 2)));
    tEnter = _mm_cvtss_f32(lo);
    return _mm_comile_ss(lo, hi);
#else
    const btVector3& lo = v.Mins();
    const btVector3& hi = v.Maxs();
    float t0 = 0.f, t1 = maxT;
    for (int i = 0; i < 3; ++i) {
      float a = (lo[i] - grow - from[i]) * inv[i], b = (hi[i] + grow - from[i]) * inv[i];
      t0 = std::max(t0, std::min(a, b));
      t1 = std::min(t1, std::max(a, b));
    }
    tEnter = t0;
    return t0 <= t1;
#endif
  }
};

// The collision object a broadphase tree leaf stands for.
btCollisionObject* LeafObject(const btDbvtNode* node) {
  return static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(node->data)->m_clientObject);
}

// Ray results, either the nearest or one per collider (its nearest point along the ray).
struct RayCollector : btCollisionWorld::RayResultCallback {
  QueryFilter filter;
  vec3 from, to;
  btVector3 btFrom, btDelta;
  btTransform fromT, toT;
  float length;
  bool all;
  uint32_t mark;
  std::vector<RaycastHit>* hits = nullptr;
  mutable RaycastHit best;
  mutable bool found = false;
  RayCollector(const QueryFilter& f, const vec3& a, const vec3& b, float len, bool every);
  // One broadphase leaf the ray comes near. Boxes, spheres and capsules standing alone are
  // tested here, exactly; bodies, meshes and terrain by Bullet, which calls addSingleResult.
  void Leaf(const btDbvtNode* node);
  void Box(Collider* owner, const btTransform& pose, const btVector3& half);
  void Sphere(Collider* owner, const btVector3& center, float r);
  void Capsule(Collider* owner, const btTransform& pose, int axis, float halfHeight, float r);
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override;
  void Record(Collider* c, float f, const btVector3& n) const;
};

// Colliders touching a probe sphere, once each, in the order the world reports them.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  QueryFilter filter;
  btCollisionObject* probe;
  btVector3 center;
  float radius;
  uint32_t mark;
  std::vector<Collider*>* out;
  bool touches = false;  // the lone shape ExactShape tested
  OverlapCollector(const QueryFilter& f, btCollisionObject* p, float r, std::vector<Collider*>* o);
  // One broadphase leaf whose box the probe's box touches: boxes, spheres and capsules standing
  // alone are judged here, exactly; bodies, meshes and terrain by Bullet's contact test.
  void Leaf(const btDbvtNode* node);
  void Box(Collider*, const btTransform& pose, const btVector3& half) {
    touches = SphereTouchesBox(pose, half, center, radius);
  }
  void Sphere(Collider*, const btVector3& c, float r) { touches = SphereTouchesSphere(c, r, center, radius); }
  void Capsule(Collider*, const btTransform& pose, int axis, float halfHeight, float r) {
    touches = SphereTouchesCapsule(pose, axis, halfHeight, r, center, radius);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override;
  void Add(Collider* c);
};

// Sweep results, one per collider with its nearest contact; colliders listed in `skipMark`
// (already reported as initial overlaps) are left out.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  QueryFilter filter;
  float length, radius;
  uint32_t mark, skipMark;
  std::vector<RaycastHit>* hits;
  btSphereShape shape;
  btVector3 btFrom, btDelta;
  btTransform fromT, toT;
  SweepCollector(const QueryFilter& f, float r, const vec3& a, const vec3& b, float len, uint32_t skip,
                 std::vector<RaycastHit>* h);
  // One broadphase leaf the sweep comes near: boxes, spheres and capsules standing alone are
  // swept against here, exactly; bodies, meshes and terrain by Bullet.
  void Leaf(const btDbvtNode* node);
  void Box(Collider* owner, const btTransform& pose, const btVector3& half);
  void Sphere(Collider* owner, const btVector3& center, float r);
  void Capsule(Collider* owner, const btTransform& pose, int axis, float halfHeight, float r);
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override;
  void Record(Collider* c, float f, const btVector3& point, const btVector3& n);
};

// Set-up, inline: a query makes one collector and often tests only a few leaves.
inline RayCollector::RayCollector(const QueryFilter& f, const vec3& a, const vec3& b, float len, bool every)
    : filter(f),
      from(a),
      to(b),
      btFrom(ToBt(a)),
      btDelta(ToBt(b - a)),
      fromT(btQuaternion::getIdentity(), ToBt(a)),
      toT(btQuaternion::getIdentity(), ToBt(b)),
      length(len),
      all(every),
      mark(World::Get().NextQueryMark()) {
  m_collisionFilterGroup = int(btBroadphaseProxy::AllFilter);
  m_collisionFilterMask = int(btBroadphaseProxy::AllFilter);
}

inline OverlapCollector::OverlapCollector(const QueryFilter& f, btCollisionObject* p, float r,
                                          std::vector<Collider*>* o)
    : filter(f),
      probe(p),
      center(p->getWorldTransform().getOrigin()),
      radius(r),
      mark(World::Get().NextQueryMark()),
      out(o) {
  m_collisionFilterGroup = int(btBroadphaseProxy::AllFilter);
  m_collisionFilterMask = int(btBroadphaseProxy::AllFilter);
}

inline SweepCollector::SweepCollector(const QueryFilter& f, float r, const vec3& a, const vec3& b, float len,
                                      uint32_t skip, std::vector<RaycastHit>* h)
    : filter(f),
      length(len),
      radius(r),
      mark(World::Get().NextQueryMark()),
      skipMark(skip),
      hits(h),
      shape(r),
      btFrom(ToBt(a)),
      btDelta(ToBt(b - a)),
      fromT(btQuaternion::getIdentity(), ToBt(a)),
      toT(btQuaternion::getIdentity(), ToBt(b)) {
  m_collisionFilterGroup = int(btBroadphaseProxy::AllFilter);
  m_collisionFilterMask = int(btBroadphaseProxy::AllFilter);
}

// The per-leaf steps and the recording of hits, inline: the walks call them for every leaf they
// reach.
inline void RayCollector::Leaf(const btDbvtNode* node) {
  btCollisionObject* o = LeafObject(node);
  const int kind = o->getUserIndex();
  if (kind == kColliderObject) {
    auto* s = static_cast<ColliderState*>(o->getUserPointer());
    if (!s || !filter.Accept(s->owner)) return;
    if (ExactShape(*o, s->owner, *this)) return;
  } else if (kind != kBodyObject) {
    return;
  }
  btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), *this);
}

inline void RayCollector::Box(Collider* owner, const btTransform& pose, const btVector3& half) {
  float t;
  btVector3 n;
  if (RayBox(pose, half, btFrom, btDelta, t, n)) Record(owner, t, n);
}

inline void RayCollector::Sphere(Collider* owner, const btVector3& center, float r) {
  float t;
  btVector3 n;
  if (RaySphere(center, r, btFrom, btDelta, t, n)) Record(owner, t, n);
}

inline void RayCollector::Capsule(Collider* owner, const btTransform& pose, int axis, float halfHeight,
                                  float r) {
  float t;
  btVector3 n;
  if (RayCapsule(pose, axis, halfHeight, r, btFrom, btDelta, t, n)) Record(owner, t, n);
}

inline void OverlapCollector::Leaf(const btDbvtNode* node) {
  btCollisionObject* o = LeafObject(node);
  const int kind = o->getUserIndex();
  if (kind == kColliderObject) {
    auto* s = static_cast<ColliderState*>(o->getUserPointer());
    if (!s || !filter.Accept(s->owner)) return;
    touches = false;
    if (!ExactShape(*o, s->owner, *this)) {
      World::Get().bt()->contactPairTest(probe, o, *this);
      return;
    }
    if (touches) Add(s->owner);
    return;
  }
  if (kind == kBodyObject) World::Get().bt()->contactPairTest(probe, o, *this);
}

inline void SweepCollector::Leaf(const btDbvtNode* node) {
  btCollisionObject* o = LeafObject(node);
  const int kind = o->getUserIndex();
  if (kind == kColliderObject) {
    auto* s = static_cast<ColliderState*>(o->getUserPointer());
    if (!s || !filter.Accept(s->owner)) return;
    if (ExactShape(*o, s->owner, *this)) return;
  } else if (kind != kBodyObject) {
    return;
  }
  btCollisionWorld::objectQuerySingle(&shape, fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(),
                                      *this, 0.f);
}

inline void SweepCollector::Box(Collider* owner, const btTransform& pose, const btVector3& half) {
  float t;
  btVector3 p, n;
  if (SweepBox(pose, half, radius, btFrom, btDelta, t, p, n)) Record(owner, t, p, n);
}

inline void SweepCollector::Sphere(Collider* owner, const btVector3& center, float r) {
  float t;
  btVector3 p, n;
  if (SweepSphere(center, r, radius, btFrom, btDelta, t, p, n)) Record(owner, t, p, n);
}

inline void SweepCollector::Capsule(Collider* owner, const btTransform& pose, int axis, float halfHeight,
                                    float r) {
  float t;
  btVector3 p, n;
  if (SweepCapsule(pose, axis, halfHeight, r, radius, btFrom, btDelta, t, p, n)) Record(owner, t, p, n);
}

inline void RayCollector::Record(Collider* c, float f, const btVector3& n) const {
  vec3 point = glm::mix(from, to, f);
  if (!all) {
    if (found && f * length >= best.distance) return;
    found = true;
    FillHit(best, c, point, ToGlm(n), f * length);
    // Nothing beyond the nearest hit so far needs testing.
    const_cast<RayCollector*>(this)->m_closestHitFraction = f;
    return;
  }
  ColliderState* s = c->physicsState();
  if (s->queryMark == mark) {
    // Seen already (a mesh reports each triangle): keep the nearest point.
    for (RaycastHit& h : *hits)
      if (h.collider.get() == c) {
        if (f * length < h.distance) FillHit(h, c, point, ToGlm(n), f * length);
        break;
      }
    return;
  }
  s->queryMark = mark;
  hits->emplace_back();
  FillHit(hits->back(), c, point, ToGlm(n), f * length);
}

inline void OverlapCollector::Add(Collider* c) {
  ColliderState* s = c->physicsState();
  if (s->queryMark == mark) return;
  s->queryMark = mark;
  out->push_back(c);
}

inline void SweepCollector::Record(Collider* c, float f, const btVector3& point, const btVector3& n) {
  ColliderState* s = c->physicsState();
  if (s->queryMark == skipMark) return;
  float d = f * length;
  if (s->queryMark == mark) {
    for (auto& h : *hits)
      if (h.collider.get() == c) {
        if (d < h.distance) FillHit(h, c, ToGlm(point), ToGlm(n), d);
        break;
      }
    return;
  }
  s->queryMark = mark;
  hits->emplace_back();
  FillHit(hits->back(), c, ToGlm(point), ToGlm(n), d);
}

// What Bullet reports for the shapes it tests itself.
inline btScalar RayCollector::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) {
  int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
  Collider* c = World::ColliderOf(r.m_collisionObject, child);
  if (!filter.Accept(c)) return m_closestHitFraction;
  btVector3 n = normalInWorld ? r.m_hitNormalLocal
                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  Record(c, r.m_hitFraction, n);
  return all ? m_closestHitFraction : btScalar(r.m_hitFraction);
}

inline btScalar OverlapCollector::addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0,
                                                  int, int i0, const btCollisionObjectWrapper* w1, int,
                                                  int i1) {
  if (cp.getDistance() > 0.f) return 0;
  bool firstIsProbe = w0->getCollisionObject() == probe;
  const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
  Collider* c = World::ColliderOf(other, firstIsProbe ? i1 : i0);
  if (filter.Accept(c)) Add(c);
  return 0;
}

inline btScalar SweepCollector::addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) {
  int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
  Collider* c = World::ColliderOf(r.m_hitCollisionObject, child);
  if (!filter.Accept(c)) return m_closestHitFraction;
  btVector3 n = normalInWorld ? r.m_hitNormalLocal
                              : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  Record(c, r.m_hitFraction, r.m_hitPointLocal, n);
  return m_closestHitFraction;
}

// Every leaf whose box passes `crosses`, in the broadphase's own order (its tree of moving
// objects, then its tree of fixed ones; each depth first, second child first), so the hits come
// out in the order the world has always reported them.
template <class Collector, class Crosses>
void DepthFirstWalk(World& world, Collector& cb, const Crosses& crosses) {
  btDbvtBroadphase* bp = world.broadphase();
  std::vector<const btDbvtNode*>& stack = world.scratch().walk;
  for (const btDbvt& tree : bp->m_sets) {
    if (!tree.m_root || !crosses(tree.m_root->volume)) continue;
    stack.clear();
    const btDbvtNode* n = tree.m_root;
    for (;;) {
      if (n->isleaf()) {
        cb.Leaf(n);
      } else {
        // Children are judged before they are walked; the second one is walked first, the
        // first waits on the stack.
        const btDbvtNode* a = n->childs[0];
        const btDbvtNode* b = n->childs[1];
        bool ha = crosses(a->volume), hb = crosses(b->volume);
        if (hb) {
          if (ha) stack.push_back(a);
          n = b;
          continue;
        }
        if (ha) {
          n = a;
          continue;
        }
      }
      if (stack.empty()) break;
      n = stack.back();
      stack.pop_back();
    }
  }
}

// Every leaf whose box the ray crosses.
template <class Collector>
void AllRayWalk(World& world, Collector& cb, const RaySlab& ray) {
  DepthFirstWalk(world, cb, [&ray](const btDbvtVolume& v) {
    float t;
    return ray.Crosses(v, 1.f, t);
  });
}

// Nearest-first walk of the broadphase trees for closest-hit rays. Bullet's own walk visits
// every box along the whole ray; this one skips subtrees that begin beyond the nearest hit found
// so far, which matters for long rays through a level of scenery.
void ClosestRayWalk(World& world, RayCollector& cb, const RaySlab& ray) {
  btDbvtBroadphase* bp = world.broadphase();
  using Entry = World::QueryScratch::NearEntry;
  std::vector<Entry>& stack = world.scratch().near;
  for (const btDbvt& tree : bp->m_sets) {
    float t;
    if (!tree.m_root || !ray.Crosses(tree.m_root->volume, cb.m_closestHitFraction, t)) continue;
    stack.clear();
    Entry e{tree.m_root, t};
    for (;;) {
      if (e.t <= cb.m_closestHitFraction) {
        if (e.node->isleaf()) {
          cb.Leaf(e.node);
        } else {
          const btDbvtNode* a = e.node->childs[0];
          const btDbvtNode* b = e.node->childs[1];
          float ta, tb;
          bool ha = ray.Crosses(a->volume, cb.m_closestHitFraction, ta);
          bool hb = ray.Crosses(b->volume, cb.m_closestHitFraction, tb);
          // The nearer child is walked next, the farther one waits on the stack.
          if (ha && hb) {
            if (ta <= tb) {
              stack.push_back({b, tb});
              e = {a, ta};
            } else {
              stack.push_back({a, ta});
              e = {b, tb};
            }
            continue;
          }
          if (ha || hb) {
            e = ha ? Entry{a, ta} : Entry{b, tb};
            continue;
          }
        }
      }
      if (stack.empty()) break;
      e = stack.back();
      stack.pop_back();
    }
  }
}

// Every leaf whose box meets the box around a probe, in the same order as the world's own
// contact test.
template <class Collector>
void BoxWalk(World& world, Collector& cb, const btVector3& lo, const btVector3& hi) {
  const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
  DepthFirstWalk(world, cb, [&box](const btDbvtVolume& v) { return Intersect(v, box); });
}

}  // namespace
}  // namespace engine::physics_internal
