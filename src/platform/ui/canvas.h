#pragma once
// A screen-space interface root. Everything below it with a RectTransform is laid out in
// canvas units that scale from the reference resolution to the screen, and drawn over the 3D
// view. A scene may hold several canvases; higher sortingOrder draws on top and takes the
// pointer first.
#include <vector>

#include "platform/core/component.h"

namespace engine {

class Canvas : public Component {
  KM_COMPONENT(Canvas, Component)
 public:
  vec2 referenceResolution{1280, 720};  // canvas units that fill the screen at scale 1
  // 0 scales with the width ratio, 1 with the height ratio; between, a blend in log space.
  float matchWidthOrHeight = 0.5f;
  // Instead of matching, take the smaller of the width and height ratios: the whole reference
  // rectangle always fits, and a wider or taller screen gains room at the edges (a layout made
  // for 1280x720 then fits 19.5:9 phones and 4:3 tablets alike).
  bool expand = false;
  int sortingOrder = 0;  // higher draws later (on top)

  // Pixels per canvas unit for the current Screen size.
  float scaleFactor() const;
  // The same for an arbitrary screen size (pixels).
  float ScaleFactorFor(int screenWidth, int screenHeight) const;
  // The scaling rule itself, for a reference size and match (defaults: 1280x720, 0.5).
  static float ComputeScale(vec2 reference, float match, int screenWidth, int screenHeight);
  static float ComputeExpandScale(vec2 reference, int screenWidth, int screenHeight);

  // True when no canvas lies above this one (it covers the screen; a nested one is a rectangle).
  bool isRootCanvas() const;

  // Active, enabled canvases in the order they became enabled. Not for keeping.
  static const std::vector<Canvas*>& Enabled();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
