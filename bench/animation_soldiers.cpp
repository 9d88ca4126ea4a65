// 100 soldiers on the standard rig, each playing the shipped clips: half cross-fading between
// walk and run on the clip player, half driven by the soldier state machine. One iteration is
// one engine frame of 1/60 s.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

#include "alloc_counter.h"

namespace {

using namespace engine;

GameObject* Child(GameObject* parent, const char* name, vec3 pos) {
  GameObject* g = GameObject::Create(name);
  // Parenting comes first, so pos is then set as an offset from the parent.
  g->transform().SetParent(&parent->transform(), false);
  g->transform().SetLocalPosition(pos);
  return g;
}

GameObject* MakeSoldier(int i) {
  GameObject* s = GameObject::Create("Soldier " + std::to_string(i));
  // Ten soldiers to a row, 2 units apart both ways: soldier 57 stands at x = 14, z = 10.
  s->transform().SetPosition({float(i % 10) * 2, 0, float(i / 10) * 2});
  GameObject* h = Child(s, "Hips", {0, 0.95f, 0});
  // Offsets add up down the chain, so the head sits 0.95 + 0.1 + 0.6 = 1.65 above the soldier's
  // root. Head and arms hang from the torso, legs from the hips.
  GameObject* torso = Child(h, "Torso", {0, 0.1f, 0});
  Child(torso, "Head", {0, 0.6f, 0});
  Child(torso, "ArmL", {-0.25f, 0.5f, 0});
  Child(torso, "ArmR", {0.25f, 0.5f, 0});
  Child(h, "LegL", {-0.1f, 0, 0});
  Child(h, "LegR", {0.1f, 0, 0});
  return s;
}

void BM_HundredSoldiers(benchmark::State& state) {
  Log::SetEcho(false);
  Clips::SetAssetsDir(std::string(KM_SOURCE_DIR) + "/assets");
  Time::Reset();
  Engine::Get().SetActiveScene(std::make_unique<Scene>("Bench", 0));
  std::vector<Animation*> players;
  std::vector<Animator*> machines;
  for (int i = 0; i < 100; ++i) {
    GameObject* s = MakeSoldier(i);
    if (i % 2 == 0) {
      auto* a = s->AddComponent<Animation>();
      a->clips = {"idle", "walk", "run", "shoot", "death1", "death2", "death3"};
      a->wrapMode = "Loop";
      std::string err;
      // Bind runs once the clip list is filled in and before Play. A failure ends the benchmark
      // before anything is timed.
      if (!a->Bind(err)) {
        state.SkipWithError(err.c_str());
        return;
      }
      a->Play("walk");
      players.push_back(a);
    } else {
      auto* m = s->AddComponent<Animator>();
      if (!m->SetController("soldier")) {
        state.SkipWithError("soldier controller did not load");
        return;
      }
      // Starts the state machines walking, to match the clip players, which start on "walk".
      m->SetBool("Idle", false);
      m->SetBool("Walk", true);
      machines.push_back(m);
    }
  }
  int frame = 0;
  // 120 frames are two seconds of game time. They don't advance the frame counter, so the first
  // gait switch falls in timed iteration 30.
  for (int i = 0; i < 120; ++i) Engine::Get().Frame(1.0 / 60);  // first samples, caches warm
  // Read after the warm-up, so building the soldiers and their first samples stay out of the
  // count.
  long before = bench::heapAllocations.load();
  for (auto _ : state) {
    // Every half second of game time, switch gaits so cross-fades and transitions keep running.
    if (++frame % 30 == 0) {
      // Frame 30 gives 1, odd, so run; frame 60 gives 2, so walk. A 0.3 s fade lasts about 18 of
      // the 30 frames between switches, which leaves both blended and plain playback in the
      // measurement.
      bool run = (frame / 30) % 2 == 1;
      for (Animation* a : players) a->CrossFade(run ? "run" : "walk", 0.3f);
      for (Animator* m : machines) {
        m->SetBool("Run", run);
        m->SetBool("Walk", !run);
      }
    }
    Engine::Get().Frame(1.0 / 60);
  }
  // An average over all timed frames, gait switches included, read before Shutdown so that
  // teardown cannot add to it.
  state.counters["allocs/frame"] =
      double(bench::heapAllocations.load() - before) / double(state.iterations());
  // One item is one soldier for one frame.
  state.SetItemsProcessed(state.iterations() * 100);
  Engine::Get().Shutdown();
}
BENCHMARK(BM_HundredSoldiers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
