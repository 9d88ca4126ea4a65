#pragma once
// The player's weapons, in a fixed order: 0 knife, 1 pistol, 2 submachine gun, 3 assault rifle,
// 4 shotgun, 5 light machine gun, 6 sniper rifle, and last the grenades. A weapon number is an
// index into that list. The set sits on the weapon object in front of the camera; each weapon
// is a child object with a WeaponHandler, and only the armed one is active.
//
// Every frame it reads the FpsInput's selection flags (flag N arms weapon N when it is owned),
// the next/previous presses and the wheel, and throws a grenade on a rising grenadeHold, then
// goes back to the weapon in hand. `firstWeapon` is armed (and given) when the set starts and
// whenever it is written later.
#include <vector>

#include "platform/core/component.h"

namespace engine {

class AudioSource;
class FpsInput;
class PlayerCharacter;
class WeaponHandler;

class PlayerWeaponSet : public Component {
  KM_COMPONENT(PlayerWeaponSet, Component)
 public:
  std::vector<Ref<GameObject>> weaponOrder;  // the ordered weapon objects
  bool buildDefaultWeapons = false;          // when weaponOrder is empty: build the eight standard ones
  // Templates of extra behaviour for built weapons: the weapon whose name is the template's
  // name ("Sniper Rifle") gets copies of the template's components.
  std::vector<Ref<GameObject>> weaponAddOns;
  int firstWeapon = 1;          // armed at start
  std::vector<int> startOwned;  // weapon numbers the player also has from the start
  int currentWeapon = -1;       // the armed weapon's number (-1: none yet)
  Ref<GameObject> playerObj;    // the player (its FpsInput and PlayerCharacter)
  Ref<GameObject> aimCamera;    // shots leave from this object along its forward
  Ref<GameObject> hudObject;    // its PlayerReadout shows the magazine
  Ref<AudioSource> audio;       // plays the weapons' sounds
  float switchTime = 0.4f;      // seconds to put one weapon away and raise the next
  float throwSpeed = 15;        // m/s of a thrown grenade
  float grenadeFuse = 2.5f;     // seconds
  float grenadeDamage = 160;    // at the centre of the blast
  float grenadeRadius = 7;      // metres
  float grenadeForce = 12;      // impulse per kilogram at the centre
  // The player's shooting since the set started: bullet shots fired (a shotgun's pellets count
  // as one) and those of them that struck something that takes damage. Grenades, arrows and
  // knife blows are not counted.
  int shotsFired = 0;
  int shotsHit = 0;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Arms weapon `n` (with the switch animation); false when out of range or not owned.
  bool SelectWeapon(int n);
  // Gives weapon `n` to the player (owned) and arms it at once.
  void GiveAndArm(int n);
  int weaponCount() const { return int(weaponOrder.size()); }
  WeaponHandler* Weapon(int n) const;
  WeaponHandler* CurrentWeapon() const { return Weapon(currentWeapon); }
  // The number of the grenade entry (the last one when it throws grenades), or -1.
  int grenadeIndex() const;
  int grenadesLeft() const;
  // When the current weapon's last shot started, and whether it fires silently.
  double lastShotStartTime() const;
  bool silentShots() const;
  bool switching() const { return pending_ >= 0; }
  bool throwing() const { return throwStage_ > 0; }

  FpsInput* input() const;
  PlayerCharacter* character() const;
  // Throws one grenade now from the aim camera (no animation); false when none are left.
  bool ThrowGrenadeNow();

 private:
  void ArmNow(int n);
  void Cycle(int step);
  void UpdateThrow();

  int pending_ = -1;
  double pendingAt_ = 0;
  int armedFirst_ = -1;
  bool grenadeWasDown_ = false, nextWasDown_ = false, prevWasDown_ = false;
  int throwStage_ = 0;  // 0 idle, 1 winding up, 2 thrown, waiting to go back
  double throwAt_ = 0;
  int returnTo_ = -1;
};

}  // namespace engine
