#pragma once
// Geometry of one interface pass: textured, coloured triangles in screen pixels. Every image
// and text appends to one mesh, in drawing order, so the whole pass draws in a few calls. The
// texture is the interface atlas; its red channel is a distance field, and each vertex says
// where the shape's edge lies in it (edge.x) and, for rings and outlines, an inner edge
// (edge.y; above 1 means none). A negative edge.x takes the atlas value as the alpha itself
// (the smooth ramps). `aa` is half the anti-aliased band in field units: how far the field
// moves across a screen pixel, worked out where the quad is built (the shader's derivatives
// cost the software driver more than the rest of the pixel).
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
  float aa = 1.f / 255.f;
};

// Which of the atlas programs draws a triangle; a cheaper one where less is asked of the pixel.
enum class UiShade : uint8_t { Edge, Ring, Raw };
inline UiShade ShadeOf(vec2 edge) {
  return edge.x < 0 ? UiShade::Raw : edge.y <= 1 ? UiShade::Ring : UiShade::Edge;
}

// Half the anti-aliased band for a field that changes by `fieldPerPixel` across one screen
// pixel: three quarters of it, and never under one step of the 8-bit field.
float AntiAliasWidth(float fieldPerPixel);

uint32_t PackColor(const Color& c);

class UiMesh {
 public:
  void Clear() {
    vertices.clear();
    indices.clear();
    textureRuns.clear();
    shadeRuns.clear();
  }
  // A quad from rect `r` with atlas coordinates `uv` (min = bottom-left).
  void AddQuad(const Rect& r, const Rect& uv, uint32_t rgba, vec2 edge, float aa = 1.f / 255.f);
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
  // Where the atlas program changes, in drawing order (a new run only on a change, so a pass
  // of one kind of shape stays one run).
  struct ShadeRun {
    uint32_t firstIndex;
    UiShade shade;
  };
  std::vector<ShadeRun> shadeRuns;

 private:
  void Mark(vec2 edge) {
    const UiShade s = ShadeOf(edge);
    if (shadeRuns.empty() || shadeRuns.back().shade != s) shadeRuns.push_back({uint32_t(indices.size()), s});
  }
};

}  // namespace engine
