// Starting routines: what a start costs in time and in heap allocations once the game has been
// running a while. The soldiers start short routines on every shot and every turn, so starts
// happen every frame; `allocs_per_start` counts calls of the global operator new per start.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

static std::atomic<long> g_allocs{0};
void* operator new(std::size_t n) {
  ++g_allocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

class Shooter : public Component {
  KM_COMPONENT(Shooter, Component)
 public:
  int shots = 0;
  // Ends at once, without waiting.
  static Routine Instant(int* n) {
    ++*n;
    co_return;
  }
  // A shot: aims for a frame, fires, waits for the recoil, done.
  static Routine Shot(int* n, double recoil) {
    co_await NextFrame();
    ++*n;
    co_await WaitForSeconds(recoil);
  }
  // A turn that runs the shot as a nested routine and waits for it.
  static Routine TurnAndShoot(int* n) {
    co_await NextFrame();
    co_await Shot(n, 0.05);
    ++*n;
  }
};
void Shooter::Reflect(TypeBuilder<Shooter>& t) { t.Field("shots", &Shooter::shots); }
KM_REFLECT(Shooter)

void FreshScene() {
  Log::SetEcho(false);
  Engine::Get().Shutdown();
  Time::Reset();
  Engine::Get().SetActiveScene(std::make_unique<Scene>("Bench", 0));
}

std::vector<Shooter*> MakeShooters(int n) {
  std::vector<Shooter*> all;
  for (int i = 0; i < n; ++i) all.push_back(GameObject::Create("Shooter")->AddComponent<Shooter>());
  return all;
}

void Report(benchmark::State& state, long allocs, long starts) {
  state.counters["allocs_per_start"] = starts ? double(allocs) / double(starts) : 0.0;
  state.counters["per_start"] =
      benchmark::Counter(double(starts) / double(state.iterations()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A routine that runs to its end inside StartCoroutine: the bare cost of a start.
void BM_StartInstantRoutine(benchmark::State& state) {
  FreshScene();
  Shooter* s = MakeShooters(1)[0];
  int n = 0;
  for (int i = 0; i < 1000; ++i) s->StartCoroutine(Shooter::Instant(&n));
  const long allocs0 = g_allocs.load();
  long starts = 0;
  for (auto _ : state) {
    s->StartCoroutine(Shooter::Instant(&n));
    ++starts;
  }
  Report(state, g_allocs.load() - allocs0, starts);
  benchmark::DoNotOptimize(n);
  Engine::Get().Shutdown();
}
BENCHMARK(BM_StartInstantRoutine);

// 200 shooters, a tenth of them starting a shot (arg 0) or a turn with a nested shot (arg 1)
// every frame: routines start, wait, resume and end in a steady stream, as in a firefight.
void BM_FrameOfShortRoutines(benchmark::State& state) {
  FreshScene();
  const bool nested = state.range(0) != 0;
  std::vector<Shooter*> shooters = MakeShooters(200);
  int n = 0;
  size_t next = 0;
  auto frame = [&] {
    for (int i = 0; i < 20; ++i) {
      Shooter* s = shooters[next++ % shooters.size()];
      s->StartCoroutine(nested ? Shooter::TurnAndShoot(&n) : Shooter::Shot(&n, 0.05));
    }
    Engine::Get().Frame(1.0 / 60);
  };
  for (int i = 0; i < 120; ++i) frame();  // the stream reaches its steady size
  const long allocs0 = g_allocs.load();
  for (auto _ : state) frame();
  const long starts = long(state.iterations()) * 20 * (nested ? 2 : 1);
  Report(state, g_allocs.load() - allocs0, starts);
  state.counters["allocs_per_frame"] = double(g_allocs.load() - allocs0) / double(state.iterations());
  benchmark::DoNotOptimize(n);
  Engine::Get().Shutdown();
}
BENCHMARK(BM_FrameOfShortRoutines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
