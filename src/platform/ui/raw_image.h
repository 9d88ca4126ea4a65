#pragma once
// A picture from a texture the game made (a mission's card rendered by the game's renderer),
// drawn in its rectangle in the interface's order. The interface knows nothing of textures:
// `texture` hands it the GL name at draw time (0 draws nothing), so whoever owns the pixels
// keeps them uploaded.
#include <cstdint>
#include <functional>

#include "platform/ui/graphic.h"

namespace engine {

class RawImage : public Graphic {
  KM_COMPONENT(RawImage, Graphic)
 public:
  std::function<uint32_t()> texture;

  void Populate(UiMesh& mesh, const RectPlacement& place) override;
};

}  // namespace engine
