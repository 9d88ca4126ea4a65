#pragma once
// An axis-aligned rectangle, used for interface layout in pixels or canvas units.
#include "platform/core/math.h"

namespace engine {

struct Rect {
  vec2 min{0};  // bottom-left
  vec2 max{0};  // top-right

  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  vec2 size() const { return max - min; }
  vec2 center() const { return (min + max) * 0.5f; }
  // Edges included, so a tap on the border of a button still counts.
  bool Contains(vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool operator==(const Rect&) const = default;
};

}  // namespace engine
