#pragma once
// A text label in DejaVu Sans. Sizes are canvas units; the text wraps between words at the
// rectangle's width (when `wrap` is on) and may run past its bottom. An outline or a drop
// shadow (a colour with alpha above 0) keeps it readable over the 3D view.
//
// `text` is English, a key of the string tables (platform/locale): the label shows it in the
// language in use, with "{0}", "{1}" ... filled from `args`, and lays it out again when the
// language changes. Numbers and other strings that are no key show as they are.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_enums.h"

namespace engine {

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
KM_NAMED_ENUM_TRAITS(TextAlignment, "upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter",
                     "middleRight", "lowerLeft", "lowerCenter", "lowerRight")

class Text : public Graphic {
  KM_COMPONENT(Text, Graphic)
 public:
  Text();  // labels let the pointer through by default (raycastTarget false)

  std::string text;
  std::vector<std::string> args;  // fill "{0}", "{1}" ... of the translated text
  bool translate = true;          // false: `text` is shown as it is (typed lines already translated)
  float fontSize = 24;            // em size, canvas units
  float minFontSize = 0;          // above 0: the text shrinks down to this size to fit its box
  TextAlignment alignment = TextAlignment::UpperLeft;
  bool wrap = true;
  bool bold = false;
  float lineSpacing = 1;
  Color outlineColor{0, 0, 0, 0};  // alpha 0: no outline
  float outlineWidth = 1.5f;       // canvas units
  Color shadowColor{0, 0, 0, 0};   // alpha 0: no shadow
  vec2 shadowOffset{1.5f, -1.5f};  // canvas units

  // Lines the text takes in its current rectangle.
  int LineCount();
  // Width and height of the text laid out without wrapping, canvas units.
  vec2 PreferredSize();
  // The layout for the current rectangle (canvas units), recomputed only when something changed.
  const TextLayout& Layout();
  // What the label shows: `text` translated and filled in, kept until one of them changes.
  const std::string& shown();
  // Whether what it shows stays inside its rectangle: no line wider than the box, and a text
  // of several lines no taller than it (one line may stand a little over a tight box). A label
  // without a rectangle of its own, or with an empty one, fits.
  bool Fits();

  void Populate(UiMesh& mesh, const RectPlacement& place) override;

 private:
  const TextLayout& LayoutFor(float boxW, float boxH);
  bool FitsBox(const std::string& str, const TextLayout& lay, float size, float boxW, float boxH) const;
  std::string shown_, shownFrom_;
  std::vector<std::string> shownArgs_;
  uint32_t shownGeneration_ = 0;
  bool shownTranslated_ = false;
  TextLayout layout_;
  std::string laidText_;
  float laidSize_ = -1, laidMin_ = -1, laidWrap_ = -1, laidBoxW_ = -1, laidBoxH_ = -1, laidSpacing_ = -1;
  float effectiveSize_ = 24;  // the size laid out: fontSize, or less to fit
  bool laidBold_ = false, laidValid_ = false;
};

}  // namespace engine
