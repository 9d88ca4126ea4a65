#pragma once
// Every soldier of the level, on the scene object named "NPC Manager". Soldiers add their
// brains when they start; the roster picks each soldier's closest target by faction, range and
// the player's stance, and passes the player's orders to the soldiers that follow the player.
#include <vector>

#include "platform/core/component.h"

namespace engine {

class NpcBrain;
class PlayerMotor;

class NpcRoster : public Component {
  KM_COMPONENT(NpcRoster, Component)
 public:
  // The soldiers, in the order they registered. Entries whose soldier was destroyed stay and
  // are skipped.
  std::vector<Ref<NpcBrain>> npcs;
  // The player object (the body the soldiers aim at). Empty: the object tagged "Player".
  Ref<GameObject> playerObj;
  float proneRangeFactor = 0.75f;  // a prone player is noticed at range x sneakRangeMod x this

  // The roster on the object named "NPC Manager", or null.
  static NpcRoster* Find();

  // Adds a soldier once (a second call for the same brain does nothing).
  void Register(NpcBrain* brain);
  void Unregister(NpcBrain* brain);

  // Chooses the closest target of the soldier `brain` on `npcObj`, standing at `position`, that
  // sees `range` metres and fights for `faction`, and writes it into the brain:
  //  - the player, for any faction but 1, when nearer than the player range (range, x
  //    sneakRangeMod crouched, x sneakRangeMod x proneRangeFactor prone, unless the soldier
  //    heard the player) and nearer than the closest hostile soldier;
  //  - otherwise, unless the soldier hunts the player, the closest living hostile soldier
  //    within range (the earlier one on a tie);
  //  - otherwise nothing changes.
  // Returns whether a target was written.
  bool FindClosestTarget(GameObject* npcObj, NpcBrain* brain, const vec3& position, float range, int faction);

  // Whether soldiers of `faction` fight soldiers of `other`.
  static bool Attacks(int faction, int other);

  // Sends every living soldier that follows the player to `position`, running when `run`.
  // Returns how many were ordered.
  int OrderFollowersTo(const vec3& position, bool run);
  // Bindable: followers run to `marker`'s position.
  void MoveFollowersTo(GameObject* marker);

  // The player object the roster aims at, or null.
  GameObject* Player() const;
  // A quarter of the player's capsule height: the aim height on the player's body.
  static float PlayerAimHeight(GameObject* player);

 private:
  static PlayerMotor* Motor(GameObject* player);
};

}  // namespace engine
