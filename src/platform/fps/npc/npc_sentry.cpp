#include "platform/fps/npc/npc_sentry.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/fps/damage.h"
#include "platform/fps/npc/npc_damage_receiver.h"
#include "platform/fps/npc/npc_roster.h"
#include "platform/fps/npc/npc_weapon.h"
#include "platform/fps/player_character.h"
#include "platform/physics/collider.h"

namespace engine {

void NpcSentry::Reflect(TypeBuilder<NpcSentry>& t) {
  t.Field("range", &NpcSentry::range)
      .Field("turnSpeed", &NpcSentry::turnSpeed)
      .Field("aimTolerance", &NpcSentry::aimTolerance)
      .Field("thinkInterval", &NpcSentry::thinkInterval)
      .Field("burst", &NpcSentry::burst)
      .Field("burstPause", &NpcSentry::burstPause)
      .Field("reactionTime", &NpcSentry::reactionTime)
      .Field("targetVisible", &NpcSentry::targetVisible)
      .Field("shotsFired", &NpcSentry::shotsFired);
}
KM_REFLECT(NpcSentry)

namespace {

// What hides a target from a soldier: scenery, ground, cover, structures, other bodies and the
// player's body.
constexpr LayerMask kSightMask =
    LayerMask((1u << FpsLayers::kDefault) | (1u << FpsLayers::kGround) | (1u << FpsLayers::kCover) |
              (1u << FpsLayers::kStructure) | (1u << FpsLayers::kCharacter) | (1u << FpsLayers::kPlayer) |
              (1u << FpsLayers::kBreakable) | (1u << FpsLayers::kExplosive));

}  // namespace

void NpcSentry::Start() {
  weapon_ = GetComponent<NpcWeapon>();
  hits_.reserve(16);
  roster_ = NpcRoster::Find();
  if (NpcRoster* r = roster_.get())
    r->Register(this);
  else
    KM_WARN("NpcSentry \"" << gameObject()->Path()
                           << "\": no \"NPC Manager\" with an NpcRoster: it picks no targets");
  startPosition = transform().position();
  // Soldiers placed together do not all think in the same frame.
  nextThink_ = Time::time + Random::Range(0.f, thinkInterval);
}

void NpcSentry::OnDeath() {
  target.reset();
  TargetAIComponent.reset();
  targetVisible = false;
}

bool NpcSentry::TargetAlive(const GameObject* t) const {
  if (!t || !t->activeInHierarchy()) return false;
  if (const PlayerCharacter* pc = t->GetComponent<PlayerCharacter>()) return !pc->dead() && pc->hitPoints > 0;
  if (const NpcBrain* b = TargetAIComponent.get()) return b->IsAlive();
  // Anything else that can die (a third-person character) says so itself; the answer's
  // component is looked up once per target, not every think.
  if (livingFor_.get() != t) {
    livingFor_ = const_cast<GameObject*>(t);
    living_ = nullptr;
    for (const auto& c : t->components())
      if (dynamic_cast<const LivingTarget*>(c.get())) living_ = c.get();
  }
  const Component* c = living_.get();
  const auto* life = c ? dynamic_cast<const LivingTarget*>(c) : nullptr;
  return !life || life->IsAlive();
}

bool NpcSentry::CanSee(const vec3& eye, const vec3& aim, const GameObject* t) {
  vec3 d = aim - eye;
  float len = glm::length(d);
  if (len < 1e-3f) return true;
  if (len > range) return false;
  Physics::RaycastAll(eye, d / len, hits_, len, kSightMask, QueryTriggerInteraction::Ignore);
  for (const RaycastHit& h : hits_) {
    const Transform* ht = h.transform();
    if (!ht || ht->IsChildOf(&transform())) continue;
    if (t && ht->IsChildOf(&t->transform())) continue;
    return false;
  }
  return true;
}

void NpcSentry::Think() {
  GameObject* t = target.get();
  bool keep = t && TargetAlive(t) && (damaged || (playerAttacked && !TargetAIComponent));
  if (!keep) {
    if (t && !TargetAlive(t)) {
      target.reset();
      TargetAIComponent.reset();
      damaged = false;
    }
    if (NpcRoster* r = roster_.get())
      r->FindClosestTarget(gameObject(), this, transform().position(), range, factionNum);
    // An ally the player hurt hunts the player, whatever the roster says.
    if (playerAttacked && factionNum == 1)
      if (NpcRoster* r = roster_.get())
        if (GameObject* p = r->Player(); p && TargetAlive(p)) {
          target = p;
          TargetAIComponent.reset();
          targetEyeHeight = NpcRoster::PlayerAimHeight(p);
        }
    t = target.get();
  }
  bool was = targetVisible;
  targetVisible = false;
  if (!t || !TargetAlive(t)) return;
  const Transform& tt = t->transform();
  vec3 aim = tt.position() + tt.up() * targetEyeHeight;
  // The player's body (and any body without an aim height of its own, such as a third-person
  // character standing on its origin): the middle of its collider, the chest, where a soldier
  // aims.
  if (!TargetAIComponent || targetEyeHeight <= 0)
    if (const Collider* c = t->GetComponent<Collider>()) aim = c->bounds().center();
  if (CanSee(EyePoint(), aim, t)) {
    targetVisible = true;
    lastVisibleTargetPosition = aim;
    if (!was) seenSince_ = Time::time;
  }
}

void NpcSentry::Update() {
  if (isDead) return;
  double now = Time::time;
  if (now >= nextThink_) {
    nextThink_ = now + std::max(thinkInterval, 0.05f);
    Think();
  }
  if (!targetVisible) return;

  // Turn (about the vertical only) toward the last place the target was seen.
  Transform& me = transform();
  vec3 to = lastVisibleTargetPosition - me.position();
  to.y = 0;
  if (glm::length(to) < 1e-3f) return;
  quat want = LookRotation(glm::normalize(to));
  float angle = AngleBetween(me.rotation(), want);
  float step = turnSpeed * float(Time::deltaTime);
  me.SetRotation(angle <= step ? want : glm::slerp(me.rotation(), want, step / angle));

  NpcWeapon* w = weapon_.get();
  GameObject* t = target.get();
  if (!w || !t || !TargetAlive(t)) return;
  if (AngleBetween(me.rotation(), want) > aimTolerance || now < seenSince_ + reactionTime) return;
  if (burstLeft_ <= 0) {
    if (now < nextBurst_) return;
    burstLeft_ = std::max(burst, 1);
  }
  if (w->Fire()) {
    ++shotsFired;
    attackTime = now + 2.0;
    if (--burstLeft_ <= 0) nextBurst_ = now + burstPause;
  }
}

}  // namespace engine
