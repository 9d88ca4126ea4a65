#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/sprites.h"
#include "platform/ui/ui_mesh.h"

namespace engine {

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Field("sprite", &Image::sprite)
      .Field("radius", &Image::radius)
      .Field("thickness", &Image::thickness)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("fillOffsetDegrees", &Image::fillOffsetDegrees)
      .Field("preserveAspect", &Image::preserveAspect);
}
KM_REFLECT(Image)

int Image::spriteIndex() const {
  if (sprite != resolvedName_) {
    resolvedName_ = sprite;
    resolvedIndex_ = std::max(0, FindSprite(sprite));
  }
  return resolvedIndex_;
}

bool Image::OnFieldsLoaded(std::string& err) {
  if (FindSprite(sprite) < 0) {
    err = "sprite: unknown sprite \"" + sprite +
          "\" (shapes: none, roundedRect, circle, ring; or an icon name)";
    return false;
  }
  return true;
}

namespace {

constexpr float kNoInner = 2.f;
constexpr float kRawAlpha = -1.f;  // textures: the atlas value is the alpha itself

// Clips an axis-aligned quad (and its texture rectangle) to `clip`; false when nothing is left.
bool ClipQuad(Rect& r, Rect& uv, const Rect& clip) {
  Rect out{glm::max(r.min, clip.min), glm::min(r.max, clip.max)};
  if (out.min.x >= out.max.x || out.min.y >= out.max.y) return false;
  vec2 size = r.size();
  auto uvAt = [&](vec2 p) { return uv.min + (p - r.min) / size * uv.size(); };
  Rect outUV{uvAt(out.min), uvAt(out.max)};
  r = out;
  uv = outUV;
  return true;
}

struct QuadSink {
  UiMesh& mesh;
  uint32_t rgba;
  vec2 edge;
  Rect clip;
  float fieldPerTexel;
  void Add(Rect r, Rect uv) {
    if (r.width() <= 0 || r.height() <= 0) return;
    // The band is worked out on the whole quad: a cut keeps the field's rate.
    const float aa = AntiAliasWidth(UiAtlas::FieldPerPixel(r, uv, fieldPerTexel));
    if (ClipQuad(r, uv, clip)) mesh.AddQuad(r, uv, rgba, edge, aa);
  }
};

// An elliptical hole filling `box` (round in a square box), opaque out to the box's edges.
// Rim points and their projections onto the box share angles; 128 segments put points exactly
// on the corners' diagonals, so the outer quads cover the corners.
void AddHole(UiMesh& mesh, const Rect& box, uint32_t opaque, uint32_t clear, vec2 solidUV) {
  constexpr int kSegments = 128;
  constexpr float kFringe = 1.5f;  // pixels of anti-aliased rim
  const vec2 c = box.center(), half = box.size() * 0.5f;
  if (half.x <= kFringe || half.y <= kFringe) return;
  const vec2 edge(0.5f, 2.f);  // solid: no inner edge
  auto vertex = [&](vec2 p, uint32_t rgba) { return UiVertex{p, solidUV, rgba, edge}; };
  auto ring = [&](int i, float inset) {
    const float a = 6.2831853f * float(i % kSegments) / kSegments;
    return c + vec2(std::cos(a) * (half.x - inset), std::sin(a) * (half.y - inset));
  };
  auto onBox = [&](int i) {
    const float a = 6.2831853f * float(i % kSegments) / kSegments;
    const vec2 d(std::cos(a), std::sin(a));
    // Scale the direction until it meets the box: the ellipse's own projection, stretched.
    const float k = 1.f / std::max(std::fabs(d.x), std::fabs(d.y));
    return c + vec2(d.x * half.x, d.y * half.y) * k;
  };
  for (int i = 0; i < kSegments; ++i) {
    const UiVertex in0 = vertex(ring(i, kFringe), clear), in1 = vertex(ring(i + 1, kFringe), clear);
    const UiVertex rim0 = vertex(ring(i, 0), opaque), rim1 = vertex(ring(i + 1, 0), opaque);
    const UiVertex out0 = vertex(onBox(i), opaque), out1 = vertex(onBox(i + 1), opaque);
    mesh.AddTriangle(in0, in1, rim1);
    mesh.AddTriangle(in0, rim1, rim0);
    mesh.AddTriangle(rim0, rim1, out1);
    mesh.AddTriangle(rim0, out1, out0);
  }
}

// Nine slices of the disc: the corners are its quarters, the edges its radius profile, the
// middle a texel well inside. `r` is the corner radius in pixels.
void AddRoundedRect(QuadSink& sink, const Rect& box, float r, const Rect& disc) {
  const float kOut = float(UiAtlas::kDiscCell / 2) / UiAtlas::kDiscRadius;  // cell half / radius
  vec2 c = disc.center();
  vec2 uvHalf = disc.size() * 0.5f;
  float m = r * kOut;  // a corner quad spans from the circle centre past the rim to the cell edge
  float x[4] = {box.min.x + r - m, box.min.x + r, box.max.x - r, box.max.x - r + m};
  float y[4] = {box.min.y + r - m, box.min.y + r, box.max.y - r, box.max.y - r + m};
  float u[4] = {c.x - uvHalf.x, c.x, c.x, c.x + uvHalf.x};
  float v[4] = {c.y - uvHalf.y, c.y, c.y, c.y + uvHalf.y};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      sink.Add({{x[i], y[j]}, {x[i + 1], y[j + 1]}}, {{u[i], v[j]}, {u[i + 1], v[j + 1]}});
}

// A radial fill of the quad `q` around the centre of `box`: a fan whose outer points lie on the
// quad's edges, with the corners it sweeps past added so every triangle has a straight edge.
void AddRadial(UiMesh& mesh, const Rect& q, const Rect& uv, const Rect& box, float amount, int origin,
               float offsetDegrees, bool clockwise, uint32_t rgba, vec2 edge, float fieldPerTexel) {
  vec2 c = box.center();
  const float aa = AntiAliasWidth(UiAtlas::FieldPerPixel(q, uv, fieldPerTexel));
  auto vertexAt = [&](vec2 p) {
    return UiVertex{p, uv.min + (p - q.min) / q.size() * uv.size(), rgba, edge, aa};
  };
  auto boundary = [&](float a) {
    vec2 d(std::cos(a), std::sin(a));
    float tx = d.x > 1e-6f ? (q.max.x - c.x) / d.x : d.x < -1e-6f ? (q.min.x - c.x) / d.x : INFINITY;
    float ty = d.y > 1e-6f ? (q.max.y - c.y) / d.y : d.y < -1e-6f ? (q.min.y - c.y) / d.y : INFINITY;
    return c + d * std::min(tx, ty);
  };
  constexpr float kPi = 3.14159265358979f;
  const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
  float dir = clockwise ? -1.f : 1.f;
  float a0 = starts[std::clamp(origin, 0, 3)] + dir * offsetDegrees * (kPi / 180);
  float sweep = std::clamp(amount, 0.f, 1.f) * 2 * kPi;
  // Corner angles relative to the start, in the sweep direction, in [0, 2 pi).
  vec2 corners[4] = {q.min, {q.max.x, q.min.y}, q.max, {q.min.x, q.max.y}};
  float rel[4];
  for (int i = 0; i < 4; ++i) {
    vec2 d = corners[i] - c;
    float a = std::atan2(d.y, d.x);
    float r = std::fmod((a - a0) * dir, 2 * kPi);
    rel[i] = r < 0 ? r + 2 * kPi : r;
  }
  std::sort(rel, rel + 4);
  UiVertex centre = vertexAt(c);
  UiVertex prev = vertexAt(boundary(a0));
  for (int i = 0; i < 4 && rel[i] < sweep; ++i) {
    if (rel[i] <= 0) continue;
    UiVertex next = vertexAt(boundary(a0 + dir * rel[i]));
    mesh.AddTriangle(centre, prev, next);
    prev = next;
  }
  if (sweep > 0) mesh.AddTriangle(centre, prev, vertexAt(boundary(a0 + dir * sweep)));
}

}  // namespace

void Image::Populate(UiMesh& mesh, const RectPlacement& place) {
  Rect box = place.ScreenRect();
  // An invisible image (the look area) still takes the pointer but costs no fill.
  if (box.width() <= 0 || box.height() <= 0 || fillAmount <= 0 || drawColor().a <= 0) return;
  UiAtlas& atlas = UiAtlas::Get();
  const int index = spriteIndex();
  const SpriteKind kind = SpriteNames()[size_t(index)].kind;
  const uint32_t rgba = PackColor(drawColor());
  vec2 edge(0.5f, kNoInner);

  const Rect full = box;  // the whole rectangle, before a square is cut out of it
  if (preserveAspect && (kind == SpriteKind::Circle || kind == SpriteKind::Ring || kind == SpriteKind::Icon ||
                         kind == SpriteKind::CircleHole)) {
    float s = std::min(box.width(), box.height());
    vec2 c = box.center();
    box = {c - vec2(s * 0.5f), c + vec2(s * 0.5f)};
  }

  // The quad drawn: shapes and icons reach past the box by their falloff margin.
  Rect quad = box;
  Rect uv = atlas.SpriteUV(index);
  switch (kind) {
    case SpriteKind::None:
      uv = {atlas.SolidUV(), atlas.SolidUV()};
      break;
    case SpriteKind::Circle:
    case SpriteKind::Ring: {
      float grow = float(UiAtlas::kDiscCell / 2) / UiAtlas::kDiscRadius - 1.f;
      vec2 g = box.size() * 0.5f * grow;
      quad = {box.min - g, box.max + g};
      if (kind == SpriteKind::Ring) edge.y = 0.5f + std::clamp(thickness, 0.f, 1.f) * 0.5f;
      break;
    }
    case SpriteKind::CircleHole: {
      // The disc cell stretched so its rim touches the box's sides: opaque outside the rim.
      float k = float(UiAtlas::kDiscCell / 2) / UiAtlas::kDiscRadius;
      vec2 c = box.center(), half = box.size() * 0.5f;
      Rect cell = uv;
      vec2 uvHalf = cell.size() * 0.5f / k;  // the part of the cell inside the rim's square
      uv = {cell.center() - uvHalf, cell.center() + uvHalf};
      quad = {c - half, c + half};
      edge = {0.f, 0.5f};
      break;
    }
    case SpriteKind::Texture:
      edge = {kRawAlpha, kNoInner};
      break;
    case SpriteKind::Icon: {
      vec2 g = box.size() * UiAtlas::kIconMarginFraction;
      quad = {box.min - g, box.max + g};
      break;
    }
    case SpriteKind::RoundedRect:
      break;
  }

  const float fieldPerTexel = kind == SpriteKind::Icon      ? UiAtlas::kIconFieldPerTexel
                              : kind == SpriteKind::Texture ? 0.f
                                                            : UiAtlas::kDiscFieldPerTexel;
  const float amount = std::clamp(fillAmount, 0.f, 1.f);
  // Linear fills cut the box; what lies past the box (the soft rim) follows on the kept sides.
  Rect clip{vec2(-1e9f), vec2(1e9f)};
  if (amount < 1 && fillMethod == FillMethod::Horizontal) {
    if (fillOrigin == 1)
      clip.min.x = box.max.x - box.width() * amount;
    else
      clip.max.x = box.min.x + box.width() * amount;
  } else if (amount < 1 && fillMethod == FillMethod::Vertical) {
    if (fillOrigin == 1)
      clip.min.y = box.max.y - box.height() * amount;
    else
      clip.max.y = box.min.y + box.height() * amount;
  }

  if (amount < 1 && fillMethod == FillMethod::Radial360) {
    // A rounded rectangle is nine slices; its radial fill is drawn with square corners.
    if (kind == SpriteKind::RoundedRect) uv = {atlas.SolidUV(), atlas.SolidUV()};
    AddRadial(mesh, quad, uv, box, amount, fillOrigin,
              std::isfinite(fillOffsetDegrees) ? fillOffsetDegrees : 0, fillClockwise, rgba, edge,
              fieldPerTexel);
    return;
  }
  QuadSink sink{mesh, rgba, edge, clip, fieldPerTexel};
  if (kind == SpriteKind::CircleHole) {
    // Drawn as geometry: a hole as big as the screen would show the steps of the 8-bit
    // distance field. The rim is a fringe of fading triangles one and a half pixels wide.
    Color clear = drawColor();
    clear.a = 0;
    AddHole(mesh, box, rgba, PackColor(clear), atlas.SolidUV());
  } else if (kind != SpriteKind::RoundedRect) {
    sink.Add(quad, uv);
  }
  if (kind == SpriteKind::CircleHole && preserveAspect) {
    // A round hole on any aspect: the square around the hole, and solid bars over the rest of
    // the rectangle (a scope mask on a wide or a tall screen).
    QuadSink solid{mesh, rgba, vec2(0.5f, kNoInner), clip, UiAtlas::kDiscFieldPerTexel};
    const Rect solidUV{atlas.SolidUV(), atlas.SolidUV()};
    const Rect bars[] = {{full.min, vec2(box.min.x, full.max.y)},
                         {vec2(box.max.x, full.min.y), full.max},
                         {vec2(box.min.x, full.min.y), vec2(box.max.x, box.min.y)},
                         {vec2(box.min.x, box.max.y), vec2(box.max.x, full.max.y)}};
    for (const Rect& bar : bars)
      if (bar.width() > 0 && bar.height() > 0) solid.Add(bar, solidUV);
  }
  if (kind == SpriteKind::RoundedRect) {
    float k = place.canvasScale * std::min(std::abs(place.scale.x), std::abs(place.scale.y));
    float r = std::clamp(radius * k, 0.f, std::min(box.width(), box.height()) * 0.5f);
    if (r < 0.5f) {
      sink.Add(box, {atlas.SolidUV(), atlas.SolidUV()});
    } else {
      AddRoundedRect(sink, box, r, atlas.SpriteUV(index));
    }
  }
}

}  // namespace engine
