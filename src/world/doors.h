#pragma once
// A pair of doors that open at start and on the player's first entry.
#include "platform/core/component.h"

namespace game {

// Opens a pair of doors at start (openDoors) and on the player's first entry into its trigger.
class DoorAnimation : public engine::Component {
  KM_COMPONENT(DoorAnimation, engine::Component)
 public:
  engine::Ref<engine::GameObject> door1, door2;  // each with an animation player whose default clip opens it
  bool openDoors = false;
  bool once = false;
  int timesOpened = 0;  // how many times the doors were told to open

  bool OnFieldsLoaded(std::string& err) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OpenDoors();
};

}  // namespace game
