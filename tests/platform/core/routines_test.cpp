// Routines (waits in scaled and real time, next frame, wait-until, nested routines, stopping,
// the frame pool and handles of ended routines) and timed calls by method name.
#include <functional>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "core_fixture.h"
#include "platform/core/routine.h"

using namespace engine;

namespace {

class Runner : public Component {
  KM_COMPONENT(Runner, Component)
 public:
  // Routine bodies take their state by pointer: it must outlive the component in some tests.
  static Routine Steps(int* n) {
    ++*n;
    co_await NextFrame();
    ++*n;
    co_await NextFrame();
    ++*n;
  }
  static Routine Seconds(double s, bool* done) {
    co_await WaitForSeconds(s);
    *done = true;
  }
  static Routine Realtime(double s, bool* done) {
    co_await WaitForSecondsRealtime(s);
    *done = true;
  }
  static Routine Until(const bool* flag, int* n) {
    co_await WaitUntil([flag] { return *flag; });
    ++*n;
  }
  static Routine Child(std::string* log, int frames) {
    *log += "c";
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    *log += "C";
  }
  static Routine Parent(std::string* log, int childFrames) {
    *log += "p";
    co_await Child(log, childFrames);
    *log += "P";
  }
  static Routine AwaitHandle(RoutineHandle h, std::string* log) {
    co_await h;
    *log += "H";
  }
  static Routine Forever(int* n) {
    for (;;) {
      ++*n;
      co_await NextFrame();
    }
  }
  // Tells where its frame is (a local's address), then waits `frames` frames.
  static Routine Where(void** where, int frames) {
    int local = 0;
    *where = &local;
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    ++local;
  }
  // A frame too large for the pool: the buffer is in use across a wait.
  static Routine Large(int* n) {
    char buffer[RoutineFrames::kLargest + 512] = {};
    buffer[*n % sizeof buffer] = 1;
    co_await NextFrame();
    *n += buffer[*n % sizeof buffer];
  }
  // Waits until its own predicate stops it; the predicate reads its captures after the stop.
  static Routine StoppedByItsPredicate(Runner* self, int* calls, int* after) {
    co_await WaitUntil([self, calls, after] {
      ++*calls;
      self->StopAllCoroutines();
      ++*after;
      return true;
    });
    *calls += 100;  // never: the routine is stopped
  }
  // Turns its own component off part-way through.
  Routine SwitchOff(int* n) {
    ++*n;
    co_await NextFrame();
    SetEnabled(false);
    ++*n;
    co_await NextFrame();
    ++*n;
  }

  // Timed-call targets.
  int fired = 0, ticks = 0;
  std::string said;
  void Fire() { ++fired; }
  void Tick() { ++ticks; }
  void Say(std::string s) { said += s; }
  void FireTwiceMore() {
    ++fired;
    if (fired < 3) Invoke("FireTwiceMore", 0.1);
  }
};
void Runner::Reflect(TypeBuilder<Runner>& t) {
  t.Method("Fire", &Runner::Fire)
      .Method("Tick", &Runner::Tick)
      .Method("Say", &Runner::Say)
      .Method("FireTwiceMore", &Runner::FireTwiceMore);
}
KM_REFLECT(Runner)

class RoutineTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    go = Make("Runner");
    runner = go->AddComponent<Runner>();
  }
  GameObject* go = nullptr;
  Runner* runner = nullptr;
};

TEST_F(RoutineTest, StartingRunsAtOnceToTheFirstWaitThenOneStepAFrame) {
  int n = 0;
  RoutineHandle h = runner->StartCoroutine(Runner::Steps(&n));
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(Routines::IsRunning(h));
  Frames(1);
  EXPECT_EQ(n, 2);
  Frames(1);
  EXPECT_EQ(n, 3);
  EXPECT_FALSE(Routines::IsRunning(h));
  Frames(3);
  EXPECT_EQ(n, 3);
}

TEST_F(RoutineTest, WaitsFollowTheTimeScale) {
  struct Case {
    double scale, wait;
    bool realtime;
    int minFrames, maxFrames;  // at 60 frames per second; -1: never ends
  };
  const Case cases[] = {
      {1, 1, false, 60, 61},
      {0.4, 1, false, 150, 151},
      // The pause: a 0.00001 s wait at a scale of 0.00001 ends after about one real second.
      {0.00001, 0.00001, false, 59, 61},
      {0, 0.5, false, -1, -1},
      {0, 1, true, 60, 61},
      {0.4, 1, true, 60, 61},
      {0.00001, 0.5, true, 30, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "scale " << c.scale << " wait " << c.wait << " realtime " << c.realtime);
    Time::timeScale = c.scale;
    bool done = false;
    runner->StartCoroutine(c.realtime ? Runner::Realtime(c.wait, &done) : Runner::Seconds(c.wait, &done));
    int frames = FramesUntil([&] { return done; }, 1000);
    if (c.minFrames < 0) {
      EXPECT_EQ(frames, -1);
    } else {
      EXPECT_GE(frames, c.minFrames);
      EXPECT_LE(frames, c.maxFrames);
    }
    runner->StopAllCoroutines();
  }
}

TEST_F(RoutineTest, WaitUntilResumesTheFrameAfterThePredicateHolds) {
  bool flag = false;
  int n = 0;
  runner->StartCoroutine(Runner::Until(&flag, &n));
  Frames(5);
  EXPECT_EQ(n, 0);
  flag = true;
  Frames(1);
  EXPECT_EQ(n, 1);
}

TEST_F(RoutineTest, AnAwaitedRoutineRunsToItsEndBeforeTheParentGoesOn) {
  std::string log;
  RoutineHandle h = runner->StartCoroutine(Runner::Parent(&log, 2));
  EXPECT_EQ(log, "pc") << "the nested routine starts at once too";
  Frames(1);
  EXPECT_EQ(log, "pc");
  Frames(1);
  EXPECT_EQ(log.substr(0, 3), "pcC");
  Frames(2);
  EXPECT_EQ(log, "pcCP");
  EXPECT_FALSE(Routines::IsRunning(h));

  // A nested routine that never waits lets the parent carry straight on.
  log.clear();
  runner->StartCoroutine(Runner::Parent(&log, 0));
  EXPECT_EQ(log, "pcCP");
}

TEST_F(RoutineTest, AwaitingAHandleWaitsForThatRoutineOrItsStop) {
  std::string log;
  int n = 0;
  RoutineHandle forever = runner->StartCoroutine(Runner::Forever(&n));
  runner->StartCoroutine(Runner::AwaitHandle(forever, &log));
  Frames(3);
  EXPECT_EQ(log, "");
  runner->StopCoroutine(forever);
  Frames(2);
  EXPECT_EQ(log, "H");
  // A finished or empty handle does not wait at all.
  runner->StartCoroutine(Runner::AwaitHandle(forever, &log));
  runner->StartCoroutine(Runner::AwaitHandle(RoutineHandle{}, &log));
  EXPECT_EQ(log, "HHH");
}

TEST_F(RoutineTest, StopByHandleAndStopAll) {
  int a = 0, b = 0;
  RoutineHandle ha = runner->StartCoroutine(Runner::Forever(&a));
  RoutineHandle hb = runner->StartCoroutine(Runner::Forever(&b));
  Frames(2);
  runner->StopCoroutine(ha);
  EXPECT_FALSE(Routines::IsRunning(ha));
  EXPECT_TRUE(Routines::IsRunning(hb));
  Frames(2);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 5);
  runner->StopCoroutine(ha);  // stopping twice is harmless
  runner->StopAllCoroutines();
  Frames(2);
  EXPECT_EQ(b, 5);
  EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineTest, RoutinesStopWithTheirComponent) {
  struct Case {
    const char* what;
    std::function<void(GameObject*, Runner*)> act;
  };
  const Case cases[] = {
      {"disable", [](GameObject*, Runner* r) { r->SetEnabled(false); }},
      {"deactivate", [](GameObject* g, Runner*) { g->SetActive(false); }},
      {"deactivate parent",
       [](GameObject* g, Runner*) { g->transform().parent()->gameObject()->SetActive(false); }},
      {"destroy component", [](GameObject*, Runner* r) { Destroy(r); }},
      {"destroy object", [](GameObject* g, Runner*) { Destroy(g); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* parent = Make("Parent");
    GameObject* g = Make("Child", parent);
    auto* r = g->AddComponent<Runner>();
    Ref<GameObject> gRef = g;
    int n = 0;
    std::string log;
    r->StartCoroutine(Runner::Forever(&n));
    r->StartCoroutine(Runner::Parent(&log, 1000));
    Frames(1);
    c.act(g, r);
    Frames(1);  // the frame in which a destroy lands
    int seen = n;
    Frames(3);
    EXPECT_EQ(n, seen);
    EXPECT_EQ(log, "pc") << "the nested routine stops with its owner as well";
    // Coming back does not revive stopped routines.
    if (gRef && !gRef->activeSelf()) gRef->SetActive(true);
    if (parent->activeSelf() == false) parent->SetActive(true);
    Frames(2);
    EXPECT_EQ(n, seen);
    Destroy(parent);
    Frames(1);
  }
  EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineTest, ARoutineMayTurnOffItsOwnComponent) {
  int n = 0;
  runner->StartCoroutine(runner->SwitchOff(&n));
  Frames(1);
  EXPECT_EQ(n, 2) << "runs on to its next wait, then stops";
  Frames(3);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineTest, AnInactiveComponentStartsNoRoutine) {
  runner->SetEnabled(false);
  int n = 0;
  RoutineHandle h = runner->StartCoroutine(Runner::Steps(&n));
  EXPECT_FALSE(h);
  EXPECT_EQ(n, 0);
}

TEST_F(RoutineTest, AnEndedRoutineGivesItsFrameToTheNextRoutineOfItsSize) {
  struct Case {
    const char* how;
    int frames;  // the routine waits this many frames before it ends by itself
    std::function<void(Runner*, RoutineHandle)> end;
  };
  const Case cases[] = {
      {"ends without waiting", 0, [](Runner*, RoutineHandle) {}},
      {"ends after its waits", 2, [](Runner*, RoutineHandle) { CoreTest::Frames(3); }},
      {"stopped by handle", 1000, [](Runner* r, RoutineHandle h) { r->StopCoroutine(h); }},
      {"stopped with its component", 1000, [](Runner* r, RoutineHandle) { r->SetEnabled(false); }},
      {"stopped by StopAll", 1000, [](Runner* r, RoutineHandle) { r->StopAllCoroutines(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    runner->SetEnabled(true);
    Routines::Clear();  // an empty cache
    const RoutineFrames::Stats s0 = RoutineFrames::GetStats();
    EXPECT_EQ(s0.cached, 0u);

    void* first = nullptr;
    RoutineHandle h = runner->StartCoroutine(Runner::Where(&first, c.frames));
    EXPECT_EQ(RoutineFrames::GetStats().fresh, s0.fresh + 1);
    c.end(runner, h);
    EXPECT_FALSE(Routines::IsRunning(h));
    RoutineFrames::Stats s1 = RoutineFrames::GetStats();
    EXPECT_EQ(s1.live, s0.live);
    EXPECT_EQ(s1.cached, 1u);

    runner->SetEnabled(true);
    void* second = nullptr;
    runner->StartCoroutine(Runner::Where(&second, 1));
    RoutineFrames::Stats s2 = RoutineFrames::GetStats();
    EXPECT_EQ(second, first) << "the same frame again";
    EXPECT_EQ(s2.fresh, s1.fresh);
    EXPECT_EQ(s2.reused, s1.reused + 1);
    EXPECT_EQ(s2.cached, 0u);
    runner->StopAllCoroutines();
  }
}

TEST_F(RoutineTest, FramePoolEdges) {
  // A routine made but never started (its component is off) still gives its frame back.
  runner->SetEnabled(false);
  const RoutineFrames::Stats s0 = RoutineFrames::GetStats();
  void* where = nullptr;
  EXPECT_FALSE(runner->StartCoroutine(Runner::Where(&where, 1)));
  EXPECT_EQ(RoutineFrames::GetStats().live, s0.live);
  EXPECT_EQ(RoutineFrames::GetStats().cached, s0.cached + 1);
  runner->SetEnabled(true);

  // Routines alive together have frames of their own.
  void* a = nullptr;
  void* b = nullptr;
  runner->StartCoroutine(Runner::Where(&a, 5));
  runner->StartCoroutine(Runner::Where(&b, 5));
  EXPECT_NE(a, b);
  EXPECT_EQ(RoutineFrames::GetStats().live, s0.live + 2);
  Frames(6);

  // A frame larger than the pool's largest class comes from the heap and goes back to it.
  const RoutineFrames::Stats s1 = RoutineFrames::GetStats();
  int n = 3;
  runner->StartCoroutine(Runner::Large(&n));
  EXPECT_EQ(RoutineFrames::GetStats().unpooled, s1.unpooled + 1);
  Frames(1);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(RoutineFrames::GetStats().live, s1.live);
  EXPECT_EQ(RoutineFrames::GetStats().cached, s1.cached);

  // Clearing the scheduler gives the cached frames back to the heap.
  EXPECT_GT(RoutineFrames::GetStats().cached, 0u);
  Routines::Clear();
  EXPECT_EQ(RoutineFrames::GetStats().cached, 0u);
  EXPECT_EQ(RoutineFrames::GetStats().cachedBytes, 0u);
}

#if defined(__SANITIZE_ADDRESS__)
TEST_F(RoutineTest, TheSanitizerSeesACachedFrame) {
  void* where = nullptr;
  runner->StartCoroutine(Runner::Where(&where, 1));
  EXPECT_FALSE(__asan_address_is_poisoned(where));
  Frames(2);
  EXPECT_TRUE(__asan_address_is_poisoned(where)) << "a routine's frame may not be touched after its end";
  runner->StartCoroutine(Runner::Where(&where, 1));
  EXPECT_FALSE(__asan_address_is_poisoned(where));
}
#endif

TEST_F(RoutineTest, AHandleNamesOnlyItsOwnRoutine) {
  // States and frames are reused; the handle of an ended routine must not reach the next one.
  int n = 0;
  RoutineHandle old = runner->StartCoroutine(Runner::Forever(&n));
  runner->StopCoroutine(old);
  RoutineHandle now = runner->StartCoroutine(Runner::Forever(&n));
  EXPECT_NE(old, now);
  EXPECT_FALSE(Routines::IsRunning(old));
  runner->StopCoroutine(old);
  EXPECT_TRUE(Routines::IsRunning(now));
  std::string log;
  runner->StartCoroutine(Runner::AwaitHandle(old, &log));
  EXPECT_EQ(log, "H") << "awaiting an ended routine does not wait for its successor";

  // Many at once, stopped in a scattered order: each handle keeps answering for its own routine.
  std::vector<RoutineHandle> all;
  for (int i = 0; i < 1000; ++i) all.push_back(runner->StartCoroutine(Runner::Forever(&n)));
  for (size_t i = 0; i < all.size(); i += 3) runner->StopCoroutine(all[i]);
  for (size_t i = 1; i < all.size(); i += 7) runner->StopCoroutine(all[i]);
  Frames(1);
  for (size_t i = 0; i < all.size(); ++i) {
    const bool stopped = i % 3 == 0 || i % 7 == 1;
    ASSERT_EQ(Routines::IsRunning(all[i]), !stopped) << "routine " << i;
  }
  size_t left = 0;
  for (size_t i = 0; i < all.size(); ++i) left += !(i % 3 == 0 || i % 7 == 1);
  EXPECT_EQ(Routines::Count(), left + 1);
  runner->StopAllCoroutines();
  for (RoutineHandle h : all) EXPECT_FALSE(Routines::IsRunning(h));
  EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineTest, APredicateMayStopItsOwnRoutine) {
  const size_t live = RoutineFrames::GetStats().live;
  int calls = 0, after = 0;
  RoutineHandle h = runner->StartCoroutine(Runner::StoppedByItsPredicate(runner, &calls, &after));
  Frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(Routines::IsRunning(h));
  Frames(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(RoutineFrames::GetStats().live, live) << "its frame is freed after the tick";
}

TEST_F(RoutineTest, TimedCallsByName) {
  runner->Invoke("Fire", 0.5);
  runner->InvokeRepeating("Tick", 0.1, 0.2);
  EXPECT_TRUE(runner->IsInvoking("Fire"));
  Frames(29);  // 0.483 s
  EXPECT_EQ(runner->fired, 0);
  Frames(2);
  EXPECT_EQ(runner->fired, 1);
  EXPECT_FALSE(runner->IsInvoking("Fire"));
  Frames(29);  // 1.0 s: ticks at 0.1, 0.3, 0.5, 0.7, 0.9
  EXPECT_EQ(runner->ticks, 5);
  runner->CancelInvoke("Tick");
  EXPECT_FALSE(runner->IsInvoking("Tick"));
  Frames(60);
  EXPECT_EQ(runner->ticks, 5);
  EXPECT_EQ(runner->fired, 1);
}

// Code names the method itself; cancelling one method leaves the component's others, and a
// destroyed component gets no call.
TEST_F(RoutineTest, TypedTimedCalls) {
  Runner* other = Make("Other")->AddComponent<Runner>();
  runner->Invoke(&Runner::Fire, 0.5);
  runner->InvokeRepeating(&Runner::Tick, 0.1, 0.2);
  other->Invoke(&Runner::Fire, 0.1);
  EXPECT_TRUE(runner->IsInvoking(&Runner::Fire));
  EXPECT_FALSE(runner->IsInvoking("Fire")) << "a typed call is not a call by name";
  Frames(29);  // 0.483 s
  EXPECT_EQ(runner->fired, 0);
  EXPECT_EQ(other->fired, 1);
  Frames(2);
  EXPECT_EQ(runner->fired, 1);
  EXPECT_FALSE(runner->IsInvoking(&Runner::Fire));
  Frames(29);  // 1.0 s: ticks at 0.1, 0.3, 0.5, 0.7, 0.9
  EXPECT_EQ(runner->ticks, 5);
  runner->Invoke(&Runner::Fire, 0.1);
  runner->CancelInvoke(&Runner::Tick);
  EXPECT_FALSE(runner->IsInvoking(&Runner::Tick));
  EXPECT_TRUE(runner->IsInvoking(&Runner::Fire)) << "only the named method is cancelled";
  Frames(60);
  EXPECT_EQ(runner->ticks, 5);
  EXPECT_EQ(runner->fired, 2);

  other->InvokeRepeating(&Runner::Tick, 0, 0.1);
  Destroy(other->gameObject());
  Frames(30);  // must not call into the freed component
  EXPECT_EQ(runner->ticks, 5);
}

TEST_F(RoutineTest, CancelInvokeStopsEveryTimedCallOfTheComponent) {
  Runner* other = Make("Other")->AddComponent<Runner>();
  runner->Invoke("Fire", 0.1);
  runner->InvokeRepeating("Tick", 0.1, 0.1);
  other->Invoke("Fire", 0.1);
  runner->CancelInvoke();
  Frames(30);
  EXPECT_EQ(runner->fired + runner->ticks, 0);
  EXPECT_EQ(other->fired, 1) << "other components keep theirs";
}

TEST_F(RoutineTest, TimedCallsRunInScaledTimeAndMayRescheduleThemselves) {
  Time::timeScale = 0;
  runner->Invoke("FireTwiceMore", 0.1);
  Frames(120);
  EXPECT_EQ(runner->fired, 0);
  Time::timeScale = 1;
  Frames(30);
  EXPECT_EQ(runner->fired, 3);
}

TEST_F(RoutineTest, TimedCallsOfAnUnknownNameOrADestroyedComponentDoNothing) {
  size_t mark = Log::Recent().size();
  runner->Invoke("NoSuchMethod", 0);
  EXPECT_FALSE(runner->IsInvoking("NoSuchMethod"));
  ASSERT_GT(Log::Recent().size(), mark);
  EXPECT_NE(Log::Recent().back().find("NoSuchMethod"), std::string::npos);

  runner->Invoke("Fire", 0.5);
  Destroy(go);
  Frames(60);  // must not call into the freed component
  EXPECT_EQ(Routines::Count(), 0u);
}

}  // namespace
