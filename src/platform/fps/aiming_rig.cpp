/*
 * Turns the player's looking, strides, landings, zoom, sprint and death into a weapon pose and a
 * camera field of view. WeaponSway and HeadBob work in Update and leave their offsets in fields;
 * AimingRig then adds these to its own blends in LateUpdate and writes the weapon's local pose.
 * HeadBob also passes bob values to the camera view. All three skip a frame whose time step is not
 * positive, so the pose holds still while time is stopped.
 */
#include "platform/fps/aiming_rig.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/fps/camera_view.h"
#include "platform/fps/look_controller.h"
#include "platform/fps/player_character.h"
#include "platform/fps/player_motor.h"
#include "platform/fps/weapon_handler.h"
#include "platform/fps/weapon_set.h"
#include "platform/render/camera.h"

namespace engine {

void AimingRig::Reflect(TypeBuilder<AimingRig>& t) {
  t.Field("defaultFov", &AimingRig::defaultFov)
      .Field("fovSpeed", &AimingRig::fovSpeed)
      .Field("zoomPoseSpeed", &AimingRig::zoomPoseSpeed)
      .Field("mainCamera", &AimingRig::mainCamera)
      .Field("weaponCamera", &AimingRig::weaponCamera)
      .Field("weaponObj", &AimingRig::weaponObj)
      .Field("hipPosition", &AimingRig::hipPosition)
      .Field("zoomPosition", &AimingRig::zoomPosition)
      .Field("sprintPosition", &AimingRig::sprintPosition)
      .Field("sprintRotation", &AimingRig::sprintRotation)
      .Field("rollReturnSpeed", &AimingRig::rollReturnSpeed)
      .Field("rollReturnSpeedUnderwater", &AimingRig::rollReturnSpeedUnderwater)
      .Field("sprintStrafeRoll", &AimingRig::sprintStrafeRoll)
      .Field("walkStrafeRoll", &AimingRig::walkStrafeRoll)
      .Field("lookRoll", &AimingRig::lookRoll)
      .Field("underwaterLookRoll", &AimingRig::underwaterLookRoll)
      .Field("slowMotionLookRoll", &AimingRig::slowMotionLookRoll)
      .Field("sideOffset", &AimingRig::sideOffset)
      .Field("jumpAmt", &AimingRig::jumpAmt)
      .Field("zoomAmt", &AimingRig::zoomAmt)
      .Field("deathLower", &AimingRig::deathLower);
}
KM_REFLECT(AimingRig)

void AimingRig::Start() {
  if (!mainCamera) mainCamera = Camera::main();
  look_ = GameObject::FindObjectOfType<LookController>();
  if (Camera* c = mainCamera.get()) c->fieldOfView = defaultFov;
}

void AimingRig::LateUpdate() {
  float dt = float(Time::deltaTime);
  if (dt <= 0) return;
  PlayerCharacter* pc = GetComponent<PlayerCharacter>();
  PlayerMotor* motor = GetComponent<PlayerMotor>();
  WeaponHandler* w = pc ? pc->CurrentWeapon() : nullptr;
  bool zoomed = pc && pc->zoomed;

  // Field of view: the weapon's zoomed view while aiming, the default otherwise.
  if (Camera* cam = mainCamera.get()) {
    float target = zoomed && w ? w->zoomFOV : defaultFov;
    // Exponential easing gives the same curve at any frame rate. At fovSpeed 10 a 0.1 s frame
    // closes 63% of the gap, and so do two 0.05 s frames together.
    float k = 1.f - std::exp(-dt * fovSpeed);
    cam->fieldOfView += (target - cam->fieldOfView) * k;
  }
  // Linear blends, unlike the eased field of view: at zoomPoseSpeed 9 the weapon covers 4.5 units
  // a second, so hip to sights takes about 0.22 s. Sprint takes 0.2 s.
  zoomAmt = MoveTowards(zoomAmt, zoomed ? 1.f : 0.f, dt * zoomPoseSpeed * 0.5f);
  sprintAmt_ = MoveTowards(sprintAmt_, motor && motor->sprintActive ? 1.f : 0.f, dt * 5.f);

  // Quick turns leave the weapon trailing to the side.
  if (LookController* l = look_.get()) {
    // Degrees turned this frame become turns per second: 1 degree in 1/60 s is 60 degrees a
    // second, giving 1/6. A full turn per second or more saturates at 1.
    float turn = std::clamp(l->lookDelta().x / std::max(dt, 1e-3f) / 360.f, -1.f, 1.f);
    sideOffset += (turn - sideOffset) * std::min(1.f, dt * 8.f);
  }

  // The landing dip: the camera writes jumpAmt; without one, the rig dips on its own.
  if (motor && motor->landTime != seenLand_) {
    // A changed landing time restarts the clock. It begins at 10, beyond the 0.35 s dip, so the
    // clock's initial value causes no dip.
    seenLand_ = motor->landTime;
    landClock_ = 0;
  }
  landClock_ += dt;
  landingDip = landClock_ < 0.35f ? -0.03f * std::sin(landClock_ / 0.35f * 3.14159f) : 0.f;

  // A dead player's weapon sinks and tips away below the screen, then stays there.
  deathLower = MoveTowards(deathLower, pc && pc->dead() ? 1.f : 0.f, dt * 2.f);

  GameObject* wo = weaponObj.get();
  // Without a weapon object only the posing is skipped; the field of view and the blend amounts
  // above are already up to date.
  if (!wo) return;
  WeaponSway* sway = wo->GetComponent<WeaponSway>();
  // The zoom and sprint vectors are offsets added to the hip pose, not poses of their own. Bob,
  // sway and side trail shrink as zoomAmt rises, to 20%, 15% and nothing, which steadies the
  // sights.
  vec3 pos = hipPosition + zoomPosition * zoomAmt + sprintPosition * sprintAmt_;
  pos += bobOffset * (1.f - 0.8f * zoomAmt);
  pos.y += jumpAmt + landingDip;
  pos.x -= sideOffset * 0.03f * (1.f - zoomAmt);
  // Squaring makes the fall start slowly: halfway through, drop is 0.25 and the weapon is 0.125 m
  // lower; at the end it is 0.5 m lower and pitched 40 degrees.
  const float drop = deathLower * deathLower;
  pos.y -= 0.5f * drop;
  vec3 rot = sprintRotation * sprintAmt_ + vec3(40, 0, 10) * drop;
  if (sway) {
    pos += sway->swayPosition * (1.f - 0.85f * zoomAmt);
    rot += sway->swayAngles * (1.f - 0.85f * zoomAmt);
  }
  // The pose is rebuilt from zero and overwrites the local transform, so offsets never pile up and
  // other code must feed its offsets in through the fields.
  wo->transform().SetLocalPosition(pos);
  wo->transform().SetLocalRotation(EulerToQuat(rot));
}

void WeaponSway::Reflect(TypeBuilder<WeaponSway>& t) {
  t.Field("swayAmount", &WeaponSway::swayAmount)
      .Field("maxSway", &WeaponSway::maxSway)
      .Field("rollPerDegree", &WeaponSway::rollPerDegree)
      .Field("moveTilt", &WeaponSway::moveTilt)
      .Field("smooth", &WeaponSway::smooth)
      .Field("look", &WeaponSway::look);
}
KM_REFLECT(WeaponSway)

void WeaponSway::Start() {
  if (!look) look = GameObject::FindObjectOfType<LookController>();
  motor_ = GameObject::FindObjectOfType<PlayerMotor>();
}

void WeaponSway::Update() {
  float dt = float(Time::deltaTime);
  if (dt <= 0) return;
  // With no look controller the turn counts as zero, and the weapon eases back to rest apart from
  // strafe tilt.
  vec2 d = look ? look->lookDelta() : vec2(0);
  float strafe = 0;
  if (PlayerMotor* m = motor_.get()) strafe = m->inputX;
  // The minus signs push the weapon against the turn. At the default swayAmount, 10 degrees in a
  // frame asks for 0.025 m, and 16 degrees reaches the 0.04 m limit.
  vec3 wantPos(std::clamp(-d.x * swayAmount, -maxSway, maxSway),
               std::clamp(-d.y * swayAmount, -maxSway, maxSway), 0);
  vec3 wantRot(d.y * rollPerDegree, -d.x * rollPerDegree * 0.5f, -d.x * rollPerDegree - strafe * moveTilt);
  // The cap at 1 keeps a long frame from overshooting: 0.2 s at smooth 10 would give 2 and throw
  // the weapon past its goal.
  float k = std::min(1.f, dt * smooth);
  swayPosition += (wantPos - swayPosition) * k;
  swayAngles += (wantRot - swayAngles) * k;
}

void HeadBob::Reflect(TypeBuilder<HeadBob>& t) {
  t.Field("cameraView", &HeadBob::cameraView)
      .Field("strideLength", &HeadBob::strideLength)
      .Field("bobPitch", &HeadBob::bobPitch)
      .Field("bobRoll", &HeadBob::bobRoll)
      .Field("bobSide", &HeadBob::bobSide)
      .Field("bobUp", &HeadBob::bobUp)
      .Field("weaponBob", &HeadBob::weaponBob)
      .Field("zoomFactor", &HeadBob::zoomFactor)
      .Field("phase", &HeadBob::phase);
}
KM_REFLECT(HeadBob)

void HeadBob::Update() {
  float dt = float(Time::deltaTime);
  if (dt <= 0) return;
  PlayerMotor* m = GetComponent<PlayerMotor>();
  PlayerCharacter* pc = GetComponent<PlayerCharacter>();
  // The scene is searched once at most, even if nothing is found, to avoid a full search every
  // frame.
  if (!cameraView && !searched_) {
    cameraView = GameObject::FindObjectOfType<FpsCameraView>();
    searched_ = true;
  }
  // Vertical speed is left out, so movement straight up or down does not count as walking.
  float speed = m ? glm::length(vec3(m->velocity().x, 0, m->velocity().z)) : 0.f;
  bool walking = m && m->grounded && speed > 0.3f;
  // Strides come faster with speed; the bob fades in and out rather than snapping.
  float want = walking ? std::min(1.5f, speed / std::max(0.1f, m->walkSpeed)) : 0.f;
  if (pc && pc->zoomed) want *= zoomFactor;
  amount_ = MoveTowards(amount_, want, dt * 4.f);
  // Phase advances by pi per strideLength travelled, so each stride gives one full up-and-down
  // cycle and one swing to a side. It stops when walking stops, while amount_ fades the bob out.
  if (walking) phase += speed / std::max(0.1f, strideLength) * 3.14159f * dt;
  // Both waves repeat after 2 pi, so wrapping here causes no visible jump.
  if (phase > 6.2831853f) phase -= 6.2831853f;
  float s = std::sin(phase), c2 = std::cos(phase * 2.f);
  if (FpsCameraView* v = cameraView.get()) {
    v->bobAngles = vec3(bobPitch * c2 * amount_, 0, bobRoll * s * amount_);
    v->dampOriginX = bobSide * s * amount_;
    v->dampOriginY = bobUp * c2 * amount_;
  }
  if (AimingRig* rig = GetComponent<AimingRig>())
    rig->bobOffset = vec3(weaponBob * s, -weaponBob * std::fabs(c2), 0) * amount_;
}

}  // namespace engine
