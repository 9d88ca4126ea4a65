#pragma once
// A practice range's post that turns toward the player when it has a clear line to them within
// its range and fires bursts of inaccurate shots (through the same hit scan as the player);
// shoot it enough and it shuts down for a while.
#include <vector>

#include "platform/fps/damage.h"
#include "platform/physics/physics.h"

namespace engine {

class AudioSource;
class ParticleEmitter;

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

}  // namespace engine
