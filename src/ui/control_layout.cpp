/*
 * Tests, edits, stores and reads back the rectangles of controls on a canvas. Move, Resize, Settle
 * and Parse put each new place through Fits before they keep it, so a layout that passes Valid
 * still passes after them. Settle and Parse work on a copy and assign it over the layout only when
 * every item has passed. Mirror changes the places first and leaves the repairs to Settle.
 */
#include "ui/control_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace game {

using engine::Rect;
using engine::vec2;

namespace {
// Touching edges do not count: two buttons side by side are fine.
bool Overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
bool Inside(const Rect& inner, const Rect& outer) {
  const float e = 0.01f;  // rounding of stored places
  return inner.min.x >= outer.min.x - e && inner.min.y >= outer.min.y - e && inner.max.x <= outer.max.x + e &&
         inner.max.y <= outer.max.y + e;
}
}  // namespace

// A 1280 by 720 canvas gives (24, 24) to (1256, 696).
Rect ControlLayout::SafeArea() const { return {vec2(kSafeMargin), canvas - vec2(kSafeMargin)}; }

Rect ControlLayout::Bounds(vec2 centre, vec2 size, float scale) {
  const vec2 half = size * scale * 0.5f;
  return {centre - half, centre + half};
}

bool ControlLayout::Fits(size_t i, vec2 centre, float scale) const {
  const Rect r = Bounds(centre, items[i].size, scale);
  if (!Inside(r, SafeArea())) return false;
  // The item's own stored rectangle is skipped, or a small move would collide with the place it is
  // leaving.
  for (size_t j = 0; j < items.size(); ++j)
    if (j != i && Overlap(r, Bounds(j))) return false;
  for (const Rect& o : obstacles)
    if (Overlap(r, o)) return false;
  return true;
}

bool ControlLayout::Valid() const {
  for (size_t i = 0; i < items.size(); ++i)
    if (!Fits(i, items[i].centre, items[i].scale)) return false;
  return true;
}

vec2 ControlLayout::ClampIntoSafeArea(vec2 centre, vec2 size, float scale) const {
  const Rect safe = SafeArea();
  const vec2 half = size * scale * 0.5f;
  // A control wider than the safe area (never with the scale limits) sits at its middle.
  auto clamp = [](float v, float lo, float hi) {
    // std::clamp is undefined when lo exceeds hi, so that case is split off first.
    return lo <= hi ? std::clamp(v, lo, hi) : (lo + hi) * 0.5f;
  };
  return {clamp(centre.x, safe.min.x + half.x, safe.max.x - half.x),
          clamp(centre.y, safe.min.y + half.y, safe.max.y - half.y)};
}

bool ControlLayout::Move(size_t i, vec2 centre) {
  if (i >= items.size()) return false;
  LayoutItem& it = items[i];
  const vec2 to = ClampIntoSafeArea(centre, it.size, it.scale);
  // The full target comes first, then the horizontal part alone, then the vertical, so a blocked
  // drag prefers to slide sideways.
  for (const vec2 c : {to, vec2(to.x, it.centre.y), vec2(it.centre.x, to.y)}) {
    // The current place may well fit, and taking it would report a move that never happened.
    if (c == it.centre) continue;
    if (Fits(i, c, it.scale)) {
      it.centre = c;
      return true;
    }
  }
  return false;
}

bool ControlLayout::Resize(size_t i, float scale) {
  if (i >= items.size()) return false;
  LayoutItem& it = items[i];
  const float s = std::clamp(scale, kMinScale, kMaxScale);
  // Clamped at the new scale: a control 100 wide at x 74 touches the left margin, and growing to
  // 1.5 pushes it to 99.
  const vec2 c = ClampIntoSafeArea(it.centre, it.size, s);
  if (s == it.scale || !Fits(i, c, s)) return false;
  it.scale = s;
  it.centre = c;
  return true;
}

void ControlLayout::Mirror() {
  for (LayoutItem& it : items) it.centre.x = canvas.x - it.centre.x;
  Settle();
}

bool ControlLayout::Settle() {
  ControlLayout next = *this;
  for (size_t i = 0; i < next.items.size(); ++i) {
    LayoutItem& it = next.items[i];
    // Later items count where they stand now, even if they must still move. Each of them is then
    // tested against the settled earlier ones, so one pass is enough.
    if (next.Fits(i, it.centre, it.scale)) continue;
    // Rings of growing radius around the spot, 32 directions each: the first free spot is
    // the nearest to within a ring's step.
    bool found = false;
    for (float r = 8; r <= 800 && !found; r += 8)
      for (int k = 0; k < 32 && !found; ++k) {
        // Steps of 11.25 degrees, starting to the right. Points past the edge are clamped onto it,
        // so wide rings still search along the border.
        const float a = float(k) * 6.2831853f / 32.f;
        const vec2 c =
            next.ClampIntoSafeArea(it.centre + r * vec2(std::cos(a), std::sin(a)), it.size, it.scale);
        if (next.Fits(i, c, it.scale)) {
          it.centre = c;
          found = true;
        }
      }
    if (!found) return false;
  }
  *this = std::move(next);
  return true;
}

int ControlLayout::Find(const std::string& name) const {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].name == name) return int(i);
  return -1;
}

std::string ControlLayout::Serialize() const {
  std::string out;
  char buf[96];
  for (const LayoutItem& it : items) {
    std::snprintf(buf, sizeof buf, "%.1f,%.1f,%.2f", it.centre.x, it.centre.y, it.scale);
    if (!out.empty()) out += ';';
    // A name must hold neither ';' nor '=', because Parse splits on them.
    out += it.name + "=" + buf;
  }
  return out;
}

bool ControlLayout::Parse(const std::string& text, std::string& err) {
  ControlLayout next = *this;
  std::stringstream entries(text);
  std::string entry;
  while (std::getline(entries, entry, ';')) {
    if (entry.empty()) continue;
    const size_t eq = entry.find('=');
    if (eq == std::string::npos || eq == 0) return err = "\"" + entry + "\": expected NAME=X,Y,SCALE", false;
    float x = 0, y = 0, s = 0;
    char tail = 0;
    // The extra %c matches only when something follows the scale, so "1,2,1.0x" gives 4 and is
    // refused. NaN has to be caught here because it would pass both range comparisons below.
    if (std::sscanf(entry.c_str() + eq + 1, "%f,%f,%f%c", &x, &y, &s, &tail) != 3 || !std::isfinite(x) ||
        !std::isfinite(y) || !std::isfinite(s))
      return err = "\"" + entry + "\": expected NAME=X,Y,SCALE", false;
    if (s < kMinScale || s > kMaxScale) return err = "\"" + entry + "\": scale out of range", false;
    const int i = next.Find(entry.substr(0, eq));
    if (i < 0) continue;
    next.items[i].centre = vec2(x, y);
    next.items[i].scale = s;
  }
  // Checked only after all entries are in, since two controls trading places would overlap halfway
  // through.
  for (size_t i = 0; i < next.items.size(); ++i)
    if (!next.Fits(i, next.items[i].centre, next.items[i].scale))
      return err = next.items[i].name + " leaves the safe area or covers another control", false;
  *this = std::move(next);
  return true;
}

std::string ControlLayout::KeyFor(vec2 canvas) {
  // A canvas of no height gets key 0 instead of a division by zero.
  const int aspect = canvas.y > 0 ? int(std::lround(canvas.x / canvas.y * 100)) : 0;
  return "controlLayout_" + std::to_string(aspect);
}

}  // namespace game
