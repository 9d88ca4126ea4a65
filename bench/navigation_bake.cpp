// Baking a 200 m x 200 m island: rolling ground of 2 m quads with 300 boxes (huts, crates,
// rocks) scattered on it.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/navigation/nav_mesh.h"

namespace {

using namespace engine;

float Ground(float x, float z) { return 1.5f * std::sin(x * 0.05f) * std::cos(z * 0.04f); }

void AddBox(NavBuildInput& in, const vec3& lo, const vec3& hi) {
  const uint32_t b = uint32_t(in.vertices.size());
  for (int i = 0; i < 8; ++i)
    in.vertices.push_back({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
  const uint32_t faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  for (auto& f : faces)
    for (uint32_t k : {f[0], f[1], f[2], f[0], f[2], f[3]}) in.indices.push_back(b + k);
}

NavBuildInput Island() {
  NavBuildInput in;
  const int n = 100;  // quads per side
  const float cell = 2.f, half = 100.f;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) {
      float wx = -half + float(x) * cell, wz = -half + float(z) * cell;
      in.vertices.push_back({wx, Ground(wx, wz), wz});
    }
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      uint32_t a = uint32_t(z * (n + 1) + x), b = a + 1, c = a + uint32_t(n + 1), d = c + 1;
      in.indices.insert(in.indices.end(), {a, c, b, b, c, d});
    }
  // A fixed scatter, so every run bakes the same level.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1u << 24);
  };
  for (int i = 0; i < 300; ++i) {
    float x = -95.f + next() * 190.f, z = -95.f + next() * 190.f;
    float w = 1.f + next() * 4.f, d = 1.f + next() * 4.f, h = 0.5f + next() * 3.f;
    float y = Ground(x, z) - 0.5f;
    AddBox(in, {x - w / 2, y, z - d / 2}, {x + w / 2, y + h, z + d / 2});
  }
  return in;
}

void BM_BakeIsland(benchmark::State& state) {
  Log::SetEcho(false);
  const NavBuildInput in = Island();
  NavBuildSettings s;
  s.threads = int(state.range(0));
  s.partition = NavPartition(state.range(1));
  NavBakeResult r;
  for (auto _ : state) {
    r = NavMesh::Bake(in, s);
    if (!r.ok) state.SkipWithError(r.error.c_str());
  }
  state.counters["tiles"] = r.tiles;
  state.counters["polygons"] = r.polygons;
  NavMesh::Clear();
}
// {workers, partition}: 1 worker, then as many as the machine offers (at most 4); layers
// (the default) and watershed.
BENCHMARK(BM_BakeIsland)
    ->Args({1, int(NavPartition::Watershed)})
    ->Args({0, int(NavPartition::Watershed)})
    ->Args({1, int(NavPartition::Layers)})
    ->Args({0, int(NavPartition::Layers)})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
