#pragma once
// Private to the render module: which moving casters draw into the sun's shadow map, and which
// texels of the map the main camera can see, so that only those are redrawn with the crowd.
// Plain math, no GL: tests/platform/render checks it against cameras and casters.
#include "platform/core/math.h"

namespace engine::render_gl {

// A moving caster that is small on screen casts no shadow into the map: its shadow would be a
// smudge of a few pixels. Size on screen is its bounding sphere's radius as a share of half the
// viewport's height, with every caster smaller than kShadowCasterFloor metres counted as that
// big: the parts of a soldier (forearms 18 cm, chest 31 cm, rifle 45 cm) then all stop together,
// at one distance, rather than hands first and body last. Under a 60-degree view that is at
// 60 m; it casts again once it has grown past kShadowKeepSize (nearer than 50 m), so one
// walking at the limit does not blink on and off. Bigger things (a crate, a truck) keep their
// shadows further out. A share of the view, not pixels, so the rule is the same at every scene
// scale the resolution controller picks.
constexpr float kShadowCasterFloor = 0.45f;
constexpr float kShadowDropSize = 0.013f;
constexpr float kShadowKeepSize = 0.0155f;

// The size on screen that decides a caster's shadow (see above); `lens` is the projection's
// [1][1] (1 / tan of half the vertical field of view, or 1 / half-height in metres when
// orthographic).
float CasterScreenSize(const vec3& centre, float radius, const vec3& eye, float lens, bool orthographic);
// Whether a caster that CasterScreenSize() says is that big casts this frame, given last frame's answer.
bool CastsShadow(float screenSize, bool castLastFrame);

// A rectangle of shadow-map texels, [x0, x1) by [y0, y1).
struct TexelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool operator==(const TexelRect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
  bool Contains(float x, float y) const {
    return x >= float(x0) && x < float(x1) && y >= float(y0) && y < float(y1);
  }
  // Whether a circle of `radius` texels about (x, y) touches the rectangle.
  bool Touches(float x, float y, float radius) const {
    return x + radius >= float(x0) && x - radius < float(x1) && y + radius >= float(y0) &&
           y - radius < float(y1);
  }
  TexelRect Union(const TexelRect& o) const;
};

// The texels of a `size` x `size` shadow map drawn with `lightVP` (an orthographic projection
// along the sun) that hold the camera's view up to `distance` metres ahead of it and between the
// heights `lowY` and `highY` (where the level has surfaces to receive shadows), `margin` texels
// wider on every side for the soft filter, clipped to the map; empty when the view holds none
// of it (looking at the sky). Every such surface the camera sees samples the map inside the
// rectangle; a caster can shade one only if the caster's own texels touch the rectangle,
// wherever it stands along the sun's rays. `cameraVP` is the camera's projection times view;
// `eye` and `forward` its position and unit view direction.
TexelRect ViewSliceRect(const mat4& lightVP, int size, const mat4& cameraVP, const vec3& eye,
                        const vec3& forward, float distance, float lowY, float highY, int margin);

}  // namespace engine::render_gl
