#pragma once
// A coloured rectangle, a generated shape or one of the game's control icons, optionally
// filled only in part (health bars, cool-down dials).
#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/ui_enums.h"

namespace engine {

enum class FillMethod { Horizontal, Vertical, Radial360 };
KM_NAMED_ENUM_TRAITS(FillMethod, "horizontal", "vertical", "radial360")

class Image : public Graphic {
  KM_COMPONENT(Image, Graphic)
 public:
  // "none" (solid), "roundedRect", "circle", "ring", or an icon name ("fire", "pause", ...;
  // see SpriteNames() in sprites.h). An unknown name fails the scene load.
  std::string sprite = "none";
  float radius = 12;        // corner radius of "roundedRect", canvas units
  float thickness = 0.25f;  // width of "ring" as a fraction of its radius, 0..1
  float fillAmount = 1;     // 0..1 of the image shown
  FillMethod fillMethod = FillMethod::Horizontal;
  // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  // Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;    // radial fill direction as seen on screen
  float fillOffsetDegrees = 0;  // radial fill: turns its start away from fillOrigin, in its direction
  bool preserveAspect = false;  // shapes and icons stay square, centred in the rectangle

  // Index into SpriteNames(); solid (0) for a name that is not known.
  int spriteIndex() const;

  bool OnFieldsLoaded(std::string& err) override;
  void Populate(UiMesh& mesh, const RectPlacement& place) override;

 private:
  mutable std::string resolvedName_ = "none";
  mutable int resolvedIndex_ = 0;
};

}  // namespace engine
