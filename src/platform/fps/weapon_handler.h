#pragma once
// One weapon in the player's hands. Each weapon object under the PlayerWeaponSet carries a
// WeaponHandler; only the armed one is active. It reads the FpsInput every frame: fires while
// fireHold is set (once per press for non-automatic weapons), reloads on reloadPress and by
// itself when the magazine runs dry (once the trigger is released, or after a moment of dry
// clicks), and strikes a melee blow on meleePress or when fire is pressed with no ammunition
// left at all.
//
// After every shot and reload it calls "UpdateBulletsInMagzine" by name on the interface
// object with [rounds in the magazine, reserve rounds].
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/physics/physics.h"

namespace engine {

class Animation;
class PlayerWeaponSet;
class ParticleEmitter;
class FpsInput;

enum class WeaponKind {
  HitScan = 0,     // bullets (pellets > 1 for a shotgun)
  Melee = 1,       // a blade: only melee blows
  Grenade = 2,     // throws grenades; its reserve is the grenade count
  Projectile = 3,  // launches copies of `projectile` (arrows)
};

class WeaponHandler : public Component {
  KM_COMPONENT(WeaponHandler, Component)
 public:
  std::string weaponName = "Weapon";
  WeaponKind kind = WeaponKind::HitScan;
  bool owned = false;         // the player has this weapon (only owned weapons are armed)
  int bulletsPerClip = 12;    // magazine size
  int bulletsLeft = 12;       // rounds in the magazine
  int ammo = 48;              // reserve rounds
  int maxAmmo = 120;          // most reserve rounds a pickup fills up to
  bool automatic = false;     // keeps firing while fire is held
  float fireInterval = 0.2f;  // seconds between shots
  float damage = 25;          // hit points per bullet (per pellet)
  float range = 150;          // metres
  float spread = 1.5f;        // half-angle of the hip-fire cone, degrees
  float zoomSpread = 0.25f;   // half-angle while zoomed, degrees
  float moveSpread = 2.f;     // added at full walking speed, degrees
  int pellets = 1;            // bullets per shot
  float force = 3;            // push on rigid bodies hit, newton-seconds per bullet
  float reloadTime = 1.6f;    // seconds
  bool canZoom = true;
  float zoomFOV = 45;           // field of view while zoomed, degrees
  float recoilKick = 1.2f;      // degrees the view climbs per shot
  float recoilBack = 0.05f;     // metres the model kicks back per shot
  float meleeDamage = 35;       // hit points of a melee blow
  float meleeRange = 1.8f;      // metres
  float meleeInterval = 0.55f;  // seconds between blows
  bool silentShots = false;     // shots nobody hears (NPC hearing skips them)
  double shootStartTime = -16;  // scaled time the last shot started
  bool leaveDecals = true;
  std::string fireSound = "shot_pistol";
  std::string reloadSound = "reload";
  std::string emptySound = "dry_fire";
  std::string meleeSound = "melee_swoosh";
  Ref<ParticleEmitter> muzzleFlash;
  Ref<ParticleEmitter> shells;
  Ref<GameObject> model;  // the visible model (recoil, reload, raise and melee move it)
  // The model's own clips, when it has them: a shot, a reload and a melee blow (or a throw)
  // play them on `animation` over the procedural recoil and sway.
  Ref<Animation> animation;
  std::string fireClip, reloadClip, meleeClip;
  Ref<GameObject> projectile;  // template launched by Projectile weapons
  float projectileSpeed = 40;  // m/s

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Plays one of the model's clips from its start (nothing when the name is empty).
  void PlayClip(const std::string& clip);
  // One shot now if the weapon is ready and loaded; returns whether it fired.
  bool Fire();
  // Starts a reload; false when full, out of reserve, or busy.
  bool Reload();
  // A melee blow now if ready; returns whether it struck at all (hit or miss).
  bool Melee();
  // Adds reserve rounds up to maxAmmo; returns how many were taken.
  int AddAmmo(int rounds);
  // Lowers the weapon out of view over `seconds` (before a switch).
  void Lower(float seconds);
  // Brings a lowered weapon back up (the set calls it when it arms this weapon again).
  void Raise();

  bool reloading() const { return reloading_; }
  bool ready() const;  // raised, not reloading, not lowering
  bool empty() const { return bulletsLeft <= 0 && ammo <= 0; }
  float raiseAmount() const { return raise_; }
  // Sends the magazine read-out to the interface.
  void ShowAmmo();

 private:
  PlayerWeaponSet* Set() const;
  void FinishReload();
  void Animate(float dt);
  // One bullet; true when it struck something that took the damage.
  bool FireOne(const vec3& origin, const vec3& dir, float spreadDeg);
  void PlaySound(const std::string& name, float volume = 1);

  Ref<PlayerWeaponSet> set_;
  bool reloading_ = false;
  double reloadEnd_ = 0;
  double nextFire_ = 0;
  bool triggerWasDown_ = false;
  bool meleeWasDown_ = false;
  bool reloadWasDown_ = false;
  float raise_ = 0;       // 0 lowered .. 1 raised
  float raiseSpeed_ = 4;  // per second
  bool lowering_ = false;
  float recoil_ = 0;
  float melee_ = 0;       // swing progress, 1 at the start of a blow
  float reloadAnim_ = 0;  // 0..1 through the reload
  std::vector<RaycastHit> scratch_;
};

}  // namespace engine
