/*
 * Collects coloured lines in one shared list while switched on; switching off stops new lines but
 * keeps the old ones until Clear.
 */
#include "platform/core/debug_draw.h"

namespace engine {
namespace {
std::vector<DebugDraw::Line> g_lines;
bool g_on = false;
}  // namespace
bool DebugDraw::Enabled() { return g_on; }
void DebugDraw::SetEnabled(bool on) { g_on = on; }
void DebugDraw::Line3(const vec3& a, const vec3& b, const Color& c) {
  if (g_on) g_lines.push_back({a, b, c});
}
const std::vector<DebugDraw::Line>& DebugDraw::Lines() { return g_lines; }
void DebugDraw::Clear() { g_lines.clear(); }
}  // namespace engine
