// Drawing one frame: static batches, the sun's shadow map, then every camera by depth with its
// sky, opaque geometry, see-through geometry, particles and debug lines.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/debug_draw.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/draw_internal.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_internal.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer_gl.h"
#include "platform/render/scene_scale.h"

namespace engine::render_gl {

void PassClock::Begin() {
  if (!RenderStats::timePasses) return;
  glFinish();
  mark = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void PassClock::Lap(double& ms) {
  if (!RenderStats::timePasses) return;
  glFinish();
  double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  ms += (now - mark) * 1000;
  mark = now;
}

namespace {

// A mesh whose bounding sphere is less than this many pixels in radius draws its lighter
// version: a six-sided sphere that size is within a pixel of a round one.
constexpr float kCoarsePixels = 6.f;

uint64_t gStamp = 0;
PassClock gClock;

void DrawCamera(Camera* cam, bool isMain, Pass& pass) {
  State& s = state();
  auto& reg = render_internal::registry();
  cam->onPreRender.Raise(cam);
  GLuint fbo = 0;
  pass.targetTexture = 0;
  vec4 r = cam->pixelRect();
  if (r.z < 1 || r.w < 1) {
    cam->onPostRender.Raise(cam);
    return;
  }
  if (cam->targetTexture && EnsureRenderTarget(*cam->targetTexture)) {
    fbo = cam->targetTexture->glFramebuffer;
    pass.targetTexture = cam->targetTexture->glTexture;
  } else {
    fbo = ScreenTarget(r);  // the window's cameras draw at the scene's scale
  }
  ++RenderStats::cameras;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(GLint(r.x), GLint(r.y), GLsizei(r.z), GLsizei(r.w));
  glScissor(GLint(r.x), GLint(r.y), GLsizei(r.z), GLsizei(r.w));
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // Other Render hooks (the interface, debug panels) may leave their own state behind.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_POLYGON_OFFSET_FILL);
  const Color& bg = cam->backgroundColor;
  switch (cam->clearFlags) {
    case CameraClearFlags::Skybox:
      // The sky is drawn after the solid geometry, over every pixel that is still empty: the
      // colour needs no clear, and the sky is not shaded under the ground and the props.
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::SolidColor:
      glClearColor(bg.r, bg.g, bg.b, bg.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }

  pass.cam = cam;
  pass.view = cam->worldToCameraMatrix();
  pass.proj = cam->projectionMatrix();
  pass.viewProj = pass.proj * pass.view;
  pass.position = vec3(glm::inverse(pass.view)[3]);
  pass.frustum.From(pass.viewProj);
  pass.orthographic = pass.proj[3][3] == 1.f;
  pass.pixelsPerUnit = std::abs(pass.proj[1][1]) * r.w * 0.5f;
  pass.stamp = ++gStamp;
  gCurrent = nullptr;
  PickLamps(pass);

  glActiveTexture(GL_TEXTURE7);
  glBindTexture(GL_TEXTURE_2D, s.shadowSampled);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Our faces wind counter-clockwise in world space; the flip into GL camera space mirrors
  // them, so front faces arrive clockwise. A mirrored view flips them back.
  glFrontFace(GL::invertCulling ? GL_CCW : GL_CW);
  glDisable(GL_BLEND);

  gClock.Lap(RenderStats::passTimes.skyMs);

  const uint32_t mask = cam->cullingMask;
  auto visibleLayer = [mask](int layer) { return layer >= 0 && layer < 32 && (mask >> layer) & 1u; };
  for (auto& b : s.batches)
    if (visibleLayer(b.layer) && !b.material->variant().transparent) DrawBatch(b, pass);
  s.transparentQueue.clear();
  for (MeshRenderer* mr : reg.dynamics) {
    vec3 c;
    float rad;
    if (!visibleLayer(mr->gameObject()->layer) || !WorldSphere(mr, c, rad) || !pass.frustum.Sees(c, rad))
      continue;
    const Material& m = mr->sharedMaterial ? *mr->sharedMaterial : *DefaultMaterial();
    if (m.variant().transparent) {
      s.transparentQueue.push_back({glm::length(c - pass.position), mr});
      continue;
    }
    const unsigned flags = FlagsOf(m);
    if (flags & kWater) {
      // Water reads its object's scale: drawn on its own.
      DrawMesh(*mr->meshData(), mr->transform().localToWorld(), m, pass, WorldScale(mr->transform()));
      continue;
    }
    Mesh* mesh = mr->meshData().get();
    if (mesh->coarse) {
      const float dist = std::max(glm::length(c - pass.position), 1e-3f);
      const float pixels = rad * pass.pixelsPerUnit / (pass.orthographic ? 1.f : dist);
      if (pixels < kCoarsePixels) mesh = mesh->coarse.get();
    }
    s.instanceQueue.push_back({flags | kInstanced, &m, mesh, &mr->transform().localToWorld()});
  }
  DrawInstanceQueue(pass);

  gClock.Lap(RenderStats::passTimes.opaqueMs);

  if (cam->clearFlags == CameraClearFlags::Skybox) {
    const Skybox* sky = cam->GetComponent<Skybox>();
    const std::string& name = sky && sky->enabled() ? sky->sky : RenderSettings::skybox;
    DrawSky(pass, name == "Overcast" ? 1 : name == "Night" ? 2 : 0);
  }
  gClock.Lap(RenderStats::passTimes.skyMs);

  // See-through surfaces last, far to near, blended over what is behind them.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (auto& b : s.batches)
    if (visibleLayer(b.layer) && b.material->variant().transparent) DrawBatch(b, pass);
  std::sort(s.transparentQueue.begin(), s.transparentQueue.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (auto& [dist, mr] : s.transparentQueue) {
    const Material& m = mr->sharedMaterial ? *mr->sharedMaterial : *DefaultMaterial();
    DrawMesh(*mr->meshData(), mr->transform().localToWorld(), m, pass, WorldScale(mr->transform()));
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  gClock.Lap(RenderStats::passTimes.transparentMs);

  for (ParticleEmitter* e : reg.emitters)
    if (visibleLayer(e->gameObject()->layer)) DrawParticles(e->sim(), pass);
  if (isMain && s.precipitationKind != Precipitation::None) DrawParticles(s.precipitation, pass);
  if (isMain && DebugDraw::Enabled()) DrawLines(pass);
  gClock.Lap(RenderStats::passTimes.particlesMs);

  glBindVertexArray(0);
  cam->onPostRender.Raise(cam);
}

}  // namespace

void DrawFrame() {
  State& s = state();
  auto& reg = render_internal::registry();
  RenderStats::drawCalls = 0;
  RenderStats::triangles = 0;
  RenderStats::cameras = 0;
  RenderStats::passTimes = RenderPassTimes{};
  // Renderers switched between static and dynamic, or static ones given another mesh or
  // material, since the last frame. A pointer compare per renderer, no allocation.
  for (size_t i = 0; i < reg.dynamics.size();) {
    MeshRenderer* r = reg.dynamics[i];
    if (r->isStatic) r->MarkStaticDirty();  // moves it to the static set
    if (i < reg.dynamics.size() && reg.dynamics[i] == r) ++i;
  }
  for (size_t i = 0; i < reg.statics.size();) {
    MeshRenderer* r = reg.statics[i];
    if (!r->isStatic) {
      r->MarkStaticDirty();
      if (i < reg.statics.size() && reg.statics[i] == r) ++i;
      continue;
    }
    if (r->sharedMaterial.get() != r->batchedMaterial || r->meshData().get() != r->batchedMesh)
      reg.staticDirty = true;
    ++i;
  }
  if (reg.staticDirty) RebuildStaticBatches();

  Light* sun = Light::sun();
  gLight = FrameLight{};
  if (sun) {
    vec3 f = sun->transform().forward();
    gLight.dir = glm::length(f) > 0 ? glm::normalize(f) : vec3(0, -1, 0);
    gLight.color = vec3(sun->color.r, sun->color.g, sun->color.b) * std::clamp(sun->intensity, 0.f, 8.f);
    gLight.shadowStrength = std::clamp(sun->shadowStrength, 0.f, 1.f);
    if (RenderSettings::skybox == "Overcast" || RenderSettings::skybox == "Night") {
      // Under cloud the sun is a soft glow: weaker light, faint shadows.
      gLight.color *= 0.45f;
      gLight.shadowStrength *= 0.35f;
    }
  } else {
    gLight.dir = glm::normalize(vec3(0.3f, -1.f, 0.4f));  // where the sky draws its sun
  }
  state().instanceUsed = state().instanceCapacity;  // the first upload of the frame takes fresh storage
  gClock.Begin();
  DrawShadowMap();
  gClock.Lap(RenderStats::passTimes.shadowMs);
  StepPrecipitation();

  // Cameras by ascending depth; equal depths keep the order they were enabled in. An
  // insertion sort: a handful of cameras, and no allocation.
  auto& order = s.cameraOrder;
  order.assign(reg.cameras.begin(), reg.cameras.end());
  for (size_t i = 1; i < order.size(); ++i)
    for (size_t j = i; j > 0 && order[j]->depth < order[j - 1]->depth; --j) std::swap(order[j], order[j - 1]);
  Camera* main = Camera::main();
  Pass pass;
  for (Camera* c : order) DrawCamera(c, c == main, pass);
  DebugDraw::Clear();
}

void ReleaseDrawResources() {
  State& s = state();
  s.batches.clear();
  s.shadowCasters = StaticBatch{};
  if (s.shadowFbo) glDeleteFramebuffers(1, &s.shadowFbo);
  if (s.shadowTex) glDeleteTextures(1, &s.shadowTex);
  if (s.shadowStaticFbo) glDeleteFramebuffers(1, &s.shadowStaticFbo);
  if (s.shadowStaticTex) glDeleteTextures(1, &s.shadowStaticTex);
  s.shadowStaticFbo = s.shadowStaticTex = s.shadowSampled = 0;
  s.shadowStaticValid = s.shadowReusable = false;
  if (s.particleVbo) glDeleteBuffers(1, &s.particleVbo);
  if (s.particleIbo) glDeleteBuffers(1, &s.particleIbo);
  if (s.particleVao) glDeleteVertexArrays(1, &s.particleVao);
  if (s.lineVbo) glDeleteBuffers(1, &s.lineVbo);
  if (s.lineVao) glDeleteVertexArrays(1, &s.lineVao);
  if (s.instanceVbo) glDeleteBuffers(1, &s.instanceVbo);
  s.instanceVbo = 0;
  s.instanceCapacity = s.instanceUsed = 0;
  s.shadowFbo = s.shadowTex = s.particleVbo = s.particleIbo = s.particleVao = s.lineVbo = s.lineVao = 0;
  s.particleCapacity = 0;
  s.shadowValid = false;
  gCurrent = nullptr;
  render_internal::registry().staticDirty = true;
}

}  // namespace engine::render_gl
