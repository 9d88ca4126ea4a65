#pragma once
// The mind of a soldier (enemy, guard or ally): whom it fights, what it sees and hears, where
// it walks and when it shoots. It sits next to the shooter framework's damage receiver, rifle
// and a navmesh agent on the soldier's object.
//
// A soldier is in exactly one behaviour after it wakes: hunting the player (the attack routine
// runs for good), patrolling a waypoint route, or standing watch at its home point. The patrol
// and the watch look around every 0.3 s and, when they see or hear something, run the attack
// routine nested until it gives up.
//
// Targets are objects: the player (the body), the player's lean object (the head while the
// player leans round a corner) or another soldier (then TargetAIComponent is its brain).
// Times are scaled seconds, distances metres, angles degrees.
#include <vector>

#include "core/game_parts.h"
#include "platform/core/component.h"
#include "platform/fps/npc/npc_brain.h"
#include "platform/physics/physics.h"

namespace engine {
class Animation;
class Animator;
class AudioClip;
class AudioSource;
class Collider;
class NavMeshAgent;
class NpcRoster;
class NpcWeapon;
class NpcDamageReceiver;
class FpsCameraView;
class PlayerMotor;
class PlayerWeaponSet;
class WaypointGroup;
class WeaponHandler;
}  // namespace engine

namespace game {

class AI : public engine::NpcBrain, public GuardOrders {
  KM_COMPONENT(AI, engine::NpcBrain)
 public:
  // An alarm's orders (see GuardOrders).
  void PatrolRoute(engine::GameObject* route) override;
  void RunOnPatrol() override { walkOnPatrol = false; }

  // --- references (scene, or found when the soldier wakes) ---
  engine::Ref<engine::FpsCameraView> cameraControlHandler;  // the player's camera controller
  engine::Ref<engine::GameObject> playerObj;
  engine::Ref<engine::GameObject> playerTransform;  // the player's body
  engine::Ref<engine::GameObject> NPCMgrObj;        // the object named "NPC Manager"
  engine::Ref<engine::GameObject> weaponObj;        // kept for scene data
  engine::Ref<engine::PlayerMotor> FPSWalker;
  engine::Ref<engine::NpcWeapon> NpcWeaponComponent;
  engine::Ref<engine::PlayerWeaponSet> PlayerWeaponSetComponent;
  engine::Ref<engine::WeaponHandler> WeaponHandlerComponent;  // the player's weapon at the last hearing test
  engine::Ref<engine::NpcDamageReceiver> TargetDamageReceiverComponent;  // kept for scene data
  engine::Ref<engine::NpcDamageReceiver> DamageReceiverComponent;
  engine::Ref<engine::Component> NpcGeneratorComponent;  // kept for scene data
  engine::Ref<engine::NpcRoster> NpcRosterComponent;
  engine::Ref<engine::NavMeshAgent> agent;
  std::vector<engine::Ref<engine::Collider>> colliders;  // this soldier's colliders, itself and below
  bool collisionState = false;                           // contacts with the player's capsule are off
  engine::Ref<engine::Animation> AnimationComponent;
  engine::Ref<engine::Animator> StateAnimationComponent;
  float animSpeed = 0;
  bool useStateAnimation = false;  // drive the animator's bools instead of named clips
  bool recycleNpcObjOnDeath = false;
  engine::Ref<engine::GameObject>
      objectWithAnims;          // the model carrying the animation player; own object when empty
  float randomSpawnChance = 1;  // 0..1: chance the soldier is kept when the level starts

  // --- movement ---
  float runSpeed = 6, walkSpeed = 1;  // m/s
  float walkAnimSpeed = 1, runAnimSpeed = 1;
  float speedAmt = 1;  // the speed wanted now, m/s (0 stands)
  double lastRunTime = 0;
  float idleYaw = 0, movingYaw = 0, yawAmt = 0;  // model yaw offsets standing / moving / now, degrees
  engine::Ref<engine::GameObject> myTransform;
  engine::vec3 upVec{0, 1, 0};
  bool patrolOnce = false;   // walk the route once, then stand watch at its last waypoint
  bool walkOnPatrol = true;  // walk, not run, between waypoints
  engine::Ref<engine::GameObject> curWayPoint;
  engine::Ref<engine::WaypointGroup> waypointGroup;  // the patrol route
  int firstWaypoint = 1;                             // one-based waypoint the patrol starts at
  bool standWatch = false;                           // hold the home point instead of patrolling
  bool followOnUse = false;                          // the player toggles following by using the soldier
  bool leadPlayer = false;
  bool playerFollow = false;
  double commandedTime = 0, talkedTime = 0;
  bool countBackwards = false;
  float pickNextDestDist = 2.5f;  // arrival distance for waypoints, home and the followed player
  double spawnTime = 0;

  // --- voice and footsteps ---
  float vocalVol = 0.7f;
  engine::Ref<engine::AudioClip> stayFx1, stayFx2, followFx1, followFx2, moveToFx1, moveToFx2, jokeFx,
      jokeFx2;
  int jokeActivate = 33;  // quick uses before a joke
  double jokePlaying = 0;
  int jokeCount = 0;
  std::vector<engine::Ref<engine::AudioClip>> tauntSnds;
  bool cancelAttackTaunt = false;
  double lastTauntTime = 0;
  float tauntDelay = 2, tauntChance = 0.5f, tauntVol = 0.7f;
  std::vector<engine::Ref<engine::AudioClip>> alertSnds;
  float alertVol = 0.7f;
  bool alertTaunt = false;
  engine::Ref<engine::AudioSource> footstepsFx;
  std::vector<engine::Ref<engine::AudioClip>> footSteps;
  float footStepVol = 0.5f;
  float walkStepTime = 1, runStepTime = 1;  // seconds between footsteps
  float stepInterval = -1;                  // seconds; -1 while standing
  float stepTime = 0;

  // --- combat and perception ---
  float shootRange = 15;   // shoots only at targets nearer than this
  float attackRange = 30;  // sight and engagement range
  float listenRange = 30;  // hears shots within this
  float shotDuration = 0;  // base of the pause after a shot, seconds
  float shootAnimSpeed = 1;
  float attackRangeAmt = 30;  // range in force: six times attackRange for 6 s after a hit
  float shootAngle = 3;       // shoots only within this angle of its facing
  float delayShootTime = 0.35f;
  float randShotDelay = 0.75f;
  bool drawDebugGizmos = false;
  bool targetVisible = false;
  double lastVisibleTime = 0;
  engine::vec3 targetPos{0};
  float targetRadius = 0;
  bool attackFinished = true;  // no shot cycle running
  bool turning = false;
  bool followed = false;
  float targetDistance = 0;
  engine::vec3 targetDirection{0};
  std::vector<engine::RaycastHit> hits;  // hits of the last sight cast
  bool sightBlocked = false;
  bool pursueTarget = false;  // the target is the player's lean point
  double timeout = 0;         // keeps searching a lost target until then
  bool heardTarget = false;
  bool damagedState = false;
  double lastDamageTime = 0;
  engine::LayerMask searchMask = engine::LayerMask::None();  // sight layers 0, 10, 11, 13, 20 once enabled
  engine::RaycastHit attackHit;

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void LateUpdate() override;  // debug view only
  // The damage receiver's call on death: a state-machine soldier picks one of its death poses.
  void OnDeath() override;
  // The player's use action: an ally that follows on use follows or stays (CommandNPC).
  void OnUsed() override { CommandNPC(); }

  // Chooses and starts the behaviour: hunting, patrol or stand watch.
  void SpawnNPC() override;
  // The perception test, once per routine cycle; writes the target and perception fields.
  void CanSeeTarget();
  // Drops the target and fights for `factionChange` from now on.
  void ChangeFaction(int factionChange);

  // Movement.
  void TravelToPoint(const engine::vec3& position);  // not during a shot cycle
  void SetSpeed(float speed);
  engine::GameObject* PickNextWaypoint(engine::GameObject* currentWaypoint, int curWaypointNumber);
  void CommandNPC();  // the player's use action
  void GoToPosition(const engine::vec3& position, bool runToPos) override;
  void GoToObject(engine::GameObject* marker);  // bindable: GoToPosition(marker, run)

  // Routines.
  engine::Routine StandWatch();
  engine::Routine Patrol();
  engine::Routine RotateTowards(engine::vec3 position, float rotationSpeed, float turnTimer, bool attacking);
  engine::Routine UpdateModelYaw();
  engine::Routine PlayFootSteps();
  engine::Routine AttackTarget();
  engine::Routine Shoot();
  void SearchTarget(const engine::vec3& position);

  // Helpers the routines share (also handy for scripts and tests).
  bool TargetIsPlayer() const;  // target is the player's body
  bool TargetIsLean() const;    // target is the player's lean object
  engine::vec3 TargetAimPoint() const;
  float PlayerAimHeight() const;  // a quarter of the player's capsule height
  int RouteCount();               // waypoints on the route
  void StartTurn(const engine::vec3& position, float rotationSpeed, float turnTimer, bool attacking);

 private:
  // The difficulty's factor on `delayShootTime` before a shot, set at start (1 for "Soldier").
  float reactionScale_ = 1;
  void TakePlayerRefs();
  bool TargetAIEnabled() const;  // TargetAIComponent set and enabled
  void RangeInForce();
  void IgnorePlayerContacts();
  bool EngageCheck();
  void RosterSearch();
  void StopRule();
  void FollowRule();
  void PlayVoice(engine::AudioClip* clip);
  float PlayerHitPoints() const;
  engine::GameObject* Waypoint(int index);
  int WaypointIndex(engine::GameObject* wp);
  void SetAnimBool(const char* name, bool v);
  void CrossFade(const char* clip);

  engine::RoutineHandle turnRoutine_;
  bool stateAnim_ = false;  // useStateAnimation with an animator found
};

}  // namespace game
