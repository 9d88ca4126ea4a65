#pragma once
// Inside the physics module: the exact tests the queries run on a lone box, sphere or capsule
// (most of what levels are made of) instead of Bullet's general convex tests, and the one place
// that tells those shapes apart. Rays and sweeps are from + t * delta, t in [0, 1].
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine::physics_internal {
// Internal linkage: only physics.cpp includes this (through physics_walks.h), and the compiler
// judges each test's inlining as it did when they all lived in that file.
namespace {

// Rays: a ray that starts inside the shape does not hit it. Sweeps: spheres of radius `r`
// swept along the ray, where they first touch the shape, the contact point and the surface
// normal there (a sphere that starts touching is not reported). Touches: whether a sphere at
// `center` of radius `r` touches the shape. They run for every leaf a query reaches.
// Bullet's general convex ray test runs an iterative solver per candidate, which dominates long
// rays through a level of boxes; these take a few dozen flops.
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

bool SphereTouchesBox(const btTransform& pose, const btVector3& half, const btVector3& center, float r) {
  btVector3 p = (center - pose.getOrigin()) * pose.getBasis();
  btVector3 q(std::clamp(p[0], -half[0], half[0]), std::clamp(p[1], -half[1], half[1]),
              std::clamp(p[2], -half[2], half[2]));
  return (p - q).length2() <= r * r;
}

bool SphereTouchesSphere(const btVector3& c, float R, const btVector3& center, float r) {
  float reach = R + r;
  return (center - c).length2() <= reach * reach;
}

bool SphereTouchesCapsule(const btTransform& pose, int axis, float halfHeight, float R,
                          const btVector3& center, float r) {
  btVector3 p = (center - pose.getOrigin()) * pose.getBasis();
  btVector3 q(0, 0, 0);
  q[axis] = std::clamp(p[axis], -halfHeight, halfHeight);
  float reach = R + r;
  return (p - q).length2() <= reach * reach;
}

// The one per-shape switch: calls exact.Box(owner, pose, half), exact.Sphere(owner, center,
// radius) or exact.Capsule(owner, pose, axis, halfHeight, radius) for a lone shape of those kinds
// and returns true; false for every other shape, which Bullet then tests. `owner` is passed
// through untouched (the collider the shape belongs to).
// Always inlined into the collectors' leaf steps, where the switch used to be written out: a call
// per leaf costs the closest-hit rays several per cent.
template <class Exact, class Owner>
[[gnu::always_inline]] inline bool ExactShape(const btCollisionObject& o, Owner* owner, Exact& exact) {
  const btCollisionShape* shape = o.getCollisionShape();
  const btTransform& pose = o.getWorldTransform();
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      exact.Box(owner, pose, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
      return true;
    case SPHERE_SHAPE_PROXYTYPE:
      exact.Sphere(owner, pose.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius());
      return true;
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* capsule = static_cast<const btCapsuleShape*>(shape);
      exact.Capsule(owner, pose, capsule->getUpAxis(), capsule->getHalfHeight(), capsule->getRadius());
      return true;
    }
    default:
      return false;
  }
}

}  // namespace
}  // namespace engine::physics_internal
