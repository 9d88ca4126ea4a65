#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/core/console_commands.h"
#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world.h"

namespace engine {

using physics_internal::ColliderState;
using physics_internal::ToBt;
using physics_internal::ToGlm;
using physics_internal::World;

bool Physics::queriesHitTriggers = true;

Transform* RaycastHit::transform() const {
  GameObject* g = gameObject.get();
  return g ? &g->transform() : nullptr;
}

namespace physics_internal {
void FillHit(RaycastHit& h, Collider* c, const vec3& point, const vec3& normal, float distance) {
  h.collider = c;
  h.gameObject = c->gameObject();
  // Queries sync first, so the resolved carrier is current (and cheaper than a parent walk).
  physics_internal::BodyState* carrier = c->physicsState()->carrier;
  h.rigidbody = carrier ? carrier->owner : nullptr;
  h.point = point;
  float len = glm::length(normal);
  h.normal = len > 1e-12f ? normal / len : vec3(0);
  h.distance = distance;
}
}  // namespace physics_internal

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
    if (o->getUserIndex() == physics_internal::kColliderObject) {
      auto* s = static_cast<ColliderState*>(o->getUserPointer());
      return s && Accept(s->owner);
    }
    return o->getUserIndex() == physics_internal::kBodyObject;
  }
};

// Exact ray tests for the two shapes levels are mostly made of. Bullet's general convex ray
// test runs an iterative solver per candidate, which dominates long rays through a level of
// boxes; these take a few dozen flops. A ray that starts inside the shape does not hit it.
// `from` and `delta` give the ray as from + t * delta, t in [0, 1].
bool RayBox(const btTransform& pose, const btVector3& half, const btVector3& from, const btVector3& delta,
            float& t, btVector3& normal) {
  const btMatrix3x3& R = pose.getBasis();
  btVector3 o = (from - pose.getOrigin()) * R;  // R^T (from - origin)
  btVector3 d = delta * R;
  float tmin = -1e30f, tmax = 1e30f;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (std::fabs(o[i]) > half[i]) return false;
      continue;
    }
    float inv = 1.f / d[i];
    float t1 = (-half[i] - o[i]) * inv, t2 = (half[i] - o[i]) * inv;
    float s = -1.f;  // entering through the face on the negative side
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1.f;
    }
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = s;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (axis < 0 || tmin < 0.f || tmin > 1.f) return false;
  t = tmin;
  btVector3 n(0, 0, 0);
  n[axis] = sign;
  normal = R * n;
  return true;
}

bool RaySphere(const btVector3& center, float r, const btVector3& from, const btVector3& delta, float& t,
               btVector3& normal) {
  btVector3 m = from - center;
  float a = delta.length2();
  float b = m.dot(delta);
  float c = m.length2() - r * r;
  if (c <= 0.f || a <= 0.f) return false;  // starts inside
  float disc = b * b - a * c;
  if (disc < 0.f || b > 0.f) return false;
  t = (-b - std::sqrt(disc)) / a;
  if (t < 0.f || t > 1.f) return false;
  normal = (m + delta * t) / r;
  return true;
}

// A capsule: a segment of half length `halfHeight` along local axis `axis`, grown by `r`.
// In the capsule's own frame: its segment runs along `axis` from -halfHeight to +halfHeight,
// centred on `center`.
bool RayCapsuleLocal(const btVector3& center, int axis, float halfHeight, float r, btVector3 o,
                     const btVector3& d, float& t, btVector3& n) {
  o -= center;
  btVector3 nearest(0, 0, 0);
  nearest[axis] = std::clamp(o[axis], -halfHeight, halfHeight);
  if ((o - nearest).length2() <= r * r) return false;  // starts inside
  float best = 2.f;
  // The side: the infinite cylinder, entered between the caps.
  btVector3 op = o, dp = d;
  op[axis] = 0;
  dp[axis] = 0;
  float a = dp.length2();
  if (a > 1e-12f) {
    float b = op.dot(dp), c = op.length2() - r * r;
    float disc = b * b - a * c;
    if (disc >= 0.f && b < 0.f) {
      float tc = (-b - std::sqrt(disc)) / a;
      if (tc >= 0.f && tc <= 1.f && std::fabs(o[axis] + d[axis] * tc) <= halfHeight) {
        best = tc;
        n = (op + dp * tc) / r;
      }
    }
  }
  // The caps: a ray that enters the capsule through either end enters that end's sphere first.
  for (float side : {-1.f, 1.f}) {
    btVector3 cap(0, 0, 0);
    cap[axis] = side * halfHeight;
    float ts;
    btVector3 ns;
    if (RaySphere(cap, r, o, d, ts, ns) && ts < best) {
      best = ts;
      n = ns;
    }
  }
  if (best > 1.f) return false;
  t = best;
  return true;
}

bool RayCapsule(const btTransform& pose, int axis, float halfHeight, float r, const btVector3& from,
                const btVector3& delta, float& t, btVector3& normal) {
  const btMatrix3x3& R = pose.getBasis();
  btVector3 n;
  if (!RayCapsuleLocal(btVector3(0, 0, 0), axis, halfHeight, r, (from - pose.getOrigin()) * R, delta * R, t,
                       n))
    return false;
  normal = R * n;
  return true;
}

// Swept spheres of radius `r`, centre at from + t * delta, against the same shapes: where the
// sphere first touches the shape, the contact point on its surface and the surface normal there.
// A sphere that starts touching the shape is not reported (the overlap test finds those).
bool SweepSphere(const btVector3& center, float R, float r, const btVector3& from, const btVector3& delta,
                 float& t, btVector3& point, btVector3& normal) {
  if (!RaySphere(center, R + r, from, delta, t, normal)) return false;
  point = center + normal * R;
  return true;
}

bool SweepCapsule(const btTransform& pose, int axis, float halfHeight, float R, float r,
                  const btVector3& from, const btVector3& delta, float& t, btVector3& point,
                  btVector3& normal) {
  if (!RayCapsule(pose, axis, halfHeight, R + r, from, delta, t, normal)) return false;
  point = from + delta * t - normal * r;
  return true;
}

// The box grown by r with rounded edges and corners: the grown box first, then, where the entry
// lies beyond the box on two or three axes, the edges there as capsules.
bool SweepBox(const btTransform& pose, const btVector3& half, float r, const btVector3& from,
              const btVector3& delta, float& t, btVector3& point, btVector3& normal) {
  const btMatrix3x3& Rm = pose.getBasis();
  btVector3 o = (from - pose.getOrigin()) * Rm;
  btVector3 d = delta * Rm;
  btVector3 clamped(std::clamp(o[0], -half[0], half[0]), std::clamp(o[1], -half[1], half[1]),
                    std::clamp(o[2], -half[2], half[2]));
  if ((o - clamped).length2() <= r * r) return false;  // starts touching
  btVector3 grown = half + btVector3(r, r, r);
  float te = 0;
  btVector3 n;
  bool inside = std::fabs(o[0]) <= grown[0] && std::fabs(o[1]) <= grown[1] && std::fabs(o[2]) <= grown[2];
  btVector3 p = o;
  if (!inside) {
    if (!RayBox(btTransform::getIdentity(), grown, o, d, te, n)) return false;
    p = o + d * te;
  }
  int beyond[3], count = 0;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(p[i]) > half[i]) beyond[count++] = i;
  if (count <= 1 && !inside) {
    t = te;
    point = pose * (p - n * r);
    normal = Rm * n;
    return true;
  }
  // An edge runs along the axis that is within the box, at the corner's signs on the others.
  float best = 2.f;
  btVector3 bestN;
  for (int k = 0; k < 3; ++k) {
    bool free = true;
    for (int i = 0; i < count; ++i) free = free && beyond[i] != k;
    if (count == 2 && !free) continue;
    btVector3 c(0, 0, 0);
    for (int i = 0; i < 3; ++i)
      if (i != k) c[i] = p[i] < 0 ? -half[i] : half[i];
    float tc;
    btVector3 nc;
    if (RayCapsuleLocal(c, k, half[k], r, o, d, tc, nc) && tc < best) {
      best = tc;
      bestN = nc;
    }
  }
  if (best > 1.f) return false;
  t = best;
  point = pose * (o + d * best - bestN * r);
  normal = Rm * bestN;
  return true;
}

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

// Ray results, either the nearest or one per collider (its nearest point along the ray).
// The collision object a broadphase tree leaf stands for.
btCollisionObject* LeafObject(const btDbvtNode* node) {
  return static_cast<btCollisionObject*>(static_cast<btBroadphaseProxy*>(node->data)->m_clientObject);
}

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
  RayCollector(const QueryFilter& f, const vec3& a, const vec3& b, float len, bool every)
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
  // One broadphase leaf the ray comes near. Boxes, spheres and capsules standing alone are
  // tested here, exactly; bodies, meshes and terrain by Bullet, which calls addSingleResult.
  void Leaf(const btDbvtNode* node) {
    btCollisionObject* o = LeafObject(node);
    const int kind = o->getUserIndex();
    if (kind == physics_internal::kColliderObject) {
      auto* s = static_cast<ColliderState*>(o->getUserPointer());
      if (!s || !filter.Accept(s->owner)) return;
      const btCollisionShape* shape = o->getCollisionShape();
      float t;
      btVector3 n;
      switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
          if (RayBox(o->getWorldTransform(),
                     static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), btFrom, btDelta, t,
                     n))
            Record(s->owner, t, n);
          return;
        case SPHERE_SHAPE_PROXYTYPE:
          if (RaySphere(o->getWorldTransform().getOrigin(),
                        static_cast<const btSphereShape*>(shape)->getRadius(), btFrom, btDelta, t, n))
            Record(s->owner, t, n);
          return;
        case CAPSULE_SHAPE_PROXYTYPE: {
          auto* capsule = static_cast<const btCapsuleShape*>(shape);
          if (RayCapsule(o->getWorldTransform(), capsule->getUpAxis(), capsule->getHalfHeight(),
                         capsule->getRadius(), btFrom, btDelta, t, n))
            Record(s->owner, t, n);
          return;
        }
        default:
          break;
      }
    } else if (kind != physics_internal::kBodyObject) {
      return;
    }
    btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), *this);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = World::ColliderOf(r.m_collisionObject, child);
    if (!filter.Accept(c)) return m_closestHitFraction;
    btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    Record(c, r.m_hitFraction, n);
    return all ? m_closestHitFraction : btScalar(r.m_hitFraction);
  }
  void Record(Collider* c, float f, const btVector3& n) const {
    vec3 point = glm::mix(from, to, f);
    if (!all) {
      if (found && f * length >= best.distance) return;
      found = true;
      physics_internal::FillHit(best, c, point, ToGlm(n), f * length);
      // Nothing beyond the nearest hit so far needs testing.
      const_cast<RayCollector*>(this)->m_closestHitFraction = f;
      return;
    }
    ColliderState* s = c->physicsState();
    if (s->queryMark == mark) {
      // Seen already (a mesh reports each triangle): keep the nearest point.
      for (RaycastHit& h : *hits)
        if (h.collider.get() == c) {
          if (f * length < h.distance) physics_internal::FillHit(h, c, point, ToGlm(n), f * length);
          break;
        }
      return;
    }
    s->queryMark = mark;
    hits->emplace_back();
    physics_internal::FillHit(hits->back(), c, point, ToGlm(n), f * length);
  }
};

// Every leaf whose box the ray crosses, in the broadphase's own order (its tree of moving
// objects, then its tree of fixed ones; each depth first, second child first), so the hits
// come out in the order the world has always reported them.
template <class Collector>
void AllRayWalk(btDbvtBroadphase* bp, Collector& cb, const RaySlab& ray) {
  static std::vector<const btDbvtNode*> stack;  // reused: no allocation per ray once grown
  float t;
  for (const btDbvt& tree : bp->m_sets) {
    if (!tree.m_root || !ray.Crosses(tree.m_root->volume, 1.f, t)) continue;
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
        bool ha = ray.Crosses(a->volume, 1.f, t), hb = ray.Crosses(b->volume, 1.f, t);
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

// Nearest-first walk of the broadphase trees for closest-hit rays. Bullet's own walk visits
// every box along the whole ray; this one skips subtrees that begin beyond the nearest hit found
// so far, which matters for long rays through a level of scenery.
void ClosestRayWalk(btDbvtBroadphase* bp, RayCollector& cb, const RaySlab& ray) {
  struct Entry {
    const btDbvtNode* node;
    float t;
  };
  static std::vector<Entry> stack;  // reused: no allocation per ray once grown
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

// Colliders touching a probe shape, once each, in the order the world reports them.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  QueryFilter filter;
  btCollisionObject* probe;
  btVector3 center;
  float radius;
  uint32_t mark;
  std::vector<Collider*>* out;
  OverlapCollector(const QueryFilter& f, btCollisionObject* p, float r, std::vector<Collider*>* o)
      : filter(f),
        probe(p),
        center(p->getWorldTransform().getOrigin()),
        radius(r),
        mark(World::Get().NextQueryMark()),
        out(o) {
    m_collisionFilterGroup = int(btBroadphaseProxy::AllFilter);
    m_collisionFilterMask = int(btBroadphaseProxy::AllFilter);
  }
  // One broadphase leaf whose box the probe's box touches: boxes, spheres and capsules standing
  // alone are judged here, exactly; bodies, meshes and terrain by Bullet's contact test.
  void Leaf(const btDbvtNode* node) {
    btCollisionObject* o = LeafObject(node);
    const int kind = o->getUserIndex();
    if (kind == physics_internal::kColliderObject) {
      auto* s = static_cast<ColliderState*>(o->getUserPointer());
      if (!s || !filter.Accept(s->owner)) return;
      const btCollisionShape* sh = o->getCollisionShape();
      const btTransform& pose = o->getWorldTransform();
      bool touches;
      switch (sh->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
          const btVector3& half = static_cast<const btBoxShape*>(sh)->getHalfExtentsWithMargin();
          btVector3 p = (center - pose.getOrigin()) * pose.getBasis();
          btVector3 q(std::clamp(p[0], -half[0], half[0]), std::clamp(p[1], -half[1], half[1]),
                      std::clamp(p[2], -half[2], half[2]));
          touches = (p - q).length2() <= radius * radius;
          break;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
          float reach = static_cast<const btSphereShape*>(sh)->getRadius() + radius;
          touches = (center - pose.getOrigin()).length2() <= reach * reach;
          break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
          auto* capsule = static_cast<const btCapsuleShape*>(sh);
          int axis = capsule->getUpAxis();
          btVector3 p = (center - pose.getOrigin()) * pose.getBasis();
          btVector3 q(0, 0, 0);
          q[axis] = std::clamp(p[axis], -capsule->getHalfHeight(), capsule->getHalfHeight());
          float reach = capsule->getRadius() + radius;
          touches = (p - q).length2() <= reach * reach;
          break;
        }
        default:
          World::Get().bt()->contactPairTest(probe, o, *this);
          return;
      }
      if (touches) Add(s->owner);
      return;
    }
    if (kind == physics_internal::kBodyObject) World::Get().bt()->contactPairTest(probe, o, *this);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    if (cp.getDistance() > 0.f) return 0;
    bool firstIsProbe = w0->getCollisionObject() == probe;
    const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
    Collider* c = World::ColliderOf(other, firstIsProbe ? i1 : i0);
    if (filter.Accept(c)) Add(c);
    return 0;
  }
  void Add(Collider* c) {
    ColliderState* s = c->physicsState();
    if (s->queryMark == mark) return;
    s->queryMark = mark;
    out->push_back(c);
  }
};

// Every leaf whose box meets the box around a probe, in the same order as the world's own
// contact test (each tree depth first, second child first).
template <class Collector>
void BoxWalk(btDbvtBroadphase* bp, Collector& cb, const btVector3& lo, const btVector3& hi) {
  static std::vector<const btDbvtNode*> stack;  // reused: no allocation per query once grown
  const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
  for (const btDbvt& tree : bp->m_sets) {
    if (!tree.m_root || !Intersect(tree.m_root->volume, box)) continue;
    stack.clear();
    const btDbvtNode* n = tree.m_root;
    for (;;) {
      if (n->isleaf()) {
        cb.Leaf(n);
      } else {
        const btDbvtNode* a = n->childs[0];
        const btDbvtNode* b = n->childs[1];
        bool ha = Intersect(a->volume, box), hb = Intersect(b->volume, box);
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

// Colliders touching or inside a sphere, once each, into `out` (not cleared); returns the mark
// that tags them.
uint32_t CollectOverlaps(const vec3& center, float radius, const QueryFilter& filter,
                         std::vector<Collider*>& out);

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
                 std::vector<RaycastHit>* h)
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
  // One broadphase leaf the sweep comes near: boxes, spheres and capsules standing alone are
  // swept against here, exactly; bodies, meshes and terrain by Bullet.
  void Leaf(const btDbvtNode* node) {
    btCollisionObject* o = LeafObject(node);
    const int kind = o->getUserIndex();
    if (kind == physics_internal::kColliderObject) {
      auto* s = static_cast<ColliderState*>(o->getUserPointer());
      if (!s || !filter.Accept(s->owner)) return;
      const btCollisionShape* sh = o->getCollisionShape();
      const btTransform& pose = o->getWorldTransform();
      float t;
      btVector3 p, n;
      switch (sh->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
          if (SweepBox(pose, static_cast<const btBoxShape*>(sh)->getHalfExtentsWithMargin(), radius, btFrom,
                       btDelta, t, p, n))
            Record(s->owner, t, p, n);
          return;
        case SPHERE_SHAPE_PROXYTYPE:
          if (SweepSphere(pose.getOrigin(), static_cast<const btSphereShape*>(sh)->getRadius(), radius,
                          btFrom, btDelta, t, p, n))
            Record(s->owner, t, p, n);
          return;
        case CAPSULE_SHAPE_PROXYTYPE: {
          auto* capsule = static_cast<const btCapsuleShape*>(sh);
          if (SweepCapsule(pose, capsule->getUpAxis(), capsule->getHalfHeight(), capsule->getRadius(), radius,
                           btFrom, btDelta, t, p, n))
            Record(s->owner, t, p, n);
          return;
        }
        default:
          break;
      }
    } else if (kind != physics_internal::kBodyObject) {
      return;
    }
    btCollisionWorld::objectQuerySingle(&shape, fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(),
                                        *this, 0.f);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = World::ColliderOf(r.m_hitCollisionObject, child);
    if (!filter.Accept(c)) return m_closestHitFraction;
    btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    Record(c, r.m_hitFraction, r.m_hitPointLocal, n);
    return m_closestHitFraction;
  }
  void Record(Collider* c, float f, const btVector3& point, const btVector3& n) {
    ColliderState* s = c->physicsState();
    if (s->queryMark == skipMark) return;
    float d = f * length;
    if (s->queryMark == mark) {
      for (auto& h : *hits)
        if (h.collider.get() == c) {
          if (d < h.distance) physics_internal::FillHit(h, c, ToGlm(point), ToGlm(n), d);
          break;
        }
      return;
    }
    s->queryMark = mark;
    hits->emplace_back();
    physics_internal::FillHit(hits->back(), c, ToGlm(point), ToGlm(n), d);
  }
};

// Rays longer than this are cut: Bullet's broadphase needs finite ends.
constexpr float kMaxRay = 1e5f;

bool RayInputs(const vec3& origin, const vec3& direction, float& maxDistance, vec3& dir) {
  float len = glm::length(direction);
  if (!(len > 1e-12f) || !std::isfinite(len) || std::isnan(maxDistance) || maxDistance < 0) return false;
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(origin[i])) return false;
  dir = direction / len;
  maxDistance = std::min(maxDistance, kMaxRay);
  return true;
}

btCollisionObject& SphereProbe(float radius) {
  static btSphereShape shape(1.f);
  static btCollisionObject probe;
  shape.setUnscaledRadius(std::max(radius, 1e-4f));
  probe.setCollisionShape(&shape);
  return probe;
}

uint32_t CollectOverlaps(const vec3& center, float radius, const QueryFilter& filter,
                         std::vector<Collider*>& out) {
  btCollisionObject& probe = SphereProbe(radius);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  const float r = std::max(radius, 1e-4f);  // the probe's own smallest size
  OverlapCollector cb(filter, &probe, r, &out);
  btVector3 c = ToBt(center), e(r, r, r);
  BoxWalk(World::Get().broadphase(), cb, c - e, c + e);
  return cb.mark;
}

}  // namespace

vec3 Physics::gravity() { return ToGlm(World::Get().bt()->getGravity()); }

void Physics::SetGravity(const vec3& g) {
  World& w = World::Get();
  w.bt()->setGravity(ToBt(g));
  // Bodies keep their own gravity vector: refresh those that use the world's.
  btCollisionObjectArray& objs = w.bt()->getCollisionObjectArray();
  for (int i = 0; i < objs.size(); ++i)
    if (auto* rb = btRigidBody::upcast(objs[i]);
        rb && objs[i]->getUserIndex() == physics_internal::kBodyObject) {
      auto* bs = static_cast<physics_internal::BodyState*>(rb->getUserPointer());
      if (bs && bs->gravity && !bs->kinematic) {
        rb->setGravity(ToBt(g));
        rb->activate(true);
      }
    }
}

void Physics::SyncTransforms() { World::Get().Sync(true); }

bool Physics::Raycast(const vec3& origin, const vec3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask, QueryTriggerInteraction triggers) {
  vec3 dir;
  if (!RayInputs(origin, direction, maxDistance, dir)) return false;
  World& w = World::Get();
  w.Sync(false);
  vec3 to = origin + dir * maxDistance;
  RayCollector cb(QueryFilter(mask, triggers), origin, to, maxDistance, false);
  ClosestRayWalk(w.broadphase(), cb, RaySlab(ToBt(origin), ToBt(to)));
  if (!cb.found) return false;
  hit = cb.best;
  return true;
}

bool Physics::Raycast(const vec3& origin, const vec3& direction, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
  RaycastHit h;
  return Raycast(origin, direction, h, maxDistance, mask, triggers);
}

int Physics::RaycastAll(const vec3& origin, const vec3& direction, std::vector<RaycastHit>& hits,
                        float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
  hits.clear();
  vec3 dir;
  if (!RayInputs(origin, direction, maxDistance, dir)) return 0;
  World& w = World::Get();
  w.Sync(false);
  vec3 to = origin + dir * maxDistance;
  RayCollector cb(QueryFilter(mask, triggers), origin, to, maxDistance, true);
  cb.hits = &hits;
  AllRayWalk(w.broadphase(), cb, RaySlab(ToBt(origin), ToBt(to)));
  return int(hits.size());
}

bool Physics::Linecast(const vec3& start, const vec3& end, RaycastHit& hit, LayerMask mask,
                       QueryTriggerInteraction triggers) {
  float len = glm::length(end - start);
  if (!(len > 1e-9f)) return false;
  return Raycast(start, end - start, hit, len, mask, triggers);
}

bool Physics::Linecast(const vec3& start, const vec3& end, LayerMask mask, QueryTriggerInteraction triggers) {
  RaycastHit h;
  return Linecast(start, end, h, mask, triggers);
}

int Physics::OverlapSphere(const vec3& center, float radius, std::vector<Collider*>& out, LayerMask mask,
                           QueryTriggerInteraction triggers) {
  out.clear();
  if (!(radius >= 0) || !std::isfinite(radius)) return 0;
  World& w = World::Get();
  w.Sync(false);
  CollectOverlaps(center, radius, QueryFilter(mask, triggers), out);
  return int(out.size());
}

bool Physics::CheckSphere(const vec3& center, float radius, LayerMask mask,
                          QueryTriggerInteraction triggers) {
  static std::vector<Collider*> found;
  return OverlapSphere(center, radius, found, mask, triggers) > 0;
}

int Physics::SphereCastAll(const vec3& origin, float radius, const vec3& direction,
                           std::vector<RaycastHit>& hits, float maxDistance, LayerMask mask,
                           QueryTriggerInteraction triggers) {
  hits.clear();
  vec3 dir;
  if (!RayInputs(origin, direction, maxDistance, dir) || !(radius > 0) || !std::isfinite(radius)) return 0;
  World& w = World::Get();
  w.Sync(false);
  QueryFilter filter(mask, triggers);
  // Colliders the sphere already overlaps at its start: distance 0, facing back along the cast.
  static std::vector<Collider*> overlaps;
  overlaps.clear();
  const uint32_t overlapMark = CollectOverlaps(origin, radius, filter, overlaps);
  for (Collider* c : overlaps) {
    hits.emplace_back();
    physics_internal::FillHit(hits.back(), c, origin, -dir, 0);
  }
  if (maxDistance <= 0) return int(hits.size());
  vec3 to = origin + dir * maxDistance;
  SweepCollector sc(filter, radius, origin, to, maxDistance, overlapMark, &hits);
  // The same walk as a ray's, with every box grown by the radius.
  AllRayWalk(w.broadphase(), sc, RaySlab(ToBt(origin), ToBt(to), radius));
  return int(hits.size());
}

bool Physics::SphereCast(const vec3& origin, float radius, const vec3& direction, RaycastHit& hit,
                         float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
  static std::vector<RaycastHit> hits;
  if (SphereCastAll(origin, radius, direction, hits, maxDistance, mask, triggers) == 0) return false;
  auto it = std::min_element(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
  });
  hit = *it;
  return true;
}

void Physics::SortByDistance(std::vector<RaycastHit>& hits) {
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  World::Get().SetIgnore(&a, &b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
  return World::Exists() && World::Get().IsIgnored(&a, &b);
}

// ----- module and console -------------------------------------------------------------------

namespace {

bool StartPhysics(const PlatformContext& ctx) {
  World::Get();
  if (ctx.assetsDir.empty()) {
    KM_WARN("physics: no assets folder given; every layer collides with every other");
    return true;
  }
  // The layer table ships with the game: a missing or broken file is a broken install.
  std::string err;
  if (!Layers::Load(ctx.assetsDir + "/layers.json", err)) {
    KM_ERROR("physics: " << err);
    return false;
  }
  return true;
}

void StopPhysics() { World::Shutdown(); }

bool ParseFloats(const std::vector<std::string>& args, size_t first, float* out, size_t n, std::string& err) {
  for (size_t i = 0; i < n; ++i) {
    const std::string& s = args[first + i];
    std::string why;
    if (!ParseConsoleNumber(s, out[i], why)) {
      err = "physics raycast: argument " + std::to_string(first + i + 1) + " \"" + s + "\" is not a number";
      return false;
    }
  }
  return true;
}

bool PhysicsCommand(const std::vector<std::string>& args, std::string& out) {
  if (args.empty() || args[0] != "raycast" || (args.size() != 7 && args.size() != 8)) {
    out = "usage: physics raycast x y z dx dy dz [maxDistance]";
    return false;
  }
  float v[7] = {0, 0, 0, 0, 0, 0, INFINITY};
  if (!ParseFloats(args, 1, v, args.size() - 1, out)) return false;
  vec3 dir(v[3], v[4], v[5]);
  if (glm::length(dir) < 1e-9f) {
    out = "physics raycast: the direction is zero";
    return false;
  }
  RaycastHit hit;
  if (!Physics::Raycast(vec3(v[0], v[1], v[2]), dir, hit, v[6])) {
    out = "no hit";
    return true;
  }
  char buf[256];
  std::snprintf(buf, sizeof buf, " at (%.3f, %.3f, %.3f) normal (%.3f, %.3f, %.3f) distance %.3f layer %d",
                hit.point.x, hit.point.y, hit.point.z, hit.normal.x, hit.normal.y, hit.normal.z, hit.distance,
                hit.gameObject ? hit.gameObject->layer : 0);
  out = "hit " + (hit.gameObject ? hit.gameObject->Path() : std::string("?")) + " " +
        (hit.collider ? hit.collider->GetType().name : std::string("?")) + buf;
  return true;
}

[[maybe_unused]] const bool kRegistered =
    Modules::Add({"physics", 10, &StartPhysics, &StopPhysics}) &&
    ConsoleCommands::Add("physics", "physics raycast x y z dx dy dz [maxDistance]", &PhysicsCommand);

}  // namespace

}  // namespace engine
