#pragma once
// How the view and the weapon in hand answer the player's movement.
//
// AimingRig (on the player object) owns the field of view of the main camera and the pose of
// the weapon object in front of it: the normal pose, the zoomed pose (weapon centred, field of
// view narrowed to the weapon's zoomFOV), the sprint pose, the landing dip (jumpAmt, written by
// the camera) and the sideways offset that trails quick turns. It also keeps the roll values
// the first-person camera reads.
// WeaponSway (on the weapon object) makes the weapon lag behind turns and movement.
// HeadBob (on the player object) rocks the eye and the weapon with each stride; it writes the
// camera's bob angles and offsets.
#include "platform/core/component.h"

namespace engine {

class Camera;
class FpsCameraView;
class LookController;
class PlayerMotor;

class AimingRig : public Component {
  KM_COMPONENT(AimingRig, Component)
 public:
  float defaultFov = 65;                 // field of view when not zoomed, degrees
  float fovSpeed = 10;                   // how fast the field of view follows, per second
  float zoomPoseSpeed = 9;               // how fast the weapon moves to and from the sights, per second
  Ref<Camera> mainCamera;                // the world camera (its fieldOfView is driven here)
  Ref<Camera> weaponCamera;              // draws the weapon models; keeps its own narrower view
  Ref<GameObject> weaponObj;             // the weapon object posed in front of the camera
  vec3 hipPosition{0.0f, 0, 0};          // weapon object pose at the hip, camera space, metres
  vec3 zoomPosition{-0.14f, 0.045f, 0};  // added while zoomed (the sights on the screen centre)
  vec3 sprintPosition{0.06f, -0.08f, -0.05f};
  vec3 sprintRotation{12, -28, 8};  // degrees
  // Roll the camera reads (degrees of roll per unit of input, and how fast it levels).
  float rollReturnSpeed = 4;
  float rollReturnSpeedUnderwater = 2;
  float sprintStrafeRoll = 2;
  float walkStrafeRoll = 1;
  // The camera rolls by about sideOffset x lookRoll x 100 degrees: a steady turn of 60 degrees
  // a second (sideOffset 1/6) stays under 2 degrees of roll, so the horizon barely leans.
  float lookRoll = 0.1f;
  float underwaterLookRoll = 0.1f;
  float slowMotionLookRoll = 0.04f;  // x (1 - time scale) x 500: about 2 degrees at 0.4
  // Written every frame.
  float sideOffset = 0;  // sideways trail of quick turns, -1..1
  float jumpAmt = 0;     // landing dip of the weapon, metres (negative is down), from the camera
  float zoomAmt = 0;     // 0 at the hip .. 1 in the sights
  vec3 bobOffset{0};     // weapon bob from HeadBob, metres
  float landingDip = 0;  // the rig's own dip after a landing when no camera writes jumpAmt
  float deathLower = 0;  // 0 .. 1: the weapon drops out of view when the player dies

  void Start() override;
  void LateUpdate() override;

 private:
  Ref<LookController> look_;
  float landClock_ = 10;
  double seenLand_ = -16;
  float sprintAmt_ = 0;
};

class WeaponSway : public Component {
  KM_COMPONENT(WeaponSway, Component)
 public:
  float swayAmount = 0.0025f;  // metres per degree of turn
  float maxSway = 0.04f;       // metres
  float rollPerDegree = 0.35f;
  float moveTilt = 2.5f;  // degrees of tilt per unit of strafe input
  float smooth = 10;      // how fast the sway follows, per second
  Ref<LookController> look;
  // Written every frame; the aiming rig adds them to the weapon pose.
  vec3 swayPosition{0};
  vec3 swayAngles{0};

  void Start() override;
  void Update() override;

 private:
  Ref<PlayerMotor> motor_;
};

class HeadBob : public Component {
  KM_COMPONENT(HeadBob, Component)
 public:
  Ref<FpsCameraView> cameraView;  // receives the bob (the main camera's view)
  float strideLength = 1.6f;      // metres per bob cycle at walking pace
  float bobPitch = 0.6f;          // degrees
  float bobRoll = 0.5f;           // degrees
  float bobSide = 0.02f;          // metres
  float bobUp = 0.035f;           // metres
  float weaponBob = 0.012f;       // metres
  float zoomFactor = 0.2f;        // bob while aiming down the sights
  float phase = 0;                // radians

  void Update() override;

 private:
  float amount_ = 0;
  bool searched_ = false;
};

}  // namespace engine
