#pragma once
// A spinning trigger that gives ammunition, health or grenades to the player who walks into it,
// then comes back after a while.
#include "platform/fps/damage.h"

namespace engine {

enum class PickupKind { Ammo = 0, Health = 1, Grenades = 2 };

class FpsPickup : public Component {
  KM_COMPONENT(FpsPickup, Component)
 public:
  PickupKind kind = PickupKind::Ammo;
  int amount = 60;         // rounds, hit points or grenades
  float respawnTime = 20;  // seconds; 0 never comes back
  float spinSpeed = 90;    // degrees a second
  bool available = true;

  void OnTriggerEnter(Collider& other) override;
  void Update() override;
  // Gives its contents to the player object `player`; false when nothing was taken.
  bool GiveTo(GameObject* player);

 private:
  double backAt_ = 0;
  void SetShown(bool shown);
};

}  // namespace engine
