// The public queries (rays, line casts, sphere overlaps and casts) on top of the tree walks and
// collectors of physics_walks.h and the exact shape tests of physics_shapes.h; the module's
// start-up and its console command.
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/console_commands.h"
#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/physics_walks.h"
#include "platform/physics/world.h"

namespace engine {

using physics_internal::ColliderState;
using physics_internal::ToBt;
using physics_internal::ToGlm;
using physics_internal::World;

bool Physics::queriesHitTriggers = true;

// The Ref reads as empty once the object is destroyed, so a stored hit then gives null here, not a
// stale pointer.
Transform* RaycastHit::transform() const {
  GameObject* g = gameObject.get();
  return g ? &g->transform() : nullptr;
}

namespace physics_internal {
// Shared by the ray and sweep paths. The collider must have its physics state, because the body is
// read from there.
void FillHit(RaycastHit& h, Collider* c, const vec3& point, const vec3& normal, float distance) {
  h.collider = c;
  h.gameObject = c->gameObject();
  // Queries sync first, so the resolved carrier is current (and cheaper than a parent walk).
  physics_internal::BodyState* carrier = c->physicsState()->carrier;
  h.rigidbody = carrier ? carrier->owner : nullptr;
  h.point = point;
  float len = glm::length(normal);
  // A normal too short to give a direction becomes zero, which avoids dividing by almost nothing.
  h.normal = len > 1e-12f ? normal / len : vec3(0);
  h.distance = distance;
}
}  // namespace physics_internal

namespace {

using physics_internal::AllRayWalk;
using physics_internal::BoxWalk;
using physics_internal::ClosestRayWalk;
using physics_internal::OverlapCollector;
using physics_internal::QueryFilter;
using physics_internal::RayCollector;
using physics_internal::RaySlab;
using physics_internal::SweepCollector;

// Rays longer than this are cut: Bullet's broadphase needs finite ends.
constexpr float kMaxRay = 1e5f;

// Checks the input, makes the direction unit length and cuts the distance in place. Direction (0,
// 0, 2) with an infinite distance becomes (0, 0, 1) and 100000 metres. A distance of 0 is
// accepted.
bool RayInputs(const vec3& origin, const vec3& direction, float& maxDistance, vec3& dir) {
  float len = glm::length(direction);
  // Written as !(len > ...) so that a NaN length fails too. The distance needs its own NaN test,
  // since NaN < 0 is false.
  if (!(len > 1e-12f) || !std::isfinite(len) || std::isnan(maxDistance) || maxDistance < 0) return false;
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(origin[i])) return false;
  dir = direction / len;
  maxDistance = std::min(maxDistance, kMaxRay);
  return true;
}

// Reuses the world's single probe object, so the returned reference keeps this radius only until
// the next call. Finish with it before starting another query.
btCollisionObject& SphereProbe(float radius) {
  World::QueryScratch& scratch = World::Get().scratch();
  scratch.probeShape.setUnscaledRadius(std::max(radius, 1e-4f));
  scratch.probe.setCollisionShape(&scratch.probeShape);
  return scratch.probe;
}

// Expects a synced world and a list the caller has already cleared. The returned mark identifies
// this pass; the sphere cast hands it on to its sweep.
uint32_t CollectOverlaps(const vec3& center, float radius, const QueryFilter& filter,
                         std::vector<Collider*>& out) {
  btCollisionObject& probe = SphereProbe(radius);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  // Must use the same lower limit as SphereProbe, so that the box walked below encloses the probe.
  // A radius of 0 is tested as 0.0001.
  const float r = std::max(radius, 1e-4f);  // the probe's own smallest size
  OverlapCollector cb(filter, &probe, r, &out);
  btVector3 c = ToBt(center), e(r, r, r);
  BoxWalk(World::Get(), cb, c - e, c + e);
  return cb.mark;
}

}  // namespace

vec3 Physics::gravity() { return ToGlm(World::Get().bt()->getGravity()); }

void Physics::SetGravity(const vec3& g) {
  World& w = World::Get();
  w.bt()->setGravity(ToBt(g));
  // Bodies keep their own gravity vector: refresh those that use the world's.
  btCollisionObjectArray& objs = w.bt()->getCollisionObjectArray();
  // The user index is checked before the user pointer is cast, as only objects tagged kBodyObject
  // are read as a BodyState here.
  for (int i = 0; i < objs.size(); ++i)
    if (auto* rb = btRigidBody::upcast(objs[i]);
        rb && objs[i]->getUserIndex() == physics_internal::kBodyObject) {
      auto* bs = static_cast<physics_internal::BodyState*>(rb->getUserPointer());
      // Bodies with gravity switched off and kinematic bodies keep the vector they have.
      if (bs && bs->gravity && !bs->kinematic) {
        rb->setGravity(ToBt(g));
        // Bullet does not simulate sleeping bodies, so one at rest would ignore the new gravity
        // until something else woke it.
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
  // Must come before the walk, which would otherwise test colliders at poses from before the
  // latest transform changes.
  w.Sync(false);
  vec3 to = origin + dir * maxDistance;
  RayCollector cb(QueryFilter(mask, triggers), origin, to, maxDistance, false);
  ClosestRayWalk(w, cb, RaySlab(ToBt(origin), ToBt(to)));
  // On a miss the caller's hit is left untouched; it is written only when the result is true.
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
  // Cleared before the input check, so a rejected ray also leaves an empty list instead of the
  // previous results.
  hits.clear();
  vec3 dir;
  if (!RayInputs(origin, direction, maxDistance, dir)) return 0;
  World& w = World::Get();
  w.Sync(false);
  vec3 to = origin + dir * maxDistance;
  RayCollector cb(QueryFilter(mask, triggers), origin, to, maxDistance, true);
  // The collector writes straight into the caller's list, so it must be set before the walk
  // starts.
  cb.hits = &hits;
  AllRayWalk(w, cb, RaySlab(ToBt(origin), ToBt(to)));
  return int(hits.size());
}

bool Physics::Linecast(const vec3& start, const vec3& end, RaycastHit& hit, LayerMask mask,
                       QueryTriggerInteraction triggers) {
  // The length of the segment becomes the ray's maximum distance, so nothing past `end` counts:
  // from (0, 0, 0) to (3, 0, 4) the ray runs 5 metres. Segments above 100000 metres are cut like
  // any ray, and one with no length reports no hit.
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
  // The negated test also rejects NaN. A radius of 0 passes and acts as a tiny probe, whereas
  // SphereCastAll requires more than 0.
  if (!(radius >= 0) || !std::isfinite(radius)) return 0;
  World& w = World::Get();
  w.Sync(false);
  CollectOverlaps(center, radius, QueryFilter(mask, triggers), out);
  return int(out.size());
}

bool Physics::CheckSphere(const vec3& center, float radius, LayerMask mask,
                          QueryTriggerInteraction triggers) {
  // Borrows the world's scratch list to avoid building a new one per call; OverlapSphere clears it
  // first.
  return OverlapSphere(center, radius, World::Get().scratch().overlaps, mask, triggers) > 0;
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
  std::vector<Collider*>& overlaps = w.scratch().overlaps;
  // This is the scratch list CheckSphere uses too, so it may still hold an earlier query's
  // colliders.
  overlaps.clear();
  const uint32_t overlapMark = CollectOverlaps(origin, radius, filter, overlaps);
  for (Collider* c : overlaps) {
    hits.emplace_back();
    physics_internal::FillHit(hits.back(), c, origin, -dir, 0);
  }
  // With no distance to travel, the starting overlaps are the whole answer. Negative distances
  // were already turned away by RayInputs.
  if (maxDistance <= 0) return int(hits.size());
  vec3 to = origin + dir * maxDistance;
  // The overlap pass's mark goes along because a collider reported at the start must not be
  // reported again by the sweep.
  SweepCollector sc(filter, radius, origin, to, maxDistance, overlapMark, &hits);
  // The same walk as a ray's, with every box grown by the radius.
  AllRayWalk(w, sc, RaySlab(ToBt(origin), ToBt(to), radius));
  return int(hits.size());
}

bool Physics::SphereCast(const vec3& origin, float radius, const vec3& direction, RaycastHit& hit,
                         float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
  // SphereCastAll fills the scratch overlaps itself while it runs, so the hits need this separate
  // list.
  std::vector<RaycastHit>& hits = World::Get().scratch().hits;
  if (SphereCastAll(origin, radius, direction, hits, maxDistance, mask, triggers) == 0) return false;
  // Among equal distances min_element keeps the first, so if the sphere starts inside several
  // colliders, the one the world reported first is returned.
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
  // A collider cannot be paired with itself; such a call does nothing.
  if (&a == &b) return;
  World::Get().SetIgnore(&a, &b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
  // Without a world there are no ignored pairs, so the answer is false and Get is not called.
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

// Reads n numbers from args[first] on; the caller must make sure they exist. Slots of `out` beyond
// n keep their defaults.
bool ParseFloats(const std::vector<std::string>& args, size_t first, float* out, size_t n, std::string& err) {
  for (size_t i = 0; i < n; ++i) {
    const std::string& s = args[first + i];
    std::string why;
    if (!ParseConsoleNumber(s, out[i], why)) {
      // Arguments are counted from 1 with "raycast" as the first, so a bad x, at index 1, is
      // reported as argument 2.
      err = "physics raycast: argument " + std::to_string(first + i + 1) + " \"" + s + "\" is not a number";
      return false;
    }
  }
  return true;
}

bool PhysicsCommand(const std::vector<std::string>& args, std::string& out) {
  // Seven arguments are "raycast" and six numbers; the eighth is the optional distance.
  if (args.empty() || args[0] != "raycast" || (args.size() != 7 && args.size() != 8)) {
    out = "usage: physics raycast x y z dx dy dz [maxDistance]";
    return false;
  }
  // The last slot is the distance used when none is typed; Raycast cuts the infinity to its own
  // limit.
  float v[7] = {0, 0, 0, 0, 0, 0, INFINITY};
  // Reads 6 or 7 numbers, which the size check above guarantees will fit in v.
  if (!ParseFloats(args, 1, v, args.size() - 1, out)) return false;
  vec3 dir(v[3], v[4], v[5]);
  if (glm::length(dir) < 1e-9f) {
    out = "physics raycast: the direction is zero";
    return false;
  }
  RaycastHit hit;
  if (!Physics::Raycast(vec3(v[0], v[1], v[2]), dir, hit, v[6])) {
    // A miss is a valid answer, so the command still succeeds; false is kept for bad input.
    out = "no hit";
    return true;
  }
  char buf[256];
  // Only the numbers go through the fixed buffer. The object's path, which can be any length, is
  // joined as a string below, so it is not cut off.
  std::snprintf(buf, sizeof buf, " at (%.3f, %.3f, %.3f) normal (%.3f, %.3f, %.3f) distance %.3f layer %d",
                hit.point.x, hit.point.y, hit.point.z, hit.normal.x, hit.normal.y, hit.normal.z, hit.distance,
                hit.gameObject ? hit.gameObject->layer : 0);
  out = "hit " + (hit.gameObject ? hit.gameObject->Path() : std::string("?")) + " " +
        (hit.collider ? hit.collider->GetType().name : std::string("?")) + buf;
  return true;
}

// Initialising this constant does the registration before main runs. The console command is added
// only if adding the module returned true.
[[maybe_unused]] const bool kRegistered =
    Modules::Add({"physics", 10, &StartPhysics, &StopPhysics}) &&
    ConsoleCommands::Add("physics", "physics raycast x y z dx dy dz [maxDistance]", &PhysicsCommand);

}  // namespace

}  // namespace engine
