#pragma once
// The standard arsenal, built in code: eight weapon objects under a PlayerWeaponSet, each with
// a WeaponHandler tuned for its kind and a low-poly model made of boxes and cylinders on the
// weapon-view layer (FpsLayers::kWeaponView), drawn by the weapon camera.
namespace engine {

class PlayerWeaponSet;
class GameObject;

// Fills `set.weaponOrder` with knife, pistol, submachine gun, assault rifle, shotgun, light
// machine gun, sniper rifle and grenades, as children of the set's object. Only the knife is
// owned; the set gives the first weapon when it starts.
void BuildStandardWeapons(PlayerWeaponSet& set);

// Sets `layer` on `go` and every object below it.
void SetLayerRecursively(GameObject* go, int layer);

}  // namespace engine
