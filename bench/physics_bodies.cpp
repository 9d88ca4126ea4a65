// Cost of one physics step with 300 rigid bodies falling onto a floor and onto each other.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

using namespace engine;

namespace {

struct Pile {
  std::vector<GameObject*> bodies;
  std::vector<vec3> starts;
  Pile() {
    Log::SetEcho(false);
    Engine::Get().Shutdown();
    Engine::Get().SetActiveScene(std::make_unique<Scene>("BenchBodies", 1));
    GameObject* floor = GameObject::Create("Floor");
    floor->transform().SetPosition(vec3(0, -0.5f, 0));
    floor->AddComponent<BoxCollider>()->size = vec3(60, 1, 60);
    // 300 bodies in a loose 10 x 10 x 3 block: boxes and balls that land on each other.
    for (int i = 0; i < 300; ++i) {
      GameObject* g = GameObject::Create("Body");
      vec3 p(float(i % 10) * 1.2f - 6.f, 2.f + float(i / 100) * 1.5f, float((i / 10) % 10) * 1.2f - 6.f);
      g->transform().SetPosition(p);
      if (i % 2)
        g->AddComponent<BoxCollider>();
      else
        g->AddComponent<SphereCollider>();
      g->AddComponent<Rigidbody>();
      bodies.push_back(g);
      starts.push_back(p);
    }
  }
  void Reset() {
    for (size_t i = 0; i < bodies.size(); ++i) {
      bodies[i]->transform().SetPositionAndRotation(starts[i], quat(1, 0, 0, 0));
      bodies[i]->GetComponent<Rigidbody>()->SetVelocity(vec3(0));
      bodies[i]->GetComponent<Rigidbody>()->SetAngularVelocity(vec3(0));
    }
  }
  ~Pile() { Engine::Get().Shutdown(); }
};

// One frame of 0.02 s is exactly one physics step. The pile is dropped again every 100 steps
// so that the bodies are awake and colliding, not asleep on the floor.
void BM_Step300Bodies(benchmark::State& state) {
  Pile pile;
  int n = 0;
  for (auto _ : state) {
    if (++n % 100 == 0) {
      state.PauseTiming();
      pile.Reset();
      state.ResumeTiming();
    }
    Engine::Get().Frame(0.02);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Step300Bodies)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
