// Ray queries against static levels: closest-hit rays through 2000 boxes, and all-hits rays and
// sphere casts through 1000 colliders of mixed shapes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

using namespace engine;

namespace {

// A 200 m x 200 m level with `count` static shapes scattered over a floor.
struct Level {
  explicit Level(int count, bool mixed) {
    Log::SetEcho(false);
    Engine::Get().Shutdown();
    Engine::Get().SetActiveScene(std::make_unique<Scene>("BenchRays", 1));
    GameObject* floor = GameObject::Create("Floor");
    floor->transform().SetPosition(vec3(0, -0.5f, 0));
    floor->AddComponent<BoxCollider>()->size = vec3(200, 1, 200);
    uint32_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < count; ++i) {
      GameObject* g = GameObject::Create("Prop");
      g->layer = i % 4 == 0 ? 13 : 0;
      g->transform().SetPosition(vec3(next() * 190.f - 95.f, next() * 3.f, next() * 190.f - 95.f));
      g->transform().SetEulerAngles(vec3(0, next() * 360.f, 0));
      int kind = mixed ? i % 3 : 0;
      if (kind == 0)
        g->AddComponent<BoxCollider>()->size = vec3(1 + next() * 3, 1 + next() * 3, 1 + next() * 3);
      else if (kind == 1)
        g->AddComponent<SphereCollider>()->radius = 0.5f + next();
      else
        g->AddComponent<CapsuleCollider>();
    }
    for (int i = 0; i < 10; ++i) Engine::Get().Frame(0.02);  // a few steps, as in a running game
    // Rays from random points at eye height toward random points across the level.
    for (int i = 0; i < 1024; ++i) {
      vec3 a(next() * 190.f - 95.f, 1.5f, next() * 190.f - 95.f);
      vec3 b(next() * 190.f - 95.f, next() * 2.f, next() * 190.f - 95.f);
      origins.push_back(a);
      dirs.push_back(glm::normalize(b - a));
    }
  }
  ~Level() { Engine::Get().Shutdown(); }
  std::vector<vec3> origins, dirs;
};

// 1000 closest-hit rays of up to 100 m per iteration, as the NPCs' and weapons' tests do.
void BM_Raycast1000In2000Boxes(benchmark::State& state) {
  Level level(2000, false);
  RaycastHit hit;
  int hits = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i)
      hits += Physics::Raycast(level.origins[i], level.dirs[i], hit, 100.f, LayerMask::All(),
                               QueryTriggerInteraction::Ignore);
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Raycast1000In2000Boxes)->Unit(benchmark::kMillisecond);

// 10,000 all-hits rays per iteration through 1000 colliders; the argument is the ray length in
// metres (20: an NPC's sight test across a clearing, 60: across most of the level).
void BM_RaycastAll10000In1000Colliders(benchmark::State& state) {
  Level level(1000, true);
  const float length = float(state.range(0));
  std::vector<RaycastHit> hits;
  hits.reserve(64);
  size_t total = 0;
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i)
      total += size_t(Physics::RaycastAll(level.origins[i & 1023], level.dirs[i & 1023], hits, length));
  }
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RaycastAll10000In1000Colliders)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

// 10,000 sphere casts of 20 m per iteration through 1000 colliders, with the radius of a
// soldier's sight check (0.35 x a 0.4 m agent radius).
void BM_SphereCastAll10000In1000Colliders(benchmark::State& state) {
  Level level(1000, true);
  std::vector<RaycastHit> hits;
  hits.reserve(64);
  size_t total = 0;
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i)
      total +=
          size_t(Physics::SphereCastAll(level.origins[i & 1023], 0.14f, level.dirs[i & 1023], hits, 20.f));
  }
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SphereCastAll10000In1000Colliders)->Unit(benchmark::kMillisecond);

// A sphere cast and an all-hits ray, the pair an NPC's sight test makes every 0.3 s.
void BM_SightPair(benchmark::State& state) {
  Level level(1000, true);
  std::vector<RaycastHit> hits;
  hits.reserve(64);
  size_t total = 0;
  int i = 0;
  for (auto _ : state) {
    i = (i + 1) & 1023;
    total += size_t(Physics::SphereCastAll(level.origins[i], 0.14f, level.dirs[i], hits, 40.f));
    total += size_t(Physics::RaycastAll(level.origins[i], level.dirs[i], hits, 40.f));
  }
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_SightPair)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
