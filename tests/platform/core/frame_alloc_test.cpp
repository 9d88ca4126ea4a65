// A steady frame allocates nothing: updates, waiting and resuming routines, routines started
// and ended every frame, module hooks and events raised every frame. Counted with a replacement of the global
// operator new.
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "core_fixture.h"
#include "platform/core/event.h"
#include "platform/core/routine.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

class Busy : public Component {
  KM_COMPONENT(Busy, Component)
 public:
  int n = 0;
  Event<float>* moved = nullptr;
  void FixedUpdate() override { ++n; }
  void Update() override {
    ++n;
    if (moved) moved->Raise(float(n));
  }
  void LateUpdate() override { ++n; }
  void OnMoved(float) { ++n; }
  void Ping() { ++n; }
  static Routine Wait() {
    for (;;) co_await WaitForSeconds(1e9);
  }
  static Routine EveryFrame(int* k) {
    for (;;) {
      ++*k;
      co_await NextFrame();
    }
  }
  // A shot of the kind soldiers start all the time, with a nested routine inside.
  static Routine Recoil(int* k) {
    co_await NextFrame();
    ++*k;
  }
  static Routine Shot(int* k) {
    co_await NextFrame();
    co_await Recoil(k);
    co_await WaitForSeconds(0.05);
  }
  static Routine Instant(int* k) {
    ++*k;
    co_return;
  }
};
void Busy::Reflect(TypeBuilder<Busy>& t) { t.Method("Ping", &Busy::Ping); }
KM_REFLECT(Busy)

TEST_F(CoreTest, ASteadyFrameAllocatesNothing) {
  Event<float> moved;
  int resumed = 0;
  for (int i = 0; i < 50; ++i) {
    auto* b = Make("Busy")->AddComponent<Busy>();
    b->StartCoroutine(Busy::Wait());
    b->StartCoroutine(Busy::EveryFrame(&resumed));
    moved.Add(b, &Busy::OnMoved);
    if (i == 0) {
      b->moved = &moved;
      b->InvokeRepeating("Ping", 0, 0.001);
    }
  }
  // A module hook with more state than fits inside a std::function's own buffer.
  std::string label(40, 'x');
  double a = 1, b = 2, c = 3;
  int hookRuns = 0;
  int id =
      Engine::Get().AddHook(Phase::Animate, [label, a, b, c, &hookRuns] { hookRuns += int(a + b + c) > 0; });
  Frames(3);

  long before = g_allocations;
  Frames(10);
  EXPECT_EQ(g_allocations - before, 0);
  EXPECT_EQ(hookRuns, 13);
  EXPECT_GE(resumed, 50 * 13);
  Engine::Get().RemoveHook(id);
}

TEST_F(CoreTest, StartingAndEndingRoutinesEveryFrameAllocatesNothingOnceWarm) {
  std::vector<Busy*> shooters;
  for (int i = 0; i < 40; ++i) shooters.push_back(Make("Shooter")->AddComponent<Busy>());
  int shots = 0;
  size_t next = 0;
  auto frame = [&] {
    for (int i = 0; i < 8; ++i) {
      Busy* b = shooters[next++ % shooters.size()];
      b->StartCoroutine(Busy::Shot(&shots));
      b->StartCoroutine(Busy::Instant(&shots));
    }
    // A shooter switched off in the middle of its shots stops them.
    shooters[next % shooters.size()]->SetEnabled(false);
    shooters[next % shooters.size()]->SetEnabled(true);
    Frames(1);
  };
  for (int i = 0; i < 30; ++i) frame();  // as many routines alive as there will be

  long before = g_allocations;
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(g_allocations - before, 0);
  EXPECT_GT(shots, 30 * 8);
}

}  // namespace
