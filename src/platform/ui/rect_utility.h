#pragma once
// Conversions between screen pixels and interface rectangles.
#include "platform/core/math.h"

namespace engine {

class RectTransform;

class RectUtility {
 public:
  // Screen point (pixels, origin bottom-left) to the rectangle's local space: canvas units
  // from its pivot, before its own scale. False when the rectangle is scaled to nothing.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, vec2 screenPoint, vec2* local);
  // Whether the screen point lies inside the rectangle as drawn (edges included).
  static bool RectangleContainsScreenPoint(const RectTransform* rect, vec2 screenPoint);
};

}  // namespace engine
