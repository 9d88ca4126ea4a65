#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

#include "platform/locale/strings.h"
#include "platform/ui/sprites.h"
#include "platform/ui/ui_mesh.h"

namespace engine {

void Text::Reflect(TypeBuilder<Text>& t) {
  t.Field("text", &Text::text)
      .Field("args", &Text::args)
      .Field("translate", &Text::translate)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("wrap", &Text::wrap)
      .Field("bold", &Text::bold)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("outlineColor", &Text::outlineColor)
      .Field("outlineWidth", &Text::outlineWidth)
      .Field("shadowColor", &Text::shadowColor)
      .Field("shadowOffset", &Text::shadowOffset)
      .Method("LineCount", &Text::LineCount);
}
KM_REFLECT(Text)

Text::Text() { raycastTarget = false; }

const std::string& Text::shown() {
  if (!translate) return text;
  const uint32_t g = Strings::generation();
  if (!shownTranslated_ || shownGeneration_ != g || shownFrom_ != text || shownArgs_ != args) {
    shown_ = args.empty() ? Strings::Translate(text) : Strings::Format(text, args);
    shownFrom_ = text;
    shownArgs_ = args;
    shownGeneration_ = g;
    shownTranslated_ = true;
  }
  return shown_;
}

const TextLayout& Text::LayoutFor(float wrapWidth) {
  if (!wrap) wrapWidth = 0;
  const std::string& str = shown();
  if (!laidValid_ || laidText_ != str || laidSize_ != fontSize || laidWrap_ != wrapWidth ||
      laidBold_ != bold || laidSpacing_ != lineSpacing) {
    LayoutText(str, fontSize, bold, wrapWidth, lineSpacing, layout_);
    laidText_ = str;
    laidSize_ = fontSize;
    laidWrap_ = wrapWidth;
    laidBold_ = bold;
    laidSpacing_ = lineSpacing;
    laidValid_ = true;
  }
  return layout_;
}

const TextLayout& Text::Layout() {
  const RectTransform* rt = GetComponent<RectTransform>();
  float width = rt ? rt->rect().width() : 0;
  return LayoutFor(std::max(width, 0.f));
}

int Text::LineCount() { return int(Layout().lines.size()); }

vec2 Text::PreferredSize() {
  TextLayout unwrapped;
  LayoutText(shown(), fontSize, bold, 0, lineSpacing, unwrapped);
  return {unwrapped.width, unwrapped.height};
}

void Text::Populate(UiMesh& mesh, const RectPlacement& place) {
  if (text.empty() || fontSize <= 0 || drawColor().a <= 0) return;
  const std::string& str = shown();
  Rect box = place.ScreenRect();
  const float kx = place.canvasScale * place.scale.x;  // pixels per canvas unit
  const float ky = place.canvasScale * place.scale.y;
  if (kx <= 0 || ky <= 0) return;
  const TextLayout& lay = LayoutFor(box.width() / kx);
  UiAtlas& atlas = UiAtlas::Get();
  const Font& font = Font::Get(bold);
  const float px = fontSize * ky;                // em size on screen
  const float g = px / UiAtlas::kGlyphBakeSize;  // screen pixels per baked pixel
  const float aa = AntiAliasWidth(UiAtlas::kGlyphEdgeSlope / g);
  const int col = int(alignment) % 3, row = int(alignment) / 3;

  float blockH = lay.height * ky;
  float top = row == 0 ? box.max.y : row == 1 ? box.center().y + blockH * 0.5f : box.min.y + blockH;
  float firstBaseline = top - lay.ascent * ky;

  auto emit = [&](vec2 offset, uint32_t rgba, vec2 edge) {
    for (size_t li = 0; li < lay.lines.size(); ++li) {
      const TextLine& line = lay.lines[li];
      float w = line.width * kx;
      float x = col == 0 ? box.min.x : col == 1 ? box.center().x - w * 0.5f : box.max.x - w;
      float baseline = firstBaseline - float(li) * lay.lineHeight * ky;
      x += offset.x;
      baseline += offset.y;
      uint32_t prev = 0;
      for (size_t i = line.begin; i < line.end;) {
        uint32_t cp = NextCodepoint(str, i);
        if (prev) x += font.Kerning(prev, cp, fontSize) * kx;
        const AtlasGlyph& gl = atlas.Glyph(cp, bold);
        if (!gl.empty) {
          float x0 = x + gl.offset.x * g;
          float y1 = baseline - gl.offset.y * g;
          float y0 = y1 - gl.size.y * g;
          mesh.AddQuad({{x0, y0}, {x0 + gl.size.x * g, y1}}, gl.uv, rgba, edge, aa);
        }
        x += font.Advance(cp, fontSize) * kx;
        prev = cp;
      }
    }
  };

  Color c = drawColor();
  if (shadowColor.a > 0) {
    Color s = shadowColor;
    s.a *= c.a;
    emit({shadowOffset.x * kx, shadowOffset.y * ky}, PackColor(s), {0.5f, 2.f});
  }
  if (outlineColor.a > 0 && outlineWidth > 0) {
    // The outline is the same glyphs drawn first with the edge pushed outward in the field.
    float bakedPx = outlineWidth * ky / g;
    float lo = 0.5f - std::min(bakedPx * UiAtlas::kGlyphEdgeSlope, 0.45f);
    Color o = outlineColor;
    o.a *= c.a;
    emit({0, 0}, PackColor(o), {lo, 2.f});
  }
  emit({0, 0}, PackColor(c), {0.5f, 2.f});
}

}  // namespace engine
