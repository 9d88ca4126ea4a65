/*
 * Draws interface icons, alpha ramps, a disc and text glyphs into one byte-per-texel atlas that
 * grows in height as it fills. Icon shapes are signed distance functions over a unit square,
 * combined with U and Cut. SpriteNames fixes the sprite numbering, and Build walks that list in
 * order, samples each shape into its own cell and records its UV rectangle. Build then makes the
 * printable ASCII glyph fields on several threads and places them serially. Other characters go
 * through the same MakeField and Place steps when Glyph first meets them, so Build has to run
 * before glyphs or sprite rectangles are read.
 */
#include "platform/ui/sprites.h"

#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/ui/font.h"

namespace engine {

namespace {

// Signed distances in the icon's unit square (y up), negative inside.
float Circle(vec2 p, vec2 c, float r) { return glm::length(p - c) - r; }
// The absolute value folds the inside of the circle onto the outside, so the distance is measured
// from the stroke's centre line and the band covers r - halfWidth to r + halfWidth.
float Ring(vec2 p, vec2 c, float r, float halfWidth) { return std::abs(glm::length(p - c) - r) - halfWidth; }
float Box(vec2 p, vec2 c, vec2 half, float round = 0) {
  vec2 q = glm::abs(p - c) - half + vec2(round);
  // The first term is the distance outside the box, corners included. The second is non-zero only
  // inside, where it is the negative distance to the nearest side.
  return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - round;
}
// A capsule: the point is projected onto the line from a to b and clamped to its ends, which
// rounds the caps. a and b must differ, or the projection divides zero by zero.
float Segment(vec2 p, vec2 a, vec2 b, float r) {
  vec2 pa = p - a, ba = b - a;
  float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
  return glm::length(pa - ba * h) - r;
}
// Distance to the nearest edge, with the sign from an even-odd crossing count, so the points may
// run in either direction. The list must not be empty, and neighbouring points (the last and first
// too) must differ, because each edge's squared length is a divisor.
float Polygon(vec2 p, std::initializer_list<vec2> pts) {
  const vec2* v = pts.begin();
  int n = int(pts.size());
  // Distances stay squared through the loop, so a single square root at the end is enough.
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1;
  for (int i = 0, j = n - 1; i < n; j = i, ++i) {
    vec2 e = v[j] - v[i], w = p - v[i];
    vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
    d = std::min(d, glm::dot(b, b));
    // The three tests agree only when a horizontal line through p crosses this edge on one
    // particular side of p. The mix of >= and < counts a vertex shared by two edges once.
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}
// Union: the nearer shape wins. Overlapping parts merge without a seam, since any point inside
// either one stays negative.
float U(float a, float b) { return std::min(a, b); }
// Subtraction: negating b swaps its inside and outside, so the result is negative only inside a
// and outside b. The zero contour is right, but values away from it can differ from the true
// distance near the cut.
float Cut(float a, float b) { return std::max(a, -b); }
// Turns the sample point counterclockwise about c, which makes a shape measured at the result
// appear turned clockwise.
vec2 Rot(vec2 p, vec2 c, float deg) {
  float a = deg * kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
  vec2 d = p - c;
  return c + vec2(cs * d.x - sn * d.y, sn * d.x + cs * d.y);
}

// The stem reaches up to y 0.48 and the head starts at 0.46, so the two overlap. The other three
// arrows reuse this one by flipping or swapping the sample's coordinates.
float ArrowUp(vec2 p) {
  return U(Polygon(p, {{0.5f, 0.88f}, {0.12f, 0.46f}, {0.88f, 0.46f}}),
           Box(p, {0.5f, 0.3f}, {0.14f, 0.18f}, 0.03f));
}
// y is the height of the two lower ends; the peak is 0.28 above them.
float Chevron(vec2 p, float y) {
  return U(Segment(p, {0.2f, y}, {0.5f, y + 0.28f}, 0.07f), Segment(p, {0.5f, y + 0.28f}, {0.8f, y}, 0.07f));
}
// Each limb is a pair of end points. Limbs that share an end point join in a rounded elbow or
// knee, because the capsules have the same radius.
float Figure(vec2 p, vec2 head, std::initializer_list<std::pair<vec2, vec2>> limbs) {
  float d = Circle(p, head, 0.095f);
  for (auto& l : limbs) d = U(d, Segment(p, l.first, l.second, 0.055f));
  return d;
}
float Crosshair(vec2 p, float ringW, float tick) {
  vec2 c(0.5f);
  float d = Ring(p, c, 0.3f, ringW);
  d = U(d, Segment(p, {0.5f, 0.5f + 0.12f}, {0.5f, 0.5f + tick}, 0.025f));
  d = U(d, Segment(p, {0.5f, 0.5f - 0.12f}, {0.5f, 0.5f - tick}, 0.025f));
  d = U(d, Segment(p, {0.5f + 0.12f, 0.5f}, {0.5f + tick, 0.5f}, 0.025f));
  d = U(d, Segment(p, {0.5f - 0.12f, 0.5f}, {0.5f - tick, 0.5f}, 0.025f));
  return U(d, Circle(p, c, 0.03f));
}
float CircleArrow(vec2 p, bool mirror) {
  // Mirroring the sample instead of the points reverses the arrow's direction and leaves distances
  // unchanged.
  if (mirror) p.x = 1 - p.x;
  vec2 c(0.5f);
  float arc = Ring(p, c, 0.3f, 0.06f);
  // Leave a gap in the upper right, where the arrow head sits.
  float gap = Polygon(p, {{0.5f, 0.5f}, {0.5f, 1.1f}, {1.1f, 1.1f}, {1.1f, 0.6f}});
  // The head's base is centred on the top of the ring, at (0.5, 0.8), exactly where the gap
  // begins, so it caps the arc and points clockwise when not mirrored.
  float head = Polygon(p, {{0.5f, 0.98f}, {0.5f, 0.62f}, {0.72f, 0.8f}});
  return U(Cut(arc, gap), head);
}
float Speaker(vec2 p) {
  return Polygon(
      p, {{0.12f, 0.38f}, {0.28f, 0.38f}, {0.48f, 0.2f}, {0.48f, 0.8f}, {0.28f, 0.62f}, {0.12f, 0.62f}});
}
float Gear(vec2 p) {
  vec2 c(0.5f);
  float d = Circle(p, c, 0.28f);
  // The teeth span 0.2 to 0.4 from the centre, and their inner ends sink into the disc of radius
  // 0.28 so that no gap shows.
  for (int i = 0; i < 8; ++i) d = U(d, Box(Rot(p, c, 45.f * i), {0.5f, 0.8f}, {0.07f, 0.1f}, 0.02f));
  // The hole is cut after the teeth are joined, so nothing can fill it in again.
  return Cut(d, Circle(p, c, 0.11f));
}
float Star(vec2 p) {
  vec2 pts[10];
  for (int i = 0; i < 10; ++i) {
    // Starting at 90 degrees points the first tip up. Even points are the tips at 0.45 and odd
    // ones the notches at 0.19, 36 degrees apart.
    float a = (90.f + 36.f * i) * kDeg2Rad;
    float r = i % 2 ? 0.19f : 0.45f;
    pts[i] = vec2(0.5f) + r * vec2(std::cos(a), std::sin(a));
  }
  return Polygon(p, {pts[0], pts[1], pts[2], pts[3], pts[4], pts[5], pts[6], pts[7], pts[8], pts[9]});
}

using IconFn = std::function<float(vec2)>;
struct IconDef {
  const char* name;
  IconFn fn;
};

// The list's order is part of the contract: SpriteNames appends the names in this order and Build
// pairs them up again by counting. Each function takes points a little outside 0..1 as well,
// because the cells have a margin and a border.
const std::vector<IconDef>& Icons() {
  static const std::vector<IconDef> icons = {
      {"arrowUp", ArrowUp},
      {"arrowDown",
       [](vec2 p) {
         return ArrowUp({p.x, 1 - p.y});
       }},
      {"arrowLeft",
       [](vec2 p) {
         // The tip of ArrowUp, (0.5, 0.88), is met at p = (0.12, 0.5), so the arrow points left.
         return ArrowUp({1 - p.y, 1 - p.x});
       }},
      {"arrowRight",
       [](vec2 p) {
         return ArrowUp({p.y, p.x});
       }},
      {"fire",
       [](vec2 p) {  // a cartridge
         float d = Box(p, {0.5f, 0.42f}, {0.17f, 0.24f});
         // The box removes the circle below y 0.64, leaving a dome as wide as the case, which
         // reaches 0.66 and overlaps it.
         d = U(d, Cut(Circle(p, {0.5f, 0.64f}, 0.17f), Box(p, {0.5f, 0.45f}, {0.25f, 0.19f})));
         return U(d, Box(p, {0.5f, 0.13f}, {0.2f, 0.06f}, 0.015f));
       }},
      {"reload", [](vec2 p) { return CircleArrow(p, false); }},
      {"grenade",
       [](vec2 p) {
         float d = Circle(p, {0.5f, 0.4f}, 0.27f);
         d = U(d, Box(p, {0.5f, 0.72f}, {0.1f, 0.07f}, 0.02f));
         d = U(d, Segment(p, {0.55f, 0.79f}, {0.76f, 0.66f}, 0.04f));
         return U(d, Ring(p, {0.33f, 0.8f}, 0.07f, 0.025f));
       }},
      {"jump", [](vec2 p) { return U(Chevron(p, 0.52f), Chevron(p, 0.22f)); }},
      {"crouch",
       [](vec2 p) {
         return Figure(p, {0.5f, 0.74f},
                       {{{0.48f, 0.6f}, {0.4f, 0.4f}},
                        {{0.4f, 0.4f}, {0.64f, 0.37f}},
                        {{0.64f, 0.37f}, {0.62f, 0.14f}},
                        {{0.47f, 0.56f}, {0.66f, 0.5f}}});
       }},
      {"prone",
       [](vec2 p) {
         float d =
             Figure(p, {0.18f, 0.36f}, {{{0.3f, 0.32f}, {0.86f, 0.26f}}, {{0.34f, 0.3f}, {0.44f, 0.2f}}});
         return U(d, Box(p, {0.5f, 0.14f}, {0.42f, 0.025f}));
       }},
      {"sprint",
       [](vec2 p) {
         return Figure(p, {0.62f, 0.8f},
                       {{{0.58f, 0.66f}, {0.48f, 0.45f}},
                        {{0.57f, 0.62f}, {0.75f, 0.5f}},
                        {{0.56f, 0.62f}, {0.38f, 0.66f}},
                        {{0.48f, 0.45f}, {0.66f, 0.3f}},
                        {{0.66f, 0.3f}, {0.6f, 0.1f}},
                        {{0.48f, 0.45f}, {0.34f, 0.3f}},
                        {{0.34f, 0.3f}, {0.18f, 0.28f}}});
       }},
      {"pause",
       [](vec2 p) {
         return U(Box(p, {0.35f, 0.5f}, {0.09f, 0.3f}, 0.03f), Box(p, {0.65f, 0.5f}, {0.09f, 0.3f}, 0.03f));
       }},
      {"weaponSwitch",
       [](vec2 p) {
         float d = Segment(p, {0.15f, 0.64f}, {0.7f, 0.64f}, 0.05f);
         d = U(d, Polygon(p, {{0.9f, 0.64f}, {0.66f, 0.8f}, {0.66f, 0.48f}}));
         d = U(d, Segment(p, {0.3f, 0.36f}, {0.85f, 0.36f}, 0.05f));
         return U(d, Polygon(p, {{0.1f, 0.36f}, {0.34f, 0.52f}, {0.34f, 0.2f}}));
       }},
      {"zoom",
       [](vec2 p) {
         float d = Ring(p, {0.42f, 0.58f}, 0.22f, 0.05f);
         d = U(d, Segment(p, {0.59f, 0.41f}, {0.84f, 0.16f}, 0.07f));
         d = U(d, Segment(p, {0.32f, 0.58f}, {0.52f, 0.58f}, 0.03f));
         return U(d, Segment(p, {0.42f, 0.48f}, {0.42f, 0.68f}, 0.03f));
       }},
      {"crosshair", [](vec2 p) { return Crosshair(p, 0.02f, 0.42f); }},
      {"enemyCrosshair",
       [](vec2 p) {
         float d = Crosshair(p, 0.035f, 0.48f);
         return U(d, Ring(p, vec2(0.5f), 0.12f, 0.02f));
       }},
      {"scope",
       [](vec2 p) {
         vec2 c(0.5f);
         float d = Ring(p, c, 0.46f, 0.02f);
         d = U(d, Box(p, c, {0.46f, 0.006f}));
         d = U(d, Box(p, c, {0.006f, 0.46f}));
         // Thick posts lie over the hairlines on the bottom, left and right only, and stop short
         // of the centre; the upper hairline stays thin.
         d = U(d, Box(p, {0.5f, 0.28f}, {0.018f, 0.16f}));
         d = U(d, Box(p, {0.22f, 0.5f}, {0.18f, 0.018f}));
         return U(d, Box(p, {0.78f, 0.5f}, {0.18f, 0.018f}));
       }},
      {"heart",
       [](vec2 p) {
         float d = U(Circle(p, {0.34f, 0.62f}, 0.19f), Circle(p, {0.66f, 0.62f}, 0.19f));
         return U(d, Polygon(p, {{0.16f, 0.56f}, {0.84f, 0.56f}, {0.5f, 0.14f}}));
       }},
      {"coin",
       [](vec2 p) {
         float d = Cut(Circle(p, vec2(0.5f), 0.42f), Ring(p, vec2(0.5f), 0.32f, 0.025f));
         return Cut(d, Box(p, vec2(0.5f), {0.05f, 0.17f}, 0.02f));
       }},
      {"lock",
       [](vec2 p) {
         // The box covers y 0.3 to 0.6, the lower half of the ring, so only the upper arch is
         // left.
         float shackle = Cut(Ring(p, {0.5f, 0.6f}, 0.18f, 0.05f), Box(p, {0.5f, 0.45f}, {0.3f, 0.15f}));
         float d = U(shackle, Box(p, {0.5f, 0.35f}, {0.27f, 0.2f}, 0.04f));
         return Cut(d, U(Circle(p, {0.5f, 0.39f}, 0.055f), Box(p, {0.5f, 0.29f}, {0.025f, 0.08f})));
       }},
      {"star", Star},
      {"settings", Gear},
      {"close",
       [](vec2 p) {
         return U(Segment(p, {0.22f, 0.22f}, {0.78f, 0.78f}, 0.07f),
                  Segment(p, {0.22f, 0.78f}, {0.78f, 0.22f}, 0.07f));
       }},
      // Four ticks on the diagonals around an open centre: the hit marker over a crosshair.
      {"hitMarker",
       [](vec2 p) {
         return U(U(Segment(p, {0.1f, 0.1f}, {0.32f, 0.32f}, 0.045f),
                    Segment(p, {0.9f, 0.9f}, {0.68f, 0.68f}, 0.045f)),
                  U(Segment(p, {0.1f, 0.9f}, {0.32f, 0.68f}, 0.045f),
                    Segment(p, {0.9f, 0.1f}, {0.68f, 0.32f}, 0.045f)));
       }},
      {"play",
       [](vec2 p) {
         return Polygon(p, {{0.3f, 0.18f}, {0.84f, 0.5f}, {0.3f, 0.82f}});
       }},
      {"home",
       [](vec2 p) {
         float d = Polygon(p, {{0.5f, 0.88f}, {0.1f, 0.5f}, {0.9f, 0.5f}});
         d = U(d, Box(p, {0.5f, 0.33f}, {0.28f, 0.2f}));
         return Cut(d, Box(p, {0.5f, 0.24f}, {0.08f, 0.12f}));
       }},
      {"restart", [](vec2 p) { return CircleArrow(p, true); }},
      {"next",
       [](vec2 p) {
         return U(Polygon(p, {{0.14f, 0.2f}, {0.52f, 0.5f}, {0.14f, 0.8f}}),
                  Polygon(p, {{0.48f, 0.2f}, {0.86f, 0.5f}, {0.48f, 0.8f}}));
       }},
      {"back",
       [](vec2 p) {
         return U(Segment(p, {0.62f, 0.2f}, {0.32f, 0.5f}, 0.08f),
                  Segment(p, {0.32f, 0.5f}, {0.62f, 0.8f}, 0.08f));
       }},
      {"check",
       [](vec2 p) {
         return U(Segment(p, {0.18f, 0.5f}, {0.42f, 0.26f}, 0.08f),
                  Segment(p, {0.42f, 0.26f}, {0.84f, 0.74f}, 0.08f));
       }},
      {"plus",
       [](vec2 p) {
         return U(Box(p, vec2(0.5f), {0.34f, 0.08f}), Box(p, vec2(0.5f), {0.08f, 0.34f}));
       }},
      {"minus",
       [](vec2 p) {
         return Box(p, vec2(0.5f), {0.34f, 0.08f});
       }},
      {"health",
       [](vec2 p) {
         float d = Box(p, vec2(0.5f), {0.4f, 0.32f}, 0.06f);
         return Cut(d, U(Box(p, vec2(0.5f), {0.2f, 0.06f}), Box(p, vec2(0.5f), {0.06f, 0.2f})));
       }},
      {"melee",
       [](vec2 p) {
         float blade = Polygon(p, {{0.86f, 0.86f}, {0.4f, 0.52f}, {0.48f, 0.44f}});
         return U(blade, Segment(p, {0.38f, 0.42f}, {0.16f, 0.2f}, 0.06f));
       }},
      {"sound",
       [](vec2 p) {
         float d = Speaker(p);
         // The cutting box covers x 0.1 to 0.5 and takes the left part of the ring, leaving a
         // sound wave to the right of the speaker. The larger ring reaches left to 0.13, so the
         // same box serves for it too.
         d = U(d, Cut(Ring(p, {0.48f, 0.5f}, 0.18f, 0.03f), Box(p, {0.3f, 0.5f}, {0.2f, 0.5f})));
         return U(d, Cut(Ring(p, {0.48f, 0.5f}, 0.32f, 0.03f), Box(p, {0.3f, 0.5f}, {0.2f, 0.5f})));
       }},
      {"soundOff",
       [](vec2 p) {
         float d = Speaker(p);
         d = U(d, Segment(p, {0.6f, 0.38f}, {0.84f, 0.62f}, 0.035f));
         return U(d, Segment(p, {0.6f, 0.62f}, {0.84f, 0.38f}, 0.035f));
       }},
      {"music",
       [](vec2 p) {
         float d = U(Circle(p, {0.3f, 0.24f}, 0.11f), Circle(p, {0.72f, 0.32f}, 0.11f));
         d = U(d, Box(p, {0.385f, 0.52f}, {0.025f, 0.28f}));
         d = U(d, Box(p, {0.805f, 0.6f}, {0.025f, 0.28f}));
         return U(d, Polygon(p, {{0.36f, 0.8f}, {0.83f, 0.88f}, {0.83f, 0.76f}, {0.36f, 0.68f}}));
       }},
      {"info",
       [](vec2 p) {
         float d = Circle(p, vec2(0.5f), 0.42f);
         return Cut(d, U(Circle(p, {0.5f, 0.7f}, 0.06f), Box(p, {0.5f, 0.4f}, {0.05f, 0.17f})));
       }},
      {"skip",
       [](vec2 p) {
         float d = U(Polygon(p, {{0.12f, 0.22f}, {0.44f, 0.5f}, {0.12f, 0.78f}}),
                     Polygon(p, {{0.42f, 0.22f}, {0.74f, 0.5f}, {0.42f, 0.78f}}));
         return U(d, Box(p, {0.8f, 0.5f}, {0.05f, 0.28f}));
       }},
      {"store",
       [](vec2 p) {
         float d = Polygon(p, {{0.22f, 0.7f}, {0.86f, 0.7f}, {0.76f, 0.4f}, {0.3f, 0.4f}});
         d = U(d, Segment(p, {0.08f, 0.8f}, {0.22f, 0.8f}, 0.035f));
         d = U(d, Segment(p, {0.22f, 0.8f}, {0.32f, 0.3f}, 0.035f));
         return U(d, U(Circle(p, {0.36f, 0.2f}, 0.07f), Circle(p, {0.72f, 0.2f}, 0.07f)));
       }},
  };
  return icons;
}

// Alpha ramps, as functions of the cell's coordinates (0..1, y up).
struct TextureDef {
  const char* name;
  // A plain function pointer is enough because the lambdas capture nothing.
  float (*fn)(vec2 p);
};
const std::vector<TextureDef>& Textures() {
  static const std::vector<TextureDef> textures = {
      {"gradient", [](vec2 p) { return p.y; }},  // clear at the bottom, opaque at the top
      {"radialGradient", [](vec2 p) { return 1 - std::min(1.f, glm::length(p - vec2(0.5f)) * 2); }},
      {"vignette",
       [](vec2 p) {
         float d = glm::length(p - vec2(0.5f)) * 2;  // 1 at the edge midpoints, 1.41 in the corners
         // Clear up to d = 0.55 and opaque from d = 1.3. An edge midpoint gets (1 - 0.55) / 0.75 =
         // 0.6, and the corners are clamped to 1.
         return std::clamp((d - 0.55f) / 0.75f, 0.f, 1.f);
       }},
  };
  return textures;
}
constexpr int kTextureCell = 64;
constexpr int kFirstHeight = 256;  // rows the atlas starts with; it doubles as it fills
constexpr int kSpareRows = 64;     // a shelf of glyphs

constexpr int kIconCell = 96;   // atlas pixels per icon
// With 6 pixels on each side, the unit square covers 84 of the cell's 96 pixels.
constexpr int kIconMargin = 6;  // pixels of falloff around the unit square
constexpr float kIconSpread = UiAtlas::kIconSpread;

}  // namespace

// A sprite's number is its index here. "none" must stay first, since FindSprite returns 0 for an
// empty name, and textures and icons must keep the order of their own lists for Build.
const std::vector<SpriteName>& SpriteNames() {
  static const std::vector<SpriteName> names = [] {
    std::vector<SpriteName> v = {{"none", SpriteKind::None},
                                 {"roundedRect", SpriteKind::RoundedRect},
                                 {"circle", SpriteKind::Circle},
                                 {"ring", SpriteKind::Ring},
                                 {"circleHole", SpriteKind::CircleHole}};
    for (const TextureDef& t : Textures()) v.push_back({t.name, SpriteKind::Texture});
    for (const IconDef& d : Icons()) v.push_back({d.name, SpriteKind::Icon});
    return v;
  }();
  return names;
}

// Returns -1 for an unknown name, which callers must tell apart from 0, the "none" sprite. The
// search is linear, and the first of two equal names would win.
int FindSprite(const std::string& name) {
  if (name.empty()) return 0;
  const auto& names = SpriteNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (name == names[i].name) return int(i);
  return -1;
}

// How far the stored field moves across one unit of the quad: texels covered divided by quad size,
// times the change per texel. 96 texels over a width of 48 give 2 texels per unit. The absolute
// values allow flipped UVs, the larger axis is used when the stretch is uneven, and an empty quad
// gives 0 instead of dividing by zero.
float UiAtlas::FieldPerPixel(const Rect& quad, const Rect& uv, float fieldPerTexel) {
  if (quad.width() <= 0 || quad.height() <= 0) return 0;
  const float tx = std::abs(uv.width()) * kWidth / quad.width();
  const float ty = std::abs(uv.height()) * kMaxHeight / quad.height();
  return std::max(tx, ty) * fieldPerTexel;
}

UiAtlas& UiAtlas::Get() {
  static UiAtlas atlas;
  return atlas;
}

// Reserves the border on all sides but returns the corner of the inner cell, so callers may write
// from -kBorder up to size + kBorder. On failure x and y keep their old values.
bool UiAtlas::AllocateCell(int size, int& x, int& y) {
  if (!Allocate(size + 2 * kBorder, size + 2 * kBorder, x, y)) return false;
  x += kBorder;
  y += kBorder;
  return true;
}

bool UiAtlas::Allocate(int w, int h, int& x, int& y) {
  // Shelf packing: rows of the tallest item so far; the atlas only grows.
  if (shelfX_ + w > kWidth) {
    // The next shelf starts one row above the tallest item. Room left on the closed shelf is not
    // used again.
    shelfY_ += shelfH_ + 1;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  // Checked against the height limit before growing, so a request that cannot fit does not enlarge
  // the atlas. A shelf closed just above stays closed even when this fails.
  if (shelfY_ + h > kMaxHeight || w > kWidth) return false;
  while (shelfY_ + h > height_) Grow();
  x = shelfX_;
  y = shelfY_;
  // One empty texel separates neighbours, so filtering at an edge does not blend in the next item.
  // On a fresh shelf, items of 20 by 25 and 30 by 32 land at x 0 and 21, and the next shelf begins
  // 33 rows higher.
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

// Heights go 256, 512, 1024 and so on. The width is fixed and rows are appended, so existing
// texels keep their index; UVs are divided by kMaxHeight, not the current height, so those already
// handed out stay valid. The resize may move the storage, so don't hold pointers into pixels_
// across an allocation.
void UiAtlas::Grow() {
  height_ = height_ ? height_ * 2 : kFirstHeight;
  pixels_.resize(size_t(kWidth) * size_t(height_), 0);  // rows are added at the top
  dirty = true;
}

void UiAtlas::Build() {
  if (built_) return;
  // Later calls return at once. The flag is a plain check with no locking.
  built_ = true;
  if (!height_) Grow();
  const auto& names = SpriteNames();
  // A sprite whose cell does not fit keeps this default rectangle, as the loop below just moves
  // on.
  spriteUV_.assign(names.size(), Rect{});
  auto uvOf = [](int x, int y, int w, int h) {
    return Rect{{float(x) / kWidth, float(y) / kMaxHeight},
                {float(x + w) / kWidth, float(y + h) / kMaxHeight}};
  };

  // The disc: its distance falls linearly from 1 at the centre to 0.5 at the rim, so a ring is
  // the same texels with an inner threshold, and a rounded rectangle is its nine slices.
  // Every cell gets a border of kBorder texels where its field carries on, so filtering and
  // the shader's screen-space derivatives at a quad's edge never meet a sudden step (which
  // shows as a faint line along the edge).
  int x = 0, y = 0;
  AllocateCell(kDiscCell, x, y);
  const float c = kDiscCell * 0.5f;
  for (int j = -kBorder; j < kDiscCell + kBorder; ++j)
    for (int i = -kBorder; i < kDiscCell + kBorder; ++i) {
      // The added 0.5 measures from the texel's centre.
      float d = glm::length(vec2(i + 0.5f, j + 0.5f) - vec2(c)) - kDiscRadius;
      float v = 0.5f - d / (2.f * kDiscRadius);
      // Clamped before the conversion and rounded to nearest: the rim's 0.5 is stored as 128, and
      // the field reaches 0 one radius outside the rim.
      pixels_[size_t(y + j) * kWidth + x + i] = uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
    }
  Rect disc = uvOf(x, y, kDiscCell, kDiscCell);
  // The disc's centre holds the field's highest values, so a zero-size UV rectangle there gives
  // plain quads a constant full value.
  solid_ = disc.center();

  const auto& icons = Icons();
  const auto& textures = Textures();
  size_t nextIcon = 0, nextTexture = 0;
  for (size_t n = 0; n < names.size(); ++n) {
    switch (names[n].kind) {
      case SpriteKind::None:
        spriteUV_[n] = {solid_, solid_};
        break;
      case SpriteKind::RoundedRect:
      case SpriteKind::Circle:
      case SpriteKind::Ring:
      case SpriteKind::CircleHole:
        spriteUV_[n] = disc;
        break;
      case SpriteKind::Texture: {
        // The counter moves on before the allocation can fail, so a cell that does not fit cannot
        // shift the later names onto the wrong functions.
        const TextureDef& t = textures[nextTexture++];
        if (!AllocateCell(kTextureCell, x, y)) break;
        for (int j = -kBorder; j < kTextureCell + kBorder; ++j)
          for (int i = -kBorder; i < kTextureCell + kBorder; ++i) {
            // Clamping makes the border texels repeat the ramp's edge values.
            vec2 p = glm::clamp((vec2(i, j) + 0.5f) / float(kTextureCell), vec2(0), vec2(1));
            pixels_[size_t(y + j) * kWidth + x + i] = uint8_t(std::clamp(t.fn(p), 0.f, 1.f) * 255.f + 0.5f);
          }
        // Half a texel in from the edges, so the ramp reaches its end values exactly.
        Rect r = uvOf(x, y, kTextureCell, kTextureCell);
        vec2 half(0.5f / kWidth, 0.5f / kMaxHeight);
        spriteUV_[n] = {r.min + half, r.max - half};
        break;
      }
      case SpriteKind::Icon: {
        const IconDef& icon = icons[nextIcon++];
        if (!AllocateCell(kIconCell, x, y)) break;
        const float inner = kIconCell - 2 * kIconMargin;
        for (int j = -kBorder; j < kIconCell + kBorder; ++j)
          for (int i = -kBorder; i < kIconCell + kBorder; ++i) {
            // Pixel 6 is where the unit square begins: its centre maps to 0.5 / 84. Margin and
            // border texels fall below 0 or above 1.
            vec2 p = (vec2(i + 0.5f, j + 0.5f) - vec2(kIconMargin)) / inner;
            // Scaling by the inner size turns unit-square distance into atlas pixels, the unit of
            // kIconSpread.
            float dpx = icon.fn(p) * inner;
            // 0.5 lies on the outline, 1 at kIconSpread pixels inside and 0 the same distance
            // outside. Half the spread inside gives 0.75.
            float v = 0.5f - dpx / (2.f * kIconSpread);
            pixels_[size_t(y + j) * kWidth + x + i] = uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
          }
        spriteUV_[n] = uvOf(x, y, kIconCell, kIconCell);
        break;
      }
    }
  }

  // The printable ASCII of both weights. Each glyph's distance field is its own work, so they
  // are made side by side and then placed in order: the same atlas on any number of threads.
  constexpr uint32_t kFirst = 32, kCount = 127 - 32;
  // The 95 regular glyphs come first, then the 95 bold ones. Index 100 is 100 % 95 = 5, code point
  // 37, in bold.
  std::array<GlyphField, 2 * kCount> fields;
  Font::Get(false), Font::Get(true);  // both faces loaded before the threads read them
  // fetch_add hands each index to exactly one thread, so the threads write to different elements
  // and need no lock.
  std::atomic<uint32_t> next{0};
  auto worker = [&] {
    for (uint32_t k; (k = next.fetch_add(1)) < fields.size();)
      fields[k] = MakeField(kFirst + k % kCount, k >= kCount);
  };
  // hardware_concurrency may return 0 when the count is unknown; the clamp then leaves one thread.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> pool;
  // Counting starts at 1 because the calling thread runs the worker too.
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  // All fields must be finished before they are placed, and the threads use local variables of
  // this function by reference.
  for (std::thread& t : pool) t.join();
  // Placement stays on one thread, since it moves the shelf, may resize pixels_ and writes into
  // it.
  for (uint32_t k = 0; k < fields.size(); ++k) ascii_[k >= kCount][kFirst + k % kCount] = Place(fields[k]);
  // Room for a shelf of the glyphs met later (a bullet, an accented letter) without the
  // texture growing in the first frames.
  if (height_ < kMaxHeight && height_ - (shelfY_ + shelfH_) < kSpareRows) Grow();
  // Set explicitly because the sprite cells above write their texels without marking the atlas as
  // changed.
  dirty = true;
}

// Makes the glyph's bitmap without touching the shelf or the pixels, which lets Build run it on
// several threads. The returned f.sdf is owned by the caller until Place frees it.
UiAtlas::GlyphField UiAtlas::MakeField(uint32_t cp, bool bold) {
  GlyphField f;
  const Font& font = Font::Get(bold);
  const auto* info = static_cast<const stbtt_fontinfo*>(font.info());
  int glyph = font.GlyphIndex(cp);
  // A character the font lacks is drawn as a question mark. If that is missing too, glyph 0, the
  // font's own missing-glyph shape, is used.
  if (glyph == 0 && cp != '?') glyph = font.GlyphIndex('?');
  constexpr int kPad = 5;
  f.cp = cp;
  // The outline is stored as 128 and values change by kGlyphEdgeSlope * 255 per pixel, with kPad
  // pixels of falloff around the shape. The result is null for a glyph with no outline.
  f.sdf = stbtt_GetGlyphSDF(info, font.Scale(kGlyphBakeSize), glyph, kPad, 128, kGlyphEdgeSlope * 255.f, &f.w,
                            &f.h, &f.xo, &f.yo);
  return f;
}

AtlasGlyph UiAtlas::Bake(uint32_t cp, bool bold) { return Place(MakeField(cp, bold)); }

// Consumes the field: its bitmap is freed here, so a GlyphField must be placed once only. A blank
// glyph or a full atlas returns the default entry; only a placed glyph has empty set to false.
AtlasGlyph UiAtlas::Place(const GlyphField& f) {
  AtlasGlyph g;
  unsigned char* sdf = f.sdf;
  const uint32_t cp = f.cp;
  const int w = f.w, h = f.h, xo = f.xo, yo = f.yo;
  if (!sdf) return g;  // blank glyph (space)
  int x = 0, y = 0;
  if (Allocate(w, h, x, y)) {
    // Bitmaps come top row first; the atlas keeps rows bottom-up like the screen.
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) pixels_[size_t(y + h - 1 - j) * kWidth + x + i] = sdf[j * w + i];
    g.uv = {{float(x) / kWidth, float(y) / kMaxHeight}, {float(x + w) / kWidth, float(y + h) / kMaxHeight}};
    // Offset and size are in pixels at the bake size and include the padding. The offset keeps
    // stb_truetype's downward y, although the rows were flipped.
    g.offset = {float(xo), float(yo)};
    g.size = {float(w), float(h)};
    g.empty = false;
    dirty = true;
  } else {
    KM_WARN("interface atlas is full; glyph U+" << std::hex << cp << " is not drawn");
  }
  // Reached whether or not the glyph found room, so the bitmap is released either way.
  stbtt_FreeSDF(sdf, nullptr);
  return g;
}

// ASCII is a direct table lookup filled by Build for codes 32 to 126, and control codes below 32
// show as a question mark. Anything from 128 up is baked on first use, which can grow the atlas
// and mark it dirty in the middle of a frame's text.
const AtlasGlyph& UiAtlas::Glyph(uint32_t cp, bool bold) {
  int b = bold ? 1 : 0;
  if (cp < 128) {
    if (cp < 32) cp = '?';
    return ascii_[b][cp];
  }
  auto it = other_[b].find(cp);
  if (it != other_[b].end()) return it->second;
  // The result is kept even when the atlas was full, so such a glyph is neither baked nor warned
  // about again for that weight.
  return other_[b].emplace(cp, Bake(cp, bold)).first->second;
}

}  // namespace engine
