/*
 * Places the player's eye, tilts the view and dips the weapon on landing, once per frame in
 * LateUpdate. Start caches the player's components, and later code checks each one for null before
 * use. While time runs, PlaceEye moves the rig and camera to a smoothed point and Tilt then builds
 * the camera's local rotation; LandingDip runs even when time is stopped. The tilt carries over
 * from frame to frame: each frame levels what the last one left and adds new amounts on top.
 */
#include "controls/camera_control.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "controls/input_control.h"
#include "platform/animation/animation.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/fps/aiming_rig.h"
#include "platform/fps/look_controller.h"
#include "platform/fps/player_character.h"
#include "platform/fps/player_motor.h"
#include "platform/fps/travel.h"
#include "platform/settings/settings.h"

namespace game {

using engine::Time;
using engine::vec3;

// dampVel is inherited, so its member pointer has the base class's type; the cast turns it into a
// CameraControl member as the builder expects.
void CameraControl::Reflect(engine::TypeBuilder<CameraControl>& t) {
  t.Field("CameraYawAmt", &CameraControl::CameraYawAmt)
      .Field("CameraPitchAmt", &CameraControl::CameraPitchAmt)
      .Field("CameraRollAmt", &CameraControl::CameraRollAmt)
      .Field("tempCamAngles", &CameraControl::tempCamAngles)
      .Field("returnSpeedAmt", &CameraControl::returnSpeedAmt)
      .Field("rollAmt", &CameraControl::rollAmt)
      .Field("lookRollAmt", &CameraControl::lookRollAmt)
      .Field("reducedTilt", &CameraControl::reducedTilt)
      .Field("tiltScale", &CameraControl::tiltScale)
      .Field("shakeAngles", &CameraControl::shakeAngles)
      .Field("deathEyeHeight", &CameraControl::deathEyeHeight)
      .Field("deathSink", &CameraControl::deathSink)
      .Field("thirdPersonActive", &CameraControl::thirdPersonActive)
      .Field("landState", &CameraControl::landState)
      .Field("landStartTime", &CameraControl::landStartTime)
      .Field("landElapsedTime", &CameraControl::landElapsedTime)
      .Field("landTime", &CameraControl::landTime)
      .Field("landAmt", &CameraControl::landAmt)
      .Field("landValue", &CameraControl::landValue)
      .Field("gunDown", &CameraControl::gunDown)
      // The eye smoothing's velocity lives in the framework's view; scripts read it here.
      .Field("dampVel", static_cast<vec3 CameraControl::*>(&CameraControl::dampVel));
}
KM_REFLECT(CameraControl)

CameraControl::CameraControl() {
  // The eye starts at (1, 1, 1) and glides to the player in the first frames, unless a
  // teleport or a recentre snaps it.
  targetPos = tempLerpPos = vec3(1);
  camPos = vec3(0);
  // The checks against movingTime add 0.75 s, so 0 makes the first 0.75 s of game time count as
  // just after a teleport: no eye lag and no dip handed to the rig.
  movingTime = 0;
}

void CameraControl::Start() {
  if (engine::Transform* p = transform().parent()) rigObj_ = p->gameObject();
  if (engine::GameObject* rig = rigObj_.get()) look_ = rig->GetComponent<engine::LookController>();
  anim_ = GetComponent<engine::Animation>();
  if (engine::GameObject* p = playerObj.get()) {
    character_ = p->GetComponent<engine::PlayerCharacter>();
    motor_ = p->GetComponent<engine::PlayerMotor>();
    rig_ = p->GetComponent<engine::AimingRig>();
    input_ = p->GetComponent<InputControl>();
    shifter_ = p->GetComponent<engine::OriginShifter>();
    if (!weaponObj)
      if (engine::PlayerCharacter* pc = character_.get()) weaponObj = pc->weaponObj;
  }
  if (engine::GameObject* w = weaponObj.get()) sway_ = w->GetComponentInChildren<engine::WeaponSway>(true);
}

engine::LookController* CameraControl::look() const { return look_.get(); }

float CameraControl::TiltScaleFor(int option) const {
  if (option == 1) return reducedTilt;
  if (option == 2) return 0;
  return 1;
}

// Only whole turns are removed before clamping. With limits -80 and 80, 370 gives 10, but 350
// gives 80, not -10.
float CameraControl::ClampAngle(float angle, float min, float max) {
  float a = std::fmod(angle, 360.f);  // keeps the sign of the dividend
  if (a < min) a = min;
  if (a > max) a = max;
  return a;
}

void CameraControl::LateUpdate() {
  float t = float(Time::time), dt = float(Time::deltaTime), sdt = float(Time::smoothDeltaTime);
  float s = float(Time::timeScale);
  // Stopped time (the objective dialog) leaves the eye and the tilt as they were.
  if (s > 0 && dt > 0 && sdt > 0 && t > 0) {
    engine::Animation* anim = anim_.get();
    // The clips' amounts are added to the tilt every frame, so a value left over from a finished
    // clip would go on turning the view.
    if (!anim || !anim->isPlaying()) CameraYawAmt = CameraPitchAmt = CameraRollAmt = 0;
    PlaceEye(t, dt, sdt, s);
    Tilt(dt, s);
  }
  LandingDip(t, dt);
}

void CameraControl::PlaceEye(float t, float dt, float sdt, float s) {
  engine::GameObject* p = playerObj.get();
  if (!p) return;
  engine::Transform& player = p->transform();
  vec3 right = player.right();
  engine::PlayerMotor* m = motor_.get();
  targetPos = player.position() + right * (m ? m->leanPos : 0.f);
  // A dead player's eye goes down to the ground, straight down, not toward any cover.
  engine::PlayerCharacter* body = character_.get();
  // Takes 0.8 s of scaled time each way: it also runs back to 0 if the body is no longer dead.
  deathSink = engine::MoveTowards(deathSink, body && body->dead() ? 1.f : 0.f, dt / 0.8f);
  if (m && deathSink > 0) {
    // Never negative, so a prone eye already below deathEyeHeight is not lifted. The next line
    // eases the drop at both ends: a quarter of the way through, about 0.16 of it is done.
    const float above = std::max(0.f, m->proneHeight * m->eyeRatio - deathEyeHeight);
    targetPos.y -= above * deathSink * deathSink * (3 - 2 * deathSink);
  }

  float smooth;
  engine::OriginShifter* shifter = shifter_.get();
  // Scaling the window by s keeps it near 0.1 s of real time in slow motion. Unlike the teleport
  // case below, lerpSpeedAmt is left alone, so the usual lag carries on after the jump.
  if (shifter && t < float(shifter->lastRecenterTime) + s * 0.1f) {
    // The world just moved under the player: jump with it.
    tempLerpPos = player.position();
    smooth = lerpSpeedAmt;
  } else if (t < float(movingTime) + 0.75f) {
    lerpSpeedAmt = 0;  // follow an instant move at once
    smooth = 0;
  } else {
    // Riding something (the player parented elsewhere) drifts the lag out, so the eye sticks.
    engine::PlayerCharacter* pc = character_.get();
    bool detach = pc ? pc->detachFromRoot : true;
    engine::Transform* parent = player.parent();
    engine::GameObject* root = m ? m->rootObj.get() : nullptr;
    bool normalPlace = detach ? parent == nullptr : (root && parent == &root->transform());
    // Moves by at most one unit per second of game time, so after a teleport has zeroed it the lag
    // grows back gradually instead of jumping in.
    lerpSpeedAmt = engine::MoveTowards(lerpSpeedAmt, normalPlace ? camSmoothSpeed : 0.01f, dt);
    smooth = lerpSpeedAmt;
  }
  tempLerpPos = engine::SmoothDamp(tempLerpPos, targetPos, dampVel, smooth, sdt);

  // The bob is added after smoothing and never stored in tempLerpPos, so it is neither damped away
  // nor fed into the next frame.
  camPos = tempLerpPos + right * dampOriginX + vec3(0, dampOriginY, 0);
  if (engine::GameObject* rig = rigObj_.get()) rig->transform().SetPosition(camPos);
  // The rig is the camera's parent and has just carried it along; setting the world position last
  // puts the camera exactly on the eye point.
  transform().SetPosition(camPos);
  if (engine::LookController* look = look_.get()) look->thirdPerson = false;
}

void CameraControl::Tilt(float dt, float s) {
  engine::AimingRig* rig = rig_.get();
  engine::PlayerMotor* m = motor_.get();
  float r;
  if (Time::timeSinceLevelLoad < 1.0)
    r = 32;  // level out fast while the level settles
  else if (rig)
    r = viewUnderwater ? rig->rollReturnSpeedUnderwater : rig->rollReturnSpeed;
  else
    r = returnSpeedAmt;
  returnSpeedAmt = r;

  if (rig) {
    if (m && m->sprintActive) {
      rollAmt = rig->sprintStrafeRoll;
      // At normal speed 1 - s is 0, so a sprint has look roll only in slow motion. At half speed
      // the factor is -500 x slowMotionLookRoll, twice the walking one.
      lookRollAmt = (1 - s) * -1000 * rig->slowMotionLookRoll;
    } else {
      rollAmt = rig->walkStrafeRoll;
      if (viewUnderwater)
        lookRollAmt = rig->underwaterLookRoll * -100;
      else if (s < 1)
        lookRollAmt = (1 - s) * -500 * rig->slowMotionLookRoll;
      else
        lookRollAmt = rig->lookRoll * -100;
    }
  }

  engine::Transform& cam = transform();
  // Last frame's shake is not part of the tilt that returns to level.
  const engine::quat unshaken = cam.localRotation() * glm::inverse(shakeApplied_);
  // The cap stops the return at level. At the settling rate of 32, a frame of 1/32 s or longer
  // levels the view completely.
  engine::quat level = glm::slerp(unshaken, engine::quat(1, 0, 0, 0), std::min(1.f, dt * r));
  vec3 e = engine::QuatToEuler(level);
  float lean = m ? m->leanAmt : 0, strafe = m ? m->inputX : 0, side = rig ? rig->sideOffset : 0;
  float k = dt * r;
  // Read every frame: the option can change on the pause dialog's settings panel mid-level.
  static const std::string kTiltKey = "CameraTilt";
  tiltScale = TiltScaleFor(engine::Settings::GetInt(kTiltKey, 0));
  // Levelling removes a share k of the tilt each frame and these terms add a share k back, so a
  // steady input settles at a fixed angle whatever the frame rate: a held lean of 1 rests near 3
  // degrees of roll at full tiltScale. The bob's roll has no k and is added whole.
  const float roll = (bobAngles.z + 3 * lean * k + strafe * rollAmt * k + side * lookRollAmt * k) * tiltScale;
  vec3 out(e.x - bobAngles.x + CameraPitchAmt * dt * 75, e.y + bobAngles.y + CameraYawAmt * dt * 75,
           e.z - roll + CameraRollAmt * dt * 75);
  tempCamAngles = engine::EulerToQuat(out);
  // Remembered so the next frame can undo exactly this rotation; otherwise the shake would pile up
  // in the tilt. It must stay on the right of the product, where the inverse is applied.
  shakeApplied_ = engine::EulerToQuat(shakeAngles * tiltScale);
  cam.SetLocalRotation(tempCamAngles * shakeApplied_);
}

void CameraControl::LandingDip(float t, float dt) {
  landElapsedTime = t - landStartTime;
  if (engine::PlayerMotor* m = motor_.get()) {
    // A fall under 1.25 m without a jump counts as grounded. landState allows one dip per landing
    // and is released only in the air once landTime has passed, so a quick hop within the dip does
    // not restart it.
    if (m->fallDistance() < 1.25f && !m->jumping) {
      if (!landState) {
        landStartTime = t;
        landState = true;
      }
    } else if (landState && landElapsedTime >= landTime) {
      landState = false;
    }
  }
  // Sinks for the first half of the dip, rises for the second, then rests at 0.
  if (landElapsedTime < landTime)
    landValue += landElapsedTime > landTime * 0.5f ? landAmt * dt : -landAmt * dt;
  else
    landValue = 0;
  engine::PlayerCharacter* pc = character_.get();
  // With the defaults the dip sinks for 0.175 s at 20 units per second, to about -3.5. That gives
  // a gunDown near -0.036, or half as much when zoomed.
  gunDown = landValue / (pc && pc->zoomed ? 192.f : 96.f);
  // For 0.75 s after a teleport the rig gets 0, so arriving does not push the weapon down; gunDown
  // itself keeps its value.
  if (engine::AimingRig* rig = rig_.get()) rig->jumpAmt = t > float(movingTime) + 0.75f ? gunDown : 0.f;
}

}  // namespace game
