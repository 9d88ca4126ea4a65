#pragma once
// The shooting range and the archery targets.
//
// TargetBoardsController flips one random board between shown and hidden every period and keeps
// the boards near the player shown; boards are shot and removed by their own breakables.
// ArcheryDamage sits on a child of an archery target: the first hit waits a second, raises
// OnArcheryHit and takes the whole target away.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/damage_taker.h"
#include "platform/core/event.h"

namespace game {

class TargetBoardsController : public engine::Component {
  KM_COMPONENT(TargetBoardsController, engine::Component)
 public:
  // Found at start by the tag "TargetBoard", leaving out those of levels being removed.
  std::vector<engine::Ref<engine::GameObject>> boards;
  engine::Ref<engine::GameObject> fpPlayer;
  float maxDelay = 2;  // seconds, upper bound of the period
  float delay = 0;     // the period, drawn once at start and shared by both cycles
  int randomIndex = 0;
  int loopCount = 0;

  void Start() override;
  engine::Routine ToggleCycle();
  engine::Routine ProximityCycle();
  // One toggle pass (the cycle's work between two waits).
  void TogglePass();
  // One proximity pass.
  void ProximityPass();
  // Whether a board is shown (its mesh visible).
  static bool IsShown(engine::GameObject* board);
  static void SetShown(engine::GameObject* board, bool shown);
};

// The look of a board turning to face the range when it is shown: it swings from edge-on to
// face-on about its vertical axis, as a turning target does. Put it on the board object.
class BoardFlip : public engine::Component {
  KM_COMPONENT(BoardFlip, engine::Component)
 public:
  float turnTime = 0.25f;  // seconds
  void Start() override;
  void Update() override;

 private:
  engine::quat rest_{1, 0, 0, 0};
  bool wasShown_ = false;
  float turn_ = 1;  // 0 edge-on .. 1 facing
};

class ArcheryDamage : public engine::Component, public engine::DamageTaker {
  KM_COMPONENT(ArcheryDamage, engine::Component)
 public:
  bool isHitted = false;
  engine::Ref<engine::GameObject> parent;  // the whole target, captured at start

  void Start() override;
  // The hit notification; the amount does not matter.
  void ApplyDamage(float damage) override;

 private:
  engine::Routine ReportHit();
};

}  // namespace game
