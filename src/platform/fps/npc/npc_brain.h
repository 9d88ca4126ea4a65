#pragma once
// What the shooter framework knows of a soldier's mind. The game's behaviour component derives
// from NpcBrain; the damage receiver, the weapon, the roster, the generator and the move
// volumes read and write these fields and call the virtual orders below, and never see the
// behaviour itself.
//
// Targets are objects: the player object (the player's body), the player's lean object (the
// head while leaning) or another soldier's object (then TargetAIComponent is its brain).
#include "platform/core/component.h"

namespace engine {

class AudioSource;

class NpcBrain : public Component {
  KM_COMPONENT(NpcBrain, Component)
 public:
  // Whom this soldier fights: 1 ally of the player, 2 enemy of the player and the allies,
  // 3 enemy of everyone; any other number fights nobody but the player.
  int factionNum = 1;
  float eyeHeight = 0.4f;           // metres above the object's origin, along its up
  bool huntPlayer = false;          // hunts the player anywhere in the level
  bool ignoreFriendlyFire = false;  // the player's hits never turn this soldier against them
  bool followPlayer = false;        // walks after the player (allies)
  bool spawned = false;             // made by an NpcGenerator, which also starts it
  float sneakRangeMod = 0.4f;       // factor on the range at which a crouching player is noticed

  // Written by the framework (and by the behaviour).
  Ref<GameObject> target;             // current target object, or none
  Ref<NpcBrain> TargetAIComponent;    // the targeted soldier's brain; none when it is the player
  float targetEyeHeight = 0;          // aim height above the target's origin, metres
  vec3 lastVisibleTargetPosition{0};  // last known aim point of the target, world
  bool playerAttacked = false;        // the player hurt this soldier and provoked it
  bool damaged = false;               // a hit has provoked this soldier (reset by the behaviour)
  double attackedTime = -16;          // scaled time of the last hit
  bool playerIsBehind = false;        // the last sight test found the player behind, unnoticed
  bool heardPlayer = false;           // heard the player shoot (the roster uses the full range)
  double attackTime = -16;            // end of the current shot: last shot time + 2 s
  bool isDead = false;                // set once by the damage receiver
  Ref<AudioSource> vocalFx;           // the voice; stopped when the soldier dies

  // Orders given by the player's move volumes and the roster: go to `position` (world), running
  // when `runToPos`. The base records the order (startPosition, orderedMove, cancelRotate).
  virtual void GoToPosition(const vec3& position, bool runToPos);
  vec3 startPosition{0};  // home point / ordered position
  bool orderedMove = false;
  bool cancelRotate = false;

  // Starts the behaviour of a soldier made by an NpcGenerator (called after `spawned` is set).
  virtual void SpawnNPC() {}
  // Called once by the damage receiver when the soldier dies, before it disables this brain.
  virtual void OnDeath() {}
  // The player used this soldier (looked at him close by and pressed "use").
  virtual void OnUsed() {}

  // Eye point, world: position + up x eyeHeight.
  vec3 EyePoint() const;
  // Alive and thinking: enabled on an active object, not dead and not being destroyed.
  bool IsAlive() const;
};

}  // namespace engine
