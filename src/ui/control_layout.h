#pragma once
// Where the on-screen controls sit, as the player arranged them: each control's centre and size
// in canvas units (origin bottom-left of the visible canvas) and a scale. The rules of the
// layout editor live here: a control never leaves the safe area (the canvas less a margin for
// rounded corners and notches) and never covers another control or one of the fixed read-outs.
// A layout is stored per screen aspect, in the right-handed frame; the left-handed preset is
// its mirror image.
#include <string>
#include <vector>

#include "platform/ui/rect.h"

namespace game {

struct LayoutItem {
  std::string name;
  engine::vec2 centre{0};
  engine::vec2 size{0};  // at scale 1
  float scale = 1;
};

class ControlLayout {
 public:
  static constexpr float kMinScale = 0.7f, kMaxScale = 1.5f;
  static constexpr float kSafeMargin = 24;  // canvas units kept clear at every edge

  engine::vec2 canvas{1280, 720};       // the visible canvas, canvas units
  std::vector<LayoutItem> items;        // movable controls
  std::vector<engine::Rect> obstacles;  // fixed things a control must not cover

  engine::Rect SafeArea() const;
  static engine::Rect Bounds(engine::vec2 centre, engine::vec2 size, float scale);
  engine::Rect Bounds(size_t i) const { return Bounds(items[i].centre, items[i].size, items[i].scale); }
  // Item i at `centre` and `scale` lies in the safe area and covers nothing.
  bool Fits(size_t i, engine::vec2 centre, float scale) const;
  // Every item fits where it is.
  bool Valid() const;
  // Moves item i toward `centre`, kept inside the safe area. Where the spot would cover
  // another control it slides along whichever axis is free, else stays put. False when the
  // item did not move.
  bool Move(size_t i, engine::vec2 centre);
  // Scales item i (clamped to kMinScale..kMaxScale), nudged back into the safe area; refused
  // (false) when the new size would cover another control.
  bool Resize(size_t i, float scale);
  // The left-handed preset: every control swapped to the other side of the screen. The fixed
  // read-outs stay where they are, so a control whose mirror image lands on one moves to the
  // nearest free spot (Settle).
  void Mirror();
  // Moves every control that breaks a rule to the nearest spot that keeps them all; false when
  // some control found none (the layout is then left as it was).
  bool Settle();
  // The item by name, or -1.
  int Find(const std::string& name) const;

  // "Fire=1105.0,175.0,1.00;Reload=..." for the stored settings.
  std::string Serialize() const;
  // Takes the places of a stored layout; all or nothing. Items the text does not name keep
  // their places; names the layout does not have are skipped. False with `err` when the text
  // is malformed or the result would break the rules (a layout from another screen, say).
  bool Parse(const std::string& text, std::string& err);

  // The stored-settings key of the layout for a visible canvas of this shape:
  // "controlLayout_178" for 16:9 (the aspect in hundredths).
  static std::string KeyFor(engine::vec2 canvas);

 private:
  engine::vec2 ClampIntoSafeArea(engine::vec2 centre, engine::vec2 size, float scale) const;
};

}  // namespace game
