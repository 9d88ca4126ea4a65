/*
 * Moves the player's capsule once a frame from the input on the same object, and keeps stance,
 * lean, step sounds and fall damage in step with that movement. Update settles the stance first,
 * because speed, sprint and jump depend on it. It then builds a horizontal velocity along the
 * facing and a separate vertical speed, and hands both to CharacterMotor::Move as one
 * displacement. Landing, lean and footsteps run afterwards on the ground contact and real velocity
 * the move reports. The velocity, the vertical speed and the ground flags carry over to the next
 * frame.
 */
#include "platform/fps/player_motor.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/named_clip.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/fps/damage.h"
#include "platform/fps/fps_input.h"
#include "platform/fps/player_character.h"
#include "platform/physics/character_motor.h"
#include "platform/physics/physics.h"

namespace engine {

namespace {
// Footsteps picks an entry with Random::Range(0, 4), so the list and that bound have to change
// together.
const NamedClip kSteps[] = {{"step_grass_1", "the player's steps"},
                            {"step_grass_2", "the player's steps"},
                            {"step_grass_3", "the player's steps"},
                            {"step_grass_4", "the player's steps"}};
const NamedClip kLandSound("step_land", "the player's landing");
}  // namespace

void PlayerMotor::Reflect(TypeBuilder<PlayerMotor>& t) {
  t.Field("walkSpeed", &PlayerMotor::walkSpeed)
      .Field("sprintSpeed", &PlayerMotor::sprintSpeed)
      .Field("crouchSpeed", &PlayerMotor::crouchSpeed)
      .Field("proneSpeed", &PlayerMotor::proneSpeed)
      .Field("zoomSpeedFactor", &PlayerMotor::zoomSpeedFactor)
      .Field("backwardFactor", &PlayerMotor::backwardFactor)
      .Field("acceleration", &PlayerMotor::acceleration)
      .Field("airControl", &PlayerMotor::airControl)
      .Field("jumpSpeed", &PlayerMotor::jumpSpeed)
      .Field("gravity", &PlayerMotor::gravity)
      .Field("standHeight", &PlayerMotor::standHeight)
      .Field("crouchHeight", &PlayerMotor::crouchHeight)
      .Field("proneHeight", &PlayerMotor::proneHeight)
      .Field("eyeRatio", &PlayerMotor::eyeRatio)
      .Field("leanObj", &PlayerMotor::leanObj)
      .Field("leanCollider", &PlayerMotor::leanCollider)
      .Field("leanDistance", &PlayerMotor::leanDistance)
      .Field("leanSpeed", &PlayerMotor::leanSpeed)
      .Field("fallDamageHeight", &PlayerMotor::fallDamageHeight)
      .Field("fallDamagePerMetre", &PlayerMotor::fallDamagePerMetre)
      .Field("stepInterval", &PlayerMotor::stepInterval)
      .Field("footstepSource", &PlayerMotor::footstepSource)
      .Field("rootObj", &PlayerMotor::rootObj)
      .Field("leanAmt", &PlayerMotor::leanAmt)
      .Field("leanPos", &PlayerMotor::leanPos)
      .Field("inputX", &PlayerMotor::inputX)
      .Field("inputY", &PlayerMotor::inputY)
      .Field("sprintActive", &PlayerMotor::sprintActive)
      .Field("jumping", &PlayerMotor::jumping)
      .Field("crouched", &PlayerMotor::crouched)
      .Field("prone", &PlayerMotor::prone)
      .Field("grounded", &PlayerMotor::grounded)
      .Field("dropTime", &PlayerMotor::dropTime)
      .Field("landTime", &PlayerMotor::landTime)
      .Field("frozen", &PlayerMotor::frozen)
      .Method("MarkDrop", &PlayerMotor::MarkDrop);
}
KM_REFLECT(PlayerMotor)

CharacterMotor* PlayerMotor::capsule() const { return GetComponent<CharacterMotor>(); }

float PlayerMotor::capsuleHeight() const {
  CharacterMotor* c = capsule();
  return c ? c->height : 0.f;
}

float PlayerMotor::fallDistance() const {
  CharacterMotor* c = capsule();
  return c ? c->fallDistance() : 0.f;
}

FpsInput* PlayerMotor::Input() const { return GetComponent<FpsInput>(); }

void PlayerMotor::MarkDrop() { dropTime = Time::time; }

// Update calls this again as long as configured_ is false, so a capsule that appears later still
// gets its standing size.
void PlayerMotor::Awake() {
  // The capsule hangs under the eye: the feet are eyeRatio x height below the object's origin.
  if (CharacterMotor* c = capsule()) {
    c->height = std::max(standHeight, 2 * c->radius);
    // At height 1.9 and eyeRatio 0.7 the eye is 1.33 above the feet, so the centre lies at 0.95 -
    // 1.33 = -0.38.
    c->center = vec3(0, c->height * 0.5f - EyeOffset(c->height), 0);
    configured_ = true;
  }
  stance_ = Stance::Standing;
}

// On false nothing has changed: height, position and flags still describe the old stance.
bool PlayerMotor::SetStance(Stance s) {
  CharacterMotor* c = capsule();
  if (!c) return false;
  float h = s == Stance::Prone ? proneHeight : s == Stance::Crouched ? crouchHeight : standHeight;
  h = std::max(h, 2 * c->radius);
  // Only growing needs headroom; the small tolerance keeps rounding from triggering the roof test
  // at an equal height.
  if (h > c->height + 1e-4f && !c->CanStandAt(h)) return false;
  // Keep the feet where they are: the eye (the origin) moves by the change of its offset.
  float rise = EyeOffset(h) - EyeOffset(c->height);
  // The rise must be worked out before this line overwrites the old height. Standing to crouched
  // gives 0.84 - 1.33 = -0.49, so the eye drops 0.49 m.
  c->height = h;
  c->center = vec3(0, h * 0.5f - EyeOffset(h), 0);
  transform().SetPosition(transform().position() + vec3(0, rise, 0));
  stance_ = s;
  crouched = s == Stance::Crouched;
  prone = s == Stance::Prone;
  return true;
}

// Both speeds are cleared so that motion from the old place does not carry on at the new one. The
// stance is kept.
void PlayerMotor::Warp(const vec3& eye) {
  transform().SetPosition(eye);
  velocity_ = vec3(0);
  verticalSpeed_ = 0;
  Physics::SyncTransforms();
}

void PlayerMotor::UpdateStance(const FpsInput* in) {
  Stance want = Stance::Standing;
  if (frozen) {
    // Keeps a stance forced through SetStance while frozen; otherwise the next frame would ask for
    // standing again. Prone wins when both holds are down.
    want = stance_;
  } else if (in) {
    if (in->proneHold)
      want = Stance::Prone;
    else if (in->crouchHold)
      want = Stance::Crouched;
  }
  // A refused stand-up (low roof) is tried again every frame until there is room.
  if (want != stance_) SetStance(want);
}

void PlayerMotor::UpdateLean(const FpsInput* in, float dt) {
  float want = 0;
  if (in && !frozen && !sprintActive && grounded)
    want = (in->leanRightHold ? 1.f : 0.f) - (in->leanLeftHold ? 1.f : 0.f);
  // Holding both sides cancels to 0. With leanSpeed 4 a full lean takes a quarter of a second, and
  // so does the way back.
  leanAmt = MoveTowards(leanAmt, want, leanSpeed * dt);
  // A wall beside the head shortens the lean so the eye never goes through it.
  float reach = leanDistance;
  if (std::fabs(leanAmt) > 1e-3f) {
    vec3 side = transform().right() * (leanAmt > 0 ? 1.f : -1.f);
    RaycastHit hit;
    // The ray runs 0.25 m past the full reach because that margin is taken off the hit distance: a
    // wall at 0.5 m leaves a reach of 0.25 m.
    if (Physics::Raycast(transform().position(), side, hit, leanDistance + 0.25f, FpsLayers::kShotMask,
                         QueryTriggerInteraction::Ignore))
      reach = std::max(0.f, std::min(leanDistance, hit.distance - 0.25f));
  }
  leanPos = leanAmt * reach;
  if (GameObject* lean = leanObj.get()) lean->transform().SetLocalPosition(vec3(leanPos, 0, 0));
}

void PlayerMotor::Footsteps(float dt, float speed) {
  AudioSource* src = footstepSource.get();
  if (!src || !grounded || speed < 0.5f) {
    // Keeps at most half an interval while stopped or airborne, so short stop-and-go moves cannot
    // set off a step at once.
    stepDistance_ = std::min(stepDistance_, stepInterval * 0.5f);
    return;
  }
  stepDistance_ += speed * dt;
  // At stepInterval 2.2 a sprint step takes 2.86 m and a crouched or prone one 1.54 m.
  float interval = stepInterval * (sprintActive ? 1.3f : 1.f) * (stance_ == Stance::Standing ? 1.f : 0.7f);
  if (stepDistance_ < interval) return;
  stepDistance_ = 0;
  if (AudioClip* clip = kSteps[Random::Range(0, 4)].get())
    src->PlayOneShot(clip, stance_ == Stance::Standing ? 0.7f : 0.35f);
}

void PlayerMotor::Landed(float fall) {
  landTime = Time::time;
  jumping = false;
  // Drops of up to 1 m are silent; the volume grows with the fall and reaches full at 6 m.
  if (fall > 1.f) {
    if (AudioSource* src = footstepSource.get())
      if (AudioClip* clip = kLandSound.get()) src->PlayOneShot(clip, std::min(1.f, 0.4f + fall * 0.1f));
  }
  // Only the part beyond the limit hurts: a fall of 8 m with the default values costs (8 - 6) x 12
  // = 24 hit points.
  if (fall > fallDamageHeight && fallDamagePerMetre > 0)
    if (PlayerCharacter* pc = GetComponent<PlayerCharacter>())
      pc->ApplyDamage((fall - fallDamageHeight) * fallDamagePerMetre, nullptr, false);
}

void PlayerMotor::Update() {
  CharacterMotor* cap = capsule();
  float dt = float(Time::deltaTime);
  if (!cap || dt <= 0) return;
  if (!configured_) Awake();
  FpsInput* in = Input();

  UpdateStance(in);
  bool move = in && !frozen;
  inputX = move ? std::clamp(in->moveX, -1.f, 1.f) : 0.f;
  inputY = move ? std::clamp(in->moveY, -1.f, 1.f) : 0.f;

  bool busy = in && (in->zoomHold || in->fireHold || in->reloadPress);
  // Sprinting needs forward input and a standing stance, and aiming, firing or reloading breaks it
  // off.
  sprintActive = move && in->sprintHold && inputY > 0.1f && stance_ == Stance::Standing && !busy;

  float speed = stance_ == Stance::Prone ? proneSpeed : stance_ == Stance::Crouched ? crouchSpeed : walkSpeed;
  if (sprintActive) speed = sprintSpeed;
  // The factors multiply: walking backwards while zoomed gives 4 x 0.55 x 0.75 = 1.65 m/s.
  if (in && in->zoomHold) speed *= zoomSpeedFactor;
  if (inputY < 0) speed *= backwardFactor;

  vec3 fwd = transform().forward();
  fwd.y = 0;
  // Flattening the facing keeps the speed the same when looking up or down. A vertical view leaves
  // no direction to normalise, so world +Z stands in.
  fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : vec3(0, 0, 1);
  vec3 right(fwd.z, 0, -fwd.x);
  vec3 wish = right * inputX + fwd * inputY;
  // Stops diagonals from being faster, while a half-pushed stick keeps its smaller value.
  if (glm::length(wish) > 1.f) wish = glm::normalize(wish);
  vec3 wishVel = wish * speed;

  vec3 h(velocity_.x, 0, velocity_.z);
  float accel = acceleration * (grounded ? 1.f : airControl);
  h = MoveTowards(h, wishVel, accel * dt);

  bool jumpDown = in && in->jumpPress && !frozen;
  // Needs a fresh press, so holding the button does not jump again on landing.
  if (jumpDown && !jumpWasDown_ && grounded && stance_ == Stance::Standing) {
    verticalSpeed_ = jumpSpeed;
    jumping = true;
    grounded = false;
  }
  jumpWasDown_ = jumpDown;
  if (grounded && verticalSpeed_ <= 0)
    verticalSpeed_ = -2.f;  // keeps the capsule pressed onto slopes and steps down
  else
    verticalSpeed_ -= gravity * dt;

  uint32_t flags = cap->Move(vec3(h.x, verticalSpeed_, h.z) * dt);
  bool nowGrounded = cap->isGrounded();
  // A bumped ceiling ends the climb at once; otherwise the player would hang there until gravity
  // used up the speed.
  if ((flags & kCollisionAbove) && verticalSpeed_ > 0) verticalSpeed_ = 0;
  vec3 actual = cap->velocity();
  // Walls eat the speed into them, so sliding off a corner does not shoot the player away.
  if (flags & kCollisionSides) h = vec3(actual.x, 0, actual.z);
  velocity_ = vec3(h.x, nowGrounded ? 0.f : verticalSpeed_, h.z);
  // Runs only on the change from air to ground. wasGrounded_ starts true, so spawning on the
  // ground is no landing.
  if (nowGrounded && !wasGrounded_) Landed(cap->lastFallDistance());
  // The sign check keeps the flag on the take-off frame, when the capsule may still touch the
  // ground.
  if (nowGrounded && verticalSpeed_ < 0) jumping = false;
  grounded = nowGrounded;
  wasGrounded_ = nowGrounded;

  UpdateLean(in, dt);
  // Uses the speed really reached, so pushing against a wall makes no steps.
  Footsteps(dt, glm::length(vec3(actual.x, 0, actual.z)));
}

}  // namespace engine
