// One frame of a crowd of soldiers crossing a 100 m x 100 m yard with crates, each picking a
// new destination every couple of seconds (as hunters and patrols do).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"

#include "alloc_counter.h"

namespace {

using namespace engine;

// Appends one closed box of 12 triangles. The bits of a corner's number pick its side on each axis
// (1 for high x, 2 for high y, 4 for high z), so corner 5 is (hi.x, lo.y, hi.z).
void AddBox(NavBuildInput& in, const vec3& lo, const vec3& hi) {
  // Read before the corners go in, so the indices reach this box's vertices and not those of
  // earlier boxes.
  const uint32_t b = uint32_t(in.vertices.size());
  for (int i = 0; i < 8; ++i)
    in.vertices.push_back({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
  // Corners run so that each triangle's normal points out of the box: 2, 6, 7 on the top gives +y.
  // Reordering a row can turn its face over.
  const uint32_t faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  for (auto& f : faces)
    for (uint32_t k : {f[0], f[1], f[2], f[0], f[2], f[3]}) in.indices.push_back(b + k);
}

void BM_CrowdFrame(benchmark::State& state) {
  Log::SetEcho(false);
  Engine::Get().SetActiveScene(std::make_unique<Scene>("bench", 1));
  NavBuildInput in;
  AddBox(in, {-50, -1, -50}, {50, 0, 50});
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      float x = -42.f + float(i) * 12.f, z = -42.f + float(j) * 12.f;
      AddBox(in, {x, 0, z}, {x + 3, 1.5f, z + 2});
    }
  if (!NavMesh::Bake(in).ok) {
    state.SkipWithError("bake failed");
    return;
  }
  uint32_t seed = 777;
  auto next = [&seed] {
    // The product wraps at 32 bits. Dropping the low 8 leaves 24, which a float holds exactly, so
    // the result stays below 1.
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1u << 24);
  };
  auto point = [&] { return vec3(-48.f + next() * 96.f, 0, -48.f + next() * 96.f); };
  const int count = int(state.range(0));
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < count; ++i) {
    GameObject* go = GameObject::Create("Soldier");
    go->transform().SetPosition(point());
    auto* a = go->AddComponent<NavMeshAgent>();
    a->speed = 6;
    a->acceleration = 60;
    agents.push_back(a);
  }
  // Warm up so agents are spread out and walking.
  for (NavMeshAgent* a : agents) a->SetDestination(point());
  for (int f = 0; f < 120; ++f) Engine::Get().Frame(1.0 / 60);
  int frame = 0;
  long timedAllocations = 0;
  for (auto _ : state) {
    // About one agent in 120 re-targets each frame: every agent every two seconds.
    state.PauseTiming();
    // With 200 agents, frames 0 to 79 of each 120 re-target two (i and i + 120) and the rest one;
    // with 20, frames 20 to 119 re-target none.
    for (int i = frame % 120; i < count; i += 120) agents[size_t(i)]->SetDestination(point());
    state.ResumeTiming();
    // Read after the re-targeting, so what SetDestination allocates is left out of the count, as
    // its time is.
    const long before = bench::heapAllocations.load();
    Engine::Get().Frame(1.0 / 60);
    timedAllocations += bench::heapAllocations.load() - before;
    ++frame;
  }
  state.counters["allocs/frame"] = double(timedAllocations) / double(std::max(frame, 1));
  NavMesh::Clear();
  Engine::Get().Shutdown();
}
BENCHMARK(BM_CrowdFrame)->Arg(20)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
