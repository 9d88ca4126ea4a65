#pragma once
// Spinning things (a windsock, a radar).
#include "platform/core/component.h"

namespace game {

// Spins its object about its own axes.
class Rotate : public engine::Component {
  KM_COMPONENT(Rotate, engine::Component)
 public:
  engine::vec3 rot{0};  // degrees a second per axis, before `speed`
  float speed = 1;
  void Update() override;
};

}  // namespace game
