/*
 * Works out an explosion for hazards in two stages. Detonate first gathers the colliders in range,
 * drops those that Shielded finds covered, and notes one blow per damage taker and one push per
 * rigid body; only then does it apply the pushes and deliver the blows. The working lists are
 * members refilled by each call, so a Blast must not be detonated again while its own Detonate is
 * still running. Effects is separate and left to the caller.
 */
#include "platform/fps/hazards/blast.h"

#include <algorithm>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_emitter.h"

namespace engine {

namespace {

// The same test DeliverDamage applies, so the object found by DamageTakerOf is the one where the
// blow will stop.
bool TakesDamage(Component& c) {
  if (c.IsDestroying() || !c.isActiveAndEnabled()) return false;
  return c.GetType().IsA(DamageReceiver::StaticType()) || dynamic_cast<DamageTaker*>(&c);
}

}  // namespace

GameObject* DamageTakerOf(GameObject* hit) {
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    GameObject* go = t->gameObject();
    for (auto& c : go->components())
      if (TakesDamage(*c)) return go;
  }
  return nullptr;
}

float Blast::Falloff(const BlastSettings& s, float distance) {
  // Guards the division. With damage 200 and radius 7, a distance of 3.5 gives 100, and 7 or more
  // gives 0.
  if (s.radius <= 0) return 0;
  return s.damage * std::clamp(1.f - distance / s.radius, 0.f, 1.f);
}

bool Blast::Shielded(const vec3& center, const vec3& point, const Transform* source,
                     const Transform* target) {
  vec3 d = point - center;
  float len = glm::length(d);
  // Under a millimetre there is no reliable direction to cast along, so the point counts as
  // exposed.
  if (len < 1e-3f) return false;
  // All hits are needed, not just the first: the ray may pass through the source or the target
  // before it meets a real wall.
  Physics::RaycastAll(center, d / len, rays_, len, blockers_, QueryTriggerInteraction::Ignore);
  for (const RaycastHit& h : rays_) {
    const Transform* ht = h.transform();
    if (!ht || (source && ht->IsChildOf(source)) || (target && ht->IsChildOf(target))) continue;
    return true;
  }
  return false;
}

int Blast::Detonate(const vec3& center, const BlastSettings& s, GameObject* source, GameObject* attacker) {
  // Shielded reads this member, so it must be set before the loop below.
  blockers_ = s.blockers;
  Explosions::onBlast.Raise(center, s.radius);
  const Transform* src = source ? &source->transform() : nullptr;
  Physics::OverlapSphere(center, s.radius, overlaps_, s.mask, QueryTriggerInteraction::Ignore);
  victims_.clear();
  push_.clear();
  // Gather first, deliver after: a victim's own reaction (a chained explosive, a dying soldier)
  // may switch colliders off or destroy objects while the blast is still being worked out.
  for (Collider* c : overlaps_) {
    GameObject* go = c->gameObject();
    if (!go || (src && go->transform().IsChildOf(src))) continue;
    vec3 nearest = c->ClosestPoint(center);
    GameObject* taker = DamageTakerOf(go);
    Rigidbody* rb = c->attachedRigidbody();
    // Decides whose parts cannot shield the collider: the taker's, else the rigid body's, else the
    // object's own. Without it a crate on the cover layer would hide itself.
    const Transform* tgt = taker ? &taker->transform() : (rb ? &rb->transform() : &go->transform());
    if (Shielded(center, c->bounds().center(), src, tgt)) continue;

    float amount = Falloff(s, glm::distance(center, nearest));
    // A taker below 1 point gets no blow, but its body can still be pushed.
    if (taker && amount >= 1) {
      // One blow per victim: a body of several colliders takes the blast of its nearest part.
      auto it = std::find_if(victims_.begin(), victims_.end(),
                             [taker](const Victim& v) { return v.taker == taker; });
      // If one part would take 80 and another 120, the victim keeps 120 and that part's point.
      if (it == victims_.end())
        victims_.push_back({taker, amount, nearest});
      else if (amount > it->amount)
        it->amount = amount, it->point = nearest;
    }
    if (rb && !rb->isKinematic && std::find(push_.begin(), push_.end(), Ref<Rigidbody>(rb)) == push_.end())
      push_.emplace_back(rb);
  }
  for (const Ref<Rigidbody>& r : push_)
    if (Rigidbody* rb = r.get())
      rb->AddExplosionForce(s.force * rb->mass, center, s.radius, s.upwardsModifier, ForceMode::Impulse);

  int n = 0;
  for (const Victim& v : victims_) {
    GameObject* go = v.taker.get();
    // An earlier victim's reaction may have destroyed this one.
    if (!go) continue;
    DamageInfo info;
    info.amount = v.amount;
    info.attacker = attacker;
    info.explosion = true;
    info.point = v.point;
    vec3 d = v.point - center;
    // Zero stands for an unknown direction in DamageInfo, and avoids normalizing a zero vector.
    info.direction = glm::length(d) > 1e-4f ? glm::normalize(d) : vec3(0);
    if (DeliverDamage(go, info)) ++n;
  }
  return n;
}

void Blast::Effects(const vec3& center, const std::string& clip, float volume) {
  GameObject* fx = GameObject::Create("Explosion");
  fx->transform().SetPosition(center);
  ParticleEmitter* e = fx->AddComponent<ParticleEmitter>();
  e->maxParticles = 64;
  e->ApplyPreset("explosion");
  e->Emit(48);
  double life = 3;
  if (AudioClip* c = clip.empty() ? nullptr : AudioClip::Find(clip)) {
    AudioSource* a = fx->AddComponent<AudioSource>();
    a->playOnAwake = false;
    a->spatialBlend = 1;
    a->rolloffMode = AudioRolloffMode::Linear;
    a->maxDistance = 150;
    a->dopplerLevel = 0;
    a->PlayOneShot(c, volume);
    // Keeps the object until the sound ends: a 4.5 s clip gives 4.6 s, a short one leaves 3.
    life = std::max(life, c->length() + 0.1);
  }
  Destroy(fx, life);
}

}  // namespace engine
