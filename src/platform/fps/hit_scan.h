#pragma once
// One bullet: a ray through the physics world into whatever it meets first.
//
// Every hit along the ray is taken nearest first. Hits on the shooter's own objects are
// skipped; foliage (layer 17) that takes no damage lets the bullet through (leaves, grass);
// anything else stops it, whether it took the damage or not, so nothing is ever hit through a
// wall. The hit object (or its nearest parent that can) takes the blow through DeliverDamage.
#include <vector>

#include "platform/fps/damage.h"
#include "platform/physics/physics.h"

namespace engine {

struct ShotResult {
  bool hit = false;         // the bullet stopped on something
  bool tookDamage = false;  // that something (or a parent) took the blow
  bool flesh = false;       // it was tagged "Flesh" (a body: blood, no decal)
  RaycastHit where;         // the stopping hit
};

// Fires one bullet of `info.amount` from `origin` along `direction` (need not be unit length)
// over `range` metres against `mask`. `shooter`'s hierarchy is never hit. `scratch` holds the
// hits (reuse one vector to keep the frame free of allocations).
ShotResult FireHitScan(const vec3& origin, const vec3& direction, float range, LayerMask mask,
                       const DamageInfo& info, const GameObject* shooter, std::vector<RaycastHit>& scratch);

// A direction inside a cone of `degrees` half-angle around `direction` (unit length).
vec3 SpreadDirection(const vec3& direction, float degrees);

// Impact effects at a hit: dust and a pooled bullet decal on surfaces, blood on flesh, and the
// impact sound. Safe to call every shot (effects are pooled).
void SpawnImpact(const ShotResult& shot, const vec3& direction);

}  // namespace engine
