#include "platform/render/shadow_fit.h"

#include <algorithm>
#include <cmath>

namespace engine::render_gl {

float CasterScreenSize(const vec3& centre, float radius, const vec3& eye, float lens, bool orthographic) {
  const float r = std::max(radius, kShadowCasterFloor);
  if (orthographic) return r * lens;
  const float dist = glm::length(centre - eye);
  if (dist <= r) return 1e9f;  // the camera is inside it
  return r * lens / dist;
}

bool CastsShadow(float screenSize, bool castLastFrame) {
  return screenSize >= (castLastFrame ? kShadowDropSize : kShadowKeepSize);
}

TexelRect TexelRect::Union(const TexelRect& o) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

TexelRect ViewSliceRect(const mat4& lightVP, int size, const mat4& cameraVP, const vec3& eye,
                        const vec3& forward, float distance, float lowY, float highY, int margin) {
  const mat4 inv = glm::inverse(cameraVP);
  auto unproject = [&](float x, float y, float z) {
    vec4 p = inv * vec4(x, y, z, 1);
    return vec3(p) / p.w;
  };
  // The view's corners at the near plane (0 to 3) and `distance` ahead (4 to 7), or at the far
  // plane if that is nearer; corner k lies at the left (bit 0 clear) or right and the bottom
  // (bit 1 clear) or top.
  vec3 corner[8];
  for (int k = 0; k < 4; ++k) {
    const float x = (k & 1) ? 1.f : -1.f, y = (k & 2) ? 1.f : -1.f;
    const vec3 n = unproject(x, y, -1), f = unproject(x, y, 1);
    const float dn = glm::dot(n - eye, forward), df = glm::dot(f - eye, forward);
    const float t = df > dn ? std::clamp((distance - dn) / (df - dn), 0.f, 1.f) : 1.f;
    corner[k] = n;
    corner[k + 4] = n + (f - n) * t;
  }
  static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7},
                                        {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  // That slice of the view cut to the heights where surfaces are: its corners between the two
  // heights, and where its edges cross them.
  vec2 lo(1e30f), hi(-1e30f);
  auto add = [&](const vec3& p) {
    const vec4 c = lightVP * vec4(p, 1);
    const vec2 texel = (vec2(c) / c.w * 0.5f + 0.5f) * float(size);
    lo = glm::min(lo, texel);
    hi = glm::max(hi, texel);
  };
  for (const vec3& p : corner)
    if (p.y >= lowY && p.y <= highY) add(p);
  for (const auto& e : kEdges) {
    const vec3 &a = corner[e[0]], &b = corner[e[1]];
    for (float h : {lowY, highY})
      if ((a.y - h) * (b.y - h) < 0) add(a + (b - a) * ((h - a.y) / (b.y - a.y)));
  }
  if (lo.x > hi.x) return TexelRect{};  // nothing to see at those heights
  auto clip = [size](float v) { return int(std::clamp(v, 0.f, float(size))); };
  TexelRect r{clip(std::floor(lo.x) - float(margin)), clip(std::floor(lo.y) - float(margin)),
              clip(std::ceil(hi.x) + float(margin)), clip(std::ceil(hi.y) + float(margin))};
  if (r.empty()) r = TexelRect{};
  return r;
}

}  // namespace engine::render_gl
