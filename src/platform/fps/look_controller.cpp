/*
 * Keeps a wanted yaw and pitch and turns the camera rig and the player toward them. Input, limits
 * and snaps change the wanted angles; each Update first adopts turns made by other code, then
 * clamps, then moves the shown angles closer and writes them out. The rotations last written are
 * remembered, which is how an outside turn is told from its own. Touch events only maintain the
 * touchMoving flag.
 */
#include "platform/fps/look_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace engine {

void LookController::Reflect(TypeBuilder<LookController>& t) {
  t.Field("yaw", &LookController::yaw)
      .Field("pitch", &LookController::pitch)
      .Field("roll", &LookController::roll)
      .Field("minYaw", &LookController::minYaw)
      .Field("maxYaw", &LookController::maxYaw)
      .Field("minPitch", &LookController::minPitch)
      .Field("maxPitch", &LookController::maxPitch)
      .Field("smoothing", &LookController::smoothing)
      .Field("levelLimits", &LookController::levelLimits)
      .Field("playerObj", &LookController::playerObj)
      .Field("touchMoving", &LookController::touchMoving)
      .Field("thirdPerson", &LookController::thirdPerson)
      .Field("lookEnabled", &LookController::lookEnabled)
      .Method("SetLimits", &LookController::SetLimits)
      .Method("ApplyLevelLimits", &LookController::ApplyLevelLimits);
}
KM_REFLECT(LookController)

namespace {

constexpr float kRad = 3.14159265358979f / 180.f;

// Yaw and pitch (degrees, pitch up) of a rotation's forward direction.
vec2 FacingOf(const quat& q) {
  // Works from the forward vector, so roll is lost: forward (1, 0, 0) gives yaw 90 and pitch 0.
  vec3 f = q * kForward;
  float yaw = std::atan2(f.x, f.z) / kRad;
  // Rounding can push f.y just past 1, where asin would return NaN.
  float pitch = std::asin(std::clamp(f.y, -1.f, 1.f)) / kRad;
  return {yaw, pitch};
}

}  // namespace

void LookController::OnEnable() {
  LookTouchEvents::onTouchBeginEvent.Add(this, &LookController::OnTouchBegin);
  LookTouchEvents::onTouchMovEvent.Add(this, &LookController::OnTouchMoved);
  LookTouchEvents::onTouchEndEvent.Add(this, &LookController::OnTouchEnd);
}

void LookController::OnDisable() {
  // Must mirror OnEnable entry for entry, or the events would go on calling a disabled component.
  LookTouchEvents::onTouchBeginEvent.Remove(this, &LookController::OnTouchBegin);
  LookTouchEvents::onTouchMovEvent.Remove(this, &LookController::OnTouchMoved);
  LookTouchEvents::onTouchEndEvent.Remove(this, &LookController::OnTouchEnd);
  // The end of a touch in progress will no longer be heard, so the flag is cleared here.
  touchMoving = false;
}

void LookController::OnTouchBegin(vec2) {}
void LookController::OnTouchMoved(vec2) { touchMoving = true; }
void LookController::OnTouchEnd(vec2) { touchMoving = false; }

void LookController::Start() {
  if (!playerObj) {
    // The usual rig: the camera rig is a sibling of the player or its child; take the player
    // from the PlayerMotor's object if the scene did not say.
    if (Transform* p = transform().parent()) playerObj = p->gameObject();
  }
  // The view starts from the way the rig was placed in the scene, brought within the limits.
  vec2 f = FacingOf(transform().rotation());
  yaw = f.x;
  pitch = f.y;
  Clamp();
  Apply(true);
}

void LookController::Clamp() {
  pitch = std::clamp(pitch, minPitch, maxPitch);
  // A range of two full turns or more counts as unlimited.
  if (maxYaw - minYaw < 720.f) {
    yaw = std::clamp(yaw, minYaw, maxYaw);
  } else if (std::fabs(yaw) > 3600.f) {
    // Unlimited turning: keep the numbers small without a visible jump.
    float wrap = std::floor(yaw / 360.f) * 360.f;
    // Both angles move by the same amount, so smoothing sees no change: yaw 3700 loses 3600 and
    // becomes 100, while a shown 3690 becomes 90.
    yaw -= wrap;
    shownYaw_ -= wrap;
  }
}

void LookController::AddLook(float yawDelta, float pitchDelta) {
  if (!lookEnabled) return;
  yaw += yawDelta;
  pitch += pitchDelta;
  Clamp();
}

void LookController::SetLimits(const vec4& l) {
  // Each pair may come in either order; std::clamp needs the lower bound first.
  minYaw = std::min(l.x, l.y);
  maxYaw = std::max(l.x, l.y);
  minPitch = std::min(l.z, l.w);
  maxPitch = std::max(l.z, l.w);
  Clamp();
}

void LookController::ApplyLevelLimits(int level) {
  // A level without an entry keeps the limits it finds.
  if (level >= 0 && size_t(level) < levelLimits.size()) SetLimits(levelLimits[size_t(level)]);
}

void LookController::SnapTo(float y, float p) {
  yaw = y;
  pitch = p;
  Clamp();
  Apply(true);
}

void LookController::AdoptOutsideTurns() {
  // Before the first Apply there is no written rotation to compare with.
  if (!wrote_) return;
  // Someone else turned the rig (a spawn marker) or the player (an automatic walk toward a
  // destination): that facing becomes the view's, instead of being undone next frame.
  if (AngleBetween(transform().rotation(), wroteRig_) > 0.5f) {
    vec2 f = FacingOf(transform().rotation());
    yaw = f.x;
    pitch = f.y;
    Clamp();
    // The shown angles jump along, since the rig already stands there and smoothing would swing it
    // back first.
    shownYaw_ = yaw;
    shownPitch_ = pitch;
    return;
  }
  if (GameObject* p = playerObj.get()) {
    if (AngleBetween(p->transform().rotation(), wrotePlayer_) > 0.5f) {
      float y = FacingOf(p->transform().rotation()).x;
      // Adds the turn to the running yaw instead of replacing it, because FacingOf gives only -180
      // to 180: shown 350 with the player now at 10 becomes 370, not a spin back. Pitch is left
      // alone.
      yaw = shownYaw_ + DeltaAngle(shownYaw_, y);
      Clamp();
      shownYaw_ = yaw;
    }
  }
}

void LookController::Apply(bool instant) {
  float dt = float(Time::deltaTime);
  float oldYaw = shownYaw_, oldPitch = shownPitch_;
  if (instant || smoothing <= 0) {
    shownYaw_ = yaw;
    shownPitch_ = pitch;
  } else if (dt > 0) {
    // Exponential easing that does not depend on frame rate: with smoothing 0.1, one step of 0.1 s
    // covers about 63% of the gap, and two steps of 0.05 s cover the same.
    float k = 1.f - std::exp(-dt / smoothing);
    shownYaw_ += (yaw - shownYaw_) * k;
    shownPitch_ += (pitch - shownPitch_) * k;
  }
  // A snap is not a look movement, so it reports no delta.
  delta_ = instant ? vec2(0) : vec2(shownYaw_ - oldYaw, shownPitch_ - oldPitch);
  // Pitch counts upward here, while a positive turn about x tips the view down, hence the sign.
  quat rig = EulerToQuat(vec3(-shownPitch_, shownYaw_, roll));
  transform().SetRotation(rig);
  wroteRig_ = transform().rotation();
  if (GameObject* p = playerObj.get()) {
    // The player gets the yaw alone and stays upright when the view tilts.
    p->transform().SetRotation(EulerToQuat(vec3(0, shownYaw_, 0)));
    wrotePlayer_ = p->transform().rotation();
  }
  wrote_ = true;
}

void LookController::Update() {
  // Has to come before Apply, which would overwrite the outside turn.
  AdoptOutsideTurns();
  // Yaw, pitch and the limits are public fields that may have been changed directly since the last
  // frame.
  Clamp();
  Apply(false);
}

}  // namespace engine
