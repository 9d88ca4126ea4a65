#pragma once
// The interface font: DejaVu Sans (regular and bold), embedded in the program at build time.
// Metrics and line layout work without a GPU, so headless runs measure text exactly as the
// window does.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Font {
 public:
  // The shared faces; the font data is parsed on first use.
  static const Font& Get(bool bold);

  // Advance of a code point at a pixel size (the em-box height the size names), in pixels.
  float Advance(uint32_t codepoint, float size) const;
  float Kerning(uint32_t a, uint32_t b, float size) const;
  float Ascent(float size) const;   // above the baseline, positive
  float Descent(float size) const;  // below the baseline, negative
  float LineHeight(float size) const;
  // Font units to pixels for a size.
  float Scale(float size) const;
  int GlyphIndex(uint32_t codepoint) const;

  const void* info() const { return info_; }  // stbtt_fontinfo, for the atlas

 private:
  explicit Font(bool bold);
  void* info_ = nullptr;
  float unitsPerEm_ = 2048;
  int ascent_ = 0, descent_ = 0, lineGap_ = 0;
  float asciiAdvance_[128] = {};  // font units
  // Kerning of printable ASCII pairs in font units, looked up once per pair (the font's
  // kerning tables are slow to search); NaN until first asked.
  mutable float asciiKern_[95][95];
};

// Reads one UTF-8 code point at `i` and moves `i` past it. Bad bytes read as U+FFFD.
uint32_t NextCodepoint(const std::string& s, size_t& i);

// Text broken into lines. Sizes are in the units of `size` (canvas units for the toolkit).
struct TextLine {
  uint32_t begin = 0, end = 0;  // byte range in the string, trailing spaces excluded
  float width = 0;
};

struct TextLayout {
  std::vector<TextLine> lines;
  float lineHeight = 0;  // distance between baselines
  float ascent = 0;
  float width = 0;   // widest line
  float height = 0;  // lines x line height
};

// Lays `text` out at `size`; with `wrapWidth` > 0 lines break between words (or inside a word
// longer than the width). '\n' always breaks. `out` is reused without freeing its storage.
void LayoutText(const std::string& text, float size, bool bold, float wrapWidth, float lineSpacing,
                TextLayout& out);

}  // namespace engine
