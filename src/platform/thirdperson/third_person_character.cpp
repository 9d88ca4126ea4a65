/*
 * Drives a character on foot through a CharacterMotor, from input to movement, facing and
 * animation, and handles its damage, death and respawn. Update turns the stick or axes into a
 * camera-relative velocity, moves the motor, then reads back contacts and grounding, which decide
 * the next frame's acceleration, gravity and jumping. Jump requests are latched and used up by
 * Update. Death leaves Update running with zero input, so the body still falls, while Respawn
 * restores the pose recorded in Awake.
 */
#include "platform/thirdperson/third_person_character.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animation.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/joystick/joystick.h"
#include "platform/physics/character_motor.h"
#include "platform/thirdperson/level_outcome.h"

namespace engine {

void ThirdPersonCharacter::Reflect(TypeBuilder<ThirdPersonCharacter>& t) {
  t.Field("walkSpeed", &ThirdPersonCharacter::walkSpeed)
      .Field("runSpeed", &ThirdPersonCharacter::runSpeed)
      .Field("runThreshold", &ThirdPersonCharacter::runThreshold)
      .Field("acceleration", &ThirdPersonCharacter::acceleration)
      .Field("airControl", &ThirdPersonCharacter::airControl)
      .Field("turnSpeed", &ThirdPersonCharacter::turnSpeed)
      .Field("jumpSpeed", &ThirdPersonCharacter::jumpSpeed)
      .Field("gravity", &ThirdPersonCharacter::gravity)
      .Field("hitPoints", &ThirdPersonCharacter::hitPoints)
      .Field("maxHitPoints", &ThirdPersonCharacter::maxHitPoints)
      .Field("invulnerable", &ThirdPersonCharacter::invulnerable)
      .Field("failLevelOnDeath", &ThirdPersonCharacter::failLevelOnDeath)
      .Field("deathReason", &ThirdPersonCharacter::deathReason)
      .Field("fallTime", &ThirdPersonCharacter::fallTime)
      .Field("readInput", &ThirdPersonCharacter::readInput)
      .Field("joystick", &ThirdPersonCharacter::joystick)
      .Field("cameraObj", &ThirdPersonCharacter::cameraObj)
      .Field("soundManager", &ThirdPersonCharacter::soundManager)
      .Field("jumpSound", &ThirdPersonCharacter::jumpSound)
      .Field("moveInput", &ThirdPersonCharacter::moveInput)
      .Field("frozen", &ThirdPersonCharacter::frozen)
      .Method("Jump", &ThirdPersonCharacter::Jump)
      .Method("ApplyDamage", &ThirdPersonCharacter::ApplyDamage)
      .Method("Die", &ThirdPersonCharacter::Die)
      .Method("Respawn", &ThirdPersonCharacter::Respawn);
}
KM_REFLECT(ThirdPersonCharacter)

void ThirdPersonCharacter::Awake() {
  motor_ = GetComponent<CharacterMotor>();
  anim_ = gameObject()->GetComponentInChildren<Animation>();
  startPos_ = transform().position();
  startRot_ = transform().rotation();
}

// Tries the motor again in case it was not there in Awake. The jump clip is looked up by name once
// here.
void ThirdPersonCharacter::Start() {
  if (!motor_) motor_ = GetComponent<CharacterMotor>();
  if (!jumpSound.empty()) jumpClip_ = AudioClip::Find(jumpSound);
}

// A held stick wins over the axes, and the axes win over a released stick. With no stick and
// `readInput` off, moveInput keeps whatever was last written to it, so a script can steer.
void ThirdPersonCharacter::ReadInput() {
  Joystick* stick = joystick.get();
  if (stick && stick->isActiveAndEnabled() && !stick->isReleased) {
    moveInput = vec2(stick->horizontal, stick->vertical);
  } else if (readInput) {
    moveInput = vec2(Input::HasAxis("Horizontal") ? Input::GetAxis("Horizontal") : 0.f,
                     Input::HasAxis("Vertical") ? Input::GetAxis("Vertical") : 0.f);
  } else if (stick && stick->isReleased) {
    // The stick let go (or the game released it to stop the character): stand.
    moveInput = vec2(0);
  }
  if (readInput && Input::HasButton("Jump") && Input::GetButtonDown("Jump")) jumpWanted_ = true;
}

void ThirdPersonCharacter::Update() {
  CharacterMotor* cap = motor_.get();
  if (!cap || !cap->isActiveAndEnabled()) return;
  float dt = float(Time::deltaTime);
  // With no time passing nothing moves, and a latched jump waits for the next frame that does.
  if (dt <= 0) return;
  if (!dead_ && !frozen) ReadInput();
  vec2 in = dead_ || frozen ? vec2(0) : moveInput;
  // Capped because both axes at 1 give a length of 1.41. The amount only picks standing, walking
  // or running; it does not scale the speed.
  float amount = std::min(glm::length(in), 1.f);

  // The stick's forward is the camera's heading, flattened onto the ground.
  vec3 fwd = kForward;
  if (GameObject* cam = cameraObj.get()) fwd = cam->transform().forward();
  fwd.y = 0;
  // A camera looking straight down has no ground heading, and normalizing a zero vector would give
  // NaN.
  fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : kForward;
  vec3 right(fwd.z, 0, -fwd.x);
  vec3 wish = right * in.x + fwd * in.y;
  if (glm::length(wish) > 1e-4f) wish = glm::normalize(wish);
  running_ = amount >= runThreshold;
  float target = amount < 0.05f ? 0.f : running_ ? runSpeed : walkSpeed;

  vec3 h(velocity_.x, 0, velocity_.z);
  h = MoveTowards(h, wish * target, acceleration * (grounded_ ? 1.f : airControl) * dt);

  if (jumpWanted_ && grounded_ && !dead_ && !frozen) {
    verticalSpeed_ = jumpSpeed;
    // Cleared before the branch below, so the jump speed gets gravity instead of being replaced by
    // the ground press.
    grounded_ = false;
    ++jumps_;
    PlayJumpSound();
  }
  // Dropped even when unused: a press in mid-air does not fire on landing.
  jumpWanted_ = false;
  if (grounded_ && verticalSpeed_ <= 0)
    verticalSpeed_ = -2.f;  // pressed onto slopes and down steps
  else
    verticalSpeed_ -= gravity * dt;

  uint32_t flags = cap->Move(vec3(h.x, verticalSpeed_, h.z) * dt);
  if ((flags & kCollisionAbove) && verticalSpeed_ > 0) verticalSpeed_ = 0;
  vec3 actual = cap->velocity();
  // After a side hit, the next frame accelerates from what the motor reports, not from the speed
  // that was asked for.
  if (flags & kCollisionSides) h = vec3(actual.x, 0, actual.z);
  grounded_ = cap->isGrounded();
  velocity_ = vec3(h.x, grounded_ ? 0.f : verticalSpeed_, h.z);
  speed_ = glm::length(vec3(actual.x, 0, actual.z));

  // Face the way it goes.
  if (!dead_ && glm::length(wish) > 1e-4f && amount >= 0.05f) {
    Transform& t = transform();
    quat want = LookRotation(wish);
    float angle = AngleBetween(t.rotation(), want);
    float step = turnSpeed * dt;
    // The slerp fraction caps the turn: with 90 degrees to go and a step of 10, it turns a ninth
    // of the way. The first case also keeps a zero angle out of the division.
    t.SetRotation(angle <= step ? want : glm::slerp(t.rotation(), want, step / angle));
  }
  Animate();
}

bool ThirdPersonCharacter::Jump() {
  if (dead_ || frozen || !grounded_) return false;
  jumpWanted_ = true;
  return true;
}

// A sound manager that implements JumpSoundPlayer takes over; otherwise the clip plays on an
// AudioSource added at the first jump and reused.
void ThirdPersonCharacter::PlayJumpSound() {
  if (GameObject* sm = soundManager.get())
    if (auto* player = sm->GetInterface<JumpSoundPlayer>()) return player->PlayJump();
  AudioClip* clip = jumpClip_.get();
  if (!clip) return;
  AudioSource* s = voice_.get();
  if (!s) {
    s = gameObject()->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->spatialBlend = 1;
    s->rolloffMode = AudioRolloffMode::Linear;
    s->maxDistance = 30;
    s->dopplerLevel = 0;
    voice_ = s;
  }
  s->PlayOneShot(clip);
}

// Grounding is tested first, then measured speed, so pushing against a wall shows "idle". A
// missing clip leaves the current one playing, and the dead_ check protects the death pose.
void ThirdPersonCharacter::Animate() {
  Animation* a = anim_.get();
  if (!a || dead_) return;
  const char* clip = !grounded_ ? "jump" : speed_ < 0.2f ? "idle" : running_ ? "run" : "walk";
  if (a->GetState(clip) && !a->IsPlaying(clip)) a->CrossFade(clip, 0.2f);
}

// Zero or negative amounts are ignored, so this cannot heal. With 30 points left, 50 damage gives
// 0, not -20, and calls Die.
void ThirdPersonCharacter::ApplyDamage(float amount) {
  if (dead_ || invulnerable || amount <= 0) return;
  hitPoints = std::max(hitPoints - amount, 0.f);
  if (hitPoints <= 0) Die();
}

void ThirdPersonCharacter::Die() {
  if (dead_) return;
  // Set before onDeath is raised, so a listener that deals damage or calls Die again returns at
  // once.
  dead_ = true;
  hitPoints = 0;
  moveInput = vec2(0);
  KM_LOG(gameObject()->name << " died");
  Animation* a = anim_.get();
  if (a && a->GetState("death")) {
    if (AnimationState* s = a->GetState("death")) s->wrapMode = WrapMode::ClampForever;
    a->CrossFade("death", 0.1f);
  } else if (isActiveAndEnabled()) {
    StartCoroutine(Fall());
  }
  onDeath.Raise();
  if (failLevelOnDeath) LevelOutcome::Fail(deathReason);
}

// Tips the body backwards onto its back when there is no death clip. Squaring k starts it slowly:
// halfway through the time it has turned 22.5 of the 90 degrees. The loop ends before k reaches 1,
// so the last line sets the exact final pose.
Routine ThirdPersonCharacter::Fall() {
  Transform& t = transform();
  quat from = t.rotation();
  quat to = glm::angleAxis(glm::radians(-90.f), t.right()) * from;
  float dur = std::max(fallTime, 0.01f);
  for (double start = Time::time; Time::time < start + dur;) {
    float k = float((Time::time - start) / dur);
    t.SetRotation(glm::slerp(from, to, k * k));
    co_await NextFrame();
  }
  t.SetRotation(to);
}

void ThirdPersonCharacter::Respawn() {
  // Must come before the pose is reset, or a running Fall would go on tilting the respawned
  // character.
  StopAllCoroutines();
  dead_ = false;
  hitPoints = maxHitPoints;
  velocity_ = vec3(0);
  verticalSpeed_ = 0;
  transform().SetPositionAndRotation(startPos_, startRot_);
}

}  // namespace engine
