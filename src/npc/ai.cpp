// The soldier's data, its waking up, the start of its behaviour and what it sees and hears.
// Movement lives in ai_move.cpp, fighting in ai_combat.cpp.
#include "npc/ai.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/difficulty.h"
#include "platform/fps/camera_view.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/debug_draw.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/fps/npc/npc_damage_receiver.h"
#include "platform/fps/npc/npc_roster.h"
#include "platform/fps/npc/npc_spawning.h"
#include "platform/fps/npc/npc_weapon.h"
#include "platform/fps/player_character.h"
#include "platform/fps/player_motor.h"
#include "platform/fps/weapon_handler.h"
#include "platform/fps/weapon_set.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/character_motor.h"
#include "platform/physics/collider.h"

namespace game {

using namespace engine;

void AI::Reflect(TypeBuilder<AI>& t) {
  // The fields the framework shares (faction, target, provocation, orders) come from NpcBrain.
  t.Field("cameraControlHandler", &AI::cameraControlHandler)
      .Field("playerObj", &AI::playerObj)
      .Field("playerTransform", &AI::playerTransform)
      .Field("NPCMgrObj", &AI::NPCMgrObj)
      .Field("weaponObj", &AI::weaponObj)
      .Field("FPSWalker", &AI::FPSWalker)
      .Field("NpcWeaponComponent", &AI::NpcWeaponComponent)
      .Field("PlayerWeaponSetComponent", &AI::PlayerWeaponSetComponent)
      .Field("WeaponHandlerComponent", &AI::WeaponHandlerComponent)
      .Field("TargetDamageReceiverComponent", &AI::TargetDamageReceiverComponent)
      .Field("DamageReceiverComponent", &AI::DamageReceiverComponent)
      .Field("NpcGeneratorComponent", &AI::NpcGeneratorComponent)
      .Field("NpcRosterComponent", &AI::NpcRosterComponent)
      .Field("agent", &AI::agent)
      .Field("colliders", &AI::colliders)
      .Field("collisionState", &AI::collisionState)
      .Field("AnimationComponent", &AI::AnimationComponent)
      .Field("StateAnimationComponent", &AI::StateAnimationComponent)
      .Field("animSpeed", &AI::animSpeed)
      .Field("useStateAnimation", &AI::useStateAnimation)
      .Field("recycleNpcObjOnDeath", &AI::recycleNpcObjOnDeath)
      .Field("objectWithAnims", &AI::objectWithAnims)
      .Field("randomSpawnChance", &AI::randomSpawnChance)
      .Field("runSpeed", &AI::runSpeed)
      .Field("walkSpeed", &AI::walkSpeed)
      .Field("walkAnimSpeed", &AI::walkAnimSpeed)
      .Field("runAnimSpeed", &AI::runAnimSpeed)
      .Field("speedAmt", &AI::speedAmt)
      .Field("lastRunTime", &AI::lastRunTime)
      .Field("idleYaw", &AI::idleYaw)
      .Field("movingYaw", &AI::movingYaw)
      .Field("yawAmt", &AI::yawAmt)
      .Field("myTransform", &AI::myTransform)
      .Field("upVec", &AI::upVec)
      .Field("patrolOnce", &AI::patrolOnce)
      .Field("walkOnPatrol", &AI::walkOnPatrol)
      .Field("curWayPoint", &AI::curWayPoint)
      .Field("waypointGroup", &AI::waypointGroup)
      .Field("firstWaypoint", &AI::firstWaypoint)
      .Field("standWatch", &AI::standWatch)
      .Field("followOnUse", &AI::followOnUse)
      .Field("leadPlayer", &AI::leadPlayer)
      .Field("playerFollow", &AI::playerFollow)
      .Field("commandedTime", &AI::commandedTime)
      .Field("talkedTime", &AI::talkedTime)
      .Field("countBackwards", &AI::countBackwards)
      .Field("pickNextDestDist", &AI::pickNextDestDist)
      .Field("spawnTime", &AI::spawnTime)
      .Field("vocalVol", &AI::vocalVol)
      .Field("stayFx1", &AI::stayFx1)
      .Field("stayFx2", &AI::stayFx2)
      .Field("followFx1", &AI::followFx1)
      .Field("followFx2", &AI::followFx2)
      .Field("moveToFx1", &AI::moveToFx1)
      .Field("moveToFx2", &AI::moveToFx2)
      .Field("jokeFx", &AI::jokeFx)
      .Field("jokeFx2", &AI::jokeFx2)
      .Field("jokeActivate", &AI::jokeActivate)
      .Field("jokePlaying", &AI::jokePlaying)
      .Field("jokeCount", &AI::jokeCount)
      .Field("tauntSnds", &AI::tauntSnds)
      .Field("cancelAttackTaunt", &AI::cancelAttackTaunt)
      .Field("lastTauntTime", &AI::lastTauntTime)
      .Field("tauntDelay", &AI::tauntDelay)
      .Field("tauntChance", &AI::tauntChance)
      .Field("tauntVol", &AI::tauntVol)
      .Field("alertSnds", &AI::alertSnds)
      .Field("alertVol", &AI::alertVol)
      .Field("alertTaunt", &AI::alertTaunt)
      .Field("footstepsFx", &AI::footstepsFx)
      .Field("footSteps", &AI::footSteps)
      .Field("footStepVol", &AI::footStepVol)
      .Field("walkStepTime", &AI::walkStepTime)
      .Field("runStepTime", &AI::runStepTime)
      .Field("stepInterval", &AI::stepInterval)
      .Field("stepTime", &AI::stepTime)
      .Field("shootRange", &AI::shootRange)
      .Field("attackRange", &AI::attackRange)
      .Field("listenRange", &AI::listenRange)
      .Field("shotDuration", &AI::shotDuration)
      .Field("shootAnimSpeed", &AI::shootAnimSpeed)
      .Field("attackRangeAmt", &AI::attackRangeAmt)
      .Field("shootAngle", &AI::shootAngle)
      .Field("delayShootTime", &AI::delayShootTime)
      .Field("randShotDelay", &AI::randShotDelay)
      .Field("drawDebugGizmos", &AI::drawDebugGizmos)
      .Field("targetVisible", &AI::targetVisible)
      .Field("lastVisibleTime", &AI::lastVisibleTime)
      .Field("targetPos", &AI::targetPos)
      .Field("targetRadius", &AI::targetRadius)
      .Field("attackFinished", &AI::attackFinished)
      .Field("turning", &AI::turning)
      .Field("followed", &AI::followed)
      .Field("targetDistance", &AI::targetDistance)
      .Field("targetDirection", &AI::targetDirection)
      .Field("sightBlocked", &AI::sightBlocked)
      .Field("pursueTarget", &AI::pursueTarget)
      .Field("timeout", &AI::timeout)
      .Field("heardTarget", &AI::heardTarget)
      .Field("damagedState", &AI::damagedState)
      .Field("lastDamageTime", &AI::lastDamageTime)
      .Method("SpawnNPC", &AI::SpawnNPC)
      .Method("CanSeeTarget", &AI::CanSeeTarget)
      .Method("ChangeFaction", &AI::ChangeFaction)
      .Method("SetSpeed", &AI::SetSpeed)
      .Method("CommandNPC", &AI::CommandNPC)
      .Method("GoToObject", &AI::GoToObject)
      .Method("RouteCount", &AI::RouteCount);
}
KM_REFLECT(AI)

namespace {

// The layers the sight cast tests: ground and scenery, soldiers, cover and the player.
const LayerMask kSearchLayers = LayerMask::Of({0, 10, 11, 13, 20});

// True when obj is root itself or hangs below it, so a hit on a limb's collider counts for the
// whole character. Null on either side gives false: without a target, no hit can pass as the
// target's.
bool IsSelfOrBelow(const GameObject* obj, const GameObject* root) {
  if (!obj || !root) return false;
  return obj == root || obj->transform().IsChildOf(&root->transform());
}

// Adds a new positional source that fades out linearly up to a distance of 10. Footsteps and voice
// each get their own, so both can sound at once at separate volumes.
AudioSource* AddVoice(GameObject* go, float volume) {
  auto* s = go->AddComponent<AudioSource>();
  s->playOnAwake = false;
  s->spatialBlend = 1;
  s->pitch = 1;
  s->dopplerLevel = 0;
  s->bypassEffects = s->bypassListenerEffects = s->bypassReverbZones = true;
  s->maxDistance = 10;
  s->rolloffMode = AudioRolloffMode::Linear;
  s->volume = volume;
  return s;
}

}  // namespace

// ----- waking up -------------------------------------------------------------------------------

void AI::OnEnable() {
  const double now = Time::time;
  myTransform = gameObject();
  upVec = kUp;
  // Places the last attack far enough back that the six-second alert tests in CanSeeTarget fail
  // even at time zero: -16 + 6 is -10, which has already passed.
  attackedTime = -16;
  startPosition = transform().position();
  timeout = 0;
  if (AudioClip* j = jokeFx.get()) jokePlaying = -2.0 * j->length();
  collisionState = false;
  // A turn or a shot cut off by the last disabling must not hold the soldier forever: a guard
  // given new orders would otherwise never turn or move again.
  turning = false;
  cancelRotate = false;
  attackFinished = true;
  (void)now;

  footstepsFx = AddVoice(gameObject(), footStepVol);
  vocalFx = AddVoice(gameObject(), vocalVol);
  // Starts again from the fixed layers at every enabling, because the layer of the player's body
  // is added to the mask further down.
  searchMask = kSearchLayers;

  // Without a separate model the soldier's own object stands in. SpawnNPC compares the two and
  // runs the model's yaw routine only when they differ.
  if (!objectWithAnims) objectWithAnims = gameObject();
  GameObject* model = objectWithAnims.get();
  // stateAnim_ records that an Animator was really found, not just asked for. With
  // useStateAnimation set, the legacy clips below are not tried, even when the Animator is
  // missing.
  stateAnim_ = false;
  if (useStateAnimation) {
    StateAnimationComponent = model->GetComponent<Animator>();
    stateAnim_ = StateAnimationComponent.get() != nullptr;
  } else if (Animation* a = model->GetComponent<Animation>()) {
    AnimationComponent = a;
    std::string err;
    // Binds only when there are no states yet. A failure is logged and the set-up goes on, which
    // is why the state lookups below are checked for null.
    if (a->states().empty() && !a->Bind(err)) KM_WARN("AI on \"" << gameObject()->Path() << "\": " << err);
    a->SetWrapMode(WrapMode::Loop);
    // Comes after the general Loop mode, as the exception to it: a shot plays through once.
    if (AnimationState* s = a->GetState("shoot")) {
      s->wrapMode = WrapMode::Once;
      s->speed = shootAnimSpeed;
    }
    for (const char* n : {"idle", "walk", "run"})
      if (AnimationState* s = a->GetState(n)) s->layer = -1;
    if (AnimationState* s = a->GetState("walk")) s->speed = walkAnimSpeed;
    if (AnimationState* s = a->GetState("run")) s->speed = runAnimSpeed;
    a->Stop();
  }

  // Has to run before the capsule lookup below, which reads the FPSWalker found here.
  TakePlayerRefs();
  NpcWeaponComponent = GetComponent<NpcWeapon>();
  DamageReceiverComponent = GetComponent<NpcDamageReceiver>();
  agent = GetComponent<NavMeshAgent>();
  if (NavMeshAgent* ag = agent.get()) {
    ag->speed = runSpeed;
    ag->acceleration = 60;
  }

  // The player's body is solid to the sight cast too: a hostile soldier seeing it is seeing its
  // target, an ally finds it standing in its line of fire.
  if (PlayerMotor* m = FPSWalker.get())
    if (Collider* capsule = m->capsule())
      if (GameObject* body = capsule->gameObject()) searchMask.value |= 1u << (body->layer & 31);

  std::vector<Collider*> cols;
  gameObject()->GetComponentsInChildren<Collider>(cols, true);
  colliders.assign(cols.begin(), cols.end());
  // CanSeeTarget measures against this working copy, not against attackRange itself.
  attackRangeAmt = attackRange;
  // The sight casts refill this list every look round; room made now keeps them off the heap.
  hits.reserve(32);

  SetAnimBool("Idle", true);
  SetAnimBool("Walk", false);
  SetAnimBool("Run", false);
  CrossFade("idle");

  // Kept at the end because SpawnNPC needs the agent, the start position and the model set above.
  // Stopping the old routines first keeps them from running beside the ones it starts.
  if (!spawned) {
    StopAllCoroutines();
    SpawnNPC();
  }
}

void AI::Start() {
  // The difficulty: how well this soldier aims, how quickly it fires once it has aimed and how
  // hard its bullets hit. "Soldier" leaves every number as it is.
  const DifficultyLevel& level = Difficulty::Active();
  reactionScale_ = level.reactionTime;
  if (NpcWeapon* w = GetComponent<NpcWeapon>()) {
    w->spreadScale = level.inaccuracy;
    w->damageScale = level.damage;
  }
  NPCMgrObj = GameObject::Find("NPC Manager");
  // A scene without this object leaves the soldier off the roster; the spawn roll below still
  // applies to it.
  if (GameObject* mgr = NPCMgrObj.get()) {
    NpcRosterComponent = mgr->GetComponent<NpcRoster>();
    if (NpcRoster* r = NpcRosterComponent.get()) r->Register(this);
  }
  // The spawn roll: some soldiers of a level are left out at random. The roster entry stays
  // and reads as empty once the object is gone.
  if (Random::Value() > randomSpawnChance) Destroy(gameObject());
}

void AI::OnDisable() {
  // The routines stop with the component; so does any turn in progress.
  turning = false;
  // Drops the handle as well, so it does not go on naming a routine that has stopped.
  turnRoutine_ = {};
}

void AI::PatrolRoute(GameObject* route) {
  // A null route, or an object without a WaypointGroup, clears the route. SpawnNPC, when it runs
  // with no route, makes the soldier stand watch.
  waypointGroup = route ? route->GetComponent<engine::WaypointGroup>() : nullptr;
}

void AI::TakePlayerRefs() {
  GameObject* player = nullptr;
  GameObject* weapons = nullptr;
  // The camera view's own references come first; the "Player" tag and a search below the player
  // are the fallbacks. Every reference is overwritten, even with null, so nothing from an earlier
  // player stays behind and users have to check for null.
  if (engine::FpsCameraView* cam = cameraControlHandler.get()) {
    player = cam->playerObj.get();
    weapons = cam->weaponObj.get();
  }
  if (!player) player = GameObject::FindWithTag("Player");
  playerObj = player;
  playerTransform = player;
  PlayerWeaponSet* set = nullptr;
  if (weapons) set = weapons->GetComponentInChildren<PlayerWeaponSet>(true);
  if (!set && player) set = player->GetComponentInChildren<PlayerWeaponSet>(true);
  PlayerWeaponSetComponent = set;
  FPSWalker = player ? player->GetComponent<PlayerMotor>() : nullptr;
}

// ----- choosing a behaviour ----------------------------------------------------------------------

void AI::SpawnNPC() {
  // Picks one behaviour, in this order: hunting the player, walking a route, standing watch. All
  // three need an agent that is already on the navigation mesh; without one no routine is started.
  NavMeshAgent* ag = agent.get();
  if (!ag || !ag->isOnNavMesh()) {
    KM_LOG(
        "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC "
        "closer to navmesh.");
    return;
  }
  // CanSeeTarget does nothing for the first second after this: a soldier spawned at 12.0 starts to
  // look at 13.0.
  spawnTime = Time::time;
  StartCoroutine(PlayFootSteps());
  if (objectWithAnims.get() != gameObject()) StartCoroutine(UpdateModelYaw());

  if (huntPlayer) {
    TakePlayerRefs();
    // Any faction but 1 lets CanSeeTarget consider the player without having been attacked first.
    factionNum = 2;
    if (GameObject* p = playerTransform.get()) {
      target = p;
      targetEyeHeight = PlayerAimHeight();
      // TargetAimPoint reads target and targetEyeHeight, so both have to be set before this call.
      lastVisibleTargetPosition = TargetAimPoint();
    }
    attackRange = 2048;
    StartCoroutine(AttackTarget());
    speedAmt = runSpeed;
    if (GameObject* p = playerTransform.get()) TravelToPoint(p->transform().position());
    return;
  }

  const int count = RouteCount();
  // firstWaypoint counts from 1 while Waypoint counts from 0. On a route of four points, 1 to 4
  // are accepted and 4 becomes index 3; 0 or 5 falls through to standing watch.
  if (!standWatch && waypointGroup && firstWaypoint >= 1 && firstWaypoint <= count) {
    curWayPoint = Waypoint(firstWaypoint - 1);
    speedAmt = runSpeed;
    // The first waypoint replaces the place where the soldier woke up as its start position.
    startPosition = curWayPoint->transform().position();
    TravelToPoint(startPosition);
    StartCoroutine(Patrol());
    return;
  }
  TravelToPoint(startPosition);
  StartCoroutine(StandWatch());
}

void AI::ChangeFaction(int factionChange) {
  // An enemy chosen under the old faction may be a friend under the new one, so the target is
  // dropped.
  target.reset();
  factionNum = factionChange;
}

// ----- target helpers ----------------------------------------------------------------------------

bool AI::TargetIsPlayer() const {
  GameObject* t = target.get();
  // The check on t matters: with neither a target nor a player, two nulls would compare equal.
  return t && t == playerTransform.get();
}

bool AI::TargetIsLean() const {
  // During a lean the target can be the player's lean object instead of the player. Code asking
  // whether the soldier is after the player therefore has to test both this and TargetIsPlayer.
  GameObject* t = target.get();
  PlayerMotor* m = FPSWalker.get();
  return t && m && t == m->leanObj.get();
}

bool AI::TargetAIEnabled() const {
  NpcBrain* b = TargetAIComponent.get();
  return b && b->enabled();
}

float AI::PlayerAimHeight() const {
  PlayerMotor* m = FPSWalker.get();
  // A quarter of the capsule's height above the player's position: a capsule 2.0 high gives 0.5.
  // Without a motor the aim is at the position itself.
  return m ? m->capsuleHeight() * 0.25f : 0.f;
}

vec3 AI::TargetAimPoint() const {
  GameObject* t = target.get();
  // With no target the last place it was seen is used. Otherwise the height runs along the
  // target's own up axis, so the aim point tilts with a tilted target.
  if (!t) return lastVisibleTargetPosition;
  const Transform& tt = t->transform();
  return tt.position() + tt.up() * targetEyeHeight;
}

float AI::PlayerHitPoints() const {
  GameObject* p = playerObj.get();
  PlayerCharacter* pc = p ? p->GetComponent<PlayerCharacter>() : nullptr;
  // Without a player character (soldiers fighting each other in a test range) nobody is dead.
  return pc ? pc->hitPoints : 100.f;
}

// ----- perception --------------------------------------------------------------------------------

void AI::CanSeeTarget() {
  // Answers through fields, mainly targetVisible and sightBlocked, not a return value. In order,
  // it drops a lost target, listens for the player's shots, settles whether to aim at the player's
  // body or lean object, and then casts towards the target. The later steps depend on the target
  // left by the earlier ones.
  const double now = Time::time;
  if (now < spawnTime + 1.0) return;

  // Lost target: a dead soldier (its brain switched off) or an object taken out of play.
  GameObject* tgt = target.get();
  if ((TargetAIComponent && !TargetAIComponent->enabled()) || (tgt && !tgt->activeInHierarchy())) {
    target.reset();
    // Cleared together with the target: a switched-off brain left here would make the next call
    // drop whatever target had been chosen since.
    TargetAIComponent.reset();
    targetVisible = false;
    heardTarget = false;
    return;
  }

  GameObject* player = playerTransform.get();
  PlayerMotor* motor = FPSWalker.get();
  const vec3 eye = transform().position() + upVec * eyeHeight;

  // Faction 1 leaves the player alone until playerAttacked is set.
  if ((factionNum != 1 || playerAttacked) && player && motor && motor->capsule()) {
    const float aimH = PlayerAimHeight();
    const float d = glm::distance(eye, player->transform().position() + upVec * aimH);

    // Hearing the player's shots, also out of sight.
    if (!heardPlayer && !huntPlayer) {
      // A soldier already fighting another soldier is not drawn away by the player's shots.
      const bool playerSide = !target || TargetIsPlayer() || TargetIsLean();
      PlayerWeaponSet* set = PlayerWeaponSetComponent.get();
      WeaponHandler* weapon = set ? set->CurrentWeapon() : nullptr;
      if (now > motor->dropTime + 2.5 && d < listenRange && playerSide && weapon) {
        WeaponHandlerComponent = weapon;
        // A shot can be noticed for two seconds after it starts: one begun at 30.0 still counts at
        // 31.9, but not at 32.0. Silent shots never count.
        if (now < weapon->shootStartTime + 2.0 && !weapon->silentShots) {
          if (TargetIsLean()) {
            // The lean object's own position is the aim point, so no height is added to it.
            targetEyeHeight = 0;
            pursueTarget = true;
          } else {
            target = player;
            targetEyeHeight = aimH;
          }
          // While timeout lies ahead, the test for a player behind the soldier is skipped: a shot
          // noticed at 31 keeps it alert until 37. The return leaves looking to a later call.
          timeout = now + 6.0;
          heardPlayer = true;
          return;
        }
      }
    }

    if (huntPlayer) {
      // A hunter is put back on the player at every pass. This has to precede the lean step, which
      // swaps in the lean object only when the player is the current target.
      target = player;
      targetEyeHeight = aimH;
    }

    // A player leaning round a corner is aimed at by the head, not the hidden body.
    if (d < attackRangeAmt) {
      const float lean = std::fabs(motor->leanAmt);
      GameObject* leanObj = motor->leanObj.get();
      // Only an alert soldier, attacked within six seconds or having heard the player, switches to
      // the lean object, and only from more than 2 units away.
      if (d > 2.0f && lean > 0.1f && TargetIsPlayer() && (now < attackedTime + 6.0 || heardPlayer) &&
          leanObj) {
        target = leanObj;
        targetEyeHeight = 0;
      }
      // The way back to the body. At 5 units a lean of 0.3 keeps the lean object as target;
      // stepping in to 1.5 units, or straightening to 0.05, returns the aim to the player.
      if ((d < 2.0f || lean < 0.1f) && TargetIsLean()) {
        target = player;
        targetEyeHeight = aimH;
      }
    }
  }

  // Worked out only now because the steps above may have changed the target; tgt is read again for
  // the same reason.
  const bool isPlayer = TargetIsPlayer();
  const bool isLean = TargetIsLean();
  tgt = target.get();
  if (isPlayer || isLean || (tgt && TargetAIEnabled())) {
    targetPos = TargetAimPoint();
    targetDistance = glm::distance(eye, targetPos);
    // Dividing by a zero distance would give no usable direction, so a target right at the eye
    // counts as straight ahead.
    targetDirection = targetDistance > 0 ? (targetPos - eye) / targetDistance : transform().forward();
    if (targetDistance > attackRangeAmt) {
      // Out of range counts as blocked, and the casts are spared.
      sightBlocked = true;
      targetVisible = false;
      return;
    }

    const NavMeshAgent* ag = agent.get();
    // The radius sets how wide a gap the view needs. With 0.4 the player's body is looked for with
    // a sphere of 0.14 and a lean object with one of 0.04, so a small part showing round a corner
    // can still be seen. Other soldiers get a plain ray.
    const float agentRadius = ag ? ag->radius : 0.4f;
    if (isPlayer)
      Physics::SphereCastAll(eye, 0.35f * agentRadius, targetDirection, hits, targetDistance, searchMask);
    else if (isLean)
      Physics::SphereCastAll(eye, 0.1f * agentRadius, targetDirection, hits, targetDistance, searchMask);
    else
      Physics::RaycastAll(eye, targetDirection, hits, targetDistance, searchMask);
    sightBlocked = false;

    // Unnoticed from behind: a walking or crouching player at the soldier's back.
    if (!huntPlayer && timeout < now && now > attackedTime + 6.0 && isPlayer && !heardPlayer && motor &&
        !motor->sprintActive && glm::dot(targetDirection, transform().forward()) < -0.45f) {
      // A dot product below -0.45 means the player is more than about 117 degrees off the
      // soldier's facing. Directly behind gives -1 and goes unnoticed; directly to the side gives
      // 0 and is tested as usual.
      sightBlocked = true;
      playerIsBehind = true;
      targetVisible = false;
      return;
    }
    playerIsBehind = false;

    // An ally that the player has not hurt never shoots through the player.
    const bool playerBlocks = factionNum == 1 && !playerAttacked && motor;
    const Collider* capsule = motor ? motor->capsule() : nullptr;
    const Collider* leanCol = motor ? motor->leanCollider.get() : nullptr;
    // The cast reports its hits in no particular order: the target is seen when it was hit and
    // nothing else (scenery, another soldier, the player in an ally's line of fire) was hit
    // nearer. Anything beyond the target's hit does not matter.
    float targetHit = std::numeric_limits<float>::infinity();
    // Infinity stands for "not hit", so the first real distance always replaces it.
    float blockHit = std::numeric_limits<float>::infinity();
    for (const RaycastHit& h : hits) {
      GameObject* obj = h.gameObject.get();
      if (!obj) continue;
      const Collider* col = h.collider.get();
      // Compared by collider, so for an ally just the player's body capsule and lean collider
      // block the shot. This test comes before the target's, so such a hit counts as blocking in
      // any case.
      if (playerBlocks && col && (col == capsule || col == leanCol)) {
        blockHit = std::min(blockHit, h.distance);
      } else if (IsSelfOrBelow(obj, tgt)) {
        if (h.distance < targetHit) {
          // Keeps the nearest of the target's hits: with 12.4 and 12.1, attackHit ends up as the
          // one at 12.1.
          targetHit = h.distance;
          attackHit = h;
        }
      } else if (!IsSelfOrBelow(obj, gameObject())) {
        // The soldier's own colliders are passed over, since a cast starting at its eye may touch
        // them.
        blockHit = std::min(blockHit, h.distance);
      }
    }
    // A wall at 9 before a target hit at 12 blocks the view; a wall at 14 does not, and equal
    // distances count as blocked. With no blocking hit at all the target is visible even if the
    // cast missed it, as the cast ends at the aim point.
    if (blockHit == std::numeric_limits<float>::infinity() || targetHit < blockHit) {
      targetVisible = true;
      pursueTarget = isLean;
      return;
    }

    sightBlocked = true;
    // The shots of a soldier it cannot see still give that soldier away.
    NpcBrain* tb = TargetAIComponent.get();
    if (tb && !huntPlayer && tb->attackTime > now &&
        glm::distance(transform().position(), tgt->transform().position()) < listenRange) {
      // Hearing only raises the alert for six seconds. The view stays blocked, so the function
      // still ends with targetVisible false.
      timeout = now + 6.0;
      heardTarget = true;
    }
  }
  // Reached when the view is blocked, and also when there was no usable target to look for.
  targetVisible = false;
}

void AI::OnDeath() {
  if (!stateAnim_) return;  // the legacy clips: the body picks death1..death3 itself
  // RangeInclusive includes both ends, so the Animator gets 1, 2 or 3. A controller without the
  // parameter is left alone.
  if (Animator* a = StateAnimationComponent.get())
    if (a->HasParameter("DeathType")) a->SetInteger("DeathType", Random::RangeInclusive(1, 3));
}

// ----- debug view --------------------------------------------------------------------------------

void AI::LateUpdate() {
  // Needs both this soldier's flag and the global debug switch. The line to the last place the
  // target was seen is green when nothing on the search layers lies between and red otherwise;
  // yellow runs to the current target and white shows the facing.
  if (!drawDebugGizmos || !DebugDraw::Enabled()) return;
  const vec3 eye = transform().position() + upVec * eyeHeight;
  const bool clear = !Physics::Linecast(eye, lastVisibleTargetPosition, searchMask);
  DebugDraw::Line3(eye, lastVisibleTargetPosition, clear ? Color{0, 1, 0, 1} : Color{1, 0, 0, 1});
  if (GameObject* t = target.get())
    DebugDraw::Line3(eye, t->transform().position() + upVec * targetEyeHeight, Color{1, 1, 0, 1});
  DebugDraw::Line3(eye, eye + transform().forward() * 0.6f, Color{1, 1, 1, 1});
}

}  // namespace game
