#pragma once
// The interface rectangle of an object under a Canvas. It sits beside the object's Transform:
// the hierarchy (parents, sibling order) comes from the Transform, and so does a scale (its
// local x and y scale grow or shrink the rectangle and its children around the pivot). Layout:
// the anchors pick a region of the parent rectangle (0..1 on each axis), the pivot is the point
// of this rectangle (0..1) placed at anchoredPosition from the anchor reference, and sizeDelta
// is added to the anchor region's size. Positions and sizes are in canvas units.
//
// The Transform mirrors the layout, so code that moves objects in the world (tweens, clips on
// local positions) moves interface objects too: a root canvas stands at the screen's centre
// with a scale of its scale factor, and each rectangle's local position is its pivot's offset
// from its parent's pivot in canvas units. An object's world position is therefore its pivot
// in screen pixels. When something else moves the Transform, the layout takes the move into
// anchoredPosition the next time the rectangle is placed (every frame while it is shown, and
// when it is enabled).
#include <cmath>

#include "platform/core/component.h"
#include "platform/ui/rect.h"

namespace engine {

class Canvas;

// Where a rectangle ended up: its layout rectangle in its parent's space (pixels at canvas
// scale) and the map from that space to the screen (screen = offset + scale * point).
struct RectPlacement {
  Rect rect;
  vec2 pivotPoint{0};
  vec2 offset{0};
  vec2 scale{1};
  float canvasScale = 1;  // pixels per canvas unit
  Canvas* canvas = nullptr;
  bool synced = false;  // the object's Transform mirrors this placement (see RectTransform)

  Rect ScreenRect() const { return {offset + scale * rect.min, offset + scale * rect.max}; }
  vec2 ToScreen(vec2 p) const { return offset + scale * p; }
};

class RectTransform : public Component {
  KM_COMPONENT(RectTransform, Component)
 public:
  vec2 anchorMin{0.5f, 0.5f};
  vec2 anchorMax{0.5f, 0.5f};
  vec2 pivot{0.5f, 0.5f};
  vec2 anchoredPosition{0, 0};  // canvas units, pivot relative to the anchor reference point
  vec2 sizeDelta{100, 100};     // canvas units added to the anchor region's size

  // The rectangle on screen in pixels, origin bottom-left, scale included.
  Rect ScreenRect() const;
  // Corners on screen in pixels: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(vec2 out[4]) const;
  // The rectangle in its own local space, canvas units, origin at the pivot.
  Rect rect() const;
  // Full placement, for drawing and point conversion.
  RectPlacement Placement() const;

  // Stretches to fill the parent (anchors 0..1, no size delta, no offset).
  void StretchToParent();

  void OnEnable() override;

 private:
  friend RectPlacement PlaceChild(const GameObject* go, const RectPlacement& parent);
  vec2 syncedLocal_{NAN, NAN};  // the local position last written from the layout
};

// Placement of any object under a canvas (objects without a RectTransform fill their parent).
// A root canvas covers the screen; an object outside every canvas is placed as if under one
// with the default reference resolution.
RectPlacement PlaceObject(const GameObject* go);
// Placement of `go` inside an already placed parent.
RectPlacement PlaceChild(const GameObject* go, const RectPlacement& parent);

}  // namespace engine
