/*
 * Drives one held weapon: its timing, ammunition, shots, blows and model motion. Each frame Update
 * animates first, then deals with a running reload, then with a raise, lower or throw, and only
 * after those acts on presses through Melee, Reload or Fire. Fire spends a round and calls FireOne
 * per pellet; it shares nextFire_ with Melee, so either delays the other. Reload only starts a
 * timer, and rounds move from ammo to bulletsLeft when Update sees it run out. Camera, input and
 * readout are reached through the PlayerWeaponSet.
 */
#include "platform/fps/weapon_handler.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animation.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/fps/arrow_projectile.h"
#include "platform/fps/fps_input.h"
#include "platform/fps/hit_scan.h"
#include "platform/fps/look_controller.h"
#include "platform/fps/player_character.h"
#include "platform/fps/player_motor.h"
#include "platform/fps/player_readout.h"
#include "platform/fps/weapon_set.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_emitter.h"

namespace engine {

void WeaponHandler::Reflect(TypeBuilder<WeaponHandler>& t) {
  t.Field("weaponName", &WeaponHandler::weaponName)
      .Field("kind", &WeaponHandler::kind)
      .Field("owned", &WeaponHandler::owned)
      .Field("bulletsPerClip", &WeaponHandler::bulletsPerClip)
      .Field("bulletsLeft", &WeaponHandler::bulletsLeft)
      .Field("ammo", &WeaponHandler::ammo)
      .Field("maxAmmo", &WeaponHandler::maxAmmo)
      .Field("automatic", &WeaponHandler::automatic)
      .Field("fireInterval", &WeaponHandler::fireInterval)
      .Field("damage", &WeaponHandler::damage)
      .Field("range", &WeaponHandler::range)
      .Field("spread", &WeaponHandler::spread)
      .Field("zoomSpread", &WeaponHandler::zoomSpread)
      .Field("moveSpread", &WeaponHandler::moveSpread)
      .Field("pellets", &WeaponHandler::pellets)
      .Field("force", &WeaponHandler::force)
      .Field("reloadTime", &WeaponHandler::reloadTime)
      .Field("canZoom", &WeaponHandler::canZoom)
      .Field("zoomFOV", &WeaponHandler::zoomFOV)
      .Field("recoilKick", &WeaponHandler::recoilKick)
      .Field("recoilBack", &WeaponHandler::recoilBack)
      .Field("meleeDamage", &WeaponHandler::meleeDamage)
      .Field("meleeRange", &WeaponHandler::meleeRange)
      .Field("meleeInterval", &WeaponHandler::meleeInterval)
      .Field("silentShots", &WeaponHandler::silentShots)
      .Field("shootStartTime", &WeaponHandler::shootStartTime)
      .Field("leaveDecals", &WeaponHandler::leaveDecals)
      .Field("fireSound", &WeaponHandler::fireSound)
      .Field("reloadSound", &WeaponHandler::reloadSound)
      .Field("emptySound", &WeaponHandler::emptySound)
      .Field("meleeSound", &WeaponHandler::meleeSound)
      .Field("muzzleFlash", &WeaponHandler::muzzleFlash)
      .Field("shells", &WeaponHandler::shells)
      .Field("model", &WeaponHandler::model)
      .Field("animation", &WeaponHandler::animation)
      .Field("fireClip", &WeaponHandler::fireClip)
      .Field("reloadClip", &WeaponHandler::reloadClip)
      .Field("meleeClip", &WeaponHandler::meleeClip)
      .Field("projectile", &WeaponHandler::projectile)
      .Field("projectileSpeed", &WeaponHandler::projectileSpeed)
      .Method("Fire", &WeaponHandler::Fire)
      .Method("Reload", &WeaponHandler::Reload)
      .Method("Melee", &WeaponHandler::Melee)
      .Method("AddAmmo", &WeaponHandler::AddAmmo);
}
KM_REFLECT(WeaponHandler)

PlayerWeaponSet* WeaponHandler::Set() const {
  // When the cached set is empty the parents are searched, so calls made before Awake work too.
  if (PlayerWeaponSet* s = set_.get()) return s;
  return gameObject() ? gameObject()->GetComponentInParent<PlayerWeaponSet>() : nullptr;
}

void WeaponHandler::Awake() {
  set_ = Set();
  scratch_.reserve(32);
}

void WeaponHandler::OnEnable() {
  // Every time the weapon comes out it is raised from below the view.
  raise_ = 0;
  lowering_ = false;
  recoil_ = 0;
  melee_ = 0;
  triggerWasDown_ = true;  // a fire held through the switch does not shoot a non-automatic gun
  reloadWasDown_ = true;
  if (reloading_) reloadEnd_ = Time::time + reloadTime;  // an interrupted reload starts over
  ShowAmmo();
}

// reloading_ is left set, which is how OnEnable knows that a reload was cut short.
void WeaponHandler::OnDisable() {}

void WeaponHandler::Raise() {
  lowering_ = false;
  // Brings back the usual speed, a full raise in a quarter of a second, after Lower has changed
  // it.
  raiseSpeed_ = 4;
}

bool WeaponHandler::ready() const { return raise_ >= 1.f && !lowering_ && !reloading_; }

void WeaponHandler::Lower(float seconds) {
  lowering_ = true;
  // 0.5 gives 2 a second, so a fully raised weapon is down after half a second. Zero or less gives
  // 100, down within a hundredth of a second.
  raiseSpeed_ = seconds > 0 ? 1.f / seconds : 100.f;
}

void WeaponHandler::ShowAmmo() {
  PlayerWeaponSet* s = Set();
  GameObject* hud = s ? s->hudObject.get() : nullptr;
  if (!hud) return;
  int mag = kind == WeaponKind::Melee ? 0 : bulletsLeft;
  int reserve = kind == WeaponKind::Melee ? 0 : ammo;
  if (auto* readout = hud->GetInterface<PlayerReadout>()) readout->ShowPlayerAmmo(mag, reserve);
}

void WeaponHandler::PlaySound(const std::string& name, float volume) {
  PlayerWeaponSet* s = Set();
  AudioSource* src = s ? s->audio.get() : nullptr;
  if (!src || name.empty()) return;
  if (AudioClip* c = AudioClip::Find(name)) src->PlayOneShot(c, volume);
}

int WeaponHandler::AddAmmo(int rounds) {
  if (rounds <= 0) return 0;
  // With 170 of 200 held, an offer of 60 takes 30. The inner max keeps the result from going
  // negative when ammo is already above maxAmmo.
  int take = std::min(rounds, std::max(0, maxAmmo - ammo));
  ammo += take;
  // A weapon that is put away must not write its numbers over those of the one in hand.
  if (take > 0 && isActiveAndEnabled()) ShowAmmo();
  return take;
}

bool WeaponHandler::Reload() {
  if (kind == WeaponKind::Melee || kind == WeaponKind::Grenade) return false;
  // Refusing while a reload runs also keeps repeated calls from pushing reloadEnd_ back.
  if (reloading_ || bulletsLeft >= bulletsPerClip || ammo <= 0) return false;
  reloading_ = true;
  reloadEnd_ = Time::time + reloadTime;
  reloadAnim_ = 0;
  PlaySound(reloadSound);
  PlayClip(reloadClip);
  return true;
}

void WeaponHandler::PlayClip(const std::string& clip) {
  Animation* a = animation.get();
  if (clip.empty() || !a || !a->GetState(clip)) return;
  // Rewound so that quick shots restart the clip instead of letting it run on.
  a->Rewind(clip);
  a->Play(clip);
}

void WeaponHandler::FinishReload() {
  reloading_ = false;
  // With a clip of 30, 12 left and 10 in reserve, 10 move over, leaving 22 and 0. Rounds still in
  // the magazine are kept.
  int take = std::min(bulletsPerClip - bulletsLeft, ammo);
  if (take > 0) {
    ammo -= take;
    bulletsLeft += take;
  }
  ShowAmmo();
}

// Sends out one pellet or projectile. True means something took damage at once; a projectile has
// yet to land, so it gives false.
bool WeaponHandler::FireOne(const vec3& origin, const vec3& dir, float spreadDeg) {
  PlayerWeaponSet* s = Set();
  GameObject* player = s ? s->playerObj.get() : nullptr;
  vec3 d = SpreadDirection(dir, spreadDeg);
  if (kind == WeaponKind::Projectile) {
    if (GameObject* tpl = projectile.get()) {
      GameObject* p = Instantiate(tpl, origin + d * 0.6f, LookRotation(d));
      p->SetActive(true);
      if (auto* arrow = p->GetComponent<ArrowProjectile>())
        arrow->Launch(d * projectileSpeed, player, damage);
    }
    return false;
  }
  DamageInfo info;
  info.amount = damage;
  info.attacker = player;
  ShotResult shot = FireHitScan(origin, d, range, FpsLayers::kShotMask, info, player, scratch_);
  if (!shot.hit) return false;
  if (Rigidbody* rb = shot.where.rigidbody.get())
    if (!rb->isKinematic) rb->AddForceAtPosition(d * force, shot.where.point, ForceMode::Impulse);
  if (leaveDecals || shot.flesh) SpawnImpact(shot, d);
  return shot.tookDamage;
}

bool WeaponHandler::Fire() {
  if (kind == WeaponKind::Melee) return Melee();
  PlayerWeaponSet* s = Set();
  // Checked here as well as in Update, because Fire can also be called directly.
  if (!s || !ready() || Time::time < nextFire_) return false;
  if (kind == WeaponKind::Grenade) {
    // The set does the throwing and may refuse; the cooldown starts only after a real throw.
    if (!s->ThrowGrenadeNow()) return false;
    PlayClip(fireClip);
    nextFire_ = Time::time + fireInterval;
    return true;
  }
  if (bulletsLeft <= 0) return false;
  // Fetched before a round is spent, so a missing camera costs no ammunition.
  GameObject* aim = s->aimCamera.get();
  if (!aim) return false;
  --bulletsLeft;
  shootStartTime = Time::time;
  nextFire_ = Time::time + fireInterval;

  PlayerCharacter* pc = s->character();
  bool zoomed = pc && pc->zoomed;
  float cone = zoomed ? zoomSpread : spread;
  if (PlayerMotor* m = pc ? pc->motor() : nullptr) {
    float speed = glm::length(vec3(m->velocity().x, 0, m->velocity().z));
    // Speed counts in proportion up to walkSpeed. With spread 2 and moveSpread 3, half walking
    // speed gives 3.5 degrees and a full walk or a run gives 5; being off the ground adds another
    // 3.
    cone += moveSpread * std::min(1.f, speed / std::max(0.1f, m->walkSpeed));
    if (!m->grounded) cone += moveSpread;
  }
  vec3 origin = aim->transform().position();
  vec3 dir = aim->transform().forward();
  bool struck = false;
  // FireOne stands before the || so that each pellet is fired even after one has struck; the other
  // way round the rest would be skipped.
  for (int i = 0; i < std::max(1, pellets); ++i) struck = FireOne(origin, dir, cone) || struck;
  // Counts trigger pulls, not pellets: a blast that lands 5 of 8 is one shot and one hit.
  if (kind == WeaponKind::HitScan) {
    ++s->shotsFired;
    if (struck) ++s->shotsHit;
  }

  if (ParticleEmitter* e = muzzleFlash.get()) e->Emit(8);
  if (ParticleEmitter* e = shells.get()) e->Emit(1);
  PlaySound(fireSound, silentShots ? 0.5f : 1.f);
  PlayClip(fireClip);
  recoil_ = 1;
  if (pc && pc->look)
    pc->look->AddLook(Random::Range(-0.35f, 0.35f) * recoilKick, recoilKick * (zoomed ? 0.6f : 1.f));
  ShowAmmo();
  return true;
}

bool WeaponHandler::Melee() {
  PlayerWeaponSet* s = Set();
  if (!s || raise_ < 1.f || lowering_ || reloading_ || Time::time < nextFire_) return false;
  GameObject* aim = s->aimCamera.get();
  if (!aim) return false;
  nextFire_ = Time::time + meleeInterval;
  melee_ = 1;
  PlaySound(meleeSound);
  PlayClip(meleeClip);
  GameObject* player = s->playerObj.get();
  DamageInfo info;
  info.amount = meleeDamage;
  info.attacker = player;
  info.melee = true;
  vec3 origin = aim->transform().position();
  vec3 dir = aim->transform().forward();
  ShotResult shot = FireHitScan(origin, dir, meleeRange, FpsLayers::kShotMask, info, player, scratch_);
  // Unlike a shot with leaveDecals set, a blow on a bare wall leaves no mark.
  if (shot.hit && (shot.flesh || shot.tookDamage)) SpawnImpact(shot, dir);
  return true;
}

void WeaponHandler::Animate(float dt) {
  // Raise and lower.
  raise_ = std::clamp(raise_ + (lowering_ ? -raiseSpeed_ : raiseSpeed_) * dt, 0.f, 1.f);
  recoil_ = std::max(0.f, recoil_ - dt * 9.f);
  // Falls from 1 to 0 over meleeInterval, so the swing ends about when the next blow is allowed.
  melee_ = std::max(0.f, melee_ - dt / std::max(0.1f, meleeInterval));
  // Progress from 0 to 1: with a reloadTime of 2 and 0.5 s to go it is 0.75.
  if (reloading_)
    reloadAnim_ = std::clamp(1.f - float((reloadEnd_ - Time::time) / std::max(0.05f, reloadTime)), 0.f, 1.f);
  GameObject* m = model.get();
  if (!m) return;
  // Recoil kicks the model back and up; a reload dips and rolls it; a melee blow swings it
  // forward and across; raising brings it up from below.
  float down = (1.f - raise_) * 0.35f;
  // Half a sine wave is 0 at both ends and 1 in the middle, so the dip begins and ends at rest.
  // The reloading_ test matters because FinishReload leaves reloadAnim_ at its last value.
  float reloadDip = reloadAnim_ > 0 && reloading_ ? std::sin(reloadAnim_ * 3.14159f) : 0.f;
  float swing = melee_ > 0 ? std::sin((1.f - melee_) * 3.14159f) : 0.f;
  vec3 pos(0.f - swing * 0.12f, -down - reloadDip * 0.08f, -recoil_ * recoilBack + swing * 0.25f);
  vec3 rot(-recoil_ * 4.f + reloadDip * 25.f + down * 60.f + swing * 35.f, swing * 30.f, reloadDip * 30.f);
  m->transform().SetLocalPosition(pos);
  m->transform().SetLocalRotation(EulerToQuat(rot));
}

void WeaponHandler::Update() {
  float dt = float(Time::deltaTime);
  if (dt <= 0) return;
  // Comes before the input and death checks, so recoil and swings still settle when nobody
  // controls the weapon.
  Animate(dt);
  PlayerWeaponSet* s = Set();
  FpsInput* in = s ? s->input() : nullptr;
  PlayerCharacter* pc = s ? s->character() : nullptr;
  if (!in || (pc && pc->dead())) return;

  if (reloading_) {
    if (Time::time >= reloadEnd_) FinishReload();
    // The trigger is tracked though it is ignored, so holding it through the reload is no fresh
    // press afterwards. An automatic weapon does resume firing.
    triggerWasDown_ = in->fireHold;
    return;
  }
  if (raise_ < 1.f || lowering_ || s->throwing()) {
    triggerWasDown_ = in->fireHold;
    return;
  }

  bool trigger = in->fireHold;
  bool edge = trigger && !triggerWasDown_;
  triggerWasDown_ = trigger;
  bool meleeEdge = in->meleePress && !meleeWasDown_;
  meleeWasDown_ = in->meleePress;
  bool reloadEdge = in->reloadPress && !reloadWasDown_;
  reloadWasDown_ = in->reloadPress;

  if (meleeEdge) {
    Melee();
    return;
  }
  // A refused reload falls through, so the trigger still works in the same frame.
  if (reloadEdge && Reload()) return;

  switch (kind) {
    case WeaponKind::Melee:
      if (trigger && (automatic || edge)) Melee();
      return;
    case WeaponKind::Grenade:
      // The automatic flag is ignored here: each grenade needs its own press.
      if (edge) Fire();
      return;
    default:
      break;
  }
  if (bulletsLeft > 0) {
    if (trigger && (automatic || edge)) Fire();
    return;
  }
  // Dry: click on a fresh press; strike with the weapon when nothing at all is left; reload by
  // itself when the trigger is let go, or after a moment of holding it on an empty magazine.
  if (edge) {
    if (ammo <= 0) {
      Melee();
      return;
    }
    PlaySound(emptySound, 0.8f);
  }
  // Both cases wait for nextFire_. With a fireInterval of 0.1, a released trigger reloads about
  // 0.1 s after the last shot, a held one after just over 0.45 s.
  if (ammo > 0 && Time::time >= nextFire_ && (!trigger || Time::time - shootStartTime > 0.45)) Reload();
}

}  // namespace engine
