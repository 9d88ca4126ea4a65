#pragma once
// Small components that level authors place, mostly on trigger volumes, to finish, fail or
// steer a mission: finishing points (plain and demanding checkpoints), checkpoints (plain,
// explosive and saving), water, warning zones, a guard's alarm, the switch to third-person
// controls, a catcher of stray projectiles, and three utilities (hide, random death pose, a
// per-level start button for the menu). "The player" is a collider tagged "Player".
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace engine {
class Collider;
}

namespace game {

class GameManager;

class LevelFinish : public engine::Component {
  KM_COMPONENT(LevelFinish, engine::Component)
 public:
  engine::Ref<GameManager> gameManager;
  bool once = false;
  void OnTriggerEnter(engine::Collider& other) override;
};

class Checkpoint : public engine::Component {
  KM_COMPONENT(Checkpoint, engine::Component)
 public:
  bool once = false;
  engine::Ref<engine::GameObject> explosive;  // set: an explosive checkpoint
  engine::Ref<GameManager> gameManager;
  void OnTriggerEnter(engine::Collider& other) override;
};

class LevelFinishCheckpoint : public engine::Component {
  KM_COMPONENT(LevelFinishCheckpoint, engine::Component)
 public:
  engine::Ref<GameManager> gameManager;
  std::vector<engine::Ref<Checkpoint>> checkpoints;
  bool once = false;
  bool showWarning = false;
  void OnTriggerEnter(engine::Collider& other) override;
  // Every listed checkpoint passed (an empty list counts as all).
  bool AreAllCheckpointsCleared();
  // Clears every listed checkpoint and shows it again.
  void ResetCheckpointsStatus();
  engine::Routine WarningRoutine();
};

class CollectCheckPoint : public engine::Component {
  KM_COMPONENT(CollectCheckPoint, engine::Component)
 public:
  int currentCheckPoint = 0;  // stored as the level's last checkpoint
  engine::Ref<engine::GameObject> nextArea;
  engine::Ref<GameManager> gameManager;
  void OnTriggerEnter(engine::Collider& other) override;
};

class LevelOver : public engine::Component {
  KM_COMPONENT(LevelOver, engine::Component)
 public:
  engine::Ref<GameManager> gameManager;
  void OnTriggerEnter(engine::Collider& other) override;
};

class DrownEffect : public engine::Component {
  KM_COMPONENT(DrownEffect, engine::Component)
 public:
  engine::Ref<GameManager> gameManager;
  bool once = false;
  void OnTriggerEnter(engine::Collider& other) override;
};

enum class AlertType { Explosive = 0, Gugs = 1, OutOfBoundary = 2 };

class WarningAlert : public engine::Component {
  KM_COMPONENT(WarningAlert, engine::Component)
 public:
  engine::Ref<GameManager> gameManager;
  AlertType currentAlert = AlertType::Explosive;
  void OnTriggerEnter(engine::Collider& other) override;
  // The warning text of an alert type; empty for any other value.
  static std::string TextFor(AlertType t);
};

class Alert : public engine::Component {
  KM_COMPONENT(Alert, engine::Component)
 public:
  engine::Ref<engine::Component> AIComponent;  // the guard's behaviour component
  bool isIdle = false;
  engine::Ref<engine::GameObject> alertPath;  // a waypoint group
  engine::Ref<engine::GameObject> alertGameFail;
  bool once = false;
  void OnTriggerEnter(engine::Collider& other) override;
  void AlertIt();
  engine::Routine AlarmRoutine();
};

class ControlChanger : public engine::Component {
  KM_COMPONENT(ControlChanger, engine::Component)
 public:
  engine::Ref<engine::Component> uiHandler;  // the in-level interface (LevelScreen)
  engine::Ref<engine::GameObject> actualData;
  void OnTriggerEnter(engine::Collider& other) override;
};

class BulletResolved : public engine::Component {
  KM_COMPONENT(BulletResolved, engine::Component)
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

class Hide : public engine::Component {
  KM_COMPONENT(Hide, engine::Component)
 public:
  void HideIt();
};

class Death : public engine::Component {
  KM_COMPONENT(Death, engine::Component)
 public:
  // A body that was lying there before the level began (mission 2's fallen soldiers) starts at
  // the end of its fall instead of falling in front of the player.
  bool alreadyDown = false;
  void Awake() override;  // plays death1, death2 or death3
};

class StartLevel : public engine::Component {
  KM_COMPONENT(StartLevel, engine::Component)
 public:
  int levelNo = 0;
  engine::Ref<engine::Component> levelsHandler;  // the level selection, whose loading panel shows
  engine::Ref<engine::Component> soundManager;   // plays the click (GameSounds)
  void StartIt();
};

}  // namespace game
