/*
 * Finds the player's eye point once a frame and puts the camera rig and the camera there. Start
 * looks up the player's components and seeds the eye through SnapTo; LateUpdate then takes the
 * player position plus lean, damps toward it, adds the bob offsets, and handles tilt separately as
 * a local rotation. The smoothing carries tempLerpPos, dampVel and lerpSpeedAmt from frame to
 * frame, and SnapTo resets all three together.
 */
#include "platform/fps/camera_view.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/fps/aiming_rig.h"
#include "platform/fps/player_character.h"
#include "platform/fps/player_motor.h"

namespace engine {

void FpsCameraView::Reflect(TypeBuilder<FpsCameraView>& t) {
  t.Field("playerObj", &FpsCameraView::playerObj)
      .Field("weaponObj", &FpsCameraView::weaponObj)
      .Field("bobAngles", &FpsCameraView::bobAngles)
      .Field("dampOriginX", &FpsCameraView::dampOriginX)
      .Field("dampOriginY", &FpsCameraView::dampOriginY)
      .Field("camSmoothSpeed", &FpsCameraView::camSmoothSpeed)
      .Field("lerpSpeedAmt", &FpsCameraView::lerpSpeedAmt)
      .Field("movingTime", &FpsCameraView::movingTime)
      .Field("targetPos", &FpsCameraView::targetPos)
      .Field("tempLerpPos", &FpsCameraView::tempLerpPos)
      .Field("camPos", &FpsCameraView::camPos)
      .Field("viewUnderwater", &FpsCameraView::viewUnderwater)
      .Field("returnSpeed", &FpsCameraView::returnSpeed);
}
KM_REFLECT(FpsCameraView)

void FpsCameraView::Start() {
  if (!playerObj)
    if (PlayerCharacter* pc = GameObject::FindObjectOfType<PlayerCharacter>()) playerObj = pc->gameObject();
  if (GameObject* p = playerObj.get()) {
    character_ = p->GetComponent<PlayerCharacter>();
    motor_ = p->GetComponent<PlayerMotor>();
    rig_ = p->GetComponent<AimingRig>();
    if (!weaponObj && character_) weaponObj = character_->weaponObj;
    // Start on the player rather than gliding in from wherever the camera was authored.
    SnapTo(p->transform().position());
    // SnapTo has just stamped the current time. Putting back -10 cancels the 0.75 s hold, so
    // smoothing applies from the first frame.
    movingTime = -10;
  }
}

void FpsCameraView::SnapTo(const vec3& eye) {
  movingTime = Time::time;
  targetPos = tempLerpPos = camPos = eye;
  // A leftover velocity would carry the eye past its new place once smoothing resumes.
  dampVel = vec3(0);
  lerpSpeedAmt = 0;
}

void FpsCameraView::LateUpdate() {
  GameObject* p = playerObj.get();
  float dt = float(Time::deltaTime);
  if (!p || dt <= 0) return;
  Transform& player = p->transform();
  vec3 right = player.right();
  PlayerMotor* m = motor_.get();
  targetPos = player.position() + right * (m ? m->leanPos : 0.f);
  // Right after an instant move the eye sticks to the player; otherwise it glides a little,
  // which smooths steps, crouching and landings.
  float smooth = Time::time < movingTime + 0.75 ? 0.f : camSmoothSpeed;
  // The smoothing time grows by at most dt a frame: from 0 it reaches the default 0.075 after
  // about 0.075 s, so the glide fades in after a snap.
  lerpSpeedAmt = MoveTowards(lerpSpeedAmt, smooth, dt);
  if (smooth == 0) lerpSpeedAmt = 0;
  tempLerpPos = lerpSpeedAmt > 0 ? SmoothDamp(tempLerpPos, targetPos, dampVel, lerpSpeedAmt, dt) : targetPos;
  camPos = tempLerpPos + right * dampOriginX + vec3(0, dampOriginY, 0);
  // Parent first: moving the rig carries the camera along, so the camera's own position has to be
  // set last.
  if (Transform* rig = transform().parent()) rig->SetPosition(camPos);
  transform().SetPosition(camPos);

  // The camera's own tilt: level out, then add the bob and the lean and strafe roll.
  quat level = glm::slerp(transform().localRotation(), quat(1, 0, 0, 0), std::min(1.f, dt * returnSpeed));
  vec3 e = QuatToEuler(level);
  auto wrap = [](float a) { return a > 180.f ? a - 360.f : a; };
  // Levelling removes dt * returnSpeed of the tilt while this adds ten times the bob, so a steady
  // 1 degree of bob settles near 10 / 6 = 1.67 degrees.
  float roll = wrap(e.z) - bobAngles.z * dt * 10.f;
  if (m) {
    AimingRig* rig = rig_.get();
    float strafeRoll = rig ? (m->sprintActive ? rig->sprintStrafeRoll : rig->walkStrafeRoll) : 1.f;
    // Scaled by returnSpeed like the levelling, so the roll settles at the bracketed angle:
    // leanAmt 1 without strafing or bob gives -3 degrees.
    roll -= (3.f * m->leanAmt + m->inputX * strafeRoll) * dt * returnSpeed;
  }
  vec3 out(wrap(e.x) - bobAngles.x * dt * 10.f, wrap(e.y) + bobAngles.y * dt * 10.f, roll);
  transform().SetLocalRotation(EulerToQuat(out));
}

}  // namespace engine
