#pragma once
// Bringing enemies into play. The two release controllers let a level's enemies out a fixed
// delay apart, wave by wave, each one hunting the player; between waves they hold until the
// game manager has walked the player to the next position. The trigger volumes activate more
// enemies, or catch a sneaking player; HasFriends lays out an allied squad.
#include <vector>

#include "core/game_parts.h"
#include "platform/core/component.h"

namespace engine {
class Collider;
}

namespace game {

class GameManager;

class EnemyActivationController : public engine::Component, public WaveRelease {
  KM_COMPONENT(EnemyActivationController, engine::Component)
 public:
  engine::Ref<GameManager> gameManager;
  std::vector<engine::Ref<engine::GameObject>>
      destinations;                                      // entry k: where the player goes after wave k + 1
  float totalWave = 1;                                   // waves the enemy list is split into
  float DelayTime = 2;                                   // seconds between release steps
  std::vector<engine::Ref<engine::GameObject>> enemies;  // in release order, each with an AI
  float delay = 2;                                       // the wait of each step, taken at start
  int currentEnemyIndex = -1;                            // index of the enemy released last
  int currentWave = 1;                                   // one-based wave being released
  bool isPostionCovered = false;                         // a wave ended: holding until nextWaveActivated

  void Start() override;
  // One release step; each step starts the next.
  virtual engine::Routine ActivateEnemies();
  // Resumes releasing after the player reached the wave's destination (only while holding).
  void nextWaveActivated();
  void NextWave() override { nextWaveActivated(); }

 protected:
  // Activates an enemy and sets it hunting the player.
  static void Release(engine::GameObject* enemy);
  // The destination of the wave that just ended, or null when the level has none for it.
  engine::GameObject* WaveDestination() const;
};

class EnemyActivationController2 : public EnemyActivationController {
  KM_COMPONENT(EnemyActivationController2, EnemyActivationController)
 public:
  std::vector<engine::Ref<engine::GameObject>> checkPoints;  // markers, one per stored checkpoint number
  int i = 0;                                                 // release within the current step (0, 1)

  void Start() override;
  // One release step of two enemies.
  engine::Routine ActivateEnemies() override;
};

// A trigger volume that brings a list of objects into play when the player walks in.
class ActivateEnemy : public engine::Component {
  KM_COMPONENT(ActivateEnemy, engine::Component)
 public:
  std::vector<engine::Ref<engine::GameObject>> enemies;
  void OnTriggerEnter(engine::Collider& other) override;
};

// An enemy's detection volume: a player walking in is caught and the mission fails.
class EnemyActivated : public engine::Component {
  KM_COMPONENT(EnemyActivated, engine::Component)
 public:
  engine::Ref<engine::GameObject> currentEnemy;
  engine::Ref<GameManager> gameManager;
  void OnTriggerEnter(engine::Collider& other) override;
};

// Places each child of `friends` at the local pose of the matching child of `friendsPos`.
class HasFriends : public engine::Component {
  KM_COMPONENT(HasFriends, engine::Component)
 public:
  engine::Ref<engine::GameObject> friends, friendsPos;
  void Start() override;
};

}  // namespace game
