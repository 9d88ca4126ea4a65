#pragma once
// The camera behind the third-person character: it swings round behind the character's
// heading, looks down on it from `pitch`, and comes in closer when a wall or the ground stands
// between the character and where the camera would be, so the character is never hidden.
// Put it on the camera object (or its rig); it moves in LateUpdate, after the character.
#include "platform/core/component.h"
#include "platform/physics/layers.h"

namespace engine {

class FollowCamera : public Component {
  KM_COMPONENT(FollowCamera, Component)
 public:
  Ref<GameObject> target;        // the character followed
  float distance = 4.5f;         // metres from the pivot
  float minDistance = 0.6f;      // closest it comes when pulled in
  float height = 1.6f;           // pivot above the target's origin, metres
  float pitch = 15.f;            // degrees looking down
  float yawOffset = 0;           // degrees round from straight behind
  float yawSmoothTime = 0.3f;    // seconds to swing behind a turn
  float moveSmoothTime = 0.05f;  // seconds to follow the pivot
  float collisionRadius = 0.2f;  // the camera's own size when it meets walls, metres
  // What pulls the camera in: scenery, ground, cover and structures.
  LayerMask blockers = LayerMask((1u << 0) | (1u << 10) | (1u << 11) | (1u << 20));

  void Start() override;
  void LateUpdate() override;
  // Jumps to the resting place behind the target at once (level start, after a teleport).
  void Snap();
  // Distance from the pivot in use after the last move (less than `distance` when pulled in).
  float currentDistance() const { return current_; }

 private:
  uint32_t blockerLayers() const { return blockers.value; }
  void SetBlockerLayers(uint32_t v) { blockers = LayerMask(v); }
  void Place(float dt, bool snap);
  vec3 Pivot() const;

  float yaw_ = 0, yawVel_ = 0;
  vec3 pivot_{0}, pivotVel_{0};
  float current_ = 0;
  bool placed_ = false;
};

}  // namespace engine
