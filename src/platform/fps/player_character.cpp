#include "platform/fps/player_character.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/fps/fps_input.h"
#include "platform/fps/look_controller.h"
#include "platform/fps/player_motor.h"
#include "platform/fps/player_readout.h"
#include "platform/physics/physics.h"
#include "platform/fps/weapon_handler.h"
#include "platform/fps/weapon_set.h"
#include "platform/ui/image.h"

namespace engine {

void PlayerCharacter::Reflect(TypeBuilder<PlayerCharacter>& t) {
  t.Field("hitPoints", &PlayerCharacter::hitPoints)
      .Field("maxHitPoints", &PlayerCharacter::maxHitPoints)
      .Field("invulnerable", &PlayerCharacter::invulnerable)
      .Field("restarting", &PlayerCharacter::restarting)
      .Field("zoomed", &PlayerCharacter::zoomed)
      .Field("detachFromRoot", &PlayerCharacter::detachFromRoot)
      .Field("respawnDelay", &PlayerCharacter::respawnDelay)
      .Field("weaponObj", &PlayerCharacter::weaponObj)
      .Field("hudObject", &PlayerCharacter::hudObject)
      .Field("reticle", &PlayerCharacter::reticle)
      .Field("aimingReticleSprite", &PlayerCharacter::aimingReticleSprite)
      .Field("enemyReticleSprite", &PlayerCharacter::enemyReticleSprite)
      .Field("aimingReticleColor", &PlayerCharacter::aimingReticleColor)
      .Field("enemyReticleColor", &PlayerCharacter::enemyReticleColor)
      .Field("damageFlash", &PlayerCharacter::damageFlash)
      .Field("look", &PlayerCharacter::look)
      .Field("currentWeaponHandler", &PlayerCharacter::currentWeaponHandler)
      .Method("ApplyDamage", &PlayerCharacter::ApplyDamageAmount)
      .Method("Heal", &PlayerCharacter::Heal)
      .Method("UpdateReticle", &PlayerCharacter::UpdateReticle)
      .Method("Respawn", &PlayerCharacter::Respawn);
}
KM_REFLECT(PlayerCharacter)

WeaponHandler* PlayerCharacter::CurrentWeapon() const { return currentWeaponHandler.get(); }

PlayerMotor* PlayerCharacter::motor() const { return GetComponent<PlayerMotor>(); }
FpsInput* PlayerCharacter::input() const { return GetComponent<FpsInput>(); }

PlayerWeaponSet* PlayerCharacter::weaponSet() const {
  GameObject* w = weaponObj.get();
  if (!w) return nullptr;
  // Asked every frame: the search of the children builds a list, so remember what it found
  // for as long as it is still on or below weaponObj.
  if (PlayerWeaponSet* s = weaponSetCache_.get())
    if (!s->IsDestroying() && s->transform().IsChildOf(&w->transform())) return s;
  PlayerWeaponSet* s = w->GetComponentInChildren<PlayerWeaponSet>(true);
  weaponSetCache_ = s;
  return s;
}

void PlayerCharacter::Awake() {
  spawnPos_ = transform().position();
  spawnRot_ = transform().rotation();
}

void PlayerCharacter::Start() {
  spawnPos_ = transform().position();
  spawnRot_ = transform().rotation();
  if (!look) look = GameObject::FindObjectOfType<LookController>();
  ShowHealth();
  RefreshReticle();
}

void PlayerCharacter::ShowHealth() {
  if (GameObject* hud = hudObject.get())
    if (auto* readout = hud->GetInterface<PlayerReadout>()) readout->ShowPlayerHealth(hitPoints);
}

void PlayerCharacter::ApplyDamageAmount(float amount) { ApplyDamage(amount, nullptr, false); }

void PlayerCharacter::TakeDamage(const DamageInfo& info) { Hurt(info); }

void PlayerCharacter::ApplyDamage(float amount, GameObject* attacker, bool melee) {
  DamageInfo info;
  info.amount = amount;
  info.attacker = attacker;
  info.melee = melee;
  Hurt(info);
}

void PlayerCharacter::Hurt(const DamageInfo& info) {
  const float amount = info.amount;
  GameObject* attacker = info.attacker.get();
  if (dead_ || invulnerable || !(amount > 0)) return;
  hitPoints = std::max(0.f, hitPoints - amount);
  flash_ = std::min(1.f, flash_ + 0.35f + amount / 100.f);
  ShowHealth();
  onPlayerHurt.Raise(info);
  if (hitPoints > 0) return;
  // The first blow that empties the hit points kills; later ones find the player dead.
  dead_ = true;
  restarting = true;
  zoomed = false;
  KM_LOG("player died" << (attacker ? " (killed by " + attacker->name + ")" : std::string()));
  StartCoroutine(DeathRoutine());
  onPlayerDeath.Raise();
}

bool PlayerCharacter::Heal(float amount) {
  if (dead_ || !(amount > 0) || hitPoints >= maxHitPoints) return false;
  hitPoints = std::min(maxHitPoints, hitPoints + amount);
  ShowHealth();
  return true;
}

void PlayerCharacter::UpdateReticle(bool enemyDetected) {
  enemyReticle_ = enemyDetected;
  RefreshReticle();
}

void PlayerCharacter::RefreshReticle() {
  Image* img = reticle.get();
  if (!img) return;
  img->sprite = enemyReticle_ ? enemyReticleSprite : aimingReticleSprite;
  Color c = enemyReticle_ ? enemyReticleColor : aimingReticleColor;
  // Aiming down the sights puts the weapon's own sights on the target: no reticle.
  if (zoomed || dead_) c.a = 0;
  img->color = c;
}

Routine PlayerCharacter::DeathRoutine() {
  // The player drops to the ground (the camera sinks the eye there too) and the view tips onto
  // its side, settling just below level. Cover close in front (the sandbags the player died
  // behind) would fill that view from a hand's breadth away, so there the player falls on his
  // back and the view ends looking up past the cover at the sky.
  float endPitch = -6;
  if (PlayerMotor* m = motor()) {
    vec3 ahead = transform().forward();
    ahead.y = 0;
    if (glm::length(ahead) > 1e-3f) {
      const vec3 low = transform().position() - vec3(0, m->standHeight * m->eyeRatio - 0.35f, 0);
      const LayerMask notPlayer(~(1u << uint32_t(gameObject()->layer)));
      ahead = glm::normalize(ahead);
      if (Physics::Raycast(low, ahead, 1.6f, notPlayer, QueryTriggerInteraction::Ignore)) {
        endPitch = 45;
        // Falling backwards, as far as the ground behind is clear, keeps the cover low in view.
        RaycastHit behind;
        float back = 0.8f;
        if (Physics::SphereCast(low, 0.3f, -ahead, behind, back, notPlayer, QueryTriggerInteraction::Ignore))
          back = std::max(0.f, behind.distance - 0.05f);
        if (back > 0) m->Warp(transform().position() - ahead * back);
      }
    }
    m->frozen = true;
    m->SetStance(Stance::Prone);
  }
  LookController* lc = look.get();
  if (lc) lc->lookEnabled = false;
  const float startPitch = lc ? lc->pitch : 0;
  for (float t = 0; t < 0.8f; t += float(Time::deltaTime)) {
    const float k = std::min(1.f, t / 0.8f);
    const float ease = k * k * (3 - 2 * k);
    if (LookController* l = look.get()) {
      l->roll = 28.f * ease;
      l->pitch = std::clamp(startPitch + (endPitch - startPitch) * ease, l->minPitch, l->maxPitch);
    }
    co_await NextFrame();
  }
  if (respawnDelay > 0) {
    co_await WaitForSeconds(respawnDelay);
    Respawn();
  }
}

void PlayerCharacter::Respawn() {
  dead_ = false;
  restarting = false;
  hitPoints = maxHitPoints;
  flash_ = 0;
  if (PlayerMotor* m = motor()) {
    m->frozen = false;
    m->SetStance(Stance::Standing);
    m->Warp(spawnPos_);
  }
  transform().SetRotation(spawnRot_);
  if (LookController* l = look.get()) {
    l->lookEnabled = true;
    l->roll = 0;
  }
  if (PlayerWeaponSet* set = weaponSet())
    for (int i = 0; i < set->weaponCount(); ++i)
      if (WeaponHandler* w = set->Weapon(i); w && w->kind != WeaponKind::Melee) {
        w->bulletsLeft = w->bulletsPerClip;
        w->ammo = std::max(w->ammo, w->bulletsPerClip * 2);
      }
  ShowHealth();
  RefreshReticle();
}

void PlayerCharacter::Update() {
  FpsInput* in = input();
  WeaponHandler* w = CurrentWeapon();
  PlayerWeaponSet* set = weaponSet();
  bool wasZoomed = zoomed;
  // Zoom follows the input while the weapon in hand can aim and is not busy.
  zoomed = !dead_ && in && in->zoomHold && w && w->canZoom && !w->reloading() && w->raiseAmount() >= 0.5f &&
           !(set && (set->switching() || set->throwing()));
  if (PlayerMotor* m = motor(); m && m->sprintActive) zoomed = false;
  if (zoomed != wasZoomed) RefreshReticle();
  if (Image* f = damageFlash.get()) {
    flash_ = std::max(0.f, flash_ - float(Time::deltaTime) * 1.5f);
    Color c = f->color;
    c.a = std::min(0.6f, flash_ * 0.6f);
    f->color = c;
  }
}

}  // namespace engine
