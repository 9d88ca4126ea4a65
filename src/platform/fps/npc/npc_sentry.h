#pragma once
// A soldier that holds its post and fights whatever comes into sight: the stand-in behaviour of
// the practice range, where the game's own soldiers are not. It never walks.
//
// Every `thinkInterval` seconds it asks the roster for its closest target (the player or a
// hostile soldier, by the roster's faction and stance rules) and looks for a clear line from
// its eye to the target's aim point. While it sees the target it turns toward it and, once it
// faces it within `aimTolerance`, fires its NpcWeapon in bursts of `burst` shots `burstPause`
// apart. A soldier the player provoked keeps the player as its target. It does not shoot at a
// dead player.
#include <vector>

#include "platform/fps/npc/npc_brain.h"
#include "platform/fps/npc/npc_roster.h"
#include "platform/physics/physics.h"

namespace engine {

class NpcWeapon;

class NpcSentry : public NpcBrain {
  KM_COMPONENT(NpcSentry, NpcBrain)
 public:
  float range = 30;            // metres it sees and fights
  float turnSpeed = 160;       // degrees a second
  float aimTolerance = 6;      // degrees off the target it still fires
  float thinkInterval = 0.3f;  // seconds between target searches and sight tests
  int burst = 3;               // shots a burst
  float burstPause = 1.2f;     // seconds between bursts
  float reactionTime = 0.5f;   // seconds from first seeing a target to the first shot

  bool targetVisible = false;  // the last sight test saw the target
  int shotsFired = 0;

  void Start() override;
  void Update() override;
  void OnDeath() override;

 private:
  void Think();
  bool CanSee(const vec3& eye, const vec3& aim, const GameObject* target);
  bool TargetAlive(const GameObject* target) const;

  Ref<NpcWeapon> weapon_;
  Ref<NpcRoster> roster_;              // the scene's, found once at start
  mutable Ref<GameObject> livingFor_;  // the target whose LivingTarget living_ is
  mutable Ref<Component> living_;
  double nextThink_ = 0;
  double seenSince_ = -1;
  double nextBurst_ = 0;
  int burstLeft_ = 0;
  std::vector<RaycastHit> hits_;
};

}  // namespace engine
