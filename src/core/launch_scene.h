#pragma once
// The loading panel's component: as soon as the panel is shown it loads the scene whose build
// index is in MyGameConstants::sceneToLoad, replacing the current one.
#include "platform/core/component.h"

namespace game {

class LaunchScene : public engine::Component {
  KM_COMPONENT(LaunchScene, engine::Component)
 public:
  void Start() override;
  // The loading routine: `levelName` is a build index, not a name.
  engine::Routine LevelCoroutine(int levelName);
};

}  // namespace game
