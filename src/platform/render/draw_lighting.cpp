// The uniforms a camera's pass shares across its draws: its matrices, the sun, the lamps
// nearest it, ambient light, fog, the shadow map and the tone curve.
#include <algorithm>

#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/draw_internal.h"
#include "platform/render/light.h"
#include "platform/render/render_internal.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer_gl.h"

namespace engine::render_gl {

FrameLight gLight;
Program* gCurrent = nullptr;

namespace {

// The lamps that light the current camera's pass, nearest reach first.
struct PassLamps {
  static constexpr int kMax = PointLight::kMaxPointLights;
  int count = 0;
  float reach[kMax] = {};  // metres from the camera to the edge of the lamp's range
  vec4 points[kMax] = {};  // position, range
  vec3 colors[kMax] = {};  // colour times intensity
};
PassLamps gLamps;

}  // namespace

// Keeps the kMax lamps whose reach the pass can see and comes closest to its camera.
void PickLamps(const Pass& pass) {
  PassLamps& l = gLamps;
  l.count = 0;
  for (PointLight* lamp : render_internal::registry().pointLights) {
    const float range = lamp->range, strength = std::clamp(lamp->intensity, 0.f, 64.f);
    const vec3 at = lamp->transform().position();
    if (!(range > 0) || strength <= 0 || !pass.frustum.Sees(at, range)) continue;
    const float reach = glm::distance(at, pass.position) - range;
    int i = l.count;
    if (i == PassLamps::kMax) {
      if (reach >= l.reach[i - 1]) continue;
      --i;
    } else {
      ++l.count;
    }
    for (; i > 0 && l.reach[i - 1] > reach; --i) {
      l.reach[i] = l.reach[i - 1];
      l.points[i] = l.points[i - 1];
      l.colors[i] = l.colors[i - 1];
    }
    l.reach[i] = reach;
    l.points[i] = vec4(at, range);
    l.colors[i] = vec3(lamp->color.r, lamp->color.g, lamp->color.b) * strength;
  }
}

// Exposure, curve and dither for the tone functions: the dither comes with the filmic curve,
// which the dark levels use; a level drawn plain keeps exact colours.
void SetTone(Program& p) {
  const bool filmic = RenderSettings::toneMapping == ToneMapping::Filmic;
  glUniform3f(p.tone, std::clamp(RenderSettings::exposure, 0.05f, 8.f), filmic ? 1.f : 0.f,
              filmic ? 1.f : 0.f);
}

void UseProgram(Program& p, const Pass& pass) {
  if (gCurrent != &p) {
    glUseProgram(p.id);
    gCurrent = &p;
  }
  if (p.stamp == pass.stamp) return;
  p.stamp = pass.stamp;
  State& s = state();
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(pass.viewProj));
  glUniformMatrix4fv(p.view, 1, GL_FALSE, glm::value_ptr(pass.view));
  glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(s.shadowMatrix));
  glUniform1i(p.shadowMap, 7);
  glUniform3fv(p.sunDir, 1, glm::value_ptr(gLight.dir));
  glUniform3fv(p.sunColor, 1, glm::value_ptr(gLight.color));
  const Color& a = RenderSettings::ambientLight;
  glUniform3f(p.ambient, a.r, a.g, a.b);
  const Color& fc = RenderSettings::fogColor;
  glUniform4f(p.fogColor, fc.r, fc.g, fc.b, fc.a);
  glUniform4f(p.fogParams, RenderSettings::fog ? float(int(RenderSettings::fogMode)) : 0.f,
              RenderSettings::fogDensity, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance);
  glUniform3fv(p.cameraPos, 1, glm::value_ptr(pass.position));
  const bool shadows = s.shadowValid && pass.cam && pass.cam->receiveShadows;
  glUniform3f(p.shadowParams, shadows ? 1.f : 0.f, gLight.shadowStrength, 0.7f / float(s.shadowSize));
  glUniform1f(p.time, float(Time::time));
  SetTone(p);
  glUniform1i(p.pointCount, gLamps.count);
  if (gLamps.count > 0) {
    glUniform4fv(p.points, gLamps.count, glm::value_ptr(gLamps.points[0]));
    glUniform3fv(p.pointColors, gLamps.count, glm::value_ptr(gLamps.colors[0]));
  }
}

}  // namespace engine::render_gl
