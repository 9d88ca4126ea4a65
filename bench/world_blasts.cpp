// A chain of 50 barrels going off in the same frame beside 200 breakable crates: the time of that
// frame and the heap allocations inside it (the blasts reuse their buffers).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/fps/damage.h"
#include "platform/physics/collider.h"
#include "world/breakable_object.h"
#include "world/explosives.h"

using namespace engine;

namespace {

struct Yard {
  std::vector<game::ExplosiveObject1*> barrels;
  explicit Yard(bool light = true) {
    Log::SetEcho(false);
    Engine::Get().Shutdown();
    Time::Reset();
    Engine::Get().SetActiveScene(std::make_unique<Scene>("BenchBlasts", 1));
    for (int i = 0; i < 50; ++i) {
      GameObject* g = GameObject::Create("Barrel");
      g->layer = FpsLayers::kExplosive;
      g->transform().SetPosition(vec3((i % 10) * 1.5f, 0.5f, (i / 10) * 1.5f));
      g->AddComponent<BoxCollider>()->size = vec3(0.6f, 1, 0.6f);
      auto* e = g->AddComponent<game::ExplosiveObject1>();
      e->blastMask = {FpsLayers::kExplosive, FpsLayers::kBreakable, FpsLayers::kCover};
      barrels.push_back(e);
    }
    for (int i = 0; i < 200; ++i) {
      GameObject* g = GameObject::Create("Crate");
      g->layer = FpsLayers::kBreakable;
      g->transform().SetPosition(vec3(-3 + (i % 20) * 1.1f, 0.4f, -3 + (i / 20) * 1.2f));
      g->AddComponent<BoxCollider>()->size = vec3(0.5f);
      g->AddComponent<game::BreakableObject>()->hitPoints = 1e9f;
    }
    Engine::Get().Frame(1.0 / 60);
    if (light)
      for (auto* b : barrels) b->ApplyDamage(1000);  // every fuse lit at once
  }
};

void BM_FiftyBarrelChain(benchmark::State& state) {
  long allocs = 0, frames = 0;
  {
    // One chain first, so the engine's pools and lists are warm.
    auto warm = std::make_unique<Yard>();
    for (int i = 0; i < 30; ++i) Engine::Get().Frame(1.0 / 60);
    warm.reset();
    Engine::Get().Shutdown();
  }
  for (auto _ : state) {
    auto yard = std::make_unique<Yard>();
    // Frames until the fuses end; only the frame of the 50 blasts is timed.
    double seconds = 0;
    for (int i = 0; i < 60 && !yard->barrels[0]->audioPlayed; ++i) {
      const long before = bench::heapAllocations.load();
      const auto t0 = std::chrono::steady_clock::now();
      Engine::Get().Frame(1.0 / 60);
      const auto t1 = std::chrono::steady_clock::now();
      if (yard->barrels[0]->audioPlayed) {
        seconds = std::chrono::duration<double>(t1 - t0).count();
        allocs += bench::heapAllocations.load() - before;
        ++frames;
      }
    }
    for (auto* b : yard->barrels)
      if (!b->audioPlayed) state.SkipWithError("a barrel did not go off in the blast frame");
    state.SetIterationTime(seconds);
    yard.reset();
    Engine::Get().Shutdown();
  }
  state.counters["allocs_per_blast_frame"] = double(allocs) / double(frames ? frames : 1);
}
BENCHMARK(BM_FiftyBarrelChain)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// The same yard's frame with nothing going off, for comparison.
void BM_QuietYardFrame(benchmark::State& state) {
  auto yard = std::make_unique<Yard>(false);
  for (auto _ : state) Engine::Get().Frame(1.0 / 60);
  yard.reset();
  Engine::Get().Shutdown();
}
BENCHMARK(BM_QuietYardFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
