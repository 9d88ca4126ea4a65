#include "platform/fps/npc/npc_weapon.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/mesh_data.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/fps/damage.h"
#include "platform/fps/npc/npc_brain.h"
#include "platform/fps/npc/npc_damage_receiver.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"

namespace engine {

void NpcWeapon::Reflect(TypeBuilder<NpcWeapon>& t) {
  t.Field("damage", &NpcWeapon::damage)
      .Field("range", &NpcWeapon::range)
      .Field("inaccuracy", &NpcWeapon::inaccuracy)
      .Field("fireInterval", &NpcWeapon::fireInterval)
      .Field("magazineSize", &NpcWeapon::magazineSize)
      .Field("ammo", &NpcWeapon::ammo)
      .Field("reloadTime", &NpcWeapon::reloadTime)
      .Field("shotSound", &NpcWeapon::shotSound)
      .Field("reloadSound", &NpcWeapon::reloadSound)
      .Field("audioSource", &NpcWeapon::audioSource)
      .Field("muzzleFlash", &NpcWeapon::muzzleFlash)
      .Field("muzzleOffset", &NpcWeapon::muzzleOffset)
      .Field("tracer", &NpcWeapon::tracer)
      .Field("tracerTime", &NpcWeapon::tracerTime)
      .Field("tracerWidth", &NpcWeapon::tracerWidth)
      .Field("tracerColor", &NpcWeapon::tracerColor)
      .Property("hitLayers", &NpcWeapon::hitLayers, &NpcWeapon::SetHitLayers)
      .Field("brain", &NpcWeapon::brain)
      .Method("Fire", &NpcWeapon::Fire)
      .Method("Reload", &NpcWeapon::Reload);
}
KM_REFLECT(NpcWeapon)

NpcWeapon::NpcWeapon() : hitMask(FpsLayers::kNpcShotMask) {}

void NpcWeapon::Awake() {
  if (!brain) brain = GetComponent<NpcBrain>();
  // Room for every hit of a long shot through a crowded camp, so firing never allocates.
  scratch_.reserve(32);
}

void NpcWeapon::Start() {
  // Not in Awake: a generator or script that adds the weapon sets its magazine after that.
  if (ammo < 0) ammo = std::max(magazineSize, 0);
  if (!audioSource) {
    AudioSource* s = gameObject()->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->spatialBlend = 1;
    s->rolloffMode = AudioRolloffMode::Linear;
    s->maxDistance = 80;
    s->dopplerLevel = 0;
    audioSource = s;
  }
  if (!shotSound.empty()) shotClip_ = AudioClip::Find(shotSound);
  if (!reloadSound.empty()) reloadClip_ = AudioClip::Find(reloadSound);
}

void NpcWeapon::Update() {
  if (reloading_ && Time::time >= reloadEnd_) FinishReload();
  if (tracerUntil_ >= 0 && Time::time >= tracerUntil_) {
    tracerUntil_ = -1;
    if (GameObject* t = tracerObj_.get()) t->SetActive(false);
  }
}

void NpcWeapon::OnDisable() {
  tracerUntil_ = -1;
  if (GameObject* t = tracerObj_.get()) t->SetActive(false);
}

void NpcWeapon::OnDestroy() {
  // The tracer is a scene root of its own (so the soldier's scale never stretches it).
  if (GameObject* t = tracerObj_.get()) Destroy(t);
}

bool NpcWeapon::reloading() const { return reloading_ && Time::time < reloadEnd_; }

bool NpcWeapon::Reload() {
  if (reloading_ || magazineSize <= 0 || ammo >= magazineSize) return false;
  reloading_ = true;
  reloadEnd_ = Time::time + reloadTime;
  if (AudioSource* s = audioSource.get())
    if (AudioClip* c = reloadClip_.get()) s->PlayOneShot(c);
  return true;
}

void NpcWeapon::FinishReload() {
  reloading_ = false;
  ammo = magazineSize;
}

vec3 NpcWeapon::Spread(const vec3& dir) const {
  const float cone = inaccuracy * spreadScale;
  if (cone <= 0) return dir;
  // Uniform over the cone's cap: the cosine of the angle is uniform between cos(max) and 1.
  float maxRad = glm::radians(std::min(cone, 89.f));
  float cosA = 1.f - Random::Value() * (1.f - std::cos(maxRad));
  float sinA = std::sqrt(std::max(0.f, 1.f - cosA * cosA));
  float phi = Random::Range(0.f, 6.2831853f);
  vec3 side = std::fabs(dir.y) < 0.99f ? glm::normalize(glm::cross(dir, kUp)) : vec3(1, 0, 0);
  vec3 up = glm::cross(side, dir);
  return glm::normalize(dir * cosA + (side * std::cos(phi) + up * std::sin(phi)) * sinA);
}

bool NpcWeapon::Fire() {
  if (!isActiveAndEnabled()) return false;
  double now = Time::time;
  if (reloading_) {
    if (now < reloadEnd_) return false;
    FinishReload();
  }
  if (now < lastShot_ + fireInterval) return false;
  if (ammo < 0) ammo = std::max(magazineSize, 0);  // fired before its first frame
  if (magazineSize > 0 && ammo <= 0) {
    Reload();
    return false;
  }

  const Transform& me = transform();
  NpcBrain* b = brain.get();
  vec3 origin = b ? b->EyePoint() : me.position();
  vec3 aim = b ? b->lastVisibleTargetPosition : origin + me.forward();
  vec3 dir = aim - origin;
  float len = glm::length(dir);
  dir = len > 1e-4f ? dir / len : me.forward();
  dir = Spread(dir);

  Physics::RaycastAll(origin, dir, scratch_, range, hitMask, QueryTriggerInteraction::Ignore);
  // The nearest hit in one pass (a sort would take a buffer from the heap on every shot).
  lastHitValid_ = false;
  for (const RaycastHit& h : scratch_) {
    Transform* ht = h.transform();
    // The soldier's own body and gear are never in the way of its own bullets.
    if (!ht || ht->IsChildOf(&me)) continue;
    if (lastHitValid_ && h.distance >= lastHit_.distance) continue;
    lastHit_ = h;
    lastHitValid_ = true;
  }
  lastDir_ = dir;
  lastShot_ = now;
  ++shotsFired_;
  if (magazineSize > 0) --ammo;

  vec3 end = origin + dir * range;
  if (lastHitValid_) {
    end = lastHit_.point;
    // A streak that ends in the player's own eye fills the screen; it stops short of the body.
    if (IsPlayerObject(lastHit_.gameObject.get())) end -= dir * std::min(1.5f, 0.5f * lastHit_.distance);
    DamageInfo info;
    info.amount = damage * damageScale;
    info.attacker = gameObject();
    info.point = lastHit_.point;
    info.direction = dir;
    DeliverDamage(lastHit_.gameObject.get(), info);
  }
  if (isActiveAndEnabled())
    Effects(me.position() + me.rotation() * muzzleOffset + me.up() * (b ? b->eyeHeight : 0.f), end);
  if (magazineSize > 0 && ammo <= 0) Reload();
  return true;
}

void NpcWeapon::Effects(const vec3& from, const vec3& to) {
  if (AudioSource* s = audioSource.get())
    if (AudioClip* c = shotClip_.get()) s->PlayOneShot(c);

  // Made once, on the first shot, and kept: a steady fight allocates nothing.
  if (!muzzleFlash) {
    GameObject* m = GameObject::Create("Muzzle Flash", gameObject()->scene());
    m->transform().SetParent(&transform(), false);
    ParticleEmitter* e = m->AddComponent<ParticleEmitter>();
    e->maxParticles = 24;
    e->ApplyPreset("muzzleFlash");
    muzzleFlash = e;
  }
  if (ParticleEmitter* e = muzzleFlash.get()) {
    e->transform().SetPositionAndRotation(from, LookRotation(to - from));
    e->Emit(6);
  }

  if (!tracer || tracerTime <= 0) return;
  vec3 d = to - from;
  float len = glm::length(d);
  if (len < 0.05f) return;
  if (!tracerObj_) {
    GameObject* t = GameObject::Create(gameObject()->name + " Tracer", gameObject()->scene());
    MeshRenderer* r = t->AddComponent<MeshRenderer>();
    r->SetMesh(primitives::Box(vec3(1)));
    auto mat = std::make_shared<Material>("Unlit");
    mat->SetColor(tracerColor);
    r->sharedMaterial = mat;
    r->castShadows = false;
    tracerObj_ = t;
  }
  GameObject* t = tracerObj_.get();
  t->transform().SetPositionAndRotation(from + d * 0.5f, LookRotation(d / len));
  t->transform().SetLocalScale(vec3(tracerWidth, tracerWidth, len));
  t->SetActive(true);
  tracerUntil_ = Time::time + tracerTime;
}

}  // namespace engine
