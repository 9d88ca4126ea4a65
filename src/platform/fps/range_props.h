#pragma once
// Things to shoot at and pick up on a practice range, so it plays without any NPCs.
//
// TargetDummy: takes hits until its hit points run out, then tips over backwards about its
// base, waits, and stands up again with full hit points.
// TurretDummy: a post that turns toward the player when it has a clear line to them within its
// range and fires bursts of inaccurate shots (through the same hit scan as the player); shoot
// it enough and it shuts down for a while.
// FpsPickup: a spinning trigger that gives ammunition, health or grenades to the player who
// walks into it, then comes back after a while.
#include <string>
#include <vector>

#include "platform/fps/damage.h"
#include "platform/physics/physics.h"

namespace engine {

class AudioSource;
class ParticleEmitter;

class TargetDummy : public DamageReceiver {
  KM_COMPONENT(TargetDummy, DamageReceiver)
 public:
  float hitPoints = 100;
  float maxHitPoints = 100;
  float resetDelay = 3;    // seconds lying down before it stands again
  float fallTime = 0.35f;  // seconds to tip over
  int hitsTaken = 0;
  int timesDowned = 0;
  bool down = false;
  Ref<GameObject> body;  // the part that tips over (this object when empty)

  void Start() override;
  void Update() override;
  void TakeDamage(const DamageInfo& info) override;
  // Stands up at once with full hit points.
  void ResetDummy();

 private:
  float fall_ = 0;  // 0 standing .. 1 lying
  double downAt_ = 0;
  quat upright_{1, 0, 0, 0};
  float fallSide_ = 1;
};

class TurretDummy : public DamageReceiver {
  KM_COMPONENT(TurretDummy, DamageReceiver)
 public:
  Ref<GameObject> target;  // the player (found by PlayerCharacter when empty)
  Ref<GameObject> head;    // the part that turns and shoots (this object when empty)
  float range = 35;        // metres
  float turnSpeed = 90;    // degrees a second
  float fireInterval = 0.35f;
  int burst = 4;            // shots per burst
  float burstPause = 2.2f;  // seconds between bursts
  float damage = 6;         // per hit
  float spread = 2.5f;      // degrees
  float aimTolerance = 6;   // degrees off target it still fires
  float hitPoints = 150;
  float maxHitPoints = 150;
  float downTime = 10;  // seconds shut down after being destroyed
  bool active = true;
  int shotsFired = 0;
  Ref<ParticleEmitter> muzzleFlash;
  Ref<AudioSource> audio;

  void Awake() override;
  void Start() override;
  void Update() override;
  void TakeDamage(const DamageInfo& info) override;
  // Whether it has a clear line of fire to the target now.
  bool CanSeeTarget() const;

 private:
  double nextShot_ = 0;
  double downUntil_ = 0;
  int inBurst_ = 0;
  std::vector<RaycastHit> scratch_;
};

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
