#pragma once
// Geometry of one interface pass: textured, coloured triangles in screen pixels. Every image
// and text appends to one mesh, in drawing order, so the whole pass draws in a few calls. The
// texture is the interface atlas; its red channel is a distance field, and each vertex says
// where the shape's edge lies in it (edge.x) and, for rings and outlines, an inner edge
// (edge.y; above 1 means none). A negative edge.x takes the atlas value as the alpha itself
// (the smooth ramps).
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace engine {

struct UiVertex {
  vec2 pos;       // pixels, origin bottom-left
  vec2 uv;        // atlas coordinates
  uint32_t rgba;  // colour, bytes r, g, b, a in memory order
  vec2 edge;      // distance-field thresholds: outer edge, inner edge
};

uint32_t PackColor(const Color& c);

class UiMesh {
 public:
  void Clear() {
    vertices.clear();
    indices.clear();
    textureRuns.clear();
  }
  // A quad from rect `r` with atlas coordinates `uv` (min = bottom-left).
  void AddQuad(const Rect& r, const Rect& uv, uint32_t rgba, vec2 edge);
  void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
  // Area covered by the triangles, in square pixels (tests and fill checks).
  float CoveredArea() const;

  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  // Stretches of indices drawn from a texture of their own (RawImage) instead of the atlas.
  struct TextureRun {
    uint32_t firstIndex, indexCount, glTexture;
  };
  std::vector<TextureRun> textureRuns;
};

}  // namespace engine
