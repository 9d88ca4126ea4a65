// The cost of the engine loop itself: a frame of many updating components, copying a template,
// and a frame full of waiting routines.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

using namespace engine;

namespace {

// Two small behaviours of the kind most scene objects carry: one moves its object, one keeps a
// countdown.
class Bob : public Component {
  KM_COMPONENT(Bob, Component)
 public:
  float phase = 0;
  void Update() override {
    phase += float(Time::deltaTime);
    vec3 p = transform().localPosition();
    p.y = phase * 0.001f;
    transform().SetLocalPosition(p);
  }
};
void Bob::Reflect(TypeBuilder<Bob>& t) { t.Field("phase", &Bob::phase); }
KM_REFLECT(Bob)

class Countdown : public Component {
  KM_COMPONENT(Countdown, Component)
 public:
  double left = 1e9;
  int ticks = 0;
  Ref<GameObject> target;
  void Update() override {
    left -= Time::deltaTime;
    if (left < 0) ++ticks;
  }
  static Routine Wait(double seconds) {
    for (;;) co_await WaitForSeconds(seconds);
  }
  static Routine EveryFrame(int* n) {
    for (;;) {
      ++*n;
      co_await NextFrame();
    }
  }
};
void Countdown::Reflect(TypeBuilder<Countdown>& t) {
  t.Field("left", &Countdown::left).Field("ticks", &Countdown::ticks).Field("target", &Countdown::target);
}
KM_REFLECT(Countdown)

void FreshScene() {
  Log::SetEcho(false);
  Engine::Get().Shutdown();
  Time::Reset();
  Engine::Get().SetActiveScene(std::make_unique<Scene>("Bench", 0));
}

void BM_Frame5000Objects(benchmark::State& state) {
  FreshScene();
  const int kObjects = 5000;
  for (int i = 0; i < kObjects; ++i) {
    GameObject* g = GameObject::Create("Object");
    g->AddComponent<Bob>();
    g->AddComponent<Countdown>();
  }
  Engine::Get().Frame(1.0 / 60);  // Start runs once, outside the timing
  for (auto _ : state) Engine::Get().Frame(1.0 / 60);
  // Reported as time per component per frame.
  state.counters["per_component"] = benchmark::Counter(
      2.0 * kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Engine::Get().Shutdown();
}
BENCHMARK(BM_Frame5000Objects)->Unit(benchmark::kMicrosecond);

// A soldier-sized template: a root with 19 parts below it, references from the root into the parts.
void BM_Instantiate20ObjectTemplate(benchmark::State& state) {
  FreshScene();
  GameObject* tmpl = GameObject::Create("Soldier");
  std::vector<GameObject*> parts = {tmpl};
  for (int i = 1; i < 20; ++i) {
    GameObject* part = GameObject::Create("Part " + std::to_string(i));
    part->transform().SetParent(&parts[size_t(i - 1) / 2]->transform(), false);
    part->AddComponent<Bob>();
    parts.push_back(part);
  }
  tmpl->AddComponent<Countdown>()->target = parts.back();
  tmpl->SetActive(false);
  std::vector<GameObject*> copies;
  copies.reserve(256);
  for (auto _ : state) {
    copies.push_back(Instantiate(tmpl));
    if (copies.size() == 256) {
      state.PauseTiming();
      for (GameObject* c : copies) Destroy(c);
      Engine::Get().Frame(1.0 / 60);
      copies.clear();
      state.ResumeTiming();
    }
  }
  Engine::Get().Shutdown();
}
BENCHMARK(BM_Instantiate20ObjectTemplate)->Unit(benchmark::kMicrosecond);

// 1000 routines: arg 0 has all of them waiting on a long timer (checked, never resumed), arg 1
// has all of them resuming every frame.
void BM_Frame1000Routines(benchmark::State& state) {
  FreshScene();
  const bool resume = state.range(0) != 0;
  int resumed = 0;
  for (int i = 0; i < 100; ++i) {
    auto* c = GameObject::Create("Waiter")->AddComponent<Countdown>();
    for (int r = 0; r < 10; ++r)
      c->StartCoroutine(resume ? Countdown::EveryFrame(&resumed) : Countdown::Wait(1e9));
  }
  Engine::Get().Frame(1.0 / 60);
  for (auto _ : state) Engine::Get().Frame(1.0 / 60);
  state.counters["per_routine"] =
      benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  benchmark::DoNotOptimize(resumed);
  Engine::Get().Shutdown();
}
BENCHMARK(BM_Frame1000Routines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
