#pragma once
// Debug lines (collider outlines, triggers, the navmesh) collected during a frame and drawn
// by the renderer when debug drawing is on. Modules add lines only when Enabled().
#include <vector>

#include "platform/core/math.h"

namespace engine {

class DebugDraw {
 public:
  struct Line {
    vec3 a, b;
    Color color;
  };
  static bool Enabled();
  static void SetEnabled(bool on);
  static void Line3(const vec3& a, const vec3& b, const Color& c);
  static const std::vector<Line>& Lines();
  static void Clear();  // the renderer clears after drawing each frame
};

}  // namespace engine
