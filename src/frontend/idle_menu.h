#pragma once
// An idle menu costs next to nothing: once the front end has been on screen for `idleSeconds`
// without input (whatever panel is up: the main menu, the carousel, settings, the store, a
// prompt), with every mission card drawn, no notice showing and nothing in `busy` up (the
// loading panel), the picture stays as it is and the windowed runner draws no new frame until
// the player touches something or the window changes. The island's water stands still
// meanwhile, as does the pulse of a locked mission card.
#include <vector>

#include "platform/core/component.h"

namespace game {

class MissionCards;

class IdleMenu : public engine::Component {
  KM_COMPONENT(IdleMenu, engine::Component)
 public:
  std::vector<engine::Ref<engine::GameObject>> busy;  // none of these may be showing
  engine::Ref<MissionCards> missionCards;             // must have drawn every card
  float idleSeconds = 2;

  void Update() override;
  // Whether the menu shows nothing that moves or waits for a frame.
  bool Quiet() const;
};

}  // namespace game
