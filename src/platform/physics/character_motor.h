#pragma once
// A capsule that walks: the body of the player and of the third-person character. Move() slides
// along walls, climbs steps up to `stepOffset`, refuses slopes steeper than `slopeLimit` and
// reports what it touched. The motor applies no gravity of its own in Move(): the caller adds
// it (SimpleMove does it for simple walkers). The capsule is a collider that rays and sweeps
// hit, trigger volumes see it enter, and rigid bodies bump into; it never attaches to a
// Rigidbody. Move only from the main thread, outside trigger delivery if possible.
#include <cstdint>

#include "platform/physics/collider.h"

namespace engine {

// What the last Move touched; bits may be combined.
enum CollisionFlags : uint32_t {
  kCollisionNone = 0,
  kCollisionSides = 1,  // a wall or a slope too steep to walk
  kCollisionAbove = 2,  // a ceiling
  kCollisionBelow = 4,  // walkable ground
};

class CharacterMotor : public Collider {
  KM_COMPONENT(CharacterMotor, Collider)
 public:
  CharacterMotor();
  float height = 2.f;         // metres, tip to tip, at least 2 x radius
  float radius = 0.4f;        // metres
  vec3 center{0, 1, 0};       // capsule centre in the object's local space (feet at the origin)
  float stepOffset = 0.35f;   // highest step it climbs without jumping, metres
  float slopeLimit = 45.f;    // steepest walkable slope, degrees
  float skinWidth = 0.02f;    // gap kept from surfaces, metres
  float minMoveDistance = 0;  // moves shorter than this are skipped, metres

  // Moves by `motion` (world metres, this call) with collide-and-slide. Returns CollisionFlags.
  uint32_t Move(const vec3& motion);
  // Walks at `speed` (m/s, its vertical part ignored) for this frame's delta time, with the
  // motor's own gravity and falling speed. Returns isGrounded.
  bool SimpleMove(const vec3& speed);

  bool isGrounded() const { return grounded_; }
  uint32_t collisionFlags() const { return flags_; }
  // Actual velocity of the last Move (distance moved over the frame's delta time), m/s.
  vec3 velocity() const { return velocity_; }
  // Metres fallen since the highest point reached after leaving the ground; 0 on the ground.
  float fallDistance() const { return fallDistance_; }
  // The drop of the last completed fall, set on landing (for landing effects and fall damage).
  float lastFallDistance() const { return lastFall_; }
  // Normal of the ground under the capsule after the last Move (up when airborne).
  vec3 groundNormal() const { return groundNormal_; }

  // Changes the capsule height keeping the feet where they are (crouch, prone, stand). Growing
  // fails, returning false and keeping the height, when the taller capsule would overlap
  // something (standing up under a low roof).
  bool SetHeight(float newHeight);
  // Whether a capsule of `newHeight` would fit here with the feet where they are.
  bool CanStandAt(float newHeight) const;

  // Bottom and top of the capsule in world space (the feet and the head).
  vec3 feetPosition() const;
  vec3 headPosition() const;

 protected:
  btCollisionShape* CreateShape(const vec3& scale) const override;
  vec3 ShapeOffset() const override { return center; }
  void AppendLocalTriangles(std::vector<vec3>& v, std::vector<uint32_t>& i) const override;
  uint64_t ShapeKey() const override;

 private:
  vec3 SlideMove(vec3 pos, vec3 motion, bool vertical, uint32_t& flags, bool& hitWalkable);
  vec3 Depenetrate(vec3 pos);
  void UpdateFall(bool grounded, float y);

  bool grounded_ = false;
  uint32_t flags_ = 0;
  vec3 velocity_{0};
  vec3 groundNormal_{0, 1, 0};
  float fallDistance_ = 0, lastFall_ = 0;
  float apexY_ = 0;
  bool airborne_ = false;
  float simpleFallSpeed_ = 0;
};

}  // namespace engine
