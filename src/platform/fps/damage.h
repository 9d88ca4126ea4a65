#pragma once
// How shots, blades and blasts reach whatever they hit.
//
// A hit lands on a collider. DeliverDamage walks from the collider's object up through its
// parents and stops at the first object that can take damage: there every DamageReceiver gets
// the full DamageInfo, and every DamageTaker (the game's breakables, archery targets,
// explosives) gets the amount.
//
// Layers the weapons care about (numbers are scene data; the names are in assets/layers.json):
//    0 default scenery           8 the player's body       9 explosives
//   10 ground                   11 cover                  12 pickups
//   13 characters (NPC bodies)  15 trigger volumes        16 projectiles
//   17 foliage and fruit        18 weapons                19 breakables
//   20 structures               31 the first-person weapon models (weapon camera only)
// Player shots hit FpsLayers::kShotMask; shots stop at the first solid thing whether or not it
// takes damage, so nothing is hit through a wall.
#include "platform/core/damage_taker.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/physics/layers.h"

namespace engine {

struct FpsLayers {
  static constexpr int kDefault = 0;
  static constexpr int kPlayer = 8;
  static constexpr int kExplosive = 9;
  static constexpr int kGround = 10;
  static constexpr int kCover = 11;
  static constexpr int kPickup = 12;
  static constexpr int kCharacter = 13;
  static constexpr int kVolume = 15;
  static constexpr int kProjectile = 16;
  static constexpr int kFoliage = 17;
  static constexpr int kWeapon = 18;
  static constexpr int kBreakable = 19;
  static constexpr int kStructure = 20;
  static constexpr int kWeaponView = 31;

  // What the player's hit scan and melee hit: everything solid but the player, pickups,
  // volumes, projectiles and weapon models.
  static constexpr LayerMask kShotMask =
      LayerMask((1u << kDefault) | (1u << kExplosive) | (1u << kGround) | (1u << kCover) |
                (1u << kCharacter) | (1u << kFoliage) | (1u << kBreakable) | (1u << kStructure));
  // What an NPC's or turret's shot hits: the same plus the player's body.
  static constexpr LayerMask kNpcShotMask = LayerMask(kShotMask.value | (1u << kPlayer));
  // What a grenade blast reaches: the player, characters, explosives, cover and breakables.
  static constexpr LayerMask kBlastMask =
      LayerMask((1u << kPlayer) | (1u << kCharacter) | (1u << kExplosive) | (1u << kCover) |
                (1u << kBreakable) | (1u << kFoliage) | (1u << kDefault));
  // The crosshair's enemy test (characters and foliage).
  static constexpr LayerMask kCrosshairMask = LayerMask((1u << kCharacter) | (1u << kFoliage));
};

// One blow. `amount` is hit points; `point` is where it landed (world), `direction` the way it
// travelled (unit length, or zero when unknown).
struct DamageInfo {
  float amount = 0;
  Ref<GameObject> attacker;  // who dealt it (the player object, an NPC), may be empty
  bool melee = false;
  bool explosion = false;
  vec3 point{0};
  vec3 direction{0};
};

// Base of the framework's components that take damage (the player, NPC bodies, dummies, props).
class DamageReceiver : public Component {
  KM_COMPONENT(DamageReceiver, Component)
 public:
  // Called once per blow that reaches this object; amounts are positive hit points.
  virtual void TakeDamage(const DamageInfo& info) = 0;
};

// What one of the player's own blows did, for the interface's hit marker: raised by whatever
// took it and can tell (the soldiers' bodies, the game's breakable figures).
struct PlayerHit {
  bool killed = false;    // the blow finished it off
  bool friendly = false;  // an ally or a friendly figure
};
struct PlayerHits {
  // The list outlives scenes: listeners remove themselves when disabled.
  static inline Event<PlayerHit> onHit;
};

// Every explosion in the world, with its centre and radius in metres: the interface shakes the
// view and rings the player's ears by how near it went off. Raised by the blasts of explosive
// props, mine charges and grenades, and by the game's own explosives.
struct Explosions {
  // The list outlives scenes: listeners remove themselves when disabled.
  static inline Event<vec3, float> onBlast;
};

// Hands a blow to the nearest object, from `hitObject` up through its parents, that can take
// it. Returns whether anything took it (false for null, for plain scenery, and for inactive or
// disabled receivers).
bool DeliverDamage(GameObject* hitObject, const DamageInfo& info);

// While DeliverDamage hands a blow's amount to a DamageTaker, the whole blow (who dealt it);
// null at any other time, and for an amount that came some other way.
const DamageInfo* BlowBeingDelivered();

}  // namespace engine
