// The 3D scene below the window's size: the resolution controller fed with each frame's work,
// the scene target it sizes, and the pass that scales the scene up to the window, sharpened.
#include "platform/render/scene_scale.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/core/screen.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer_gl.h"
#include "platform/render/resolution_scale.h"
#include "platform/settings/settings.h"

namespace engine::render_gl {
namespace {

// One triangle over the whole target. Each pixel takes one bilinear tap of the scene, its place
// pulled towards the nearest texel centre: the blend between two scene texels happens over a
// narrower band than plain bilinear stretching, so edges stay crisp instead of smeared, with no
// halo and no extra taps (a software rasteriser pays some 10 ms a tap over a 1280 x 720 frame,
// which rules out a neighbourhood filter).
constexpr const char* kUpscaleVertex = R"(
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
constexpr const char* kUpscaleFragment = R"(
precision highp float;
uniform sampler2D u_scene;
uniform vec2 u_size;      // the scene target's texels
uniform float u_sharpen;  // 1: plain bilinear; more: a steeper blend between texels
in vec2 v_uv;
out vec4 o_color;
void main() {
  vec2 p = v_uv * u_size - 0.5;
  vec2 i = floor(p);
  vec2 f = clamp((p - i - 0.5) * u_sharpen + 0.5, 0.0, 1.0);
  o_color = vec4(texture(u_scene, (i + f + 0.5) / u_size).rgb, 1.0);
}
)";

const std::string kScaleKey = "renderScale";          // 0 Auto, or 100, 85, 70 (per cent)
const std::string kFrameRateCapKey = "frameRateCap";  // the runner's cap: 30, 60 or 0 (none)

struct SceneScale {
  ResolutionController controller;
  std::vector<int> hooks;
  std::chrono::steady_clock::time_point lastStart{};
  bool live = false;  // the controller follows real frame times (a window, or when asked)
  float scale = 1;    // this frame's
  GLuint fbo = 0, color = 0, depth = 0;
  int w = 0, h = 0;
  GLuint program = 0;
  GLint size = -1, sharpen = -1, sampler = -1;
};
SceneScale& S() {
  static SceneScale s;
  return s;
}

double Seconds(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// At the start of each frame: the time since the last one started, less the runner's wait for
// the cap, is the last frame's work, the driver's share included (a software driver finishes
// drawing at the swap or later, so the time within one frame would leave it out).
void FrameStarted() {
  SceneScale& s = S();
  s.controller.SetMode(Settings::GetInt(kScaleKey, 0));
  const int cap = Settings::GetInt(kFrameRateCapKey, 60);
  s.controller.SetBudget(1.0 / (cap > 0 ? cap : 60));
  const auto now = std::chrono::steady_clock::now();
  if ((s.live || RenderStats::adaptScaleOffscreen) &&
      s.lastStart != std::chrono::steady_clock::time_point{}) {
    const double work =
        std::chrono::duration<double>(now - s.lastStart).count() - Application::frameWaitSeconds;
    s.controller.Frame(work, Seconds(now));
  }
  s.lastStart = now;
}

GLuint CompileStage(GLenum type, const char* body) {
  return CompileShader(type, std::string("#version 300 es\n") + body, "the upscale pass's");
}

// Made the first time the scene is drawn below full size: a game at 100% never compiles it.
bool EnsureProgram() {
  SceneScale& s = S();
  if (s.program) return true;
  GLuint v = CompileStage(GL_VERTEX_SHADER, kUpscaleVertex);
  GLuint f = CompileStage(GL_FRAGMENT_SHADER, kUpscaleFragment);
  s.program = glCreateProgram();
  glAttachShader(s.program, v);
  glAttachShader(s.program, f);
  glLinkProgram(s.program);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(s.program, GL_LINK_STATUS, &ok);
  if (!ok) {
    KM_ERROR("render: the upscale pass's program failed to link; the scene draws at full size");
    glDeleteProgram(s.program);
    s.program = 0;
    return false;
  }
  s.size = glGetUniformLocation(s.program, "u_size");
  s.sharpen = glGetUniformLocation(s.program, "u_sharpen");
  s.sampler = glGetUniformLocation(s.program, "u_scene");
  return true;
}

void DeleteTarget() {
  SceneScale& s = S();
  DeleteColourDepthTarget(s.fbo, s.color, s.depth);
  s.w = s.h = 0;
}

bool EnsureTarget(int w, int h) {
  SceneScale& s = S();
  if (s.fbo && s.w == w && s.h == h) return true;
  DeleteTarget();
  const bool ok = MakeColourDepthTarget(w, h, s.fbo, s.color, s.depth);
  glBindFramebuffer(GL_FRAMEBUFFER, state().frameFbo);
  if (!ok) {
    KM_ERROR("render: the " << w << " x " << h
                            << " scene target is incomplete; the scene draws at full size");
    DeleteTarget();
    return false;
  }
  s.w = w;
  s.h = h;
  return true;
}

}  // namespace

void StartSceneScale() {
  SceneScale& s = S();
  s.live = state().mode == int(RunMode::Window);
  // A GPU sharpens for next to nothing; a software rasteriser pays more for the pass than the
  // smaller scene saves, and stretches with the driver's copy instead.
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string renderer = name ? name : "";
  RenderStats::sharpenUpscale = renderer.find("llvmpipe") == std::string::npos &&
                                renderer.find("softpipe") == std::string::npos &&
                                renderer.find("SwiftShader") == std::string::npos;
  s.controller.Reset();
  Engine& e = Engine::Get();
  s.hooks.push_back(e.AddHook(Phase::Input, &FrameStarted, -1000000));
}

void StopSceneScale() {
  SceneScale& s = S();
  Engine& e = Engine::Get();
  for (int id : s.hooks) e.RemoveHook(id);
  s.hooks.clear();
  s.lastStart = {};
  RenderStats::sceneScale = 1;
}

void PrepareSceneTarget() {
  SceneScale& s = S();
  State& st = state();
  s.scale = s.controller.scale();
  const int w = std::max(1, int(std::lround(float(st.frameW) * s.scale)));
  const int h = std::max(1, int(std::lround(float(st.frameH) * s.scale)));
  if (s.scale >= 1.f || (w == st.frameW && h == st.frameH) || !EnsureTarget(w, h)) {
    // Full size: the cameras draw straight into the frame target, with no pass of its own.
    s.scale = 1;
    DeleteTarget();
  }
  RenderStats::sceneScale = s.scale;
}

GLuint ScreenTarget(vec4& rect) {
  SceneScale& s = S();
  if (!s.fbo) return state().frameFbo;
  const float kx = float(s.w) / float(std::max(1, state().frameW));
  const float ky = float(s.h) / float(std::max(1, state().frameH));
  const float x0 = std::round(rect.x * kx), y0 = std::round(rect.y * ky);
  const float x1 = std::round((rect.x + rect.z) * kx), y1 = std::round((rect.y + rect.w) * ky);
  rect = {x0, y0, std::max(1.f, x1 - x0), std::max(1.f, y1 - y0)};
  return s.fbo;
}

void UpscaleScene() {
  SceneScale& s = S();
  State& st = state();
  if (!s.fbo) return;
  if (!RenderStats::sharpenUpscale || !EnsureProgram()) {
    // The driver's own stretch: on a software rasteriser its copy runs on a fast path that a
    // shader of ours, reading at places it works out, cannot take (some 10 ms a frame more).
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, st.frameFbo);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, s.w, s.h, 0, 0, st.frameW, st.frameH, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, st.frameFbo);
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, st.frameFbo);
  glViewport(0, 0, st.frameW, st.frameH);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glDepthMask(GL_FALSE);
  glUseProgram(s.program);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, s.color);
  glUniform1i(s.sampler, 0);
  glUniform2f(s.size, float(s.w), float(s.h));
  // Half way from plain bilinear to a blend one window pixel wide: crisp, yet the stair steps
  // of a stretched edge stay soft (1.33 at 60%, 1.21 at 70%).
  glUniform1f(s.sharpen, 0.5f + 0.5f / s.scale);
  glBindVertexArray(st.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++RenderStats::drawCalls;
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

void ReleaseSceneTarget() {
  SceneScale& s = S();
  DeleteTarget();
  if (s.program) glDeleteProgram(s.program);
  s.program = 0;
}

}  // namespace engine::render_gl
