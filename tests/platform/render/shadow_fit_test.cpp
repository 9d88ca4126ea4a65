// Which moving casters draw into the sun's shadow map, and which of its texels the camera's view
// needs: every surface the camera sees within the shadow distance samples inside the rectangle,
// and every caster that can shade one of them touches it.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/shadow_fit.h"

namespace {

using namespace engine;
using namespace engine::render_gl;

constexpr int kSize = 1024;

struct ViewCase {
  const char* name;
  vec3 eye;
  vec3 look;  // direction
  float fov;  // vertical, degrees
  float aspect;
  vec3 sun;  // direction the light travels
  float distance;
  float lowY, highY;  // where the level has surfaces
};

const ViewCase kCases[] = {
    {"standing, looking ahead, phone screen",
     {0, 1.7f, 0},
     {0, 0, 1},
     60,
     2340.f / 1080.f,
     {0.3f, -1, 0.4f},
     50,
     0,
     4},
    {"looking down at the feet",
     {10, 1.7f, -5},
     {0.1f, -1, 0.2f},
     60,
     16.f / 9.f,
     {0.3f, -1, 0.4f},
     50,
     0,
     4},
    {"on a tower, looking across",
     {-40, 25, 30},
     {1, -0.3f, -0.2f},
     50,
     16.f / 9.f,
     {-0.5f, -0.6f, 0.2f},
     80,
     -2,
     28},
    {"sniper zoom", {0, 2, 0}, {-1, 0, 0.3f}, 12, 16.f / 9.f, {0.3f, -1, 0.4f}, 60, 0, 6},
    {"low evening sun, behind the camera",
     {5, 1.7f, 5},
     {0, 0, -1},
     60,
     16.f / 9.f,
     {0, -0.25f, -1},
     50,
     0,
     4},
    {"sun straight down", {0, 1.7f, 0}, {1, 0, 1}, 70, 16.f / 9.f, {0, -1, 0}, 60, 0, 4},
    {"looking up at the sky", {0, 1.7f, 0}, {0, 1, 0.05f}, 60, 16.f / 9.f, {0.3f, -1, 0.4f}, 50, 0, 4},
};

// The sun's map as the renderer lays it out: a square of 2 x distance around a point ahead of
// the camera.
mat4 LightVP(const ViewCase& c) {
  const vec3 dir = glm::normalize(c.sun), fwd = glm::normalize(c.look);
  const vec3 up = std::abs(dir.y) > 0.99f ? vec3(1, 0, 0) : vec3(0, 1, 0);
  const mat4 view = glm::lookAt(vec3(0), dir, up);
  const vec3 lc = vec3(view * vec4(c.eye + fwd * (c.distance * 0.4f), 1));
  const float d = c.distance;
  return glm::ortho(lc.x - d, lc.x + d, lc.y - d, lc.y + d, -lc.z - d * 3, -lc.z + d * 3) * view;
}

mat4 CameraVP(const ViewCase& c) {
  const vec3 fwd = glm::normalize(c.look);
  const vec3 up = std::abs(fwd.y) > 0.99f ? vec3(0, 0, 1) : vec3(0, 1, 0);
  return glm::perspective(glm::radians(c.fov), c.aspect, 0.3f, 1000.f) * glm::lookAt(c.eye, c.eye + fwd, up);
}

TexelRect Rect(const ViewCase& c, int margin) {
  return ViewSliceRect(LightVP(c), kSize, CameraVP(c), c.eye, glm::normalize(c.look), c.distance, c.lowY,
                       c.highY, margin);
}

vec2 Texel(const mat4& lightVP, const vec3& p) {
  const vec4 c = lightVP * vec4(p, 1);
  return (vec2(c) * 0.5f + 0.5f) * float(kSize);
}

bool InMap(const vec2& t) { return t.x >= 0 && t.y >= 0 && t.x < kSize && t.y < kSize; }

// Calls `f` with points across the whole view, from the near plane out to the shadow distance,
// at the heights where surfaces may be; returns how many.
template <class F>
int ForPointsInView(const ViewCase& c, F f) {
  const mat4 inv = glm::inverse(CameraVP(c));
  const vec3 fwd = glm::normalize(c.look);
  int n = 0;
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) {
      vec4 far = inv * vec4(-1 + 0.2f * float(i), -1 + 0.2f * float(j), 1, 1);
      const vec3 ray = glm::normalize(vec3(far) / far.w - c.eye);
      const float along = glm::dot(ray, fwd);
      for (float depth = 0.3f; depth <= c.distance; depth += c.distance / 16) {
        const vec3 p = c.eye + ray * (depth / along);
        if (p.y < c.lowY || p.y > c.highY) continue;
        ++n;
        f(p);
      }
    }
  return n;
}

TEST(ShadowFit, EverySurfaceInViewWithinTheDistanceSamplesInsideTheRect) {
  for (const ViewCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const mat4 light = LightVP(c);
    const TexelRect r = Rect(c, 0);
    const int seen = ForPointsInView(c, [&](const vec3& p) {
      const vec2 t = Texel(light, p);
      if (!InMap(t)) return;  // beyond the map: no shadow there at all
      EXPECT_TRUE(r.Contains(t.x, t.y))
          << "point " << p.x << "," << p.y << "," << p.z << " at texel " << t.x << "," << t.y;
    });
    if (seen == 0) EXPECT_TRUE(r.empty()) << "nothing in view at the surfaces' heights";
    if (seen > 0) EXPECT_FALSE(r.empty());
  }
}

TEST(ShadowFit, ACasterOutOfViewThatShadesWhatIsSeenIsKept) {
  for (const ViewCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const mat4 light = LightVP(c);
    const vec3 sun = glm::normalize(c.sun);
    const TexelRect r = Rect(c, 2);
    // A caster 30 m up the sun's ray from a point the camera sees (above the view, or behind
    // the camera for a low sun): its texels are the point's.
    ForPointsInView(c, [&](const vec3& p) {
      const vec2 t = Texel(light, p - sun * 30.f);
      if (InMap(t)) EXPECT_TRUE(r.Touches(t.x, t.y, 1.f));
    });
  }
}

TEST(ShadowFit, TheRectLeavesOutWhatIsBehindTheCamera) {
  for (const ViewCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const mat4 light = LightVP(c);
    const vec3 fwd = glm::normalize(c.look);
    const TexelRect r = Rect(c, 2);
    const float area = float(r.x1 - r.x0) * float(r.y1 - r.y0);
    EXPECT_LT(area, 0.75f * kSize * kSize);
    // A soldier on the ground well behind the camera casts nothing the camera can see, unless
    // the sun throws his shadow forward into the view.
    const vec3 flat = glm::normalize(vec3(fwd.x, 0, fwd.z) + vec3(1e-4f, 0, 0));
    const vec3 behind = vec3(c.eye.x, 0, c.eye.z) - flat * (c.distance * 0.5f);
    const vec2 t = Texel(light, behind);
    const vec3 sunFlat = vec3(c.sun.x, 0, c.sun.z);
    if (glm::dot(sunFlat, flat) <= 0.1f * glm::length(sunFlat) || std::abs(c.sun.y) > 0.99f)
      EXPECT_FALSE(r.Touches(t.x, t.y, 0.5f * kSize / (2 * c.distance)));
  }
}

TEST(ShadowFit, SmallOrFarCastersDropTheirShadowWithoutBlinking) {
  const float lens = 1.f / std::tan(glm::radians(30.f));  // 60 degrees
  const vec3 eye(0);
  struct Row {
    float radius, distance;
    bool castLastFrame, casts;
  };
  const Row rows[] = {
      {0.3f, 10, false, true},                             // a soldier's chest near by
      {0.3f, 10, true, true},    {0.3f, 75, true, false},  // far across the field
      {0.18f, 75, true, false},                            // his forearm too
      {0.18f, 2, false, true},                             // a forearm right in front
      {0.18f, 40, true, true},                             // and at 40 m, where the chest casts as well
      {0.3f, 55, true, true},                              // between the two limits: keeps casting...
      {0.3f, 55, false, false},                            // ...and does not start until it is nearer
      {0.3f, 45, false, true},   {3.f, 300, false, true},  // a truck is big on screen even far away
      {0.3f, 0.2f, false, true},                           // the camera inside it
  };
  for (const Row& row : rows) {
    const float s = CasterScreenSize(vec3(0, 0, -row.distance), row.radius, eye, lens, false);
    EXPECT_EQ(CastsShadow(s, row.castLastFrame), row.casts)
        << "radius " << row.radius << " at " << row.distance << " m, cast before " << row.castLastFrame;
  }
  // The parts of one soldier, from forearm to rifle, cast or not together at every distance.
  for (float dist = 1; dist < 120; dist += 0.5f)
    for (bool before : {false, true}) {
      const bool chest = CastsShadow(CasterScreenSize(vec3(dist, 0, 0), 0.31f, eye, lens, false), before);
      for (float part : {0.18f, 0.2f, 0.27f, 0.45f})
        EXPECT_EQ(CastsShadow(CasterScreenSize(vec3(dist, 0, 0), part, eye, lens, false), before), chest)
            << "part " << part << " at " << dist << " m";
    }
  // A caster walking away and back, swaying a metre and a half either way as he goes, turns
  // his shadow on and off as often as one walking smoothly: the sway never flickers it.
  auto changes = [&](float sway) {
    bool cast = false;
    int n = 0;
    for (int step = 0; step < 400; ++step) {
      const float dist = 40.f + 40.f * std::sin(float(step) * 0.05f) + sway * std::sin(float(step) * 2.1f);
      const bool now = CastsShadow(CasterScreenSize(vec3(dist, 0, 0), 0.3f, eye, lens, false), cast);
      n += now != cast;
      cast = now;
    }
    return n;
  };
  EXPECT_GE(changes(0), 6);  // out past the drop limit and back within it, three times
  EXPECT_EQ(changes(1.5f), changes(0));
}

}  // namespace
