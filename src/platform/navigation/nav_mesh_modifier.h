#pragma once
// Marks scenery that the navmesh bake leaves out: the colliders on its object and below it.
// A door pair that opens on approach stops the player and bullets while shut, but soldiers
// must be able to plan a way through its doorway.
#include "platform/core/component.h"

namespace engine {

class NavMeshModifier : public Component {
  KM_COMPONENT(NavMeshModifier, Component)
 public:
  bool ignoreFromBuild = true;
};

}  // namespace engine
