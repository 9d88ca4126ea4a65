#pragma once
// Private to the drawing of a frame: a camera's pass and the helpers its files share (the
// pass's uniforms, one mesh with its material, instanced runs, static batches, the shadow map,
// the sky, particles and debug lines). Only the render module's drawing files include this.
#include <cstddef>
#include <cstdint>

#include "platform/render/renderer_gl.h"

namespace engine {
class Transform;

namespace render_gl {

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

// The frame's sun (draw_lighting.cpp) and the program in use, shared by every pass.
extern FrameLight gLight;
extern Program* gCurrent;

// One mesh with its material (draw_mesh.cpp).
const MaterialRef& DefaultMaterial();
unsigned FlagsOf(const Material& m);
void Count(GLsizei indices);
void SetMaterial(Program& p, const Material& m, const Pass& pass, const vec3& objectScale);
bool PrepareDraw(Mesh& mesh, const mat4& model, const Material& m, const Pass& pass, const vec3& objectScale);
void DrawRange(uint32_t first, uint32_t count);
void DrawMesh(Mesh& mesh, const mat4& model, const Material& m, const Pass& pass, const vec3& objectScale);
vec3 WorldScale(const Transform& t);
bool WorldSphere(MeshRenderer* r, vec3& centre, float& radius);

// The pass's shared uniforms: camera, sun, lamps, fog and tone (draw_lighting.cpp).
void PickLamps(const Pass& pass);
void SetTone(Program& p);
void UseProgram(Program& p, const Pass& pass);

// Instanced runs of moving renderers (draw_instances.cpp).
size_t UploadInstances(const mat4* data, size_t n);
void BindInstances(const Mesh& mesh, size_t first);
void DrawInstances(const Mesh& mesh, size_t instances);
void DrawInstanceQueue(const Pass& pass);

// Static geometry merged into batches and culled by cell (static_batch.cpp).
bool SeesAnyCell(const StaticBatch& b, const Frustum& f);
void DrawCells(const StaticBatch& b, const Frustum& f);
void DrawBatch(StaticBatch& b, const Pass& pass);
void RebuildStaticBatches();

// The sun's shadow map (shadow_map.cpp).
void DrawShadowMap();

// The sky (draw_sky.cpp), particles and the weather (draw_particles.cpp), debug lines
// (draw_lines.cpp).
void DrawSky(const Pass& pass, int look);
void DrawParticles(const ParticleSim& sim, const Pass& pass);
void StepPrecipitation();
void DrawLines(const Pass& pass);

}  // namespace render_gl
}  // namespace engine
