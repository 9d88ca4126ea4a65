#pragma once
// The hurdle course's moving obstacles.
#include "platform/core/component.h"

namespace game {

// Starts the obstacles of a hurdle course (the animation players of its children) one at a
// time at random, a pick every 0.2 s, until the level fails.
class StartHurdleAnimations : public engine::Component {
  KM_COMPONENT(StartHurdleAnimations, engine::Component)
 public:
  float delay = 0.2f;
  void Start() override;
  engine::Routine Cycle();
};

}  // namespace game
