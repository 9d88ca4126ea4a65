#include "world/breakable_object.h"

#include "core/level_session.h"
#include "platform/audio/audio_source.h"
#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/fps/arrow_projectile.h"
#include "platform/fps/bullet_decal.h"
#include "platform/fps/damage.h"
#include "platform/fps/npc/npc_damage_receiver.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace game {

using engine::GameObject;

void BreakableObject::Reflect(engine::TypeBuilder<BreakableObject>& t) {
  t.Field("isRequiredEnemy", &BreakableObject::isRequiredEnemy)
      .Field("hitPoints", &BreakableObject::hitPoints)
      .Field("breakParticles", &BreakableObject::breakParticles)
      .Field("broken", &BreakableObject::broken)
      .Field("isGotBullet", &BreakableObject::isGotBullet)
      .Method("ApplyDamage", &BreakableObject::ApplyDamage)
      .Method("isBulletDetected", &BreakableObject::isBulletDetected);
}
KM_REFLECT(BreakableObject)

void BreakableObject::Start() {
  // An emitter set on the component wins; the object's own is only a fallback.
  if (!breakParticles) breakParticles = gameObject()->GetComponent<engine::ParticleEmitter>();
}

void BreakableObject::ApplyDamage(float damage) {
  isGotBullet = true;
  const bool wasBroken = broken;
  hitPoints -= damage;
  ReportPlayerHit(wasBroken);
  if (hitPoints > 0 || broken) return;
  LeaveEffectsBehind();
  if (auto* box = gameObject()->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
  broken = true;
  StartCoroutine(DetectBroken());
  // The death is the running level's (none on a practice range without one).
  if (LevelSession* level = LevelSession::Running()) {
    if (gameObject()->name.find("Enemy") != std::string::npos)
      level->enemyDeath.Raise(isRequiredEnemy);
    else
      level->friendDeath.Raise();
  }
  engine::Destroy(gameObject());
}

// A figure the player shot (a cardboard enemy or friend) is a hit for the interface's marker;
// crates and other breakables are scenery.
void BreakableObject::ReportPlayerHit(bool wasBroken) {
  const engine::DamageInfo* blow = engine::BlowBeingDelivered();
  if (wasBroken || !blow || !engine::IsPlayerObject(blow->attacker.get())) return;
  const std::string& n = gameObject()->name;
  const bool enemy = n.find("Enemy") != std::string::npos;
  if (!enemy && n.find("Good") == std::string::npos) return;
  engine::PlayerHit hit;
  hit.killed = hitPoints <= 0;
  hit.friendly = !enemy;
  engine::PlayerHits::onHit.Raise(hit);
}

// The object and its own emitter and sound are gone at the end of this frame, which would cut
// the burst and the sound before anyone saw or heard them: they are replayed from a small
// object left in the same place, which removes itself when they are done.
void BreakableObject::LeaveEffectsBehind() {
  engine::ParticleEmitter* particles = breakParticles.get();
  auto* sound = gameObject()->GetComponent<engine::AudioSource>();
  // Without an emitter or a sound with a clip there is nothing to replay, so no object is made.
  if (!particles && !(sound && sound->clip)) return;
  engine::Scene* scene = gameObject()->scene();
  if (!scene || !scene->activated_) return;
  GameObject* fx = GameObject::Create(gameObject()->name + " (broken)", scene);
  fx->transform().SetPosition(transform().position());
  fx->transform().SetRotation(transform().rotation());
  double lifetime = 0.5;
  if (particles) {
    auto* burst = fx->AddComponent<engine::ParticleEmitter>();
    burst->ApplyPreset(particles->preset);
    burst->settings() = particles->settings();
    burst->Emit(particles->burstCount);
    // Particles hold the object for at least 3 seconds; a longer sound can extend that below.
    lifetime = std::max(lifetime, 3.0);
  }
  if (sound && sound->clip) {
    auto* s = fx->AddComponent<engine::AudioSource>();
    s->clip = sound->clip;
    s->volume = sound->volume;
    s->spatialBlend = sound->spatialBlend;
    s->maxDistance = sound->maxDistance;
    s->rolloffMode = sound->rolloffMode;
    const float scale = float(engine::Time::timeScale);
    // The pitch follows the time scale, so slow motion deepens the sound, with a random drop of up
    // to 5 percent for variety.
    s->pitch = engine::Random::Range(0.95f * scale, scale);
    s->Play();
    // A lower pitch plays longer: a 2 second clip at pitch 0.5 needs 4 seconds, plus 0.1 to spare.
    // The floor of 0.05 avoids dividing by zero when time is stopped.
    lifetime = std::max(lifetime, sound->clip->length() / std::max(0.05f, s->pitch) + 0.1);
  }
  // The lifetime is in real seconds, and the factor turns it into scaled time: 3 seconds at a time
  // scale of 0.5 become 1.5. The floor keeps the delay above zero.
  engine::Destroy(fx, lifetime * std::max(engine::Time::timeScale, 0.01));
}

void BreakableObject::FreeStuckThings() {
  std::vector<engine::BulletDecal*> decals;
  gameObject()->GetComponentsInChildren(decals, true);
  engine::RecyclePool* pool = decals.empty() ? nullptr : engine::RecyclePool::Instance();
  for (engine::BulletDecal* d : decals) {
    GameObject* holder = d->holder.get();
    if (!holder) continue;
    // Moved under the pool so that the decal's holder is not destroyed along with this object.
    if (pool) holder->transform().SetParent(&pool->transform(), true);
    holder->SetActive(false);
    d->gameObject()->SetActive(false);
  }
  // Arrows stuck in the object fall and can be picked up again.
  std::vector<engine::ArrowProjectile*> arrows;
  gameObject()->GetComponentsInChildren(arrows, true);
  for (engine::ArrowProjectile* c : arrows) {
    GameObject* arrow = c->gameObject();
    // Detached first, or the arrow would be destroyed with its parent.
    arrow->transform().SetParent(nullptr, true);
    // The body goes back to being moved by physics and the box becomes solid, so the arrow can
    // drop and land.
    if (auto* body = arrow->GetComponent<engine::Rigidbody>()) body->isKinematic = false;
    if (auto* box = arrow->GetComponent<engine::BoxCollider>()) box->isTrigger = false;
    arrow->tag = "Usable";
    c->stuck = false;
    c->falling = true;
  }
}

engine::Routine BreakableObject::DetectBroken() {
  for (;;) {
    if (broken) {
      FreeStuckThings();
      engine::ParticleEmitter* p = breakParticles.get();
      // Without an emitter this never destroys the object; the Destroy call in ApplyDamage is what
      // removes it.
      if (p && p->particleCount() == 0) {
        engine::Destroy(gameObject());
        co_return;
      }
    }
    co_await engine::WaitForSeconds(0.1);
  }
}

}  // namespace game
