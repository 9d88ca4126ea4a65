#pragma once
// Triangle soups for the navigation tests and benchmarks: floors, walls and boxes.
#include "platform/navigation/nav_mesh.h"

namespace navtest {

using engine::vec3;

// A solid axis-aligned box from `lo` to `hi`, all six faces facing out.
inline void AddBox(engine::NavBuildInput& in, const vec3& lo, const vec3& hi) {
  const uint32_t b = uint32_t(in.vertices.size());
  for (int i = 0; i < 8; ++i)
    in.vertices.push_back({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
  // Each face as two triangles, counter-clockwise seen from outside.
  const uint32_t faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  for (auto& f : faces) {
    for (uint32_t k : {f[0], f[1], f[2], f[0], f[2], f[3]}) in.indices.push_back(b + k);
  }
}

// A flat floor (two triangles facing up) over x in [x0, x1], z in [z0, z1] at height y.
inline void AddFloor(engine::NavBuildInput& in, float x0, float z0, float x1, float z1, float y = 0) {
  const uint32_t b = uint32_t(in.vertices.size());
  in.vertices.insert(in.vertices.end(), {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}});
  for (uint32_t k : {0u, 2u, 1u, 0u, 3u, 2u}) in.indices.push_back(b + k);
}

}  // namespace navtest
