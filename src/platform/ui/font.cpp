/*
 * Measures text and breaks it into lines on the CPU. Metrics stay in font units and are multiplied
 * by Scale only when asked for, so one parsed face serves text of different sizes. LayoutText
 * walks the string through NextCodepoint, adds Advance and Kerning to a running width, and closes
 * a line at a newline, at a space or inside a long word. Line ranges are byte offsets into the
 * caller's string, so they hold only while that string is unchanged.
 */
#include "platform/ui/font.h"

#include <stb_truetype.h>

#include <cmath>

namespace engine {

namespace ui_fonts {
extern const unsigned char kDejaVuSans[];
extern const unsigned kDejaVuSansSize;
extern const unsigned char kDejaVuSansBold[];
extern const unsigned kDejaVuSansBoldSize;
}  // namespace ui_fonts

const Font& Font::Get(bool bold) {
  // Both faces are built on the first call, whichever one is asked for, and last until the program
  // ends.
  static const Font regular(false);
  static const Font boldFace(true);
  return bold ? boldFace : regular;
}

Font::Font(bool bold) {
  auto* info = new stbtt_fontinfo();
  const unsigned char* data = bold ? ui_fonts::kDejaVuSansBold : ui_fonts::kDejaVuSans;
  // stb_truetype keeps a pointer to the data instead of copying it, so the array must outlive the
  // face.
  stbtt_InitFont(info, data, stbtt_GetFontOffsetForIndex(data, 0));
  info_ = info;
  stbtt_GetFontVMetrics(info, &ascent_, &descent_, &lineGap_);
  // Sizes name the em box, as type sizes do, rather than the ascent-to-descent height.
  unitsPerEm_ = 1.f / stbtt_ScaleForMappingEmToPixels(info, 1.f);
  // Zero is a valid kerning value, so NaN marks the pairs not looked up yet.
  for (auto& row : asciiKern_)
    for (float& k : row) k = NAN;
  for (int c = 0; c < 128; ++c) {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(info, c, &adv, &lsb);
    asciiAdvance_[c] = float(adv);
  }
}

// With 2048 units to the em, size 16 gives 1/128 pixel per unit, so an advance of 1024 units is 8
// pixels.
float Font::Scale(float size) const { return size / unitsPerEm_; }

float Font::Advance(uint32_t cp, float size) const {
  if (cp < 128) return asciiAdvance_[cp] * Scale(size);
  int adv = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(static_cast<const stbtt_fontinfo*>(info_), int(cp), &adv, &lsb);
  return float(adv) * Scale(size);
}

float Font::Kerning(uint32_t a, uint32_t b, float size) const {
  if (a >= 32 && a < 127 && b >= 32 && b < 127) {
    float& k = asciiKern_[a - 32][b - 32];
    if (std::isnan(k))
      k = float(stbtt_GetCodepointKernAdvance(static_cast<const stbtt_fontinfo*>(info_), int(a), int(b)));
    return k * Scale(size);
  }
  return float(stbtt_GetCodepointKernAdvance(static_cast<const stbtt_fontinfo*>(info_), int(a), int(b))) *
         Scale(size);
}

float Font::Ascent(float size) const { return float(ascent_) * Scale(size); }
float Font::Descent(float size) const { return float(descent_) * Scale(size); }
// The descent is negative, so subtracting it adds the depth below the baseline.
float Font::LineHeight(float size) const { return float(ascent_ - descent_ + lineGap_) * Scale(size); }

int Font::GlyphIndex(uint32_t cp) const {
  return stbtt_FindGlyphIndex(static_cast<const stbtt_fontinfo*>(info_), int(cp));
}

// The caller must ensure i < s.size(); i moves forward by at least one byte, so loops over a
// string end.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  // The lead byte's high bits give the number of continuation bytes: 0xC3 >> 5 is 6, so one
  // follows, and C3 A9 decodes to U+00E9.
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0) {
    ++i;
    return 0xFFFD;
  }
  uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
      // Stops on the byte that broke the sequence so it is read afresh: C3 41 yields U+FFFD, then
      // 'A'.
      i += k;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  return cp;
}

// Empty text still yields one line of zero width, and a final newline adds an empty line after it.
void LayoutText(const std::string& text, float size, bool bold, float wrapWidth, float lineSpacing,
                TextLayout& out) {
  const Font& font = Font::Get(bold);
  out.lines.clear();
  out.lineHeight = font.LineHeight(size) * lineSpacing;
  out.ascent = font.Ascent(size);
  out.width = 0;

  // Greedy breaking: remember the last space of the current line; when a word runs past the
  // width, the line ends at that space, or (for one long word) before the letter that overflows.
  TextLine line;
  float x = 0;
  uint32_t prev = 0;
  uint32_t lastSpace = UINT32_MAX;  // byte index of the last space on the line
  float widthAtSpace = 0;
  size_t i = 0;
  auto finish = [&](uint32_t end, float width) {
    line.end = end;
    line.width = width;
    out.lines.push_back(line);
    if (width > out.width) out.width = width;
  };
  while (i < text.size()) {
    size_t at = i;
    uint32_t cp = NextCodepoint(text, i);
    if (cp == '\n') {
      finish(uint32_t(at), x);
      line = {uint32_t(i), 0, 0};
      x = 0;
      prev = 0;
      lastSpace = UINT32_MAX;
      continue;
    }
    float adv = font.Advance(cp, size) + (prev ? font.Kerning(prev, cp, size) : 0.f);
    if (cp == ' ') {
      // Only the first space of a run records the width, so a break there leaves out the whole
      // run.
      if (lastSpace == UINT32_MAX || lastSpace + 1 != at) widthAtSpace = x;
      lastSpace = uint32_t(at);
      x += adv;
      prev = cp;
      continue;
    }
    // The test on line.begin keeps at least one character on a line, even when the width is
    // narrower than a letter; the 0.01 absorbs rounding.
    if (wrapWidth > 0 && x + adv > wrapWidth + 0.01f && at > line.begin) {
      if (lastSpace != UINT32_MAX && lastSpace >= line.begin) {
        // Break at the last space run; the next line starts after it.
        uint32_t runStart = lastSpace;
        while (runStart > line.begin && text[runStart - 1] == ' ') --runStart;
        finish(runStart, widthAtSpace);
        line = {lastSpace + 1, 0, 0};
        // Measure the part of the word already passed onto the new line.
        x = 0;
        prev = 0;
        for (size_t k = line.begin; k < at;) {
          uint32_t c2 = NextCodepoint(text, k);
          x += font.Advance(c2, size) + (prev ? font.Kerning(prev, c2, size) : 0.f);
          prev = c2;
        }
        adv = font.Advance(cp, size) + (prev ? font.Kerning(prev, cp, size) : 0.f);
        // The carried part can still overflow with this letter: 7 already moved plus 4 exceeds a
        // width of 10, so the word itself is split.
        if (x + adv > wrapWidth + 0.01f && at > line.begin) {
          finish(uint32_t(at), x);
          line = {uint32_t(at), 0, 0};
          x = 0;
          adv = font.Advance(cp, size);
        }
      } else {
        finish(uint32_t(at), x);
        line = {uint32_t(at), 0, 0};
        x = 0;
        adv = font.Advance(cp, size);
      }
      // The remembered space now lies before the new line and must not be used for another break.
      lastSpace = UINT32_MAX;
    }
    x += adv;
    prev = cp;
  }
  // Trailing spaces do not count toward the last line's width.
  uint32_t end = uint32_t(text.size());
  float width = x;
  if (lastSpace != UINT32_MAX && lastSpace + 1 == end) {
    while (end > line.begin && text[end - 1] == ' ') --end;
    width = widthAtSpace;
  }
  finish(end, width);
  out.height = out.lineHeight * float(out.lines.size());
}

}  // namespace engine
