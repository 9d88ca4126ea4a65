/*
 * Hands ammunition, health or grenades to a living player and then hides until it is due back.
 * GiveTo does the work, whether OnTriggerEnter or other code calls it: it finds the player's
 * character, tries to hand over the contents and, only if something was accepted, hides the pickup
 * and sets backAt_. Update spins the pickup while it is available and otherwise watches that
 * deadline.
 */
#include "platform/fps/fps_pickup.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/named_clip.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/fps/hit_scan.h"
#include "platform/fps/player_character.h"
#include "platform/fps/weapon_handler.h"
#include "platform/fps/weapon_set.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"

namespace engine {

namespace {
const NamedClip kHealthPickup("health_pickup", "the range's health pickup");
}  // namespace

void FpsPickup::Reflect(TypeBuilder<FpsPickup>& t) {
  t.Field("kind", &FpsPickup::kind)
      .Field("amount", &FpsPickup::amount)
      .Field("respawnTime", &FpsPickup::respawnTime)
      .Field("spinSpeed", &FpsPickup::spinSpeed)
      .Field("available", &FpsPickup::available);
}
KM_REFLECT(FpsPickup)

void FpsPickup::SetShown(bool shown) {
  // Only the renderers are switched off. The object stays active, so Update keeps running and can
  // bring the pickup back.
  available = shown;
  std::vector<MeshRenderer*> rs;
  gameObject()->GetComponentsInChildren<MeshRenderer>(rs, true);
  for (MeshRenderer* r : rs) r->SetEnabled(shown);
}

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
        // The weapon becomes owned even when no grenade fits; in that case the pickup stays out.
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
        // Also reached when the gun in hand is full: owned hit-scan guns are tried in index order
        // until one accepts rounds.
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
  // Picked up at time 100 with respawnTime 20, it returns at 120. A respawnTime of 0 stores -1,
  // which Update's backAt_ > 0 test never lets through.
  backAt_ = respawnTime > 0 ? Time::time + respawnTime : -1;
  return true;
}

void FpsPickup::OnTriggerEnter(Collider& other) {
  GameObject* go = other.gameObject();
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
