#pragma once
// A soldier's body: hit points, a flinch on each hit, being provoked by hits, and death.
//
// A hit that does not kill plays the body's flinch: its `flinchClip`, else its animator's
// `hitTrigger`, else the `flinchPivot` (the chest of the soldier rig) jerks back and recovers.
//
// Provocation: every hit stamps the brain's attackedTime. A hit that lands while the brain is
// not yet `damaged`, not hunting, with hit points before the hit below 65 % of the initial
// ones, from a known attacker and not from an explosion turns the soldier on its attacker: the
// player (unless ignoreFriendlyFire), or a soldier of another faction.
//
// Death, once: a death pose (a "death1".."death3" clip, an animator trigger, or falling over),
// the carried rifle dropped (dropOnDeath), colliders off, the agent stopped, the voice cut and the brain
// switched off. A soldier whose object's name contains "Enemy" or "General" raises onEnemyDeath with
// isRequiredEnemy; one whose name contains "Good" and was killed by the player raises onFriendDeath.
#include <string>

#include "platform/core/event.h"
#include "platform/fps/damage.h"

namespace engine {

class NpcBrain;

class NpcDamageReceiver : public DamageReceiver {
  KM_COMPONENT(NpcDamageReceiver, DamageReceiver)
 public:
  // Raised once per death of an "Enemy"/"General" soldier, with its isRequiredEnemy. The lists
  // outlive scenes: listeners remove themselves when disabled.
  static inline Event<bool> onEnemyDeath;
  // Raised once per death of a "Good" soldier that the player killed.
  static inline Event<> onFriendDeath;

  float hitPoints = 100;              // remaining; the soldier dies at 0 or below
  float initialHitPoints = 0;         // taken from hitPoints when the body wakes (0: not yet)
  bool isRequiredEnemy = true;        // passed with onEnemyDeath: counts toward the level's kills
  float provokeFraction = 0.65f;      // hits provoke once the hit points are below this share
  float sneakMeleeFactor = 4;         // a knife from behind on an unaware soldier hits this much harder
  std::string flinchClip = "flinch";  // legacy clip played on a hit that does not kill
  std::string hitTrigger = "Hit";     // animator trigger on such a hit, if the animator has it
  std::string deathTrigger = "Die";   // animator trigger on death, if the animator has it
  float fallTime = 0.5f;              // seconds to topple over when there is no death animation
  float removeDelay = 0;              // seconds after death before the body is removed (0: stays)
  // The name of an object somewhere below (the rifle in the hand) that falls on its own when
  // the soldier dies: taken off the body where it is, put on the "Weapon" layer, and dropped
  // to the ground or cover below, where it lies on its side. "" drops nothing.
  std::string dropOnDeath;
  // A body with neither a flinch clip nor the trigger: this child is kicked back by a hit.
  std::string flinchPivot = "Hips/Torso";
  float flinchDegrees = 14;  // how far it tips back at the blow
  float flinchTime = 0.25f;  // seconds until it is upright again
  Ref<NpcBrain> brain;       // this soldier's brain; the one on this object when empty

  void Awake() override;
  void LateUpdate() override;
  void TakeDamage(const DamageInfo& info) override;
  // Takes `amount` hit points from an unknown source (the game's blasts, console).
  void ApplyDamage(float amount);
  bool dead() const { return dead_; }
  // Name of the death clip played, "" when none (tests, replays).
  const std::string& deathPose() const { return deathPose_; }

 private:
  void Provoke(NpcBrain* b, const DamageInfo& info, float before);
  void HitReaction();
  void Die(const DamageInfo& info);
  void StartDeathPose();
  void DropCarried(const DamageInfo& info);
  Routine Fall(GameObject* item, vec3 velocity, float halfThickness);
  Routine Topple();

  bool dead_ = false;
  std::string deathPose_;
  Ref<GameObject> flinchPivot_;
  double flinchStart_ = -1;  // time of the last flinch, -1 when none is playing
  bool flinchApplied_ = false;
  quat flinchBase_{1, 0, 0, 0}, flinchWritten_{1, 0, 0, 0};
};

// Whether `obj` is the player or part of the player's rig (tagged "Player", itself or a parent).
bool IsPlayerObject(const GameObject* obj);

}  // namespace engine
