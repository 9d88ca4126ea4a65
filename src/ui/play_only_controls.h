#pragma once
// A level's own on-screen controls (the commando's jump button on mission 8's ledge) shown only
// while the in-level interface is in play: they go with the interface's controls when play
// stops (the pause, a fail, the completion) and come back with them.
#include <vector>

#include "platform/core/component.h"

namespace game {

class HUD;

class PlayOnlyControls : public engine::Component {
  KM_COMPONENT(PlayOnlyControls, engine::Component)
 public:
  engine::Ref<HUD> hud;
  std::vector<engine::Ref<engine::GameObject>> controls;

  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Apply();
};

}  // namespace game
