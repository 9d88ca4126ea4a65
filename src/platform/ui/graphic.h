#pragma once
// Anything an interface rectangle draws: a colour, whether it takes the pointer, and the
// triangles it adds to the interface pass.
#include "platform/core/component.h"
#include "platform/ui/rect_transform.h"

namespace engine {

class UiMesh;

class Graphic : public Component {
  KM_COMPONENT(Graphic, Component)
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;  // takes the pointer where it covers the screen (even when transparent)

  // Multiplied into `color` when drawn; buttons use it for their pressed and disabled looks.
  Color tint{1, 1, 1, 1};
  Color drawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }

  // Appends this graphic's triangles, in pixels, for where it was placed. Needs the atlas to
  // be built for texture coordinates; geometry is right without it.
  virtual void Populate(UiMesh& mesh, const RectPlacement& place) {}
};

}  // namespace engine
