// A level's soldiers at 60 Hz: each walks the navmesh between random points and, every 0.3 s
// (staggered), looks for the player with a sphere cast and an all-hits ray cast, as the
// soldiers' sight checks do. One frame of the engine is timed: crowd, physics sync and casts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

#include "alloc_counter.h"

namespace {

using namespace engine;

constexpr int kLookFrames = 18;  // 0.3 s at 60 Hz

void BM_SoldiersFrame(benchmark::State& state) {
  Log::SetEcho(false);
  // A run that left early on a failed bake did not shut the engine down, so each run does it
  // before setting its own scene.
  Engine::Get().Shutdown();
  Engine::Get().SetActiveScene(std::make_unique<Scene>("bench", 1));
  GameObject* level = GameObject::Create("Level");
  // Takes a centre and a full size. The crates built with it serve twice: they shape the navmesh
  // and stand in the way of the casts.
  auto box = [&](const vec3& at, const vec3& size) {
    GameObject* g = GameObject::Create("Crate");
    g->transform().SetParent(&level->transform());
    g->transform().SetPosition(at);
    g->AddComponent<BoxCollider>()->size = size;
  };
  // Centre -0.5 and height 1 put the top at y 0, the height of the random points; crates centred
  // at 0.75 rest on it and reach 1.5.
  box({0, -0.5f, 0}, {100, 1, 100});
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) box({-42.f + float(i) * 12.f, 0.75f, -42.f + float(j) * 12.f}, {3, 1.5f, 2});
  // Baked before any soldier exists, so their capsules cannot be cut out of the walkable ground.
  NavBakeResult baked = NavMesh::BakeFromColliders(level);
  if (!baked.ok) {
    state.SkipWithError(baked.error.c_str());
    return;
  }
  uint32_t seed = 4242;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1u << 24);
  };
  auto point = [&] { return vec3(-48.f + next() * 96.f, 0, -48.f + next() * 96.f); };

  const int count = int(state.range(0));
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < count; ++i) {
    GameObject* go = GameObject::Create("Enemy Soldier");
    go->layer = 13;
    go->transform().SetPosition(point());
    auto* body = go->AddComponent<CapsuleCollider>();
    body->center = vec3(0, 0.9f, 0);
    body->height = 1.8f;
    body->radius = 0.35f;
    auto* a = go->AddComponent<NavMeshAgent>();
    a->speed = 6;
    a->acceleration = 60;
    a->SetDestination(point());
    agents.push_back(a);
  }
  const vec3 player{0, 1.6f, 0};
  std::vector<RaycastHit> hits;
  // One buffer serves all casts; room for 64 hits, set aside before counting, keeps its growth out
  // of the allocation figure.
  hits.reserve(64);
  for (int f = 0; f < 120; ++f) Engine::Get().Frame(1.0 / 60);

  int frame = 0;
  long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = frame % 120; i < count; i += 120) agents[size_t(i)]->SetDestination(point());
    state.ResumeTiming();
    const long before = bench::heapAllocations.load();
    Engine::Get().Frame(1.0 / 60);
    // Spreads the looks over 18 frames: with 200 soldiers, frames 0 and 1 of each round have 12
    // lookers and the others 11. It follows the engine's frame, so eyes are at the positions just
    // reached.
    for (int i = frame % kLookFrames; i < count; i += kLookFrames) {
      const vec3 eye = agents[size_t(i)]->transform().position() + vec3(0, 1.6f, 0);
      const vec3 dir = player - eye;
      const float dist = glm::length(dir);
      // An agent radius of 0.4 gives a sphere of 0.14. For a soldier at y 0 the ray runs level at
      // 1.6, just over the crates, while the sphere reaches down to 1.46 and can touch them.
      Physics::SphereCastAll(eye, 0.35f * agents[size_t(i)]->radius, dir, hits, dist);
      Physics::RaycastAll(eye, dir, hits, dist);
    }
    // Covers the casts as well as the engine's frame, but not the re-targeting above.
    allocations += bench::heapAllocations.load() - before;
    ++frame;
  }
  state.counters["allocs/frame"] = double(allocations) / double(std::max(frame, 1));
  NavMesh::Clear();
  Engine::Get().Shutdown();
}
BENCHMARK(BM_SoldiersFrame)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
