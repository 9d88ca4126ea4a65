#pragma once
// What a bullet strike looks like on a surface: a puff of dust on earth, stone and wood, a spray
// of sparks on metal. A scene marks a prop with an ImpactSurface (on it or a parent); without
// one, a renderer whose material is named like metal ("Metal", "Steel", "Iron") throws sparks
// and everything else raises dust.
#include <string>

#include "platform/core/component.h"

namespace engine {

enum class SurfaceKind { Dust, Metal };

class ImpactSurface : public Component {
  KM_COMPONENT(ImpactSurface, Component)
 public:
  std::string surface = "metal";  // "metal" or "dust"
  bool OnFieldsLoaded(std::string& err) override;
};

// The kind of surface a hit on `go` strikes.
SurfaceKind SurfaceOf(const GameObject* go);

}  // namespace engine
