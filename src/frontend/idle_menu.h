#pragma once
// An idle main menu costs next to nothing: once the bare main menu has been on screen for
// `idleSeconds` without input (no dialog open, every mission card drawn, no notice showing),
// the picture stays as it is and the windowed runner draws no new frame until the player
// touches something or the window changes. The island's water stands still meanwhile.
#include <vector>

#include "platform/core/component.h"

namespace game {

class MissionCards;

class IdleMenu : public engine::Component {
  KM_COMPONENT(IdleMenu, engine::Component)
 public:
  engine::Ref<engine::GameObject> mainMenu;              // must be showing
  std::vector<engine::Ref<engine::GameObject>> dialogs;  // none of these may be showing
  engine::Ref<MissionCards> missionCards;                // must have drawn every card
  float idleSeconds = 2;

  void Update() override;
  // Whether the menu shows nothing that moves or waits for a frame.
  bool Quiet() const;
};

}  // namespace game
