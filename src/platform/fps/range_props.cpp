/*
 * Runs three practice props: a dummy that falls over and gets up again, a turret that shoots at
 * its target, and a pickup that vanishes when taken and may come back. Blows and pickups change
 * state at once, while the Update methods do the timed part by comparing Time::time with stored
 * moments. The turret's shots go out through FireHitScan with a DamageInfo, and pickups reach the
 * player through PlayerCharacter and its weapon set.
 */
#include "platform/audio/named_clip.h"
#include "platform/fps/range_props.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/fps/hit_scan.h"
#include "platform/fps/player_character.h"
#include "platform/fps/weapon_handler.h"
#include "platform/fps/weapon_set.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"

namespace engine {

namespace {
const NamedClip kDrumBlast("explosion", "the range's fuel drum");
const NamedClip kTargetShot("shot_npc", "the range's pop-up shooter");
const NamedClip kHealthPickup("health_pickup", "the range's health pickup");
}  // namespace

void TargetDummy::Reflect(TypeBuilder<TargetDummy>& t) {
  t.Field("hitPoints", &TargetDummy::hitPoints)
      .Field("maxHitPoints", &TargetDummy::maxHitPoints)
      .Field("resetDelay", &TargetDummy::resetDelay)
      .Field("fallTime", &TargetDummy::fallTime)
      .Field("hitsTaken", &TargetDummy::hitsTaken)
      .Field("timesDowned", &TargetDummy::timesDowned)
      .Field("down", &TargetDummy::down)
      .Field("body", &TargetDummy::body)
      .Method("ResetDummy", &TargetDummy::ResetDummy);
}
KM_REFLECT(TargetDummy)

void TargetDummy::Start() {
  GameObject* b = body ? body.get() : gameObject();
  // Update and ResetDummy both build on this rotation, so the body has to stand upright when Start
  // runs. Without a body the dummy turns its own object.
  upright_ = b->transform().localRotation();
}

void TargetDummy::TakeDamage(const DamageInfo& info) {
  // Hits on a fallen dummy do not count. The negated test also turns away a NaN amount, which
  // `amount <= 0` would let through.
  if (down || !(info.amount > 0)) return;
  ++hitsTaken;
  hitPoints = std::max(0.f, hitPoints - info.amount);
  if (hitPoints > 0) return;
  down = true;
  ++timesDowned;
  downAt_ = Time::time;
  // Falls away from the shot.
  vec3 away = info.direction;
  vec3 fwd = transform().forward();
  // A blow without a direction gives a dot product of 0 and falls to the positive side. The side
  // is kept until the next knock-down, so the dummy rises the way it fell.
  fallSide_ = glm::dot(away, fwd) >= 0 ? 1.f : -1.f;
}

// Snaps upright at once, unlike the gradual rise in Update. The hit and knock-down counters are
// kept.
void TargetDummy::ResetDummy() {
  down = false;
  hitPoints = maxHitPoints;
  fall_ = 0;
  GameObject* b = body ? body.get() : gameObject();
  b->transform().SetLocalRotation(upright_);
}

void TargetDummy::Update() {
  float dt = float(Time::deltaTime);
  if (dt <= 0) return;
  float want = down ? 1.f : 0.f;
  // An upright dummy at rest has nothing to do; a fallen one must go on, because the reset timer
  // is checked further down.
  if (fall_ == want && !down) return;
  // Rising takes twice as long as falling. The floor of 0.05 s keeps a fallTime of 0 from dividing
  // by zero.
  fall_ = MoveTowards(fall_, want, dt / std::max(0.05f, down ? fallTime : fallTime * 2.f));
  GameObject* b = body ? body.get() : gameObject();
  // Squaring starts the fall slowly and ends it fast: halfway through, the tilt is 0.25 x 85,
  // about 21 degrees.
  float eased = fall_ * fall_;
  b->transform().SetLocalRotation(upright_ * EulerToQuat(vec3(85.f * eased * fallSide_, 0, 0)));
  // The reset delay counts from the end of the fall. Only the state flips here; fall_ stays at 1
  // and the next frames raise the body, which can already be hit again.
  if (down && Time::time >= downAt_ + fallTime + resetDelay) {
    down = false;
    hitPoints = maxHitPoints;
  }
}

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
  // A target set beforehand is kept. If no player is found it stays empty and Update never gets as
  // far as firing.
  if (!target)
    if (PlayerCharacter* pc = GameObject::FindObjectOfType<PlayerCharacter>()) target = pc->gameObject();
}

void TurretDummy::TakeDamage(const DamageInfo& info) {
  // A turret that is down ignores blows, so they cannot lengthen its down time.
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
  // A line that meets nothing counts as clear. So does one that stops at the target itself or at
  // the turret's own parts, since it starts inside the head.
  if (!Physics::Linecast(from, to, hit, FpsLayers::kNpcShotMask, QueryTriggerInteraction::Ignore))
    return true;
  GameObject* g = hit.gameObject.get();
  return g && (g->transform().IsChildOf(&t->transform()) ||
               g->transform().IsChildOf(head ? &head->transform() : &transform()) ||
               g->transform().IsChildOf(&transform()));
}

void TurretDummy::Update() {
  float dt = float(Time::deltaTime);
  if (dt <= 0) return;
  // Once the down time is over the turret gets full hit points and carries on in the same frame.
  if (!active) {
    if (Time::time < downUntil_) return;
    active = true;
    hitPoints = maxHitPoints;
  }
  GameObject* t = target.get();
  PlayerCharacter* pc = t ? t->GetComponent<PlayerCharacter>() : nullptr;
  if (!t || (pc && pc->dead()) || !CanSeeTarget()) {
    // Losing the target starts the burst count afresh, but nextShot_ stays, so ducking out of
    // sight does not cut a pause short.
    inBurst_ = 0;
    return;
  }
  Transform& h = head ? head->transform() : transform();
  vec3 to = t->transform().position() - h.position();
  quat want = LookRotation(to);
  h.SetRotation(RotateTowards(h.rotation(), want, turnSpeed * dt));
  // The head has already turned by now, so it keeps tracking the target between shots.
  if (Angle(h.forward(), to) > aimTolerance || Time::time < nextShot_) return;

  DamageInfo info;
  info.amount = damage;
  info.attacker = gameObject();
  // The shot follows the exact line to the target, not the head's facing, so the error
  // aimTolerance allows does not add to the spread.
  vec3 dir = SpreadDirection(glm::normalize(to), spread);
  ShotResult shot = FireHitScan(h.position() + h.forward() * 0.4f, dir, range, FpsLayers::kNpcShotMask, info,
                                gameObject(), scratch_);
  if (shot.hit && !shot.tookDamage) SpawnImpact(shot, dir);
  ++shotsFired;
  if (ParticleEmitter* e = muzzleFlash.get()) e->Emit(8);
  if (AudioSource* a = audio.get())
    if (AudioClip* c = kTargetShot.get()) a->PlayOneShot(c, 0.8f);
  // With burst at 3, two gaps of fireInterval are followed by one burstPause.
  if (++inBurst_ >= burst) {
    inBurst_ = 0;
    nextShot_ = Time::time + burstPause;
  } else {
    nextShot_ = Time::time + fireInterval;
  }
}

void FpsPickup::Reflect(TypeBuilder<FpsPickup>& t) {
  t.Field("kind", &FpsPickup::kind)
      .Field("amount", &FpsPickup::amount)
      .Field("respawnTime", &FpsPickup::respawnTime)
      .Field("spinSpeed", &FpsPickup::spinSpeed)
      .Field("available", &FpsPickup::available);
}
KM_REFLECT(FpsPickup)

void FpsPickup::SetShown(bool shown) {
  available = shown;
  std::vector<MeshRenderer*> rs;
  gameObject()->GetComponentsInChildren<MeshRenderer>(rs, true);
  for (MeshRenderer* r : rs) r->SetEnabled(shown);
}

// Returns true only when the player could use something; otherwise the pickup stays where it is.
bool FpsPickup::GiveTo(GameObject* player) {
  if (!available || !player) return false;
  PlayerCharacter* pc = player->GetComponent<PlayerCharacter>();
  if (!pc || pc->dead()) return false;
  bool took = false;
  PlayerWeaponSet* set = pc->weaponSet();
  switch (kind) {
    case PickupKind::Health:
      took = pc->Heal(float(amount));
      break;
    case PickupKind::Grenades:
      if (WeaponHandler* g = set ? set->Weapon(set->grenadeIndex()) : nullptr) {
        // The first grenade pickup also hands over the weapon itself.
        g->owned = true;
        took = g->AddAmmo(amount) > 0;
      }
      break;
    case PickupKind::Ammo:
      // Rounds for the weapon in hand; a knife in hand fills the first gun that can take them.
      if (set) {
        WeaponHandler* w = pc->CurrentWeapon();
        if (w && (w->kind == WeaponKind::HitScan || w->kind == WeaponKind::Projectile))
          took = w->AddAmmo(amount) > 0;
        // Also reached when the weapon in hand is full. The loop stops at the first owned gun that
        // takes rounds, so one pickup is not shared between guns.
        for (int i = 0; i < set->weaponCount() && !took; ++i)
          if (WeaponHandler* o = set->Weapon(i); o && o->owned && o->kind == WeaponKind::HitScan)
            took = o->AddAmmo(amount) > 0;
      }
      break;
  }
  if (!took) return false;
  if (AudioClip* c = kHealthPickup.get())
    if (AudioSource* a = GetComponent<AudioSource>()) a->PlayOneShot(c);
  SetShown(false);
  // A respawnTime of 0 or less stores -1, which Update's `backAt_ > 0` test never lets through, so
  // the pickup stays gone.
  backAt_ = respawnTime > 0 ? Time::time + respawnTime : -1;
  return true;
}

void FpsPickup::OnTriggerEnter(Collider& other) {
  GameObject* go = other.gameObject();
  // The PlayerCharacter must sit on the same object as the entering collider; a collider on a
  // child object does not count.
  if (go && go->GetComponent<PlayerCharacter>()) GiveTo(go);
}

void FpsPickup::Update() {
  float dt = float(Time::deltaTime);
  if (available) {
    transform().Rotate(vec3(0, spinSpeed * dt, 0), true);
  } else if (backAt_ > 0 && Time::time >= backAt_) {
    SetShown(true);
  }
}

}  // namespace engine
