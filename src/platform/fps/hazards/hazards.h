#pragma once
// Things in the level that take damage and react: explosive props (barrels, fuel drums), mine
// charges, and fruit that drops from its tree when hit.
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/fps/damage.h"
#include "platform/fps/hazards/blast.h"

namespace engine {

// A barrel or charge with hit points. The first time they reach 0 it raises onEnemyDeath with
// its isRequiredEnemy and, `fuseDelay` seconds later, blows up once: a blast (see Blast) credited
// to whoever dealt the fatal hit, flash, smoke and sound; the prop vanishes.
class ExplosiveProp : public DamageReceiver {
  KM_COMPONENT(ExplosiveProp, DamageReceiver)
 public:
  // Raised once per prop, when its hit points first reach 0. Listeners remove themselves when
  // disabled (the list outlives scenes).
  static inline Event<bool> onEnemyDeath;

  float hitPoints = 40;
  bool isRequiredEnemy = false;  // passed with onEnemyDeath
  float fuseDelay = 0.2f;        // seconds from the fatal hit to the blast (0: at once)
  float radius = 7;              // blast, metres
  float explosionDamage = 200;   // at the centre
  float blastForce = 15;         // push per kilogram
  float upwardsModifier = 3;
  float explosionHeight = 0.4f;  // the blast centre above the prop's origin, metres
  std::string explosionSound = "explosion";

  void TakeDamage(const DamageInfo& info) override;
  // Takes `amount` hit points (bindable: the game's blasts and scene hooks call it by name).
  void ApplyDamage(float amount);
  // Blows up now (once), whatever the hit points.
  void Explode();
  bool reachedZero() const { return reachedZero_; }
  bool exploded() const { return exploded_; }
  BlastSettings Settings() const;

 private:
  Routine Fuse();
  bool reachedZero_ = false;
  bool exploded_ = false;
  Ref<GameObject> attacker_;
  Blast blast_;
};

// A mine: goes off when the player or a soldier touches its trigger volume (after
// `triggerDelay`), or when it is shot or caught in a blast. Put it on the object with the
// trigger collider; a solid child collider lets bullets find it. Soldiers walked by their
// navigation agents carry no rigid body, so trigger entries never report them: each physics
// step the armed mine also looks for soldier bodies inside its volume.
class MineCharge : public DamageReceiver {
  KM_COMPONENT(MineCharge, DamageReceiver)
 public:
  bool armed = true;          // a disarmed mine ignores contacts (it still goes off when shot)
  float triggerDelay = 0.1f;  // seconds from the contact to the blast
  float radius = 4;
  float explosionDamage = 150;
  float blastForce = 10;
  float upwardsModifier = 2;
  std::string explosionSound = "explosion";

  void OnTriggerEnter(Collider& other) override;
  void FixedUpdate() override;
  void TakeDamage(const DamageInfo& info) override;
  // The damage operation by amount (bindable as "ApplyDamage"): any hit sets it off.
  void ApplyDamage(float amount);
  // Blows up now, once.
  void Explode();
  bool triggered() const { return triggered_; }
  bool exploded() const { return exploded_; }
  BlastSettings Settings() const;

 private:
  void Trigger(GameObject* attacker, double delay);
  Routine Fuse(double delay);
  bool triggered_ = false;
  bool exploded_ = false;
  Ref<GameObject> attacker_;
  Ref<Collider> volume_;         // the trigger on this object, found on the first step
  std::vector<Collider*> near_;  // soldier bodies found by the step's look, reused
  Blast blast_;
};

// A fruit hanging on a tree. Any hit knocks it off: it leaves the tree and falls as a rigid
// body, nudged along the blow.
class FallingFruit : public DamageReceiver {
  KM_COMPONENT(FallingFruit, DamageReceiver)
 public:
  float mass = 0.25f;      // kilograms once it falls
  float pushForce = 0.4f;  // impulse along the blow, newton-seconds
  bool fallen = false;

  void TakeDamage(const DamageInfo& info) override;
  // The damage operation by amount (bindable as "ApplyDamage").
  void ApplyDamage(float amount);
  // Drops it now (once); `push` is an impulse, world.
  void Drop(const vec3& push = vec3(0));
};

}  // namespace engine
