#pragma once
// The player's legs: walk, strafe, sprint, jump, crouch, prone and lean, on the capsule motor
// (engine::CharacterMotor) of the same object. It reads the FpsInput of its object every frame
// and moves along the facing of the player object (LookController keeps that facing on the
// view's yaw).
//
// The player object's origin is its eye point: the capsule hangs below it, with the feet at
// eyeRatio x height under the eye. Crouching and lying prone shorten the capsule and lower the
// eye with it; standing up is refused under a low roof.
#include "platform/core/component.h"

namespace engine {

class CharacterMotor;
class Collider;
class FpsInput;
class AudioSource;

enum class Stance { Standing = 0, Crouched = 1, Prone = 2 };

class PlayerMotor : public Component {
  KM_COMPONENT(PlayerMotor, Component)
 public:
  // Speeds, metres a second.
  float walkSpeed = 4.f;
  float sprintSpeed = 7.f;
  float crouchSpeed = 2.f;
  float proneSpeed = 0.9f;
  float zoomSpeedFactor = 0.55f;  // speed multiplier while aiming down the sights
  float backwardFactor = 0.75f;   // speed multiplier walking backwards
  float acceleration = 30.f;      // how fast the speed follows the input, m/s²
  float airControl = 0.3f;        // fraction of acceleration in the air
  float jumpSpeed = 5.5f;         // upward speed of a jump, m/s
  float gravity = 18.f;           // m/s²
  // Capsule heights, metres, and where the eye sits on the capsule (0..1 from the feet).
  float standHeight = 1.9f;
  float crouchHeight = 1.2f;
  float proneHeight = 0.8f;
  float eyeRatio = 0.7f;
  // Leaning: the lean object (the head while leaning, an NPC target) and its collider.
  Ref<GameObject> leanObj;
  Ref<Collider> leanCollider;
  float leanDistance = 0.55f;  // sideways reach of a full lean, metres
  float leanSpeed = 4.f;       // full lean per second
  // Falls longer than this hurt, `fallDamagePerMetre` hit points per metre beyond it.
  float fallDamageHeight = 6.f;
  float fallDamagePerMetre = 12.f;
  float stepInterval = 2.2f;        // metres per footstep sound at walking pace
  Ref<AudioSource> footstepSource;  // plays "step_grass_1".."step_grass_4" and "step_land"
  Ref<GameObject> rootObj;          // the rig the player normally sits in (none: the scene root)

  // State read by the camera, the NPCs and the weapons.
  float leanAmt = 0;  // -1 full left .. +1 full right
  float leanPos = 0;  // sideways offset of the leaning eye, metres (leanAmt x reach)
  float inputX = 0;   // strafe input in use, -1..1
  float inputY = 0;   // walk input in use, -1..1
  bool sprintActive = false;
  bool jumping = false;  // from take-off until the next landing
  bool crouched = false;
  bool prone = false;
  bool grounded = false;
  double dropTime = -16;  // scaled time the player last let go of a held object
  double landTime = -16;  // scaled time of the last landing
  bool frozen = false;    // no movement of its own (death, cut scenes); gravity still acts

  void Awake() override;
  void Update() override;

  // The body capsule (the CharacterMotor on this object), or null.
  CharacterMotor* capsule() const;
  // Height of the body capsule now, metres; 0 without a capsule.
  float capsuleHeight() const;
  // Metres fallen since the last time on the ground; 0 while grounded.
  float fallDistance() const;
  // Current velocity, m/s.
  vec3 velocity() const { return velocity_; }
  Stance stance() const { return stance_; }
  // Forces a stance (death drops the player prone). Growing is refused under a low roof.
  bool SetStance(Stance s);
  // Moves the player so that its eye is at `eye`, clearing the fall.
  void Warp(const vec3& eye);
  // Stamps dropTime (the player let go of something it held).
  void MarkDrop();

 private:
  FpsInput* Input() const;
  void UpdateStance(const FpsInput* in);
  void UpdateLean(const FpsInput* in, float dt);
  void Footsteps(float dt, float speed);
  void Landed(float fall);
  float EyeOffset(float height) const { return height * eyeRatio; }

  Stance stance_ = Stance::Standing;
  vec3 velocity_{0};
  float verticalSpeed_ = 0;
  bool jumpWasDown_ = false;
  float stepDistance_ = 0;
  float airTop_ = 0;
  bool wasGrounded_ = true;
  bool configured_ = false;
};

}  // namespace engine
