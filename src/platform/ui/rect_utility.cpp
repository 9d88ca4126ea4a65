#include "platform/ui/rect_utility.h"

#include <cmath>

#include "platform/ui/rect_transform.h"

namespace engine {

bool RectUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, vec2 screen, vec2* local) {
  if (!rect) return false;
  RectPlacement p = rect->Placement();
  if (std::abs(p.scale.x) < 1e-9f || std::abs(p.scale.y) < 1e-9f || p.canvasScale <= 0) return false;
  // Undo the screen map, then measure from the pivot in canvas units. The rectangle's own
  // scale is part of the map, so the result is in its unscaled units.
  vec2 self = (screen - p.offset) / p.scale;
  if (local) *local = (self - p.pivotPoint) / p.canvasScale;
  return true;
}

bool RectUtility::RectangleContainsScreenPoint(const RectTransform* rect, vec2 screen) {
  if (!rect) return false;
  Rect r = rect->ScreenRect();
  Rect n{glm::min(r.min, r.max), glm::max(r.min, r.max)};  // negative scale flips it
  return n.Contains(screen);
}

}  // namespace engine
