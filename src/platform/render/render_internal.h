#pragma once
// Private to the renderer: the live sets components register into, and GPU clean-up hooks.
// GL handles on public objects belong to one GL context "generation"; a handle from an older
// generation (the renderer was stopped and started again) is stale and gets re-created.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class MeshRenderer;
class ParticleEmitter;
class Light;
class PointLight;

namespace render_internal {

struct Registry {
  std::vector<Camera*> cameras;         // enabled, in enable order
  std::vector<MeshRenderer*> dynamics;  // enabled, not static
  std::vector<MeshRenderer*> statics;   // enabled, static (merged into batches)
  std::vector<ParticleEmitter*> emitters;
  std::vector<Light*> lights;
  std::vector<PointLight*> pointLights;  // enabled, in enable order
  bool staticDirty = true;
};
Registry& registry();

template <class T>
void Remove(std::vector<T*>& v, T* x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) v.erase(it);
}
template <class T>
void AddUnique(std::vector<T*>& v, T* x) {
  if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}

// Current GL generation; 0 while no GL context exists.
uint32_t glGeneration();
// Delete GL objects of the current generation (no-ops when the context is gone or stale).
void DeleteTexture(uint32_t gen, uint32_t tex);
void DeleteFramebuffer(uint32_t gen, uint32_t fbo);
void DeleteRenderbuffer(uint32_t gen, uint32_t rb);
void DeleteBuffer(uint32_t gen, uint32_t buf);
void DeleteVertexArray(uint32_t gen, uint32_t vao);

}  // namespace render_internal
}  // namespace engine
