/*
 * Turns a label's string into quads. shown() picks the string, LayoutFor() breaks it into lines
 * and shrinks the size where a smallest one is set, and Populate() places the glyphs of those
 * lines on screen. Both the string and the layout are kept with a copy of the inputs they were
 * made from and compared on each call, so the public fields can be written directly with nothing
 * to mark as changed. Lines are index ranges into the string that was laid out, so the two must be
 * used together. Layout works in canvas units; pixels appear only in Populate().
 */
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
      .Field("minFontSize", &Text::minFontSize)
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

// The reference is to `text` itself or to the kept shown_, so a change of `text` or a later call
// that refreshes the copy changes what it reads.
const std::string& Text::shown() {
  if (!translate) return text;
  const uint32_t g = Strings::generation();
  // The flag covers the first call, when an empty text at generation 0 would otherwise match the
  // initial members.
  if (!shownTranslated_ || shownGeneration_ != g || shownFrom_ != text || shownArgs_ != args) {
    shown_ = args.empty() ? Strings::Translate(text) : Strings::Format(text, args);
    shownFrom_ = text;
    shownArgs_ = args;
    shownGeneration_ = g;
    shownTranslated_ = true;
  }
  return shown_;
}

namespace {

// Applies to widths only: a box 100 wide accepts a line of 100.5. Heights have their own allowance
// in FitsBox().
constexpr float kFitSlack = 0.5f;  // canvas units of rounding

// The widest word of `s` laid out alone: a word longer than the box is broken inside it.
float WidestWord(const std::string& s, float size, bool bold, float spacing) {
  TextLayout word;
  float widest = 0;
  size_t start = 0;
  // Runs one past the end so that the last word, which no separator follows, is measured too: "ab
  // cde" gives the ranges [0,2) and [3,6).
  for (size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == ' ' || s[i] == '\n') {
      // Two separators in a row leave nothing between them to measure.
      if (i > start) {
        LayoutText(s.substr(start, i - start), size, bold, 0, spacing, word);
        widest = std::max(widest, word.width);
      }
      start = i + 1;
    }
  return widest;
}

}  // namespace

// A box side of 0 or less sets no limit. With several lines the height may pass the box by a
// quarter of the em size: at size 20 a box 60 high takes up to 65.
bool Text::FitsBox(const std::string& str, const TextLayout& lay, float size, float boxW, float boxH) const {
  if (boxW <= 0) return true;
  if (lay.width > boxW + kFitSlack) return false;
  // The layout's own width cannot show a broken word, since each of its pieces fits the box; so
  // the words are measured whole.
  if (wrap && WidestWord(str, size, bold, lineSpacing) > boxW + kFitSlack) return false;
  // One line may stand a little over a tight box; more lines must keep inside it.
  return boxH <= 0 || lay.lines.size() <= 1 || lay.height <= boxH + 0.25f * size;
}

const TextLayout& Text::LayoutFor(float boxW, float boxH) {
  // 0 means no wrapping, so a wrapping label in a box without width is laid out unwrapped as well.
  const float wrapWidth = wrap ? boxW : 0;
  const std::string& str = shown();
  if (!laidValid_ || laidText_ != str || laidSize_ != fontSize || laidMin_ != minFontSize ||
      laidWrap_ != wrapWidth || laidBoxW_ != boxW || laidBoxH_ != boxH || laidBold_ != bold ||
      laidSpacing_ != lineSpacing) {
    // A label given a smallest size shrinks its text, a step at a time, until it fits its box
    // (a longer translation); only when the text, the size or the box changes.
    float size = fontSize;
    LayoutText(str, size, bold, wrapWidth, lineSpacing, layout_);
    if (minFontSize > 0 && minFontSize < fontSize)
      while (size > minFontSize && !FitsBox(str, layout_, size, boxW, boxH)) {
        // Each step takes 6% off and stops exactly at the minimum: 24 with a minimum of 20 tries
        // 22.56, 21.21 and 20. At the minimum the layout is kept whether it fits or not.
        size = std::max(minFontSize, size * 0.94f);
        LayoutText(str, size, bold, wrapWidth, lineSpacing, layout_);
      }
    effectiveSize_ = size;
    laidText_ = str;
    // The key holds the requested size, not the shrunk one, or a shrunk label would be laid out
    // again on every call.
    laidSize_ = fontSize;
    laidMin_ = minFontSize;
    laidWrap_ = wrapWidth;
    laidBoxW_ = boxW;
    laidBoxH_ = boxH;
    laidBold_ = bold;
    laidSpacing_ = lineSpacing;
    laidValid_ = true;
  }
  return layout_;
}

const TextLayout& Text::Layout() {
  const RectTransform* rt = GetComponent<RectTransform>();
  const Rect r = rt ? rt->rect() : Rect{};
  return LayoutFor(std::max(r.width(), 0.f), std::max(r.height(), 0.f));
}

int Text::LineCount() { return int(Layout().lines.size()); }

bool Text::Fits() {
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt || shown().empty()) return true;
  const Rect r = rt->rect();
  if (r.width() <= 0 || r.height() <= 0) return true;
  // Must come before effectiveSize_ is read, as laying out is what sets it.
  const TextLayout& lay = Layout();
  return FitsBox(shown(), lay, effectiveSize_, r.width(), r.height());
}

vec2 Text::PreferredSize() {
  // A local layout at the full fontSize, so measuring leaves layout_ and effectiveSize_ as they
  // were.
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
  // Both scales are divisors below.
  if (kx <= 0 || ky <= 0) return;
  // The screen box goes back to canvas units, so lines break by the label's size and not by the
  // screen's resolution.
  const TextLayout& lay = LayoutFor(box.width() / kx, box.height() / ky);
  const float size = effectiveSize_;
  UiAtlas& atlas = UiAtlas::Get();
  const Font& font = Font::Get(bold);
  const float px = size * ky;                    // em size on screen
  // Size 24 at 2 pixels per unit is 48 px on screen, so g is 1.2 and the field moves 0.1 / 1.2,
  // about 0.083, per screen pixel.
  const float g = px / UiAtlas::kGlyphBakeSize;  // screen pixels per baked pixel
  const float aa = AntiAliasWidth(UiAtlas::kGlyphEdgeSlope / g);
  // Relies on the enumerators' order, three columns to a row: MiddleRight is 5, so column 2, row
  // 1.
  const int col = int(alignment) % 3, row = int(alignment) / 3;

  float blockH = lay.height * ky;
  // Screen y grows upward, so the first line hangs from the top and later baselines are
  // subtracted.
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
      // 0 marks the start of a line, where there is nothing to kern against.
      uint32_t prev = 0;
      for (size_t i = line.begin; i < line.end;) {
        uint32_t cp = NextCodepoint(str, i);
        if (prev) x += font.Kerning(prev, cp, size) * kx;
        const AtlasGlyph& gl = atlas.Glyph(cp, bold);
        if (!gl.empty) {
          float x0 = x + gl.offset.x * g;
          // Glyph offsets count downward, the screen upward, hence the minus.
          float y1 = baseline - gl.offset.y * g;
          float y0 = y1 - gl.size.y * g;
          mesh.AddQuad({{x0, y0}, {x0 + gl.size.x * g, y1}}, gl.uv, rgba, edge, aa);
        }
        x += font.Advance(cp, size) * kx;
        prev = cp;
      }
    }
  };

  Color c = drawColor();
  if (shadowColor.a > 0) {
    Color s = shadowColor;
    // Scaled by the label's own alpha, so the shadow fades along with it; the outline does the
    // same.
    s.a *= c.a;
    emit({shadowOffset.x * kx, shadowOffset.y * ky}, PackColor(s), {0.5f, 2.f});
  }
  if (outlineColor.a > 0 && outlineWidth > 0) {
    // The outline is the same glyphs drawn first with the edge pushed outward in the field.
    float bakedPx = outlineWidth * ky / g;
    // An outline of 1.5 at size 24 is 2.5 baked pixels, which puts the edge at 0.25. The cap keeps
    // it at 0.05 or above, so an outline grows no wider than 4.5 baked pixels.
    float lo = 0.5f - std::min(bakedPx * UiAtlas::kGlyphEdgeSlope, 0.45f);
    Color o = outlineColor;
    o.a *= c.a;
    emit({0, 0}, PackColor(o), {lo, 2.f});
  }
  // Added last, so the letters come after their shadow and outline in the mesh.
  emit({0, 0}, PackColor(c), {0.5f, 2.f});
}

}  // namespace engine
