#pragma once
// The generated sprites of the interface and the atlas that holds them with the font glyphs.
// Nothing is loaded from files: shapes and the control icons are drawn from simple vector
// shapes into a distance-field atlas when the renderer starts, so they stay sharp at any size.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/rect.h"

namespace engine {

// Sprite names an Image accepts. 0 is "none" (a solid rectangle). Shapes have sharp edges at
// any size; textures are smooth alpha ramps (fades, vignettes) stretched over the rectangle;
// circleHole is opaque with a round hole (a scope's mask).
enum class SpriteKind : uint8_t { None, RoundedRect, Circle, Ring, CircleHole, Texture, Icon };
struct SpriteName {
  const char* name;
  SpriteKind kind;
};
// Every sprite name, in atlas order. Icons follow the three shapes.
const std::vector<SpriteName>& SpriteNames();
// Index into SpriteNames() or -1 when unknown. "" reads as "none".
int FindSprite(const std::string& name);

struct AtlasGlyph {
  Rect uv;            // atlas coordinates
  vec2 offset{0};     // bitmap's top-left from the pen position, baked pixels, y down
  vec2 size{0};       // bitmap size, baked pixels
  bool empty = true;  // a space: advance only
};

class UiAtlas {
 public:
  // Atlas coordinates (every uv below) run over kWidth x kMaxHeight texels; the pixels hold
  // only the rows in use so far, height() of them, and the interface's shader stretches the
  // coordinates onto those rows. So the atlas grows without moving what it holds.
  static constexpr int kWidth = 2048;
  static constexpr int kMaxHeight = 2048;
  static constexpr float kGlyphBakeSize = 40;  // glyphs are baked at this em size
  // Distance-field units per baked pixel of the glyphs (0.5 is the edge, 1 is 5 px inside).
  static constexpr float kGlyphEdgeSlope = 0.1f;

  static UiAtlas& Get();

  bool built() const { return built_; }
  // Draws the shapes, icons and the printable ASCII glyphs of both faces. Once.
  void Build();

  // Atlas rectangle of a sprite (for the shapes: the full disc cell).
  // Before Build (headless runs) every sprite reads as an empty rectangle.
  Rect SpriteUV(int sprite) const {
    return size_t(sprite) < spriteUV_.size() ? spriteUV_[size_t(sprite)] : Rect{};
  }
  // A point well inside every shape: solid rectangles sample it.
  vec2 SolidUV() const { return solid_; }
  // Disc geometry: the cell's centre and the pixel radius of the disc in atlas pixels.
  static constexpr int kDiscCell = 128;
  static constexpr int kDiscRadius = 60;
  // Icons are drawn in a unit square inset in their cell by this fraction of its side.
  static constexpr float kIconMarginFraction = 6.f / 84.f;
  // How far each field moves per atlas texel (the disc's, the icons'; the glyphs' is
  // kGlyphEdgeSlope), so the anti-aliasing can be worked out from a quad's size on screen.
  static constexpr float kDiscFieldPerTexel = 1.f / (2.f * kDiscRadius);
  static constexpr float kIconSpread = 8;  // atlas pixels from an icon's edge to a fully inside texel
  static constexpr float kIconFieldPerTexel = 1.f / (2.f * kIconSpread);
  // The field's change across one screen pixel for `uv` drawn over `quad`: the larger of the
  // two axes' rates (the less magnified one), so a stretched slice keeps the rate of the axis
  // its field actually changes along. Half the anti-aliased band follows from it
  // (AntiAliasWidth).
  static float FieldPerPixel(const Rect& quad, const Rect& uv, float fieldPerTexel);

  // The glyph of a code point, baked on first use (missing glyphs fall back to '?').
  const AtlasGlyph& Glyph(uint32_t codepoint, bool bold);

  // kWidth x height() texels, bottom row first; height() is a power of two.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  int height() const { return height_; }
  // Set when pixels changed since the renderer last uploaded them.
  bool dirty = false;

 private:
  bool Allocate(int w, int h, int& x, int& y);
  void Grow();  // doubles the rows the pixels hold
  // A square cell with a border of kBorder texels all round; x, y is the cell's inner corner.
  bool AllocateCell(int size, int& x, int& y);
  static constexpr int kBorder = 3;
  AtlasGlyph Bake(uint32_t codepoint, bool bold);
  // A glyph's distance field, made without touching the atlas (safe on any thread), then
  // placed in it (and freed) on the thread that owns the atlas.
  struct GlyphField {
    uint32_t cp = 0;
    unsigned char* sdf = nullptr;  // null for a blank glyph
    int w = 0, h = 0, xo = 0, yo = 0;
  };
  static GlyphField MakeField(uint32_t codepoint, bool bold);
  AtlasGlyph Place(const GlyphField& field);

  std::vector<uint8_t> pixels_;
  int height_ = 0;
  std::vector<Rect> spriteUV_;
  vec2 solid_{0};
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  std::array<AtlasGlyph, 128> ascii_[2];
  std::unordered_map<uint32_t, AtlasGlyph> other_[2];
  bool built_ = false;
};

}  // namespace engine
