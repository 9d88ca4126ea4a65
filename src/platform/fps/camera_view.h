#pragma once
// The first-person camera placer. It sits on the player camera, whose parent is the camera rig
// (the object LookController turns). Every frame it moves the rig and the camera to a smoothed
// eye point that follows the player (leaning moves the eye sideways), adds the head bob and
// levels the camera's own tilt back toward upright.
//
// The game may replace the placement with its own controller: derive from FpsCameraView and
// override LateUpdate. The shared fields below are what the framework writes into the camera:
// HeadBob writes the bob angles and offsets, Teleporter stamps `movingTime` and snaps the eye
// state, a water volume sets `viewUnderwater`.
#include "platform/core/component.h"

namespace engine {

class PlayerCharacter;
class PlayerMotor;
class AimingRig;

class FpsCameraView : public Component {
  KM_COMPONENT(FpsCameraView, Component)
 public:
  Ref<GameObject> playerObj;  // the player object (PlayerCharacter, PlayerMotor, AimingRig, FpsInput)
  Ref<GameObject> weaponObj;  // the player's weapon object; taken from the PlayerCharacter when empty

  vec3 bobAngles{0};              // head-bob angles, degrees (pitch, yaw, roll), from HeadBob
  float dampOriginX = 0;          // head-bob sideways offset, metres, from HeadBob
  float dampOriginY = 0;          // head-bob vertical offset, metres, from HeadBob
  float camSmoothSpeed = 0.075f;  // smoothing time of the eye point, seconds
  float lerpSpeedAmt = 0;         // smoothing time in use
  double movingTime = -10;        // scaled time of the last instant move of the player (Teleporter)
  vec3 targetPos{1};              // eye target of this frame
  vec3 tempLerpPos{1};            // smoothed eye point
  vec3 camPos{0};                 // final eye point of this frame
  vec3 dampVel{0};                // smoothing velocity
  bool viewUnderwater = false;    // set by water volumes
  float returnSpeed = 6;          // how fast the camera's own tilt levels out, per second

  void Start() override;
  void LateUpdate() override;

  // Snaps the eye state to `eye` (world) and stamps the move time: the camera follows an
  // instant move at once for 0.75 s instead of gliding after it.
  void SnapTo(const vec3& eye);

 protected:
  Ref<PlayerCharacter> character_;
  Ref<PlayerMotor> motor_;
  Ref<AimingRig> rig_;
};

}  // namespace engine
