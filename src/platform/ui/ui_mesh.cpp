/*
 * Packs colours and appends quads and triangles to growing vertex and index lists, each append
 * marking its shade run before it adds indices.
 */
#include "platform/ui/ui_mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Red lands in the lowest byte, so a little-endian machine stores r, g, b, a in that order; (1,
// 0.5, 0, 1) packs to 0xFF0080FF.
uint32_t PackColor(const Color& c) {
  auto b = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

float AntiAliasWidth(float fieldPerPixel) { return std::max(fieldPerPixel * 0.75f, 1.f / 255.f); }

void UiMesh::AddQuad(const Rect& r, const Rect& uv, uint32_t rgba, vec2 edge, float aa) {
  // Must come before the indices grow, because a new shade run starts at the current index count.
  Mark(edge);
  uint32_t base = uint32_t(vertices.size());
  vertices.push_back({r.min, uv.min, rgba, edge, aa});
  vertices.push_back({{r.max.x, r.min.y}, {uv.max.x, uv.min.y}, rgba, edge, aa});
  vertices.push_back({r.max, uv.max, rgba, edge, aa});
  vertices.push_back({{r.min.x, r.max.y}, {uv.min.x, uv.max.y}, rgba, edge, aa});
  const uint32_t q[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  indices.insert(indices.end(), q, q + 6);
}

void UiMesh::AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
  Mark(c.edge);  // the shader reads the last vertex's edge for the whole triangle
  uint32_t base = uint32_t(vertices.size());
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  indices.push_back(base);
  indices.push_back(base + 1);
  indices.push_back(base + 2);
}

// Overlapping triangles count once each, and the absolute value makes the winding irrelevant.
float UiMesh::CoveredArea() const {
  double area = 0;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    vec2 a = vertices[indices[i]].pos, b = vertices[indices[i + 1]].pos, c = vertices[indices[i + 2]].pos;
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
  }
  return float(area);
}

}  // namespace engine
