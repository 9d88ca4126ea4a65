#pragma once
// Private GL state of the renderer, shared by renderer.cpp (context, frame target, resources)
// and draw.cpp with the files of draw_internal.h (drawing the cameras). Only the render
// module's .cpp files include this.
#include <GLES3/gl3.h>

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/render_settings.h"
#include "platform/render/shadow_fit.h"

namespace engine {

class Camera;
class MeshRenderer;

namespace render_gl {

// Shader variant switches; a program is compiled for each combination in use.
enum ProgramFlags : unsigned {
  kLit = 1,
  kTransparent = 2,
  kReflective = 4,
  kWater = 8,
  kTextured = 16,
  kInstanced = 32,
};

struct Program {
  GLuint id = 0;
  GLint model = -1, viewProj = -1, view = -1, normalMat = -1, shadowMatrix = -1, shadowMap = -1;
  GLint sunDir = -1, sunColor = -1, ambient = -1, fogColor = -1, fogParams = -1, cameraPos = -1;
  GLint shadowParams = -1, objectScale = -1, time = -1;
  GLint tone = -1, points = -1, pointColors = -1, pointCount = -1;
  uint64_t stamp = 0;                             // camera pass whose shared uniforms are set
  std::unordered_map<std::string, GLint> byName;  // material properties, looked up once each
  GLint Uniform(const std::string& name);
};

// A merged static buffer is cut into square cells of the ground plan; its triangles are sorted
// by cell (in Z-order, so cells close together sit close together in the buffer) and each cell
// is culled on its own. Visible cells next to each other in the buffer draw in one call.
struct StaticCell {
  vec3 centre{0};
  float radius = 0;
  uint32_t first = 0, count = 0;  // range of indices
};

struct StaticBatch {
  MaterialRef material;
  int layer = 0;
  bool castShadows = true;
  std::unique_ptr<Mesh> mesh;
  std::vector<StaticCell> cells;
};

// Metres along a side of a static cell.
constexpr float kStaticCellSize = 32.f;
// Sorts the triangles of `mesh` by cell and returns the cells, in buffer order.
std::vector<StaticCell> SplitIntoCells(MeshData& mesh, float cellSize);

// A moving renderer waiting to be drawn with the others of its program, material and mesh.
struct InstanceDraw {
  unsigned flags = 0;
  const Material* material = nullptr;
  Mesh* mesh = nullptr;
  const mat4* model = nullptr;  // the renderer's transform, unchanged until the frame ends
  bool operator<(const InstanceDraw& o) const {
    if (flags != o.flags) return flags < o.flags;
    if (material != o.material) return material < o.material;
    return mesh < o.mesh;
  }
};

// A moving shadow caster as it was drawn into the shadow map.
struct ShadowCaster {
  const Mesh* mesh = nullptr;
  uint64_t version = 0;
  mat4 model{1};
  bool operator==(const ShadowCaster& o) const {
    return mesh == o.mesh && version == o.version && model == o.model;
  }
};

struct State {
  bool alive = false;
  uint32_t generation = 0;
  void* context = nullptr;  // SDL_GLContext
  void* window = nullptr;   // SDL_Window*
  int mode = 0;

  GLuint frameFbo = 0, frameColor = 0, frameDepth = 0;
  int frameW = 0, frameH = 0;

  std::array<Program, 64> programs;  // by ProgramFlags
  Program depthProgram, depthInstancedProgram, skyProgram, particleProgram, lineProgram;
  // Model matrices of the frame's instanced draws, every pass one after another; the buffer is
  // given fresh storage each frame so the driver never waits on a draw still reading it.
  GLuint instanceVbo = 0;
  size_t instanceCapacity = 0, instanceUsed = 0;  // in matrices
  std::vector<mat4> instanceMatrices;             // one pass's, reused
  std::vector<InstanceDraw> instanceQueue;        // reused by every pass
  std::vector<uint32_t> shadowOrder;              // moving casters by mesh, reused
  GLuint emptyVao = 0;
  GLuint whiteTexture = 0;

  GLuint shadowFbo = 0, shadowTex = 0;              // the frame's map: static and moving casters
  GLuint shadowStaticFbo = 0, shadowStaticTex = 0;  // static casters only, kept across frames
  GLuint shadowSampled = 0;                         // whichever of the two this frame reads
  int shadowSize = 1024;
  mat4 shadowMatrix{1};  // world to shadow-map texture space
  bool shadowValid = false;
  mat4 shadowStaticVP{1};  // the light's view and projection the static map was drawn with
  bool shadowStaticValid = false;
  bool shadowReusable = false;                             // the last frame's map is whole and may be kept
  std::vector<ShadowCaster> shadowDynamic, shadowScratch;  // moving casters drawn, and now
  // The texels of the frame's map that hold moving casters (the main camera's view of the
  // ground); outside them it is the static map.
  TexelRect shadowDynamicRect;
  // The heights between which the static batches have surfaces (from the last rebuild).
  float receiverLowY = std::numeric_limits<float>::lowest(),
        receiverHighY = std::numeric_limits<float>::max() / 2;

  GLuint particleVao = 0, particleVbo = 0, particleIbo = 0;
  int particleCapacity = 0;          // particles the buffers hold
  std::vector<float> particleVerts;  // reused every frame
  ParticleSim precipitation;
  Precipitation precipitationKind = Precipitation::None;

  GLuint lineVao = 0, lineVbo = 0;
  std::vector<float> lineVerts;

  std::vector<StaticBatch> batches;
  StaticBatch shadowCasters;                    // every solid static caster in one buffer, for the shadow map
  std::vector<MeshRenderer*> scratchRenderers;  // reused: batching and the transparent queue
  std::vector<std::pair<float, MeshRenderer*>> transparentQueue;
  std::vector<Camera*> cameraOrder;
};

State& state();

// One shader stage from its whole source; a failure is logged with `what` and the driver's log
// (the returned name then links into a program that fails to link).
GLuint CompileShader(GLenum type, const std::string& src, const std::string& what);

// A linear, edge-clamped colour texture with a depth-stencil buffer as one framebuffer, left
// bound. Whatever the three names held is deleted first. False when the driver calls the result
// incomplete (the names are kept; DeleteColourDepthTarget frees them).
bool MakeColourDepthTarget(int w, int h, GLuint& fbo, GLuint& color, GLuint& depth);
void DeleteColourDepthTarget(GLuint& fbo, GLuint& color, GLuint& depth);

// RenderStats::timePasses: Begin and every Lap wait for the GPU; a Lap adds the time since the
// previous mark to `ms`. Both do nothing while timing is off.
struct PassClock {
  double mark = 0;  // seconds on the steady clock
  void Begin();
  void Lap(double& ms);
};

Program& GetProgram(unsigned flags);
// Uploads a mesh when its data changed or the context is new; false when it has no triangles.
bool EnsureMesh(Mesh& mesh);
// The GL texture for a material texture, made or refreshed as needed.
GLuint EnsureTexture(Texture& tex);
// Makes sure a render texture has its framebuffer.
bool EnsureRenderTarget(RenderTexture& rt);

// Draws every enabled camera by depth into their targets (the frame target for the screen).
void DrawFrame();
void ReleaseDrawResources();

}  // namespace render_gl
}  // namespace engine
