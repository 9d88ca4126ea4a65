// Drawing one frame: static batches, the sun's shadow map, then every camera by depth with its
// sky, opaque geometry, see-through geometry, particles and debug lines.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "platform/core/debug_draw.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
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

constexpr int kMaxParticlesPerDraw = 10000;
// A mesh whose bounding sphere is less than this many pixels in radius draws its lighter
// version: a six-sided sphere that size is within a pixel of a round one.
constexpr float kCoarsePixels = 6.f;
constexpr int kParticleFloats = 9;  // position 3, uv 2, colour 4
// Texels around the camera's view in the shadow map that still take moving casters: the soft
// filter reads a texel and a bit beyond where a surface falls.
constexpr int kShadowRectMargin = 3;
// Above the highest static surface, people and moving things still stand to take shadows.
constexpr float kReceiverHeadroom = 3.f;

struct Frustum {
  vec4 planes[6];
  void From(const mat4& m) {
    // Rows of the combined matrix give the six clip planes (left, right, bottom, top, near, far).
    for (int i = 0; i < 3; ++i) {
      vec4 a(m[0][3] + m[0][i], m[1][3] + m[1][i], m[2][3] + m[2][i], m[3][3] + m[3][i]);
      vec4 b(m[0][3] - m[0][i], m[1][3] - m[1][i], m[2][3] - m[2][i], m[3][3] - m[3][i]);
      planes[i * 2] = a / glm::length(vec3(a));
      planes[i * 2 + 1] = b / glm::length(vec3(b));
    }
  }
  bool Sees(const vec3& c, float r) const {
    for (const vec4& p : planes)
      if (glm::dot(vec3(p), c) + p.w < -r) return false;
    return true;
  }
};

struct Pass {
  Camera* cam = nullptr;
  mat4 view{1}, proj{1}, viewProj{1};
  vec3 position{0};
  Frustum frustum;
  float pixelsPerUnit = 1;  // on the viewport, of a unit one metre away (or anywhere, orthographic)
  bool orthographic = false;
  GLuint targetTexture = 0;  // never sampled while drawn into
  uint64_t stamp = 0;
};

struct FrameLight {
  vec3 dir{0, -1, 0};
  vec3 color{0};
  bool shadows = false;
  float shadowStrength = 0;
};

FrameLight gLight;

// The lamps that light the current camera's pass, nearest reach first.
struct PassLamps {
  static constexpr int kMax = PointLight::kMaxPointLights;
  int count = 0;
  float reach[kMax] = {};  // metres from the camera to the edge of the lamp's range
  vec4 points[kMax] = {};  // position, range
  vec3 colors[kMax] = {};  // colour times intensity
};
PassLamps gLamps;
Program* gCurrent = nullptr;
uint64_t gStamp = 0;
PassClock gClock;

const MaterialRef& DefaultMaterial() {
  static MaterialRef m = std::make_shared<Material>("Lit");
  return m;
}

unsigned FlagsOf(const Material& m) {
  const Shader::Variant& v = m.variant();
  unsigned f = (v.lit ? kLit : 0u) | (v.transparent ? kTransparent : 0u) | (v.reflective ? kReflective : 0u) |
               (v.water ? kWater : 0u);
  bool hasReflection = false;
  for (const auto& p : m.properties()) {
    if (p.name == "_MainTex" && p.texture) f |= kTextured;
    if (p.name == "_ReflectionTex" && p.texture) hasReflection = true;
  }
  // Until a mirror hands the water its reflection, it draws as plain water.
  if (!hasReflection) f &= ~unsigned(kReflective);
  return f;
}

void Count(GLsizei indices) {
  ++RenderStats::drawCalls;
  RenderStats::triangles += indices / 3;
}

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

void SetMaterial(Program& p, const Material& m, const Pass& pass, const vec3& objectScale) {
  Color c = m.HasProperty("_Color") ? m.GetColor("_Color") : Color();
  glUniform4f(p.Uniform("_Color"), c.r, c.g, c.b, c.a);
  if (p.objectScale >= 0) {
    glUniform3fv(p.objectScale, 1, glm::value_ptr(objectScale));
    glUniform1f(p.Uniform("_Alpha"), m.HasProperty("_Alpha") ? m.GetFloat("_Alpha") : 1.f);
    // Water no panel has tuned draws with its reflection and glints at their usual strength.
    // (The names are kept: too long to build on every draw without reaching the heap.)
    static const std::string kReflection = "_ReflectionIntensity", kShore = "_ShoreLineIntensity";
    glUniform1f(p.Uniform(kReflection), m.HasProperty(kReflection) ? m.GetFloat(kReflection) : 0.5f);
    glUniform1f(p.Uniform(kShore), m.HasProperty(kShore) ? m.GetFloat(kShore) : 4.8f);
  }
  int unit = 0;
  for (const auto& prop : m.properties()) {
    if (prop.name == "_Color") continue;
    GLint loc = p.Uniform(prop.name);
    if (loc < 0) continue;
    switch (prop.type) {
      case Material::PropType::Float:
        glUniform1f(loc, prop.f);
        break;
      case Material::PropType::Color:
      case Material::PropType::Vector:
        glUniform4fv(loc, 1, glm::value_ptr(prop.v));
        break;
      case Material::PropType::Matrix:
        glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(prop.m));
        break;
      case Material::PropType::Texture: {
        if (unit >= 6) break;
        GLuint t = prop.texture ? EnsureTexture(*prop.texture) : state().whiteTexture;
        // A camera can't read the texture it is drawing into; it sees plain white instead.
        if (t == pass.targetTexture || !t) t = state().whiteTexture;
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, t);
        glUniform1i(loc, unit++);
        break;
      }
    }
  }
  glActiveTexture(GL_TEXTURE0);
}

// Program, material and matrices for drawing `mesh`; false when it has nothing to draw.
bool PrepareDraw(Mesh& mesh, const mat4& model, const Material& m, const Pass& pass,
                 const vec3& objectScale) {
  if (!EnsureMesh(mesh)) return false;
  Program& p = GetProgram(FlagsOf(m));
  UseProgram(p, pass);
  SetMaterial(p, m, pass, objectScale);
  glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(model));
  mat3 nm = glm::transpose(glm::inverse(mat3(model)));
  glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
  glBindVertexArray(mesh.glVao);
  return true;
}

void DrawRange(uint32_t first, uint32_t count) {
  glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(uintptr_t(first) * sizeof(uint32_t)));
  Count(GLsizei(count));
}

void DrawMesh(Mesh& mesh, const mat4& model, const Material& m, const Pass& pass, const vec3& objectScale) {
  if (PrepareDraw(mesh, model, m, pass, objectScale)) DrawRange(0, uint32_t(mesh.data().indices.size()));
}

// Uploads `n` model matrices into the frame's instance buffer and returns the index of the
// first. The buffer gets fresh storage when it is full and at the start of every frame, so
// draws already queued keep reading what they were given.
size_t UploadInstances(const mat4* data, size_t n) {
  State& s = state();
  if (!s.instanceVbo) glGenBuffers(1, &s.instanceVbo);
  glBindBuffer(GL_ARRAY_BUFFER, s.instanceVbo);
  if (s.instanceUsed + n > s.instanceCapacity) {
    size_t cap = std::max<size_t>(256, s.instanceCapacity);
    while (cap < n) cap *= 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(cap * sizeof(mat4)), nullptr, GL_STREAM_DRAW);
    s.instanceCapacity = cap;
    s.instanceUsed = 0;
  }
  const size_t first = s.instanceUsed;
  glBufferSubData(GL_ARRAY_BUFFER, GLintptr(first * sizeof(mat4)), GLsizeiptr(n * sizeof(mat4)), data);
  s.instanceUsed += n;
  return first;
}

// Binds a mesh's vertex arrays with the model matrix at attributes 4 to 7, one per instance,
// starting at matrix `first` of the instance buffer.
void BindInstances(const Mesh& mesh, size_t first) {
  glBindVertexArray(mesh.glVao);
  glBindBuffer(GL_ARRAY_BUFFER, state().instanceVbo);
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(4 + i);
    glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(mat4),
                          reinterpret_cast<void*>(first * sizeof(mat4) + i * sizeof(vec4)));
    glVertexAttribDivisor(4 + i, 1);
  }
}

void DrawInstances(const Mesh& mesh, size_t instances) {
  const GLsizei count = GLsizei(mesh.data().indices.size());
  glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, GLsizei(instances));
  ++RenderStats::drawCalls;
  RenderStats::triangles += int64_t(count / 3) * int64_t(instances);
}

// Draws the pass's queued moving renderers: one call for every program, material and mesh.
void DrawInstanceQueue(const Pass& pass) {
  State& s = state();
  auto& q = s.instanceQueue;
  if (q.empty()) return;
  std::sort(q.begin(), q.end());
  auto& mats = s.instanceMatrices;
  mats.clear();
  for (const InstanceDraw& d : q) mats.push_back(*d.model);
  const size_t base = UploadInstances(mats.data(), mats.size());
  for (size_t i = 0; i < q.size();) {
    size_t j = i + 1;
    while (j < q.size() && !(q[i] < q[j])) ++j;
    if (EnsureMesh(*q[i].mesh)) {
      Program& p = GetProgram(q[i].flags);
      UseProgram(p, pass);
      SetMaterial(p, *q[i].material, pass, vec3(1));
      BindInstances(*q[i].mesh, base + i);
      DrawInstances(*q[i].mesh, j - i);
    }
    i = j;
  }
  q.clear();
}

bool SeesAnyCell(const StaticBatch& b, const Frustum& f) {
  if (!f.Sees(b.mesh->boundsCentre(), b.mesh->boundsRadius())) return false;
  for (const StaticCell& c : b.cells)
    if (f.Sees(c.centre, c.radius)) return true;
  return false;
}

// The cells of a bound batch that `f` sees; cells next to each other in the buffer draw as one.
void DrawCells(const StaticBatch& b, const Frustum& f) {
  uint32_t first = 0, count = 0;
  for (const StaticCell& c : b.cells) {
    if (!f.Sees(c.centre, c.radius)) continue;
    if (count && first + count == c.first) {
      count += c.count;
      continue;
    }
    if (count) DrawRange(first, count);
    first = c.first;
    count = c.count;
  }
  if (count) DrawRange(first, count);
}

void DrawBatch(StaticBatch& b, const Pass& pass) {
  if (!SeesAnyCell(b, pass.frustum)) return;
  if (PrepareDraw(*b.mesh, mat4(1), *b.material, pass, vec3(1))) DrawCells(b, pass.frustum);
}

void RebuildStaticBatches() {
  State& s = state();
  auto& reg = render_internal::registry();
  s.batches.clear();
  auto& list = s.scratchRenderers;
  list.assign(reg.statics.begin(), reg.statics.end());
  auto key = [](MeshRenderer* r) {
    const Material* m = r->sharedMaterial ? r->sharedMaterial.get() : DefaultMaterial().get();
    return std::make_tuple(m, r->gameObject()->layer, r->castShadows);
  };
  std::sort(list.begin(), list.end(), [&](MeshRenderer* a, MeshRenderer* b) { return key(a) < key(b); });
  MeshData casters;
  const mat4 identity(1);
  s.receiverLowY = std::numeric_limits<float>::max();
  s.receiverHighY = std::numeric_limits<float>::lowest();
  for (size_t i = 0; i < list.size();) {
    size_t j = i;
    MeshData merged;
    while (j < list.size() && key(list[j]) == key(list[i])) {
      list[j]->batchedMaterial = list[j]->sharedMaterial.get();
      list[j]->batchedMesh = list[j]->meshData().get();
      if (const auto& mesh = list[j]->meshData())
        merged.Append(mesh->data(), list[j]->transform().localToWorld());
      ++j;
    }
    if (!merged.indices.empty()) {
      for (const vec3& p : merged.positions) {
        s.receiverLowY = std::min(s.receiverLowY, p.y);
        s.receiverHighY = std::max(s.receiverHighY, p.y);
      }
      StaticBatch b;
      b.material = list[i]->sharedMaterial ? list[i]->sharedMaterial : DefaultMaterial();
      b.layer = list[i]->gameObject()->layer;
      b.castShadows = list[i]->castShadows;
      if (b.castShadows && !b.material->variant().transparent) casters.Append(merged, identity);
      b.cells = SplitIntoCells(merged, kStaticCellSize);
      b.mesh = std::make_unique<Mesh>(std::move(merged));
      // Drawn by cells from the GPU copy only; a new context merges the batches again.
      if (EnsureMesh(*b.mesh)) b.mesh->ReleaseData();
      s.batches.push_back(std::move(b));
    }
    i = j;
  }
  list.clear();
  if (s.receiverLowY > s.receiverHighY) {  // no static surfaces: every height may hold some
    s.receiverLowY = std::numeric_limits<float>::lowest();
    s.receiverHighY = std::numeric_limits<float>::max() / 2;
  }
  // The shadow map takes no material: one buffer of every solid caster, culled by cell.
  s.shadowCasters = StaticBatch{};
  if (!casters.indices.empty()) {
    s.shadowCasters.material = DefaultMaterial();
    s.shadowCasters.cells = SplitIntoCells(casters, kStaticCellSize);
    s.shadowCasters.mesh = std::make_unique<Mesh>(std::move(casters));
    if (EnsureMesh(*s.shadowCasters.mesh)) s.shadowCasters.mesh->ReleaseData();
  }
  reg.staticDirty = false;
  s.shadowStaticValid = false;
  RenderStats::staticBatches = int(s.batches.size());
}

vec3 WorldScale(const Transform& t) { return t.lossyScale(); }

bool WorldSphere(MeshRenderer* r, vec3& centre, float& radius) {
  const auto& mesh = r->meshData();
  if (!mesh) return false;
  const mat4& m = r->transform().localToWorld();
  centre = vec3(m * vec4(mesh->boundsCentre(), 1));
  float sx = glm::length(vec3(m[0])), sy = glm::length(vec3(m[1])), sz = glm::length(vec3(m[2]));
  radius = mesh->boundsRadius() * std::max(sx, std::max(sy, sz));
  return true;
}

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

void DrawSky(const Pass& pass, int look) {  // 0 clear day, 1 overcast, 2 rainy night
  State& s = state();
  Program& p = s.skyProgram;
  glUseProgram(p.id);
  gCurrent = &p;
  // Rotation and lens only: the sky is infinitely far away.
  mat4 rot = pass.view;
  rot[3] = vec4(0, 0, 0, 1);
  glUniformMatrix4fv(p.Uniform("u_invViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(pass.proj * rot)));
  glUniform1i(p.Uniform("u_overcast"), look);
  glUniform3fv(p.sunDir, 1, glm::value_ptr(gLight.dir));
  glUniform3fv(p.sunColor, 1, glm::value_ptr(gLight.color));
  const Color& fc = RenderSettings::fogColor;
  glUniform4f(p.fogColor, fc.r, fc.g, fc.b, fc.a);
  glUniform1f(p.Uniform("u_fogOn"), RenderSettings::fog ? 1.f : 0.f);
  SetTone(p);
  // At the far plane (depth 1, the cleared depth): it only covers pixels nothing has drawn.
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(s.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  Count(3);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}

void DrawParticles(const ParticleSim& sim, const Pass& pass) {
  State& s = state();
  if (sim.live <= 0) return;
  if (!s.particleVbo) {
    glGenVertexArrays(1, &s.particleVao);
    glGenBuffers(1, &s.particleVbo);
    glGenBuffers(1, &s.particleIbo);
    glBindVertexArray(s.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.particleVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.particleIbo);
    const GLsizei stride = kParticleFloats * 4;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(20));
    s.particleCapacity = 0;
  }
  // The buffers grow to the most particles one emitter has had alive (in steps of a power of
  // two, at most kMaxParticlesPerDraw), then stay: no allocation in later frames.
  if (sim.live > s.particleCapacity && s.particleCapacity < kMaxParticlesPerDraw) {
    int cap = 256;
    while (cap < sim.live) cap *= 2;
    cap = std::min(cap, kMaxParticlesPerDraw);
    glBindVertexArray(s.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.particleVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(cap) * 4 * kParticleFloats * 4, nullptr, GL_DYNAMIC_DRAW);
    std::vector<uint16_t> idx(size_t(cap) * 6);
    for (int i = 0; i < cap; ++i) {
      uint16_t b = uint16_t(i * 4);
      uint16_t q[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
      std::copy(q, q + 6, idx.begin() + i * 6);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
    s.particleVerts.resize(size_t(cap) * 4 * kParticleFloats);
    s.particleVerts.shrink_to_fit();
    s.particleCapacity = cap;
  }
  const ParticleSim::Settings& st = sim.settings;
  mat4 inv = glm::inverse(pass.view);
  vec3 right = glm::normalize(vec3(inv[0])), up = glm::normalize(vec3(inv[1]));
  int n = std::min(sim.live, s.particleCapacity);
  float* v = s.particleVerts.data();
  static const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < n; ++i) {
    const auto& p = sim.particles[size_t(i)];
    float t = std::clamp(p.age / p.life, 0.f, 1.f);
    float size = st.sizeStart + (st.sizeEnd - st.sizeStart) * t;
    vec4 col = glm::mix(st.colorStart.ToVec4(), st.colorEnd.ToVec4(), t);
    vec3 ax = right * size, ay = up * size;
    if (st.stretch > 0) {
      // Streaks right in front of the lens would fill the screen: fade them out up close.
      col.a *= std::clamp((glm::length(p.position - pass.position) - 1.5f) / 4.f, 0.f, 1.f);
      // Streaks: long along the fall, thin across it.
      vec3 vel = p.velocity * st.stretch;
      ay = vel * 0.5f + glm::normalize(vel + vec3(1e-6f)) * size;
      vec3 side = glm::cross(ay, pass.position - p.position);
      float sl = glm::length(side);
      ax = sl > 1e-6f ? side / sl * size : right * size;
    }
    vec3 corners[4] = {p.position - ax - ay, p.position + ax - ay, p.position + ax + ay,
                       p.position - ax + ay};
    for (int k = 0; k < 4; ++k) {
      *v++ = corners[k].x, *v++ = corners[k].y, *v++ = corners[k].z;
      *v++ = uvs[k][0], *v++ = uvs[k][1];
      *v++ = col.r, *v++ = col.g, *v++ = col.b, *v++ = col.a;
    }
  }
  Program& prog = s.particleProgram;
  glUseProgram(prog.id);
  gCurrent = &prog;
  glUniformMatrix4fv(prog.viewProj, 1, GL_FALSE, glm::value_ptr(pass.viewProj));
  glUniform1f(prog.Uniform("u_soft"), st.stretch > 0 ? 0.f : 1.f);
  glBindVertexArray(s.particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.particleVbo);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(n) * 4 * kParticleFloats * 4, s.particleVerts.data());
  glEnable(GL_BLEND);
  if (st.additive)
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  else
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, nullptr);
  Count(n * 6);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void DrawLines(const Pass& pass) {
  State& s = state();
  const auto& lines = DebugDraw::Lines();
  if (lines.empty()) return;
  if (!s.lineVbo) {
    glGenVertexArrays(1, &s.lineVao);
    glGenBuffers(1, &s.lineVbo);
    glBindVertexArray(s.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.lineVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<void*>(12));
  }
  s.lineVerts.resize(lines.size() * 14);  // grows to the busiest frame, then stays
  float* v = s.lineVerts.data();
  for (const auto& l : lines) {
    for (const vec3& p : {l.a, l.b}) {
      *v++ = p.x, *v++ = p.y, *v++ = p.z;
      *v++ = l.color.r, *v++ = l.color.g, *v++ = l.color.b, *v++ = l.color.a;
    }
  }
  Program& p = s.lineProgram;
  glUseProgram(p.id);
  gCurrent = &p;
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(pass.viewProj));
  glBindVertexArray(s.lineVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.lineVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(lines.size() * 14 * 4), s.lineVerts.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_LINES, 0, GLsizei(lines.size() * 2));
  ++RenderStats::drawCalls;
}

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

void StepPrecipitation() {
  State& s = state();
  Camera* main = Camera::main();
  const Precipitation want = RenderSettings::precipitation;
  if (want != s.precipitationKind) {
    s.precipitationKind = want;
    s.precipitation.live = 0;
    if (want != Precipitation::None) {
      ParticlePreset(want == Precipitation::Rain ? "rain" : "snow", s.precipitation.settings);
      s.precipitation.Reserve(want == Precipitation::Rain ? 2500 : 2000);
    }
  }
  if (want == Precipitation::None || !main) return;
  float dt = float(Time::deltaTime);
  s.precipitation.Step(dt);
  // Enough to keep the box around the camera full: capacity spread over a particle's life.
  const auto& st = s.precipitation.settings;
  float perSecond = float(s.precipitation.capacity()) / std::max(0.1f, 0.5f * (st.lifeMin + st.lifeMax));
  static float carry = 0;
  carry += perSecond * dt;
  int n = int(carry);
  carry -= float(n);
  vec3 above = main->transform().position() + vec3(0, want == Precipitation::Rain ? 14.f : 6.f, 0);
  s.precipitation.Emit(n, above, quat(1, 0, 0, 0));
}

}  // namespace

namespace {

// The low 16 bits of v spread over the even bits: interleaving two gives a Z-order key.
uint32_t SpreadBits(uint32_t v) {
  v &= 0xffffu;
  v = (v | (v << 8)) & 0x00ff00ffu;
  v = (v | (v << 4)) & 0x0f0f0f0fu;
  v = (v | (v << 2)) & 0x33333333u;
  v = (v | (v << 1)) & 0x55555555u;
  return v;
}

uint32_t CellCoordinate(float metres, float cellSize) {
  float c = std::floor(metres / cellSize) + 32768.f;
  return c > 0.f ? uint32_t(std::min(c, 65535.f)) : 0u;  // NaN lands in cell 0 too
}

}  // namespace

std::vector<StaticCell> SplitIntoCells(MeshData& mesh, float cellSize) {
  std::vector<StaticCell> cells;
  const size_t tris = mesh.indices.size() / 3;
  const auto& pos = mesh.positions;
  if (tris == 0) return cells;
  for (uint32_t i : mesh.indices)
    if (i >= pos.size()) {
      // A broken mesh is refused when it is uploaded; keep it whole until then.
      cells.push_back({vec3(0), std::numeric_limits<float>::max(), 0, uint32_t(mesh.indices.size())});
      return cells;
    }
  std::vector<std::pair<uint32_t, uint32_t>> order(tris);  // cell key, triangle
  for (size_t t = 0; t < tris; ++t) {
    const uint32_t* tri = &mesh.indices[t * 3];
    vec3 c = (pos[tri[0]] + pos[tri[1]] + pos[tri[2]]) / 3.f;
    order[t] = {SpreadBits(CellCoordinate(c.x, cellSize)) | (SpreadBits(CellCoordinate(c.z, cellSize)) << 1),
                uint32_t(t)};
  }
  std::sort(order.begin(), order.end());
  std::vector<uint32_t> sorted(tris * 3);
  vec3 lo(0), hi(0);
  for (size_t k = 0; k < tris; ++k) {
    const uint32_t* tri = &mesh.indices[size_t(order[k].second) * 3];
    if (k == 0 || order[k].first != order[k - 1].first) {
      cells.push_back({vec3(0), 0, uint32_t(k * 3), 0});
      lo = hi = pos[tri[0]];
    }
    for (int v = 0; v < 3; ++v) {
      sorted[k * 3 + size_t(v)] = tri[v];
      lo = glm::min(lo, pos[tri[v]]);
      hi = glm::max(hi, pos[tri[v]]);
    }
    StaticCell& cell = cells.back();
    cell.count += 3;
    cell.centre = (lo + hi) * 0.5f;
    cell.radius = glm::length(hi - lo) * 0.5f;
  }
  mesh.indices = std::move(sorted);
  return cells;
}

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
