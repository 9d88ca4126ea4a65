// The sun's shadow map: a kept layer of static casters and the frame's moving casters drawn
// over a copy of it.
#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/draw_internal.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_internal.h"
#include "platform/render/renderer_gl.h"
#include "platform/render/shadow_fit.h"

namespace engine::render_gl {

namespace {

// Texels around the camera's view in the shadow map that still take moving casters: the soft
// filter reads a texel and a bit beyond where a surface falls.
constexpr int kShadowRectMargin = 3;
// Above the highest static surface, people and moving things still stand to take shadows.
constexpr float kReceiverHeadroom = 3.f;

void MakeShadowTarget(GLuint& tex, GLuint& fbo, int size) {
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  // 16 bits are 5 mm steps over the map's 300 m of depth, far finer than its 10 cm texels,
  // at half the memory and fill of 24.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
}

void BeginShadowTarget(GLuint fbo, const mat4& lightVP, bool clear) {
  State& s = state();
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, s.shadowSize, s.shadowSize);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  if (clear) glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.f, 4.f);
  Program& p = s.depthProgram;
  glUseProgram(p.id);
  gCurrent = &p;
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(lightVP));
}

}  // namespace

// The sun's shadow map comes in two layers. Static casters are drawn into a map of their own,
// which is kept until the sun or the map's square of ground moves (the square moves in steps
// of 64 texels, so walking about rarely redraws it). Each frame that has moving casters in
// the square copies that map and draws them over it; a frame whose moving casters stand as
// they did in the last one keeps the last map as it is.
void DrawShadowMap() {
  State& s = state();
  auto& reg = render_internal::registry();
  s.shadowValid = false;
  Light* sun = Light::sun();
  Camera* focus = Camera::main();
  if (!focus && !reg.cameras.empty()) focus = reg.cameras.front();
  if (!sun || !sun->shadows || !focus || gLight.color == vec3(0)) {
    s.shadowReusable = false;
    return;
  }
  if (!s.shadowFbo) {
    MakeShadowTarget(s.shadowTex, s.shadowFbo, s.shadowSize);
    MakeShadowTarget(s.shadowStaticTex, s.shadowStaticFbo, s.shadowSize);
    s.shadowStaticValid = s.shadowReusable = false;
  }
  const float d = std::max(5.f, sun->shadowDistance);
  vec3 centre = focus->transform().position() + focus->transform().forward() * (d * 0.4f);
  vec3 up = std::abs(gLight.dir.y) > 0.99f ? kRight : kUp;
  mat4 lightView = glm::lookAt(vec3(0), gLight.dir, up);
  // Snapped to whole texels so edges do not crawl as the camera moves, and in steps of 64 of
  // them so the static layer is redrawn rarely; the square still reaches d * 0.6 behind the
  // camera and d * 1.4 ahead, less up to one step.
  // The depth range along the light moves in the same steps, or every move would be a new map.
  const float step = 2 * d / float(s.shadowSize) * 64.f;
  vec3 lc = glm::floor(vec3(lightView * vec4(centre, 1)) / step + 0.5f) * step;
  mat4 lightProj = glm::ortho(lc.x - d, lc.x + d, lc.y - d, lc.y + d, -lc.z - d * 3, -lc.z + d * 3);
  mat4 lightVP = lightProj * lightView;
  Frustum lf;
  lf.From(lightVP);

  // Only the texels the main camera sees up to the shadow distance take moving casters, and
  // only casters that touch them, near enough or big enough on screen to cast a visible shadow.
  const mat4 focusVP = focus->projectionMatrix() * focus->worldToCameraMatrix();
  const vec3 eye = focus->transform().position();
  const TexelRect view =
      ViewSliceRect(lightVP, s.shadowSize, focusVP, eye, focus->transform().forward(), d, s.receiverLowY,
                    s.receiverHighY + kReceiverHeadroom, kShadowRectMargin);
  const mat4 focusProj = focus->projectionMatrix();
  const float lens = std::abs(focusProj[1][1]);
  const bool orthographic = focusProj[3][3] == 1.f;
  const float texelsPerMetre = float(s.shadowSize) / (2 * d);
  auto& now = s.shadowScratch;
  now.clear();
  for (MeshRenderer* r : reg.dynamics) {
    vec3 c;
    float rad;
    const bool was = r->castShadowLastFrame;
    r->castShadowLastFrame = false;
    if (!r->castShadows || !WorldSphere(r, c, rad) || !lf.Sees(c, rad)) continue;
    const Material& m = r->sharedMaterial ? *r->sharedMaterial : *DefaultMaterial();
    if (m.variant().transparent) continue;
    if (!CastsShadow(CasterScreenSize(c, rad, eye, lens, orthographic), was)) continue;
    r->castShadowLastFrame = true;  // kept while it is big enough on screen, seen or not
    const vec4 lc = lightVP * vec4(c, 1);
    if (!view.Touches((lc.x * 0.5f + 0.5f) * float(s.shadowSize), (lc.y * 0.5f + 0.5f) * float(s.shadowSize),
                      rad * texelsPerMetre))
      continue;
    // Shadow texels are centimetres wide: the lighter version of a mesh casts the same shadow.
    const Mesh* mesh = r->meshData()->coarse ? r->meshData()->coarse.get() : r->meshData().get();
    now.push_back({mesh, mesh->version(), r->transform().localToWorld()});
  }
  const bool staticRedraw = !s.shadowStaticValid || s.shadowStaticVP != lightVP;
  const mat4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1);
  if (!staticRedraw && s.shadowReusable && now == s.shadowDynamic &&
      (now.empty() || view == s.shadowDynamicRect)) {
    s.shadowValid = true;  // nothing that casts has moved: last frame's map stands
    return;
  }

  const mat4 identity(1);
  Program& p = s.depthProgram;
  if (staticRedraw) {
    BeginShadowTarget(s.shadowStaticFbo, lightVP, true);
    if (s.shadowCasters.mesh && SeesAnyCell(s.shadowCasters, lf) && EnsureMesh(*s.shadowCasters.mesh)) {
      glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(identity));
      glBindVertexArray(s.shadowCasters.mesh->glVao);
      DrawCells(s.shadowCasters, lf);
    }
    s.shadowStaticVP = lightVP;
    s.shadowStaticValid = true;
  }
  if (now.empty()) {
    s.shadowSampled = s.shadowStaticTex;
    s.shadowDynamicRect = TexelRect{};
  } else {
    // The frame's map is the static one with this frame's casters over it: the texels that
    // held last frame's casters and those that take this frame's are copied afresh (all of
    // them when the static map or the light moved, or the map was not kept), the rest are
    // still the static map.
    const bool whole = staticRedraw || !s.shadowReusable || s.shadowSampled != s.shadowTex;
    const TexelRect copy =
        whole ? TexelRect{0, 0, s.shadowSize, s.shadowSize} : view.Union(s.shadowDynamicRect);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.shadowStaticFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.shadowFbo);
    glBlitFramebuffer(copy.x0, copy.y0, copy.x1, copy.y1, copy.x0, copy.y0, copy.x1, copy.y1,
                      GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    BeginShadowTarget(s.shadowFbo, lightVP, false);
    glEnable(GL_SCISSOR_TEST);
    glScissor(view.x0, view.y0, view.x1 - view.x0, view.y1 - view.y0);
    s.shadowDynamicRect = view;
    // The moving casters by mesh, one instanced call each (the list keeps its order, so the
    // next frame can still tell whether anything moved).
    auto& order = s.shadowOrder;
    order.resize(now.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      return now[a].mesh != now[b].mesh ? now[a].mesh < now[b].mesh : a < b;
    });
    auto& mats = s.instanceMatrices;
    mats.clear();
    for (uint32_t i : order) mats.push_back(now[i].model);
    const size_t base = UploadInstances(mats.data(), mats.size());
    Program& ip = s.depthInstancedProgram;
    glUseProgram(ip.id);
    gCurrent = &ip;
    glUniformMatrix4fv(ip.viewProj, 1, GL_FALSE, glm::value_ptr(lightVP));
    for (size_t i = 0; i < order.size();) {
      const Mesh* first = now[order[i]].mesh;
      size_t j = i + 1;
      while (j < order.size() && now[order[j]].mesh == first) ++j;
      Mesh& mesh = *const_cast<Mesh*>(first);
      if (EnsureMesh(mesh)) {
        BindInstances(mesh, base + i);
        DrawInstances(mesh, j - i);
      }
      i = j;
    }
    s.shadowSampled = s.shadowTex;
    glDisable(GL_SCISSOR_TEST);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  s.shadowDynamic.swap(now);  // both keep their storage: no allocation once warm
  s.shadowMatrix = bias * lightVP;
  s.shadowValid = s.shadowReusable = true;
}

}  // namespace engine::render_gl
