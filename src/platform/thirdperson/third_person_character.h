#pragma once
// The character of the stretches played in third person: it walks and runs where the stick
// points (relative to the camera's heading), turns to face its way, jumps, takes hits and dies.
//
// Input: the on-screen `joystick` while a finger holds it, else the named axes "Horizontal" and
// "Vertical" and the button "Jump" (when `readInput`), else whatever a script writes into
// `moveInput` and Jump(). A deflection past `runThreshold` runs.
//
// Jumping plays the jump sound: through the JumpSoundPlayer on `soundManager` (the game's sound
// manager), or, without one, the character's own `jumpSound` (an effect, so it follows the
// effects volume).
//
// Hits come through DamageTaker::ApplyDamage (so any weapon's or blast's damage reaches it).
// When the hit points run out, or on Die(), the character falls and, when `failLevelOnDeath`,
// fails the level with `deathReason` through LevelOutcome. It dies once.
#include <string>

#include "platform/core/component.h"
#include "platform/core/damage_taker.h"
#include "platform/core/event.h"

namespace engine {

class Animation;
class AudioClip;
class AudioSource;
class CharacterMotor;
class Joystick;

// What a sound manager implements to play the character's jump its own way.
class JumpSoundPlayer {
 public:
  virtual ~JumpSoundPlayer() = default;
  virtual void PlayJump() = 0;
};

class ThirdPersonCharacter : public Component, public DamageTaker, public LivingTarget {
  KM_COMPONENT(ThirdPersonCharacter, Component)
 public:
  // Raised once when a third-person character dies. Listeners remove themselves when
  // disabled (the list outlives scenes).
  static inline Event<> onDeath;

  float walkSpeed = 2.5f;     // m/s at a small deflection
  float runSpeed = 6.f;       // m/s past runThreshold
  float runThreshold = 0.7f;  // deflection 0..1 from which the character runs
  float acceleration = 25.f;  // m/s², on the ground
  float airControl = 0.3f;    // share of the acceleration in the air
  float turnSpeed = 540.f;    // degrees a second toward the way it moves
  float jumpSpeed = 5.5f;     // m/s upward at take-off
  float gravity = 18.f;       // m/s²
  float hitPoints = 100;
  float maxHitPoints = 100;
  bool invulnerable = false;
  bool failLevelOnDeath = true;
  std::string deathReason = "Got the bullet!";
  float fallTime = 0.6f;  // seconds to fall over when there is no "death" clip

  bool readInput = true;           // read the named axes and the jump button
  Ref<Joystick> joystick;          // the on-screen stick (optional)
  Ref<GameObject> cameraObj;       // moves are relative to its heading; world axes when empty
  Ref<GameObject> soundManager;    // its JumpSoundPlayer plays the jump (optional)
  std::string jumpSound = "jump";  // own clip when there is no sound manager ("" for none)

  vec2 moveInput{0};    // x right, y forward, -1..1; set each frame from input
  bool frozen = false;  // ignores input (cut scenes, the level's end)

  void Awake() override;
  void Start() override;
  void Update() override;

  // Jumps when on the ground and alive. Returns whether it took off.
  bool Jump();
  // Takes `amount` hit points; dies at 0 (ignored when dead, invulnerable or amount <= 0).
  void ApplyDamage(float amount) override;
  // Dies now (once): falls, stops, and fails the level when failLevelOnDeath.
  void Die();
  // Back on its feet with full hit points where it started (the level restarts without reload).
  void Respawn();

  bool dead() const { return dead_; }
  bool IsAlive() const override { return !dead_ && hitPoints > 0; }
  bool grounded() const { return grounded_; }
  bool running() const { return running_; }
  // Horizontal speed of the last frame, m/s.
  float speed() const { return speed_; }
  int jumps() const { return jumps_; }

 private:
  void ReadInput();
  void PlayJumpSound();
  void Animate();
  Routine Fall();

  Ref<CharacterMotor> motor_;
  Ref<Animation> anim_;
  Ref<AudioSource> voice_;
  Ref<AudioClip> jumpClip_;
  vec3 velocity_{0};
  float verticalSpeed_ = 0;
  float speed_ = 0;
  bool grounded_ = false;
  bool running_ = false;
  bool jumpWanted_ = false;
  bool dead_ = false;
  int jumps_ = 0;
  vec3 startPos_{0};
  quat startRot_{1, 0, 0, 0};
};

}  // namespace engine
