/*
 * Runs a turret that is either shut down, idle for want of a target it can see, or turning and
 * firing in bursts. Start fills in a missing target, CanSeeTarget gates both turning and shooting,
 * and each shot goes out through FireHitScan, then sets the time before which no other may follow.
 * TakeDamage only switches the turret off and sets a wake time; Update brings it back with full
 * hit points.
 */
#include "platform/fps/turret_dummy.h"

#include <algorithm>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/named_clip.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/fps/hit_scan.h"
#include "platform/fps/player_character.h"
#include "platform/render/particle_emitter.h"

namespace engine {

namespace {
const NamedClip kDrumBlast("explosion", "the range's fuel drum");
const NamedClip kTargetShot("shot_npc", "the range's pop-up shooter");
}  // namespace

void TurretDummy::Reflect(TypeBuilder<TurretDummy>& t) {
  t.Field("target", &TurretDummy::target)
      .Field("head", &TurretDummy::head)
      .Field("range", &TurretDummy::range)
      .Field("turnSpeed", &TurretDummy::turnSpeed)
      .Field("fireInterval", &TurretDummy::fireInterval)
      .Field("burst", &TurretDummy::burst)
      .Field("burstPause", &TurretDummy::burstPause)
      .Field("damage", &TurretDummy::damage)
      .Field("spread", &TurretDummy::spread)
      .Field("aimTolerance", &TurretDummy::aimTolerance)
      .Field("hitPoints", &TurretDummy::hitPoints)
      .Field("maxHitPoints", &TurretDummy::maxHitPoints)
      .Field("downTime", &TurretDummy::downTime)
      .Field("active", &TurretDummy::active)
      .Field("shotsFired", &TurretDummy::shotsFired)
      .Field("muzzleFlash", &TurretDummy::muzzleFlash)
      .Field("audio", &TurretDummy::audio);
}
KM_REFLECT(TurretDummy)

void TurretDummy::Awake() { scratch_.reserve(16); }

void TurretDummy::Start() {
  if (!target)
    if (PlayerCharacter* pc = GameObject::FindObjectOfType<PlayerCharacter>()) target = pc->gameObject();
}

void TurretDummy::TakeDamage(const DamageInfo& info) {
  // Hits while shut down are dropped, so they cannot prolong the downtime. The negated test also
  // rejects a NaN amount.
  if (!active || !(info.amount > 0)) return;
  hitPoints = std::max(0.f, hitPoints - info.amount);
  if (hitPoints > 0) return;
  active = false;
  downUntil_ = Time::time + downTime;
  if (AudioSource* a = audio.get())
    if (AudioClip* c = kDrumBlast.get()) a->PlayOneShot(c, 0.5f);
}

bool TurretDummy::CanSeeTarget() const {
  GameObject* t = target.get();
  if (!t) return false;
  const Transform& h = head ? head->transform() : transform();
  vec3 from = h.position(), to = t->transform().position();
  if (glm::length(to - from) > range) return false;
  RaycastHit hit;
  if (!Physics::Linecast(from, to, hit, FpsLayers::kNpcShotMask, QueryTriggerInteraction::Ignore))
    return true;
  // Something is in the way. The line still counts as clear when that is part of the target, the
  // head or the turret itself, since the line runs between the origins of the two models.
  GameObject* g = hit.gameObject.get();
  return g && (g->transform().IsChildOf(&t->transform()) ||
               g->transform().IsChildOf(head ? &head->transform() : &transform()) ||
               g->transform().IsChildOf(&transform()));
}

void TurretDummy::Update() {
  float dt = float(Time::deltaTime);
  if (dt <= 0) return;
  if (!active) {
    if (Time::time < downUntil_) return;
    active = true;
    hitPoints = maxHitPoints;
  }
  GameObject* t = target.get();
  PlayerCharacter* pc = t ? t->GetComponent<PlayerCharacter>() : nullptr;
  if (!t || (pc && pc->dead()) || !CanSeeTarget()) {
    // Losing sight ends the burst but leaves nextShot_ alone, so hiding does not cut a pause
    // short.
    inBurst_ = 0;
    return;
  }
  Transform& h = head ? head->transform() : transform();
  vec3 to = t->transform().position() - h.position();
  quat want = LookRotation(to);
  h.SetRotation(RotateTowards(h.rotation(), want, turnSpeed * dt));
  // The head has already turned by now, so it keeps tracking between shots.
  if (Angle(h.forward(), to) > aimTolerance || Time::time < nextShot_) return;

  DamageInfo info;
  info.amount = damage;
  info.attacker = gameObject();
  // Spread is laid around the true line to the target, not the head's facing, so lag within
  // aimTolerance does not bend the shot.
  vec3 dir = SpreadDirection(glm::normalize(to), spread);
  ShotResult shot = FireHitScan(h.position() + h.forward() * 0.4f, dir, range, FpsLayers::kNpcShotMask, info,
                                gameObject(), scratch_);
  if (shot.hit && !shot.tookDamage) SpawnImpact(shot, dir);
  ++shotsFired;
  if (ParticleEmitter* e = muzzleFlash.get()) e->Emit(8);
  if (AudioSource* a = audio.get())
    if (AudioClip* c = kTargetShot.get()) a->PlayOneShot(c, 0.8f);
  // With the defaults, shots come at about 0, 0.35, 0.7 and 1.05 s, and the next burst starts at
  // 3.25 s.
  if (++inBurst_ >= burst) {
    inBurst_ = 0;
    nextShot_ = Time::time + burstPause;
  } else {
    nextShot_ = Time::time + fireInterval;
  }
}

}  // namespace engine
