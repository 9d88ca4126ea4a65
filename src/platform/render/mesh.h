#pragma once
// A mesh the renderer can draw: MeshData plus its bounds and its GPU buffers. Primitive meshes
// are shared: two renderers asking for the same box share one Mesh.
#include <memory>
#include <string>

#include "platform/core/mesh_data.h"
#include "platform/core/reflection.h"

namespace engine {

class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(MeshData data) { SetData(std::move(data)); }
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  const MeshData& data() const { return data_; }
  // Replaces the geometry; the GPU copy is refreshed before the next draw.
  void SetData(MeshData data);
  // Bounding sphere in local space.
  const vec3& boundsCentre() const { return centre_; }
  float boundsRadius() const { return radius_; }
  uint64_t version() const { return version_; }
  // Drops the CPU copy of the geometry and keeps the bounds and the version: for meshes that
  // live only on the GPU once uploaded (the renderer's merged static buffers, which it merges
  // again from their props when it needs them). data() is empty afterwards.
  void ReleaseData() { data_ = MeshData{}; }

  // A shared primitive from a scene-file description: {"mesh":"box","size":[1,2,1]}, with keys
  // box(size), plane(size [x,z], subdivisions), sphere(radius, segments, rings),
  // cylinder/capsule(radius, height, segments), cone(radius, height, segments),
  // terrain(columns, rows, cellSize, and either heights [(columns+1) x (rows+1), row by row]
  // or hills: the height in metres of gentle generated hills; corner at the origin),
  // compound(parts: descriptions of other kinds, each with an optional "position", "rotation"
  // in Euler degrees and "color" kept in its vertices; merged into one mesh). Unknown names and
  // bad parameters return null with a message in `err`.
  static std::shared_ptr<Mesh> FromDescription(const Json& desc, std::string& err);

  // Renderer internals.
  uint32_t glVao = 0, glVbo = 0, glIbo = 0;
  uint64_t gpuVersion = 0;
  uint32_t glGeneration = 0;
  // The primitive description this mesh came from, if any; shared so that the renderers of a
  // compound read their part lists from it instead of each keeping a copy.
  std::shared_ptr<const Json> description;
  // A lighter version drawn when the mesh is only a few pixels across and in the shadow map
  // (compounds have one: rounder parts with fewer sides, the tiniest parts left out).
  std::shared_ptr<Mesh> coarse;

 private:
  MeshData data_;
  vec3 centre_{0};
  float radius_ = 0;
  uint64_t version_ = 0;
};

}  // namespace engine
