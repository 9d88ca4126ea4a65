#include "platform/thirdperson/follow_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"

namespace engine {

void FollowCamera::Reflect(TypeBuilder<FollowCamera>& t) {
  t.Field("target", &FollowCamera::target)
      .Field("distance", &FollowCamera::distance)
      .Field("minDistance", &FollowCamera::minDistance)
      .Field("height", &FollowCamera::height)
      .Field("pitch", &FollowCamera::pitch)
      .Field("yawOffset", &FollowCamera::yawOffset)
      .Field("yawSmoothTime", &FollowCamera::yawSmoothTime)
      .Field("moveSmoothTime", &FollowCamera::moveSmoothTime)
      .Field("collisionRadius", &FollowCamera::collisionRadius)
      .Property("blockerLayers", &FollowCamera::blockerLayers, &FollowCamera::SetBlockerLayers)
      .Method("Snap", &FollowCamera::Snap);
}
KM_REFLECT(FollowCamera)

namespace {

// The way the target faces, degrees about the vertical; `fallback` while it faces straight up
// or down (a character lying on its back).
float Heading(const Transform& t, float fallback) {
  vec3 f = t.forward();
  if (f.x * f.x + f.z * f.z < 0.04f) return fallback;
  return std::atan2(f.x, f.z) * 57.29578f;
}

}  // namespace

vec3 FollowCamera::Pivot() const {
  const Transform& t = target->transform();
  return t.position() + kUp * height;
}

void FollowCamera::Start() { Snap(); }

void FollowCamera::Snap() {
  if (!target) return;
  Place(0, true);
}

void FollowCamera::LateUpdate() {
  if (!target) return;
  Place(float(Time::deltaTime), !placed_);
}

void FollowCamera::Place(float dt, bool snap) {
  float want = snap || !placed_ ? Heading(target->transform(), 0) + yawOffset
                                : Heading(target->transform(), yaw_ - yawOffset) + yawOffset;
  vec3 pivot = Pivot();
  if (snap || dt <= 0) {
    yaw_ = want;
    yawVel_ = 0;
    pivot_ = pivot;
    pivotVel_ = vec3(0);
  } else {
    // Smooth the heading the short way round.
    float goal = yaw_ + DeltaAngle(yaw_, want);
    yaw_ = SmoothDamp(yaw_, goal, yawVel_, yawSmoothTime, dt);
    pivot_ = SmoothDamp(pivot_, pivot, pivotVel_, moveSmoothTime, dt);
  }
  placed_ = true;

  quat rot = glm::angleAxis(glm::radians(yaw_), kUp) * glm::angleAxis(glm::radians(pitch), vec3(1, 0, 0));
  vec3 back = -(rot * kForward);
  // The pull-in is measured from the real pivot, so a lagging camera never ends up in a wall.
  float d = std::max(distance, minDistance);
  RaycastHit hit;
  if (Physics::SphereCast(pivot, collisionRadius, back, hit, d, blockers, QueryTriggerInteraction::Ignore)) {
    const Transform* ht = hit.transform();
    if (!ht || !ht->IsChildOf(&target->transform())) d = std::clamp(hit.distance - 0.05f, minDistance, d);
  }
  current_ = d;
  transform().SetPositionAndRotation(pivot_ + back * d, rot);
}

}  // namespace engine
