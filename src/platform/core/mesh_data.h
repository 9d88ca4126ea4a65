#pragma once
// Geometry made by the game: every mesh is generated from primitives, never loaded. The
// renderer draws MeshData, physics builds mesh colliders from it, navigation bakes from it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/check.h"

#include "platform/core/math.h"

namespace engine {

struct MeshData {
  std::vector<vec3> positions;
  std::vector<vec3> normals;
  std::vector<vec2> uvs;
  std::vector<Color> colors;      // optional, per vertex
  std::vector<uint32_t> indices;  // triangles; cross(b - a, c - a) points out of the surface
  // Appends `other` transformed by `m` (merging static meshes into one).
  void Append(const MeshData& other, const mat4& m);
  size_t triangleCount() const { return indices.size() / 3; }
};

// A height grid: `heights` has (columns + 1) x (rows + 1) samples, row-major, in metres.
struct Heightfield {
  int columns = 0, rows = 0;
  float cellSize = 1.f;  // metres between samples
  std::vector<float> heights;
  float At(int x, int z) const {
    KM_CHECK(x >= 0 && x <= columns && z >= 0 && z <= rows);
    return heights[size_t(z) * size_t(columns + 1) + size_t(x)];
  }
  float Sample(float x, float z) const;  // bilinear, local metres from the grid's corner
};

// Unit-sized primitives centred on the origin unless told otherwise.
namespace primitives {
MeshData Box(const vec3& size = vec3(1));
MeshData Plane(const vec2& size = vec2(10), int subdivisions = 1);  // in XZ, facing +Y
MeshData Sphere(float radius = 0.5f, int segments = 16, int rings = 12);
MeshData Cylinder(float radius = 0.5f, float height = 2.f, int segments = 16);
MeshData Capsule(float radius = 0.5f, float height = 2.f, int segments = 16);
MeshData Cone(float radius = 0.5f, float height = 1.f, int segments = 16);
MeshData Terrain(const Heightfield& h);  // corner at the origin, extends along +X and +Z
}  // namespace primitives

}  // namespace engine
