// How a soldier moves when it is not fighting: standing watch, patrolling a route, following
// the player, obeying the player's use and move orders, turning on the spot, the animation
// that goes with its speed, the model's yaw and its footsteps.
#include <cmath>

#include "core/my_game_constants.h"
#include "npc/ai.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/fps/npc/npc_roster.h"
#include "platform/fps/npc/npc_spawning.h"
#include "platform/fps/player_motor.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/character_motor.h"
#include "platform/physics/collider.h"

namespace game {

using namespace engine;

// ----- animation ---------------------------------------------------------------------------------

void AI::SetAnimBool(const char* name, bool v) {
  // A parameter the animator lacks is skipped, so callers can set their flags without asking first
  // what the model supports.
  if (!stateAnim_) return;
  if (Animator* a = StateAnimationComponent.get())
    if (a->HasParameter(name)) a->SetBool(name, v);
}

// Does nothing for models on state animation, so SetSpeed and StopRule can call it next to
// SetAnimBool without choosing between the two kinds.
void AI::CrossFade(const char* clip) {
  if (useStateAnimation) return;
  if (Animation* a = AnimationComponent.get())
    if (a->GetState(clip)) a->CrossFade(clip, 0.3f);
}

// Picks the pose and the footstep interval; the agent's own speed is left to the caller. With
// walkSpeed 2, a speed of 6 runs and exactly 2 walks, but without a path on the agent both end up
// standing.
void AI::SetSpeed(float speed) {
  NavMeshAgent* ag = agent.get();
  const bool hasPath = ag && ag->hasPath();
  if (speed > walkSpeed && hasPath) {
    SetAnimBool("Attacking", false);
    SetAnimBool("Run", true);
    SetAnimBool("Walk", false);
    SetAnimBool("Idle", false);
    SetAnimBool("Attacking", false);
    CrossFade("run");
    stepInterval = runStepTime;
  } else if (speed > 0 && hasPath) {
    SetAnimBool("Attacking", false);
    SetAnimBool("Walk", true);
    SetAnimBool("Idle", false);
    SetAnimBool("Run", false);
    SetAnimBool("Attacking", false);
    CrossFade("walk");
    stepInterval = walkStepTime;
  } else {
    // Standing; while a shot is still being fired (or just was) the shooting pose stays.
    if (attackFinished && attackTime < Time::time) {
      // A shot fired at time 10 sets attackTime to 12, so Idle returns only when the shot cycle is
      // over and the clock has passed 12.
      SetAnimBool("Idle", true);
      SetAnimBool("Attacking", false);
    } else {
      SetAnimBool("Idle", false);
    }
    SetAnimBool("Walk", false);
    SetAnimBool("Run", false);
    CrossFade("idle");
    // Any value not above 0 means standing: UpdateModelYaw then turns to idleYaw and PlayFootSteps
    // stays silent.
    stepInterval = -1;
  }
}

// ----- travel ------------------------------------------------------------------------------------

void AI::TravelToPoint(const vec3& position) {
  if (!attackFinished) return;  // a shot cycle holds the soldier where it stands
  if (NavMeshAgent* ag = agent.get()) {
    ag->SetDestination(position);
    ag->Resume();
    ag->speed = speedAmt;
  }
  SetSpeed(speedAmt);
}

// Halts the soldier but keeps its target, startPosition and orders, so the next cycle may set off
// again; Resume in TravelToPoint undoes the stop.
void AI::StopRule() {
  speedAmt = 0;
  if (NavMeshAgent* ag = agent.get()) ag->Stop();
  SetSpeed(0);
  if (attackFinished && attackTime < Time::time) SetAnimBool("Idle", true);
  SetAnimBool("Walk", false);
  SetAnimBool("Run", false);
  CrossFade("idle");
}

void AI::FollowRule() {
  GameObject* p = playerObj.get();
  if (!p) {
    StopRule();
    return;
  }
  const double now = Time::time;
  const vec3 pp = p->transform().position();
  const float d = glm::distance(pp, transform().position());
  if (d > pickNextDestDist) {
    // Runs to catch up when far behind, then walks once it has not had to run for 2 s.
    if (d > 2 * pickNextDestDist) {
      // With pickNextDestDist 3, the soldier runs beyond 6 and stops at 3 or nearer. In between,
      // speedAmt is left alone until 2 s after the last run, so a player hovering around 6 does
      // not make it change gait every cycle.
      speedAmt = runSpeed;
      lastRunTime = now;
    } else if (now > lastRunTime + 2.0) {
      speedAmt = walkSpeed;
    }
    TravelToPoint(pp);
  } else {
    StopRule();
  }
}

// ----- shared cycle steps ------------------------------------------------------------------------

void AI::RangeInForce() { attackRangeAmt = Time::time < attackedTime + 6.0 ? attackRange * 6 : attackRange; }

void AI::IgnorePlayerContacts() {
  if (collisionState) return;
  GameObject* p = playerObj.get();
  PlayerMotor* m = FPSWalker.get();
  Collider* capsule = m ? m->capsule() : nullptr;
  if (!p || !p->activeInHierarchy() || !capsule) return;
  // The player walks through soldiers rather than being shoved around by their agents.
  for (const Ref<Collider>& c : colliders)
    if (Collider* col = c.get()) Physics::IgnoreCollision(*col, *capsule, true);
  // Set only after the pairs were really ignored: while the player is missing or inactive, the
  // early return leaves it false and the next cycle tries again.
  collisionState = true;
}

// Sight is tested first because the result reads targetVisible. A heard player or target is enough
// even when nothing is in view.
bool AI::EngageCheck() {
  CanSeeTarget();
  return (target && targetVisible) || heardPlayer || heardTarget;
}

// Searches within attackRangeAmt, so RangeInForce has to run earlier in the same cycle, as it does
// in both resident routines.
void AI::RosterSearch() {
  if (NpcRoster* r = NpcRosterComponent.get())
    r->FindClosestTarget(gameObject(), this, transform().position(), attackRangeAmt, factionNum);
}

// ----- resident routines -------------------------------------------------------------------------

Routine AI::StandWatch() {
  for (;;) {
    // Tested at the head of each cycle because huntPlayer is also set from outside, for example by
    // a release controller just after it activated the soldier.
    if (huntPlayer) {
      SpawnNPC();
      co_return;
    }
    RangeInForce();
    IgnorePlayerContacts();
    if (EngageCheck())
      co_await AttackTarget();
    else
      RosterSearch();

    // Read here and not at the top of the cycle: AttackTarget may have held this routine for many
    // seconds, and an old time would spoil the comparison with attackTime.
    const double now = Time::time;
    if (attackTime < now) {
      const vec3 pos = transform().position();
      GameObject* p = playerObj.get();
      const float playerDist = p ? glm::distance(p->transform().position(), pos) : 0.f;
      // An order outranks following: with orderedMove set the soldier runs to startPosition and
      // stands there, even if followPlayer is on. Without either flag it walks back to its post
      // after a chase.
      if ((!followPlayer || orderedMove) && glm::distance(startPosition, pos) > pickNextDestDist) {
        speedAmt = orderedMove ? runSpeed : walkSpeed;
        TravelToPoint(startPosition);
      } else if (followPlayer && !orderedMove && playerDist > pickNextDestDist) {
        FollowRule();
      } else {
        StopRule();
      }
    }
    co_await WaitForSeconds(0.3);
  }
}

Routine AI::Patrol() {
  for (;;) {
    if (huntPlayer) {
      SpawnNPC();
      co_return;
    }
    GameObject* wp = curWayPoint.get();
    if (!wp || !waypointGroup) {
      // The successor is started before this routine ends, so the soldier goes on with one
      // resident routine and not two that steer it in turn.
      StartCoroutine(StandWatch());
      co_return;
    }
    const vec3 P = wp->transform().position();
    const float dist = glm::distance(P, transform().position());
    const int n = WaypointIndex(wp);
    const int count = RouteCount();
    if (n < 0) {  // the waypoint left the route
      StartCoroutine(StandWatch());
      co_return;
    }

    // On the last leg of a one-way patrol no further waypoint is picked; until the soldier is near
    // enough, the travel step below keeps sending it here.
    if (patrolOnce && n == count - 1) {
      if (dist < pickNextDestDist) {
        speedAmt = 0;
        // StandWatch returns to startPosition, so the post moves to the waypoint just reached;
        // otherwise the soldier would leave it again for its old place.
        startPosition = P;
        StartCoroutine(StandWatch());
        co_return;
      }
    } else if (dist < pickNextDestDist) {
      // A single waypoint is a post and not a route: PickNextWaypoint would hand back the same one
      // each time.
      if (count == 1) {
        speedAmt = 0;
        startPosition = P;
        StartCoroutine(StandWatch());
        co_return;
      }
      // P still holds the waypoint just reached, so travel to the new one begins on the next
      // cycle.
      curWayPoint = PickNextWaypoint(wp, n);
      // From its first reached waypoint on, a spawned soldier walks the route, whatever pace
      // brought it there.
      if (spawned) walkOnPatrol = true;
    }

    RangeInForce();
    IgnorePlayerContacts();
    bool attacked = false;
    if (EngageCheck()) {
      co_await AttackTarget();
      attacked = true;
    } else {
      RosterSearch();
    }

    if (!attacked && !(attackTime >= Time::time)) {
      // Equal flags carry on along the route, following alone goes after the player, and an order
      // alone runs to startPosition.
      if (orderedMove == followPlayer) {
        speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
        TravelToPoint(P);
      } else if (followPlayer) {
        FollowRule();
      } else if (glm::distance(startPosition, transform().position()) > pickNextDestDist) {
        speedAmt = runSpeed;
        TravelToPoint(startPosition);
      } else {
        // The ordered place is reached: the patrol ends for good and StandWatch keeps the soldier
        // around startPosition.
        StopRule();
        StartCoroutine(StandWatch());
        co_return;
      }
    }
    co_await WaitForSeconds(0.3);
  }
}

// ----- the route ---------------------------------------------------------------------------------

int AI::RouteCount() {
  WaypointGroup* g = waypointGroup.get();
  if (!g) return 0;
  // A group built after it woke picks up its children on first use.
  if (g->Count() == 0 && g->transform().childCount() > 0) g->CollectChildren();
  return g->Count();
}

GameObject* AI::Waypoint(int index) {
  WaypointGroup* g = waypointGroup.get();
  return g ? g->Get(index) : nullptr;
}

// Gives -1 without a group; Patrol takes any negative index as a reason to stand watch.
int AI::WaypointIndex(GameObject* wp) {
  WaypointGroup* g = waypointGroup.get();
  return g ? g->IndexOf(wp) : -1;
}

// On a route of three, index 2 is not below 2, so the direction flips and 1 follows; then 0; there
// the flag clears and 1 follows again. An end point is therefore not visited twice in a row.
GameObject* AI::PickNextWaypoint(GameObject* /*currentWaypoint*/, int n) {
  const int count = RouteCount();
  if (count == 0) return nullptr;
  // Back and forth: A, B, C, B, A, B, ...
  if (countBackwards) {
    if (n != 0) return Waypoint(n - 1);
    countBackwards = false;
    return Waypoint(count > 1 ? 1 : 0);
  }
  if (n < count - 1) return Waypoint(n + 1);
  countBackwards = true;
  return Waypoint(n > 0 ? n - 1 : 0);
}

// ----- the player's orders -----------------------------------------------------------------------

void AI::PlayVoice(AudioClip* clip) {
  AudioSource* v = vocalFx.get();
  if (!v || !clip) return;
  v->pitch = Random::Range(0.94f, 1.f);
  // Set on each call because the combat taunts use the same source and leave the blend at 0.
  v->spatialBlend = 1;
  v->clip = clip;
  v->Play();
}

void AI::CommandNPC() {
  const double now = Time::time;
  // Each accepted use flips between following and staying; the 0.5 s gap keeps one press from
  // flipping it twice.
  if (factionNum == 1 && followOnUse && now > commandedTime + 0.5) {
    orderedMove = false;
    // A cancel left over from GoToPosition would end the turn towards the player before its first
    // frame.
    cancelRotate = false;
    commandedTime = now;
    if (attackFinished && !turning)
      if (GameObject* p = playerObj.get()) StartTurn(p->transform().position(), 10, 2, false);

    AudioClip* joke = jokeFx.get();
    const bool jokeOver = !joke || jokePlaying + joke->length() < now;
    // A coin toss picks the line; if that clip is missing, the other one is used.
    auto pick = [](const Ref<AudioClip>& a, const Ref<AudioClip>& b) -> AudioClip* {
      AudioClip* first = Random::Value() > 0.5f ? a.get() : b.get();
      return first ? first : (a ? a.get() : b.get());
    };
    if (followPlayer) {
      if ((stayFx1 || stayFx2) && jokeOver) PlayVoice(pick(stayFx1, stayFx2));
      // The place where the soldier is told to stay becomes its post, which StandWatch then holds.
      startPosition = transform().position();
      followPlayer = false;
    } else {
      if ((followFx1 || followFx2) && jokeOver) PlayVoice(pick(followFx1, followFx2));
      followPlayer = true;
    }
  }

  // Pestering an ally with quick uses earns a joke.
  if (jokeFx && factionNum == 1 && followOnUse) {
    // Each use must come within 0.5 s of the last counted one. With jokeActivate 3, uses at 0,
    // 0.3, 0.6 and 0.9 s count 1 to 4, and the fourth plays the joke; a slower use resets the
    // count.
    double reference = talkedTime;
    if (jokeCount == 0) {
      reference = now;
      talkedTime = now;
    }
    if (now < reference + 0.5) {
      talkedTime = now;
      jokeCount += 1;
      if (jokeCount > jokeActivate) {
        AudioClip* clip = jokeFx.get();
        if (jokeFx2 && !(Random::Value() > 0.5f)) clip = jokeFx2.get();
        PlayVoice(clip);
        jokePlaying = now;
        jokeCount = 0;
      }
    } else {
      jokeCount = 0;
    }
  }
}

// Only records the order; the resident routine acts on it in its next cycle. With runToPos false
// the place becomes a post that StandWatch walks to.
void AI::GoToPosition(const vec3& position, bool runToPos) {
  startPosition = position;
  orderedMove = runToPos;
  cancelRotate = true;  // a running turn ends at its next frame
}

void AI::GoToObject(GameObject* marker) {
  if (marker) GoToPosition(marker->transform().position(), true);
}

// ----- turning, model yaw, footsteps -------------------------------------------------------------

void AI::StartTurn(const vec3& position, float rotationSpeed, float turnTimer, bool attacking) {
  // Two turns at once would both write the rotation each frame, so the old one is stopped first.
  if (turnRoutine_) StopCoroutine(turnRoutine_);
  turnRoutine_ = StartCoroutine(RotateTowards(position, rotationSpeed, turnTimer, attacking));
}

// The position is taken by value because the routine runs on long after the caller's vector may be
// gone. The aim point is worked out anew each frame, so an attacking soldier keeps tracking a
// moving target.
Routine AI::RotateTowards(vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
  const double start = Time::time;
  SetSpeed(0);
  if (NavMeshAgent* ag = agent.get()) ag->Stop();
  while (Time::time < start + turnTimer && !cancelRotate) {
    turning = true;
    PlayerMotor* m = FPSWalker.get();
    GameObject* lean = m ? m->leanObj.get() : nullptr;
    if (pursueTarget && lean) {
      position = lean->transform().position();
    } else if (target && attacking && (TargetIsPlayer() || TargetAIEnabled())) {
      lastVisibleTargetPosition = TargetAimPoint();
    } else {
      lastVisibleTargetPosition = position;
    }
    Transform& t = transform();
    vec3 dir = lastVisibleTargetPosition - t.position();
    dir.y = 0;
    // A point straight along one axis ends the turn where it is.
    if (dir.x == 0 || dir.z == 0) break;
    // The share of the remaining angle covered this frame: speed 10 at 0.02 s gives 0.2, so the
    // turn slows as it closes in. The clamp keeps a long frame from overshooting.
    const float f = std::clamp(rotationSpeed * static_cast<float>(Time::deltaTime), 0.f, 1.f);
    const quat q = glm::slerp(t.rotation(), LookRotation(glm::normalize(dir)), f);
    vec3 e = QuatToEuler(q);
    // Only the yaw is kept, so the soldier stays upright.
    t.SetEulerAngles(vec3(0, e.y, 0));
    co_await NextFrame();
  }
  // The cancel is used up here, so that it does not end the next turn as well.
  cancelRotate = false;
  turning = false;
}

Routine AI::UpdateModelYaw() {
  for (;;) {
    const float goal = stepInterval > 0 ? movingYaw : idleYaw;
    // At 180 degrees per second, a 45 degree change between idle and moving yaw takes a quarter of
    // a second.
    yawAmt = MoveTowards(yawAmt, goal, 180.f * static_cast<float>(Time::deltaTime));
    if (GameObject* m = objectWithAnims.get())
      m->transform().SetLocalRotation(EulerToQuat(vec3(0, yawAmt, 0)));
    co_await NextFrame();
  }
}

Routine AI::PlayFootSteps() {
  for (;;) {
    if (!footSteps.empty() && stepInterval > 0) {
      if (AudioSource* s = footstepsFx.get()) {
        AudioClip* c = footSteps[Random::Range(0, static_cast<int>(footSteps.size()))].get();
        if (c) {
          s->pitch = 1;
          s->clip = c;
          s->Play();
        }
      }
    }
    // Standing waits frame by frame, so the first step sounds as soon as the soldier moves; a
    // change of gait is heard only after the current interval.
    if (stepInterval > 0)
      co_await WaitForSeconds(stepInterval);
    else
      co_await NextFrame();
  }
}

}  // namespace game
