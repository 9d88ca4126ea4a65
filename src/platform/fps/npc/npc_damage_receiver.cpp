#include "platform/fps/npc/npc_damage_receiver.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/fps/npc/npc_brain.h"
#include "platform/fps/npc/npc_roster.h"
#include "platform/fps/npc/npc_weapon.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"

namespace engine {

void NpcDamageReceiver::Reflect(TypeBuilder<NpcDamageReceiver>& t) {
  t.Field("hitPoints", &NpcDamageReceiver::hitPoints)
      .Field("initialHitPoints", &NpcDamageReceiver::initialHitPoints)
      .Field("isRequiredEnemy", &NpcDamageReceiver::isRequiredEnemy)
      .Field("provokeFraction", &NpcDamageReceiver::provokeFraction)
      .Field("sneakMeleeFactor", &NpcDamageReceiver::sneakMeleeFactor)
      .Field("flinchClip", &NpcDamageReceiver::flinchClip)
      .Field("hitTrigger", &NpcDamageReceiver::hitTrigger)
      .Field("deathTrigger", &NpcDamageReceiver::deathTrigger)
      .Field("fallTime", &NpcDamageReceiver::fallTime)
      .Field("removeDelay", &NpcDamageReceiver::removeDelay)
      .Field("dropOnDeath", &NpcDamageReceiver::dropOnDeath)
      .Field("flinchPivot", &NpcDamageReceiver::flinchPivot)
      .Field("flinchDegrees", &NpcDamageReceiver::flinchDegrees)
      .Field("flinchTime", &NpcDamageReceiver::flinchTime)
      .Field("brain", &NpcDamageReceiver::brain)
      .Method("ApplyDamage", &NpcDamageReceiver::ApplyDamage);
}
KM_REFLECT(NpcDamageReceiver)

bool IsPlayerObject(const GameObject* obj) {
  // Climbs from the object itself to the root; a null object skips the loop and gives false.
  for (const Transform* t = obj ? &obj->transform() : nullptr; t; t = t->parent())
    if (t->gameObject()->CompareTag("Player")) return true;
  return false;
}

void NpcDamageReceiver::Awake() {
  // A value already set is kept, so a soldier can start wounded, for example with 50 of 100.
  if (initialHitPoints <= 0) initialHitPoints = hitPoints;
  if (!brain) brain = GetComponent<NpcBrain>();
}

void NpcDamageReceiver::ApplyDamage(float amount) {
  DamageInfo info;
  info.amount = amount;
  TakeDamage(info);
}

void NpcDamageReceiver::TakeDamage(const DamageInfo& info) {
  // The dead take no more hits: a second bullet in the same frame must not kill twice.
  if (dead_ || info.amount <= 0) return;
  if (initialHitPoints <= 0) initialHitPoints = hitPoints;
  NpcBrain* b = brain.get();
  if (!b) {
    brain = GetComponent<NpcBrain>();
    b = brain.get();
  }

  float amount = info.amount;
  // A knife in the back of a soldier who never noticed the player.
  if (b && info.melee && b->playerIsBehind && IsPlayerObject(info.attacker.get())) amount *= sneakMeleeFactor;

  float before = hitPoints;
  if (b) {
    b->attackedTime = Time::time;
    Provoke(b, info, before);
  }
  hitPoints -= amount;
  const bool byPlayer = IsPlayerObject(info.attacker.get());
  const bool killed = hitPoints <= 0;
  if (killed)
    Die(info);
  else
    HitReaction();
  if (byPlayer) {
    PlayerHit hit;
    hit.killed = killed;
    hit.friendly = (b && b->factionNum == 1) || gameObject()->name.find("Good") != std::string::npos;
    PlayerHits::onHit.Raise(hit);
  }
}

void NpcDamageReceiver::Provoke(NpcBrain* b, const DamageInfo& info, float before) {
  GameObject* attacker = info.attacker.get();
  // The damaged flag works as a latch: the first provoking attacker stays the target until the
  // behaviour clears it.
  if (b->damaged || b->huntPlayer || !attacker || info.explosion) return;
  // With 100 initial hit points the threshold is 65. Two hits of 40 see 100 and then 60, so the
  // second provokes; exactly 65 does not.
  if (!(before < initialHitPoints * provokeFraction)) return;
  if (IsPlayerObject(attacker)) {
    if (b->ignoreFriendlyFire) return;
    // The body of the player, not the part of the rig that fired.
    GameObject* body = attacker;
    while (body->transform().parent() && body->transform().parent()->gameObject()->CompareTag("Player"))
      body = body->transform().parent()->gameObject();
    b->target = body;
    b->targetEyeHeight = NpcRoster::PlayerAimHeight(body);
    b->playerAttacked = true;
    // An empty reference marks the target as the player; a leftover one would pair the player with
    // another soldier's brain.
    b->TargetAIComponent.reset();
    b->damaged = true;
    return;
  }
  // The attacker may be a child object such as a weapon, so the brain is sought up the hierarchy.
  NpcBrain* other = attacker->GetComponentInParent<NpcBrain>();
  if (!other || other == b || other->factionNum == b->factionNum) return;
  b->target = other->gameObject();
  b->TargetAIComponent = other;
  b->targetEyeHeight = other->eyeHeight;
  b->damaged = true;
}

void NpcDamageReceiver::HitReaction() {
  GameObject* go = gameObject();
  if (Animation* a = go->GetComponentInChildren<Animation>()) {
    if (!flinchClip.empty() && a->GetState(flinchClip)) {
      a->CrossFade(flinchClip, 0.05f);
      return;
    }
  }
  if (Animator* an = go->GetComponentInChildren<Animator>())
    if (!hitTrigger.empty() && an->HasParameter(hitTrigger)) {
      an->SetTrigger(hitTrigger);
      return;
    }
  // No flinch of its own: the chest jerks back from the blow and recovers (LateUpdate), over
  // whatever the body's animation is doing.
  if (!flinchPivot_) {
    Transform* t = transform().Find(flinchPivot);
    if (t) flinchPivot_ = t->gameObject();
  }
  if (flinchPivot_) flinchStart_ = Time::time;
}

void NpcDamageReceiver::LateUpdate() {
  GameObject* pivot = flinchPivot_.get();
  if (!pivot || flinchStart_ < 0) return;
  Transform& t = pivot->transform();
  // The animation writes the pivot every frame it plays; where it did not, take off last
  // frame's kick before adding this one's, so kicks never pile up.
  quat base = t.localRotation();
  // (The transform may hand the rotation back a rounding away from what was written.)
  if (flinchApplied_ && std::abs(glm::dot(base, flinchWritten_)) > 1 - 1e-6f) base = flinchBase_;
  const float k = float((Time::time - flinchStart_) / std::max(0.01f, flinchTime));
  if (k >= 1) {
    if (flinchApplied_) t.SetLocalRotation(base);
    flinchApplied_ = false;
    flinchStart_ = -1;
    return;
  }
  // A sharp kick back that eases out: full at the blow, gone after flinchTime.
  const float angle = -flinchDegrees * (1 - k) * (1 - k);
  flinchBase_ = base;
  flinchWritten_ = base * glm::angleAxis(glm::radians(angle), vec3(1, 0, 0));
  t.SetLocalRotation(flinchWritten_);
  flinchApplied_ = true;
}

void NpcDamageReceiver::Die(const DamageInfo& info) {
  dead_ = true;
  GameObject* go = gameObject();
  NpcBrain* b = brain.get();
  if (b) {
    b->isDead = true;
    b->OnDeath();
    if (AudioSource* v = b->vocalFx.get()) v->Stop();
    // A switched-off brain is a dead target for everyone who aimed at this soldier.
    b->SetEnabled(false);
  }
  if (NavMeshAgent* agent = go->GetComponent<NavMeshAgent>()) {
    agent->Stop();
    agent->SetEnabled(false);
  }
  if (NpcWeapon* w = go->GetComponent<NpcWeapon>()) w->SetEnabled(false);
  std::vector<Collider*> colliders;
  go->GetComponentsInChildren<Collider>(colliders, true);
  for (Collider* c : colliders) c->SetEnabled(false);
  DropCarried(info);
  StartDeathPose();

  KM_LOG(go->name << " died");
  // Events last, when the body is already down: a listener may end the level at once.
  const std::string& n = go->name;
  if (n.find("Enemy") != std::string::npos || n.find("General") != std::string::npos)
    onEnemyDeath.Raise(isRequiredEnemy);
  else if (n.find("Good") != std::string::npos && IsPlayerObject(info.attacker.get()))
    onFriendDeath.Raise();
  if (removeDelay > 0) Destroy(go, removeDelay);
}

namespace {
Transform* FindBelow(Transform& t, const std::string& name) {
  for (Transform* c : t.children()) {
    if (c->gameObject()->name == name) return c;
    if (Transform* f = FindBelow(*c, name)) return f;
  }
  return nullptr;
}
void SetLayerBelow(GameObject* go, int layer) {
  go->layer = layer;
  for (Transform* c : go->transform().children()) SetLayerBelow(c->gameObject(), layer);
}
}  // namespace

void NpcDamageReceiver::DropCarried(const DamageInfo& info) {
  if (dropOnDeath.empty()) return;
  Transform* t = FindBelow(transform(), dropOnDeath);
  if (!t) return;
  GameObject* item = t->gameObject();
  // The box round the item's meshes, in the item's own axes.
  vec3 lo(1e9f), hi(-1e9f);
  const mat4 toItem = t->worldToLocal();
  std::vector<MeshRenderer*> renderers;
  item->GetComponentsInChildren<MeshRenderer>(renderers, true);
  for (MeshRenderer* r : renderers) {
    if (!r->meshData()) continue;
    const mat4 m = toItem * r->transform().localToWorld();
    for (const vec3& p : r->meshData()->data().positions) {
      const vec3 q = vec3(m * vec4(p, 1));
      lo = glm::min(lo, q), hi = glm::max(hi, q);
    }
  }
  if (lo.x > hi.x) lo = vec3(-0.05f), hi = vec3(0.05f);
  t->SetParent(nullptr, true);
  // Off the soldiers' layer, so that nothing aims at it or is hidden by it.
  SetLayerBelow(item, FpsLayers::kWeapon);
  // It leaves the hand with a little of the blow that killed its owner.
  vec3 push = info.explosion ? vec3(0, 2.5f, 0) : vec3(0, 0.6f, 0);
  if (GameObject* a = info.attacker.get()) {
    vec3 away = transform().position() - a->transform().position();
    away.y = 0;
    if (glm::length(away) > 1e-3f) push += glm::normalize(away) * (info.explosion ? 3.f : 0.8f);
  }
  // Half its thickness when it lies on its side: the box's smallest extent.
  const vec3 size = hi - lo;
  StartCoroutine(Fall(item, push, 0.5f * std::min({size.x, size.y, size.z})));
}

// The dropped item falls under gravity, turning to lie on its side, until it meets the ground
// or cover below it, and stays there. A scripted fall rather than a rigid body: the item is
// gear, not a prop, so it takes no part in the physics world and moves nothing else.
Routine NpcDamageReceiver::Fall(GameObject* item, vec3 velocity, float halfThickness) {
  Ref<GameObject> ref = item;
  constexpr LayerMask kFloor =
      LayerMask((1u << FpsLayers::kDefault) | (1u << FpsLayers::kGround) | (1u << FpsLayers::kCover) |
                (1u << FpsLayers::kStructure) | (1u << FpsLayers::kBreakable));
  const float spin = 2.5f;  // turns toward lying flat, per second
  for (double start = Time::time; Time::time < start + 10.0;) {
    GameObject* go = ref.get();
    if (!go) co_return;
    Transform& t = go->transform();
    const float dt = float(std::min(Time::deltaTime, 0.05));
    velocity.y -= 9.81f * dt;
    vec3 pos = t.position();
    // Lying flat: the long axis level, the side (its local X) facing up.
    vec3 fwd = t.forward();
    fwd.y = 0;
    if (glm::length(fwd) < 1e-3f) fwd = transform().forward();
    const quat flat =
        LookRotation(glm::normalize(fwd), vec3(0, 1, 0)) * glm::angleAxis(glm::radians(90.f), vec3(0, 0, 1));
    t.SetRotation(glm::slerp(t.rotation(), flat, std::min(1.f, spin * dt)));
    RaycastHit hit;
    const vec3 next = pos + velocity * dt;
    if (Physics::Raycast(pos + vec3(0, 0.5f, 0), vec3(0, -1, 0), hit,
                         0.5f + std::max(0.f, pos.y - next.y) + halfThickness, kFloor,
                         QueryTriggerInteraction::Ignore)) {
      t.SetPosition({next.x, hit.point.y + halfThickness, next.z});
      t.SetRotation(flat);
      co_return;
    }
    t.SetPosition(next);
    co_await NextFrame();
  }
}

// Tries clips, then the animator trigger, then the coroutine, and records the choice in
// deathPose_.
void NpcDamageReceiver::StartDeathPose() {
  GameObject* go = gameObject();
  if (Animation* a = go->GetComponentInChildren<Animation>()) {
    const char* names[] = {"death1", "death2", "death3"};
    const char* have[3];
    int n = 0;
    for (const char* nm : names)
      if (a->GetState(nm)) have[n++] = nm;
    // Found clips are packed to the front: with only death1 and death3, n is 2 and the unfilled
    // third slot must not be drawn.
    if (n > 0) {
      deathPose_ = have[Random::Range(0, n)];
      // Holds the last frame, so the body stays down when the clip ends.
      if (AnimationState* s = a->GetState(deathPose_)) s->wrapMode = WrapMode::ClampForever;
      a->CrossFade(deathPose_, 0.1f);
      return;
    }
  }
  if (Animator* an = go->GetComponentInChildren<Animator>()) {
    if (!deathTrigger.empty() && an->HasParameter(deathTrigger)) {
      an->SetTrigger(deathTrigger);
      deathPose_ = deathTrigger;
      return;
    }
  }
  // No death animation: the body falls over backwards.
  deathPose_ = "fall";
  // Runs on this component, which Die leaves enabled.
  StartCoroutine(Topple());
}

Routine NpcDamageReceiver::Topple() {
  Transform& t = transform();
  quat from = t.rotation();
  // Multiplying on the left turns about the world-space right axis, whatever way the soldier
  // faces.
  quat to = glm::angleAxis(glm::radians(-90.f), t.right()) * from;
  // The floor keeps the division below finite when fallTime is 0.
  float dur = std::max(fallTime, 0.01f);
  for (double start = Time::time; Time::time < start + dur;) {
    float k = float((Time::time - start) / dur);
    // Squaring makes the fall speed up: halfway through, k is 0.5 and the body has turned a
    // quarter of the way, 22.5 degrees.
    t.SetRotation(glm::slerp(from, to, k * k));
    co_await NextFrame();
  }
  // The loop ends without drawing k = 1, so the final pose is set exactly.
  t.SetRotation(to);
}

}  // namespace engine
