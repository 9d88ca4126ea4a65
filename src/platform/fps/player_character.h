#pragma once
// The player's body: hit points, the death, the zoomed flag, the reticle and the health read-out.
//
// Damage comes through ApplyDamage (amount, attacker, melee) or as a DamageReceiver blow. After
// each blow the health read-out is called by name on the interface object: "UpdateHealthBar"
// with the hit points left (a float). When the hit points run out the player falls, input
// stops (`restarting` is set) and onPlayerDeath is raised, once.
#include "platform/core/event.h"
#include "platform/fps/damage.h"

namespace engine {

class Image;
class PlayerMotor;
class PlayerWeaponSet;
class WeaponHandler;
class FpsInput;
class LookController;

class PlayerCharacter : public DamageReceiver {
  KM_COMPONENT(PlayerCharacter, DamageReceiver)
 public:
  // Raised once when the player's hit points run out. The list outlives scenes: listeners
  // remove themselves when disabled.
  static inline Event<> onPlayerDeath;
  // Raised after every blow that takes hit points (the killing one too), with the blow: its
  // attacker and direction say where it came from when they are known.
  static inline Event<const DamageInfo&> onPlayerHurt;

  float hitPoints = 100;  // 0..maxHitPoints
  float maxHitPoints = 100;
  bool invulnerable = false;   // takes no damage (cut scenes, tests)
  bool restarting = false;     // the player is dead or the level restarts: the input mapping stops
  bool zoomed = false;         // aiming down the sights (read by the look relay and the camera)
  bool detachFromRoot = true;  // the player normally sits at the scene root (see PlayerMotor::rootObj)
  float respawnDelay = 0;      // seconds after death before Respawn(); 0 leaves the player dead

  Ref<GameObject> weaponObj;  // the object carrying the PlayerWeaponSet (on it or below it)
  Ref<GameObject> hudObject;  // the interface object, whose PlayerReadout shows the health
  Ref<Image> reticle;         // the crosshair image
  std::string aimingReticleSprite = "crosshair";      // its normal picture
  std::string enemyReticleSprite = "enemyCrosshair";  // its picture over an enemy
  Color aimingReticleColor{1, 1, 1, 0.85f};
  Color enemyReticleColor{1, 0.25f, 0.2f, 1};
  Ref<Image> damageFlash;    // a full-screen image that flashes red when hurt (optional)
  Ref<LookController> look;  // the view, tilted when the player falls (found on the camera rig)

  // The current weapon's handler, kept up to date by the weapon set (empty while switching
  // from nothing).
  Ref<WeaponHandler> currentWeaponHandler;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Takes `amount` hit points (ignored when dead, invulnerable or amount <= 0).
  void ApplyDamage(float amount, GameObject* attacker = nullptr, bool melee = false);
  void TakeDamage(const DamageInfo& info) override;
  // The same with the amount only (bindable as "ApplyDamage"; the game's blasts use it).
  void ApplyDamageAmount(float amount);
  // Gives back hit points up to the maximum; false when dead or already full.
  bool Heal(float amount);
  // The crosshair swap: true shows the enemy reticle, false the normal aiming reticle.
  void UpdateReticle(bool enemyDetected);
  bool enemyReticleShown() const { return enemyReticle_; }
  bool dead() const { return dead_; }
  // Back on its feet at the spawn point with full hit points.
  void Respawn();

  PlayerWeaponSet* weaponSet() const;
  WeaponHandler* CurrentWeapon() const;
  PlayerMotor* motor() const;
  FpsInput* input() const;

 private:
  void Hurt(const DamageInfo& info);
  Routine DeathRoutine();
  void ShowHealth();
  void RefreshReticle();

  mutable Ref<PlayerWeaponSet> weaponSetCache_;
  bool dead_ = false;
  bool enemyReticle_ = false;
  float flash_ = 0;
  vec3 spawnPos_{0};
  quat spawnRot_{1, 0, 0, 0};
};

}  // namespace engine
