#pragma once
// Trigger volumes that change what the player (or the player's followers) do inside them:
// water to swim in, ladders to climb, and move volumes that send the following soldiers to a
// point. Each sits on an object with a trigger collider.
//
// Water and ladders tell the player object's VolumeListener (if it has one) when the player gets
// in and out, and answer questions about a point (DepthAt, At) for the player's motor.
#include <vector>

#include "platform/core/component.h"

namespace engine {

class NpcBrain;
class NpcRoster;
class LadderVolume;

// What a player component implements to hear of water and ladders.
class VolumeListener {
 public:
  virtual ~VolumeListener() = default;
  virtual void EnterWater(float surfaceHeight) = 0;  // world height of the surface
  virtual void ExitWater() = 0;
  virtual void EnterLadder(LadderVolume& ladder) = 0;
  virtual void ExitLadder() = 0;
};

// Base of the volumes that follow the player in and out (a trigger only reports entries).
class PlayerVolume : public Component {
  KM_COMPONENT(PlayerVolume, Component)
 public:
  float margin = 0.1f;  // metres the player may stray outside the box before counting as out
  void OnTriggerEnter(Collider& other) override;
  void FixedUpdate() override;
  void OnDisable() override;
  bool playerInside() const { return inside_; }
  // The volume's box, world space (the bounds of the trigger collider on this object).
  bool Contains(const vec3& p, float margin = 0) const;
  // Whether the player's body (its collider, else its origin) is in the box, within margin.
  bool Holds(const GameObject& player) const;

 protected:
  virtual void PlayerEntered(GameObject* player) {}
  virtual void PlayerLeft(GameObject* player) {}
  Ref<GameObject> player_;
  bool inside_ = false;
};

class WaterVolume : public PlayerVolume {
  KM_COMPONENT(WaterVolume, PlayerVolume)
 public:
  float surfaceOffset = 0;  // the surface relative to the top of the box, metres
  void OnEnable() override;
  void OnDisable() override;
  // World height of the water surface.
  float SurfaceHeight() const;
  // Depth of `p` under the surface of any water volume that holds it, metres; 0 when dry.
  static float DepthAt(const vec3& p);

 protected:
  void PlayerEntered(GameObject* player) override;
  void PlayerLeft(GameObject* player) override;
};

class LadderVolume : public PlayerVolume {
  KM_COMPONENT(LadderVolume, PlayerVolume)
 public:
  float climbSpeed = 2.5f;  // metres a second, for the motor
  void OnEnable() override;
  void OnDisable() override;
  // Height of the top of the ladder, world.
  float TopHeight() const;
  // The ladder holding `p`, or null.
  static LadderVolume* At(const vec3& p);

 protected:
  void PlayerEntered(GameObject* player) override;
  void PlayerLeft(GameObject* player) override;
};

// When the player walks in, the following soldiers (`npcs`, or every follower of the roster
// when the list is empty) are ordered to `destination` with GoToPosition.
class MoveTriggerVolume : public Component {
  KM_COMPONENT(MoveTriggerVolume, Component)
 public:
  Ref<GameObject> destination;  // where to go (none: this volume's position)
  bool runToPos = true;
  bool once = true;  // acts on the first entry only
  std::vector<Ref<NpcBrain>> npcs;
  bool done = false;

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  // Gives the order now; returns how many soldiers got it.
  int Order();

 private:
  Ref<NpcRoster> roster_;  // the scene's roster, found at start when no soldiers are listed
};

}  // namespace engine
