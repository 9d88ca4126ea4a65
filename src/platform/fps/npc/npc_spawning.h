#pragma once
// Where soldiers come from and where they walk: the generator that makes soldiers from a
// template at spawn points, and the waypoint groups of their patrol routes.
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace engine {

class NpcBrain;

// Makes `count` soldiers from a template, one every `interval` seconds, at its spawn points in
// turn (its own position when it has none), keeping at most `maxAlive` alive at once. Each
// soldier's brain gets `spawned` set and is started with SpawnNPC().
class NpcGenerator : public Component {
  KM_COMPONENT(NpcGenerator, Component)
 public:
  Ref<GameObject> npcTemplate;  // the soldier to copy (an inactive object or a template)
  std::string templateName;     // or a scene template by name, when npcTemplate is empty
  std::vector<Ref<GameObject>> spawnPoints;
  int count = 5;              // soldiers in all; 0 or less: no limit
  float interval = 3;         // seconds between two soldiers
  float startDelay = 0;       // seconds before the first
  int maxAlive = 5;           // living soldiers of this generator at once
  bool randomPoints = false;  // pick spawn points at random instead of in turn
  bool spawnOnStart = true;   // start generating when the level starts (else StartSpawning)
  Ref<GameObject> parent;     // where the copies go (none: the scene root)

  void Start() override;
  // Starts (or restarts) generating; bindable for level triggers.
  void StartSpawning();
  void StopSpawning();
  // Makes one soldier now, ignoring the count and the interval. Null without a template.
  GameObject* SpawnOne();
  int spawnedCount() const { return spawned_; }
  // Soldiers of this generator that are alive now.
  int AliveCount() const;

 private:
  Routine Run();
  GameObject* Template() const;
  int spawned_ = 0;
  int nextPoint_ = 0;
  RoutineHandle running_;
  std::vector<Ref<NpcBrain>> made_;
};

// A patrol route: the waypoints, in order, are the children of this object (or `wayPoints` when
// the scene lists them). Soldiers walk it back and forth (A B C B A ...) unless `loop` is set
// (A B C A B C ...).
class WaypointGroup : public Component {
  KM_COMPONENT(WaypointGroup, Component)
 public:
  std::vector<Ref<GameObject>> wayPoints;  // filled from the children when empty
  bool loop = false;

  void Awake() override;
  int Count() const { return int(wayPoints.size()); }
  // Waypoint `index` (zero-based), or null outside the list or when destroyed.
  GameObject* Get(int index) const;
  // Zero-based index of `point` in the list, or -1.
  int IndexOf(const GameObject* point) const;
  // The index after `index`; `backwards` holds and turns the direction of a back-and-forth
  // walk. A one-point route stays at 0; -1 for an empty route.
  int Next(int index, bool& backwards) const;
  // Refills the list from the children, in order.
  void CollectChildren();
};

}  // namespace engine
