#pragma once
// The first-person camera. It sits on the player camera, whose parent is the camera rig that
// the LookController turns for yaw and pitch. Every frame it moves the rig and the camera to a
// smoothed eye point that follows the player (leaning moves the eye sideways), composes the
// camera's own tilt from head bob, lean, strafe roll, look roll and the camera-shake amounts of
// its animation clips, and runs the landing dip that pushes the weapon down briefly after the
// player lands. The view is always first person: thirdPersonActive stays false.
//
// The head bob (bobAngles, dampOriginX/Y), the teleporter (movingTime and the eye state) and
// water volumes (viewUnderwater) write the shared fields of FpsCameraView.
#include "platform/fps/camera_view.h"

namespace engine {
class Animation;
class LookController;
class OriginShifter;
class WeaponSway;
}  // namespace engine

namespace game {

class InputControl;

class CameraControl : public engine::FpsCameraView {
  KM_COMPONENT(CameraControl, engine::FpsCameraView)
 public:
  // Camera shake, animated by the camera's clips: each adds amount x frame time x 75 degrees
  // per frame; forced to 0 in every frame no clip plays.
  float CameraYawAmt = 0, CameraPitchAmt = 0, CameraRollAmt = 0;
  engine::quat tempCamAngles{1, 0, 0, 0};  // the camera's composed local rotation, last frame
  float returnSpeedAmt = 4;  // rate the tilt returns to level, per second (recomputed each frame)
  float rollAmt = 0;         // strafe roll factor of this frame
  float lookRollAmt = 0;     // look roll factor of this frame
  // The player's camera-tilt option (stored int "CameraTilt": 0 on, 1 reduced, 2 off) scales
  // the roll that movement and turning give the horizon; camera-shake clips are left alone.
  float reducedTilt = 0.35f;  // the share of the roll kept at "reduced"
  float tiltScale = 1;        // the share in use this frame, from the stored option
  // A blast's shake (BlastShake writes it every frame): degrees of pitch, yaw and roll laid over
  // the composed rotation and taken off again the next frame, scaled by tiltScale, so the tilt
  // option's OFF stills it too.
  engine::vec3 shakeAngles{0};
  // Death: the eye sinks from where the prone body holds it to this height above the feet.
  float deathEyeHeight = 0.22f;  // metres
  float deathSink = 0;           // 0 .. 1, eased in over 0.8 s once the player is dead
  bool thirdPersonActive = false;

  // Landing dip.
  bool landState = false;     // a dip has started and not yet been released
  float landStartTime = 0;    // scaled time the current dip started
  float landElapsedTime = 0;  // seconds since landStartTime
  float landTime = 0.35f;     // length of the dip, seconds
  float landAmt = 20;         // dip speed, units per second
  float landValue = 0;        // current dip (<= 0 while dipping)
  float gunDown = 0;          // dip handed to the aiming rig

  CameraControl();
  void Start() override;
  void LateUpdate() override;

  // `angle` reduced modulo 360 keeping its sign (-370 -> -10, 370 -> 10), then clamped to
  // [min, max].
  static float ClampAngle(float angle, float min, float max);
  // The share of roll kept for a camera-tilt option value (0 on, 1 reduced, 2 off; anything
  // else reads as on).
  float TiltScaleFor(int option) const;

  engine::LookController* look() const;

 private:
  void PlaceEye(float t, float dt, float sdt, float s);
  void Tilt(float dt, float s);
  void LandingDip(float t, float dt);

  engine::Ref<engine::GameObject> rigObj_;
  engine::Ref<engine::LookController> look_;
  engine::Ref<InputControl> input_;
  engine::Ref<engine::OriginShifter> shifter_;
  engine::Ref<engine::WeaponSway> sway_;
  engine::Ref<engine::Animation> anim_;
  engine::quat shakeApplied_{1, 0, 0, 0};
};

}  // namespace game
