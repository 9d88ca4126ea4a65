#pragma once
// Scene queries against the physics world and world-wide settings. Every query first brings
// the world up to date with moved transforms, so an object teleported this frame is found at
// its new place. Queries take a layer mask (the colliders' object layers) and a choice about
// trigger volumes. Queries are for the main thread, and not from inside Bullet callbacks.
//
// Rays, sphere casts and overlaps walk the broadphase trees themselves, in the order the world's
// own tests visit them, and judge boxes, spheres and capsules of their own (not parts of a body)
// exactly; meshes, terrain and bodies' parts go through Bullet's general tests, which settle
// within about a centimetre of a surface (and count a ray passing that close as a hit).
#include <vector>

#include "platform/core/game_object.h"
#include "platform/physics/layers.h"

namespace engine {

class Collider;
class Rigidbody;

enum class QueryTriggerInteraction {
  UseGlobal,  // follow Physics::queriesHitTriggers
  Ignore,     // trigger volumes are not hit
  Collide,    // trigger volumes are hit
};

// One hit of a query. Refs read as empty once the collider or object is destroyed.
struct RaycastHit {
  Ref<Collider> collider;
  Ref<GameObject> gameObject;    // the collider's object
  Ref<Rigidbody> rigidbody;      // the body the collider moves with, if any
  vec3 point{0};                 // world space; for a sweep, the contact point
  vec3 normal{0};                // surface normal at the point, unit length
  float distance = 0;            // metres along the ray (or sweep) from its origin
  Transform* transform() const;  // the collider's object's transform, or null
};

class Physics {
 public:
  // Metres per second squared; applies to rigid bodies with useGravity.
  static vec3 gravity();
  static void SetGravity(const vec3& g);
  // Whether queries with UseGlobal hit triggers (true at start).
  static bool queriesHitTriggers;

  // The nearest hit along a ray of `maxDistance` metres (direction need not be unit length).
  static bool Raycast(const vec3& origin, const vec3& direction, RaycastHit& hit,
                      float maxDistance = INFINITY, LayerMask mask = LayerMask::All(),
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const vec3& origin, const vec3& direction, float maxDistance = INFINITY,
                      LayerMask mask = LayerMask::All(),
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider along the ray, one hit each, in the order the world reports them (not
  // sorted: use SortByDistance). `hits` is cleared first; returns the number of hits.
  static int RaycastAll(const vec3& origin, const vec3& direction, std::vector<RaycastHit>& hits,
                        float maxDistance = INFINITY, LayerMask mask = LayerMask::All(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The first hit on the segment from `start` to `end`.
  static bool Linecast(const vec3& start, const vec3& end, RaycastHit& hit, LayerMask mask = LayerMask::All(),
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Linecast(const vec3& start, const vec3& end, LayerMask mask = LayerMask::All(),
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Sweeps a sphere of `radius` from `origin` along `direction`; every collider it touches,
  // one hit each, in the world's order. Colliders that already overlap the sphere at the origin
  // come first with distance 0, point = origin and normal = -direction.
  static int SphereCastAll(const vec3& origin, float radius, const vec3& direction,
                           std::vector<RaycastHit>& hits, float maxDistance = INFINITY,
                           LayerMask mask = LayerMask::All(),
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The nearest collider the swept sphere touches (initial overlaps included, at distance 0).
  static bool SphereCast(const vec3& origin, float radius, const vec3& direction, RaycastHit& hit,
                         float maxDistance = INFINITY, LayerMask mask = LayerMask::All(),
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider touching or inside a sphere, once each, in the world's order. `out` is
  // cleared first; returns the count.
  static int OverlapSphere(const vec3& center, float radius, std::vector<Collider*>& out,
                           LayerMask mask = LayerMask::All(),
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Whether any collider touches the sphere.
  static bool CheckSphere(const vec3& center, float radius, LayerMask mask = LayerMask::All(),
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Sorts hits nearest first (stable for equal distances).
  static void SortByDistance(std::vector<RaycastHit>& hits);

  // Stops (or restores) contacts between two colliders: rigid bodies pass through each other,
  // the character motor walks through, and no trigger entry is reported between them. Kept
  // while the colliders are disabled; dropped when either is destroyed.
  static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider& a, const Collider& b);

  // Brings the world up to date with every moved transform and changed collider field now
  // (queries and steps do this themselves).
  static void SyncTransforms();

  // Seconds per physics step (the engine's fixed step).
  static constexpr float kStep = 0.02f;
};

}  // namespace engine
