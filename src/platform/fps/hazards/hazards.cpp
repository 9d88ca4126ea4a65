/*
 * Turns hits and contacts into one-time reactions. The damage entry points meet in TakeDamage,
 * which for the two explosives leads to Explode, either at once or through a Fuse coroutine, and
 * for fruit to Drop. Flags set before the reaction starts keep it from running twice, even when
 * neighbouring blasts strike back during it. Both explosives share the same ending: find the
 * centre, vanish, show the effects, then detonate with the stored attacker.
 */
#include "platform/fps/hazards/hazards.h"

#include <algorithm>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/fps/npc/npc_weapon.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"

namespace engine {

namespace {

// The exploded thing disappears at once; its object goes at the end of the frame.
void Vanish(GameObject* go) {
  std::vector<Collider*> cols;
  go->GetComponentsInChildren<Collider>(cols, true);
  // Switched off now because Destroy leaves the object in place for the rest of the frame, where
  // it could still be touched or seen.
  for (Collider* c : cols) c->SetEnabled(false);
  std::vector<MeshRenderer*> rs;
  go->GetComponentsInChildren<MeshRenderer>(rs, true);
  for (MeshRenderer* r : rs) r->SetEnabled(false);
  Destroy(go);
}

}  // namespace

// ----- ExplosiveProp ----------------------------------------------------------------------

void ExplosiveProp::Reflect(TypeBuilder<ExplosiveProp>& t) {
  t.Field("hitPoints", &ExplosiveProp::hitPoints)
      .Field("isRequiredEnemy", &ExplosiveProp::isRequiredEnemy)
      .Field("fuseDelay", &ExplosiveProp::fuseDelay)
      .Field("radius", &ExplosiveProp::radius)
      .Field("explosionDamage", &ExplosiveProp::explosionDamage)
      .Field("blastForce", &ExplosiveProp::blastForce)
      .Field("upwardsModifier", &ExplosiveProp::upwardsModifier)
      .Field("explosionHeight", &ExplosiveProp::explosionHeight)
      .Field("explosionSound", &ExplosiveProp::explosionSound)
      .Method("ApplyDamage", &ExplosiveProp::ApplyDamage)
      .Method("Explode", &ExplosiveProp::Explode);
}
KM_REFLECT(ExplosiveProp)

BlastSettings ExplosiveProp::Settings() const {
  // The layer masks are not set here, so they keep the defaults of BlastSettings.
  BlastSettings s;
  s.radius = radius;
  s.damage = explosionDamage;
  s.force = blastForce;
  s.upwardsModifier = upwardsModifier;
  return s;
}

void ExplosiveProp::ApplyDamage(float amount) {
  // Only the amount is known on this path; attacker, point and direction stay as DamageInfo makes
  // them.
  DamageInfo info;
  info.amount = amount;
  TakeDamage(info);
}

void ExplosiveProp::TakeDamage(const DamageInfo& info) {
  if (info.amount <= 0) return;
  hitPoints -= info.amount;
  // With 40 points, two hits of 25 leave 15 and then -10; the second one passes this test and
  // starts the end.
  if (hitPoints > 0 || reachedZero_) return;
  // Once: later hits (the rest of a burst, the blast of a neighbour) only lower the points.
  reachedZero_ = true;
  // Kept from the fatal hit, so a later hit during the fuse does not take over the credit.
  attacker_ = info.attacker;
  onEnemyDeath.Raise(isRequiredEnemy);
  // A prop that is disabled or inactive does not wait for the fuse but goes off right here.
  if (fuseDelay > 0 && isActiveAndEnabled())
    StartCoroutine(Fuse());
  else
    Explode();
}

Routine ExplosiveProp::Fuse() {
  co_await WaitForSeconds(fuseDelay);
  Explode();
}

void ExplosiveProp::Explode() {
  // Reached both from the fuse and from direct calls by name; whichever comes second ends here. A
  // direct call does not raise onEnemyDeath, which belongs to TakeDamage.
  if (exploded_) return;
  // Set before the blast, because Detonate can set off a neighbour whose own blast comes back to
  // this prop.
  exploded_ = true;
  GameObject* go = gameObject();
  // Measured along the prop's own up axis, so for a barrel lying on its side the centre moves
  // sideways. Taken before the object is dismantled.
  vec3 center = transform().position() + transform().up() * explosionHeight;
  Vanish(go);
  Blast::Effects(center, explosionSound, 1.f);
  // The object is still there until the end of the frame, so it can serve as the source that the
  // blast leaves out.
  blast_.Detonate(center, Settings(), go, attacker_.get());
}

// ----- MineCharge -------------------------------------------------------------------------

void MineCharge::Reflect(TypeBuilder<MineCharge>& t) {
  t.Field("armed", &MineCharge::armed)
      .Field("triggerDelay", &MineCharge::triggerDelay)
      .Field("radius", &MineCharge::radius)
      .Field("explosionDamage", &MineCharge::explosionDamage)
      .Field("blastForce", &MineCharge::blastForce)
      .Field("upwardsModifier", &MineCharge::upwardsModifier)
      .Field("explosionSound", &MineCharge::explosionSound)
      .Method("ApplyDamage", &MineCharge::ApplyDamage)
      .Method("Explode", &MineCharge::Explode);
}
KM_REFLECT(MineCharge)

BlastSettings MineCharge::Settings() const {
  BlastSettings s;
  s.radius = radius;
  s.damage = explosionDamage;
  s.force = blastForce;
  s.upwardsModifier = upwardsModifier;
  return s;
}

void MineCharge::OnTriggerEnter(Collider& other) {
  if (!armed || triggered_) return;
  int layer = other.layer();
  // Other layers, such as loose props rolling in, do not set it off.
  if (layer != FpsLayers::kPlayer && layer != FpsLayers::kCharacter) return;
  KM_LOG(gameObject()->name << " set off by " << other.gameObject()->name);
  // Whoever steps on a mine is not credited with its damage, hence no attacker.
  Trigger(nullptr, triggerDelay);
}

void MineCharge::FixedUpdate() {
  if (!armed || triggered_) return;
  Collider* v = volume_.get();
  // The cached volume is checked again every step; if it was destroyed, disabled or made solid,
  // another trigger on this object is looked for.
  if (!v || !v->isActiveAndEnabled() || !v->isTrigger) {
    v = nullptr;
    for (auto& c : gameObject()->components()) {
      // The type check is what makes the static_cast below valid.
      if (c->IsDestroying() || !c->GetType().IsA(Collider::StaticType())) continue;
      auto* col = static_cast<Collider*>(c.get());
      if (col->isTrigger && col->isActiveAndEnabled()) {
        v = col;
        break;
      }
    }
    volume_ = v;
    if (!v) return;
  }
  Bounds b = v->bounds();
  vec3 e = b.extents();
  // The sphere is only a first sieve. For half-extents 2, 0.5 and 1 the radius is 2, which reaches
  // 1.5 above and below a flat volume, so the bounds test in the loop drops bodies that are merely
  // near.
  float r = std::max({e.x, e.y, e.z});
  if (r <= 0) return;
  // Looks for the character layer alone; the player is left to OnTriggerEnter.
  Physics::OverlapSphere(b.center(), r, near_, LayerMask(1u << FpsLayers::kCharacter),
                         QueryTriggerInteraction::Ignore);
  for (Collider* c : near_) {
    if (!c->bounds().Intersects(b)) continue;
    KM_LOG(gameObject()->name << " set off by " << c->gameObject()->name);
    Trigger(nullptr, triggerDelay);
    return;
  }
}

void MineCharge::ApplyDamage(float amount) {
  DamageInfo info;
  info.amount = amount;
  TakeDamage(info);
}

void MineCharge::TakeDamage(const DamageInfo& info) {
  // The armed flag is not asked. A hit while a contact's delay is running is ignored, so it
  // neither shortens the delay nor changes the attacker.
  if (info.amount <= 0 || triggered_) return;
  // A bullet or a neighbouring blast sets it off at once.
  Trigger(info.attacker.get(), 0);
}

void MineCharge::Trigger(GameObject* attacker, double delay) {
  // Set before any waiting, so contacts, steps and hits during the delay do not start a second
  // fuse.
  triggered_ = true;
  attacker_ = attacker;
  if (delay > 0 && isActiveAndEnabled())
    StartCoroutine(Fuse(delay));
  else
    Explode();
}

Routine MineCharge::Fuse(double delay) {
  co_await WaitForSeconds(delay);
  Explode();
}

void MineCharge::Explode() {
  if (exploded_) return;
  // Sets both flags because Explode can be called without Trigger; otherwise FixedUpdate and
  // TakeDamage would still see a waiting mine.
  exploded_ = triggered_ = true;
  GameObject* go = gameObject();
  vec3 center = transform().position() + transform().up() * 0.1f;
  Vanish(go);
  Blast::Effects(center, explosionSound, 1.f);
  blast_.Detonate(center, Settings(), go, attacker_.get());
}

// ----- FallingFruit -----------------------------------------------------------------------

void FallingFruit::Reflect(TypeBuilder<FallingFruit>& t) {
  t.Field("mass", &FallingFruit::mass)
      .Field("pushForce", &FallingFruit::pushForce)
      .Field("fallen", &FallingFruit::fallen)
      .Method("ApplyDamage", &FallingFruit::ApplyDamage);
}
KM_REFLECT(FallingFruit)

void FallingFruit::ApplyDamage(float amount) {
  DamageInfo info;
  info.amount = amount;
  TakeDamage(info);
}

void FallingFruit::TakeDamage(const DamageInfo& info) {
  if (info.amount <= 0 || fallen) return;
  // The impulse is the blow's direction times pushForce, whatever the damage: a unit direction at
  // 0.4 gives 0.4 newton-seconds, a zero direction a plain fall.
  Drop(info.direction * pushForce);
}

void FallingFruit::Drop(const vec3& push) {
  if (fallen) return;
  // The flag is also a reflected field, so a fruit loaded as fallen ignores hits and Drop.
  fallen = true;
  Transform& t = transform();
  // Off the tree, so the branch no longer carries it.
  t.SetParent(nullptr, true);
  Rigidbody* rb = GetComponent<Rigidbody>();
  // A hanging fruit may have no body of its own; one already there is reused and reset below.
  if (!rb) rb = gameObject()->AddComponent<Rigidbody>();
  // A body needs a positive mass, so zero or less falls back to 0.25.
  rb->mass = mass > 0 ? mass : 0.25f;
  rb->isKinematic = false;
  rb->useGravity = true;
  // A sleeping body would stay hanging in the air after losing its branch.
  rb->WakeUp();
  if (glm::length(push) > 0) rb->AddForce(push, ForceMode::Impulse);
}

}  // namespace engine
