// How a soldier fights: the attack routine that chases, turns and shoots while it has a
// target, the shot cycle around each rifle shot, the search after a lost target, and the
// taunts and alert calls it shouts.
#include <cmath>

#include "core/my_game_constants.h"
#include "npc/ai.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/fps/npc/npc_weapon.h"
#include "platform/fps/player_motor.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace game {

using namespace engine;

namespace {

// One chance in seven on a cycle: a voice line is a rare event, not a chatter.
bool OneInSeven() { return Random::RangeInclusive(0, 9999) % 7 == 1; }

void Shout(AudioSource* v, AudioClip* clip, float spatial) {
  if (!v || !clip) return;
  v->pitch = Random::Range(0.94f, 1.f);
  v->spatialBlend = spatial;
  v->clip = clip;
  v->Play();
}

}  // namespace

Routine AI::AttackTarget() {
  for (;;) {
    // Soldiers give the player a moment when a level has just appeared.
    if (Time::timeSinceLevelLoad < 1.0) co_await WaitForSeconds(1.0);
    double now = Time::time;

    if (!target || (TargetAIComponent && !TargetAIComponent->enabled() && !huntPlayer)) {
      timeout = 0;
      heardPlayer = false;
      heardTarget = false;
      damaged = false;
      TargetAIComponent.reset();
      if (!target) co_return;
    }

    // Taunt: only after this engagement's alert call (or when the soldier has none).
    if (now > lastTauntTime + tauntDelay && Random::Value() < tauntChance &&
        (alertTaunt || alertSnds.empty()) && !tauntSnds.empty() && OneInSeven()) {
      const int k = Random::RangeInclusive(0, 9999) % static_cast<int>(tauntSnds.size());
      Shout(vocalFx.get(), tauntSnds[k].get(), 0);  // heard the same everywhere
      lastTauntTime = now;
    }
    // Alert: once per engagement.
    if (!alertTaunt && !alertSnds.empty() && OneInSeven()) {
      const int k = Random::RangeInclusive(0, 9999) % static_cast<int>(alertSnds.size());
      Shout(vocalFx.get(), alertSnds[k].get(), 1);
      lastTauntTime = now;
      alertTaunt = true;
    }

    GameObject* tgt = target.get();
    float distance = tgt ? glm::distance(transform().position(), tgt->transform().position()) : 0.f;

    if (huntPlayer) {
      if (GameObject* p = playerTransform.get()) {
        target = p;
        speedAmt = runSpeed;
        TravelToPoint(target->transform().position());
      }
    } else {
      if (heardPlayer && (TargetIsPlayer() || TargetIsLean())) {
        speedAmt = runSpeed;
        SearchTarget(transform().position());
      }
      if (heardTarget) {
        speedAmt = runSpeed;
        SearchTarget(transform().position());
      }
      if (distance > attackRangeAmt) {
        speedAmt = walkSpeed;
        target.reset();
      }
    }

    PlayerMotor* motor = FPSWalker.get();
    GameObject* lean = motor ? motor->leanObj.get() : nullptr;
    if (pursueTarget && lean) {
      lastVisibleTargetPosition = lean->transform().position();
    } else if (!target) {
      co_return;
    } else {
      lastVisibleTargetPosition = TargetAimPoint();
    }

    CanSeeTarget();
    now = Time::time;
    if (targetVisible) {
      timeout = now + 6.0;
      if (distance > shootRange) {
        if (!huntPlayer) SearchTarget(transform().position());
      } else {
        if (!turning) StartTurn(lastVisibleTargetPosition, 20, 2, true);
        speedAmt = 0;
        SetSpeed(0);
        if (NavMeshAgent* ag = agent.get()) ag->speed = 0;
      }
      speedAmt = runSpeed;

      const Transform& t = transform();
      vec3 dir = lastVisibleTargetPosition - (t.position() + t.up() * eyeHeight);
      dir.y = 0;
      const float angle = glm::length(dir) > 0 ? Angle(t.forward(), dir) : 0.f;
      if (distance < shootRange && angle < shootAngle) {
        if (attackFinished) {
          co_await Shoot();
        } else {
          speedAmt = 0;
          SetSpeed(0);
          if (NavMeshAgent* ag = agent.get()) ag->Stop();
        }
      }
    } else if (!huntPlayer && attackFinished) {
      if (timeout > now) {
        speedAmt = runSpeed;
        SetSpeed(runSpeed);
        SearchTarget(transform().position());
      } else {
        // Gives up; the next cycle's target check ends the routine.
        heardPlayer = false;
        heardTarget = false;
        alertTaunt = false;
        speedAmt = 0;
        SetSpeed(0);
        if (NavMeshAgent* ag = agent.get()) ag->Stop();
        target.reset();
      }
    }
    co_await WaitForSeconds(0.3);
  }
}

Routine AI::Shoot() {
  attackFinished = false;
  const bool playerAlive = PlayerHitPoints() > 0;
  if (!useStateAnimation) {
    if (Animation* a = AnimationComponent.get())
      if (a->GetState("shoot")) a->CrossFade("shoot", 0.3f);
  } else if (playerAlive) {
    SetAnimBool("Idle", false);
    SetAnimBool("Walk", false);
    SetAnimBool("Run", false);
    SetAnimBool("Attacking", true);
  }
  speedAmt = 0;
  SetSpeed(0);
  if (NavMeshAgent* ag = agent.get()) ag->Stop();
  co_await WaitForSeconds(delayShootTime * reactionScale_);

  // A dead player is not shot at any more, but the cycle keeps its rhythm.
  if (PlayerHitPoints() > 0)
    if (NpcWeapon* w = NpcWeaponComponent.get()) w->Fire();
  if (cancelAttackTaunt)
    if (AudioSource* v = vocalFx.get()) v->Stop();
  attackTime = Time::time + 2.0;

  if (useStateAnimation) {
    co_await WaitForSeconds(delayShootTime + Random::Range(shotDuration, shotDuration + 0.75f));
  } else {
    float clipLen = 0;
    if (Animation* a = AnimationComponent.get())
      if (AnimationState* s = a->GetState("shoot")) clipLen = s->length();
    co_await WaitForSeconds(clipLen + delayShootTime +
                            Random::Range(shotDuration, shotDuration + randShotDelay));
  }
  attackFinished = true;
  SetAnimBool("Attacking", false);
}

void AI::SearchTarget(const vec3& /*position*/) {
  if (!attackFinished) return;
  GameObject* tgt = target.get();
  if (!(TargetIsPlayer() || TargetIsLean() || (tgt && TargetAIEnabled()))) {
    timeout = 0;
    damaged = false;
    return;
  }
  if (!huntPlayer) {
    speedAmt = runSpeed;
    TravelToPoint(tgt->transform().position());
  }
}

}  // namespace game
