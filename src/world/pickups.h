#pragma once
// Food to pick up, and the meat handed out one piece at a time.
#include <vector>

#include "platform/core/component.h"

namespace game {

// Collected when the player walks into its trigger: raises the running level's foodEaten, or
// reveals another object instead when objToBeVisible is set.
class PickUp : public engine::Component {
  KM_COMPONENT(PickUp, engine::Component)
 public:
  engine::Ref<engine::GameObject> objToBeVisible;
  bool once = false;
  void OnTriggerEnter(engine::Collider& other) override;
};

// An ordered list of meat objects handed out one at a time.
class ObjectArray : public engine::Component {
  KM_COMPONENT(ObjectArray, engine::Component)
 public:
  std::vector<engine::Ref<engine::GameObject>> meat;
  int index = -1;
  // The next entry; nothing past the end.
  engine::GameObject* GetMeat();
};

}  // namespace game
