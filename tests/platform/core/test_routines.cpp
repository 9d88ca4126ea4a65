// Routines (waits in scaled and real time, next frame, wait-until, nested routines, stopping)
// and timed calls by method name.
#include <functional>

#include "core_fixture.h"
#include "platform/core/routine.h"

using namespace engine;

namespace {

// Checks a component's routines and timed calls by counting whole frames. A test starts one of the
// coroutines below on a Runner, steps the clock with Frames, then compares a counter or log with
// what should have happened by then. That state lives in the test body and the coroutine holds
// only a pointer to it, so no routine may run on after its variable has gone out of scope. In the
// logs a lower-case letter marks the start of a body and an upper-case one its end. Timed calls
// change the component's own fields instead and find their target through the names given in
// Reflect.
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
    // The lambda copies the pointer and not the bool, so each check sees the value the test has
    // set since.
    co_await WaitUntil([flag] { return *flag; });
    ++*n;
  }
  static Routine Child(std::string* log, int frames) {
    *log += "c";
    // With frames at 0 no wait is reached and the body runs from "c" to "C" in one go; the
    // co_await in the loop still makes this a coroutine.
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
      // Without this wait the loop would never hand control back and the start call would hang.
      co_await NextFrame();
    }
  }
  // Turns its own component off part-way through.
  Routine SwitchOff(int* n) {
    ++*n;
    co_await NextFrame();
    // The routine is itself running here, so its frame must stay alive until the next wait: the
    // increment below still uses n, which is kept in that frame.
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
    // One Invoke gives three calls: fired becomes 1 and 2, each time scheduling another, then 3,
    // which does not. The new call is added while the current one is still being carried out.
    if (fired < 3) Invoke("FireTwiceMore", 0.1);
  }
};
// These strings are what Invoke, InvokeRepeating and CancelInvoke are given, so renaming one here
// breaks the tests at run time and not at compile time.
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

// A scaled wait lasts wait / scale real seconds: 1 s at 0.4 is 2.5 s, or 150 frames. A real-time
// wait ignores the scale, so it ends even at 0. The spare frame in the ranges allows for rounding
// when frame times are added up.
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
    // The limit of 1000 is far above the longest finite case, 151 frames, so -1 means that the
    // wait did not end.
    int frames = FramesUntil([&] { return done; }, 1000);
    if (c.minFrames < 0) {
      EXPECT_EQ(frames, -1);
    } else {
      EXPECT_GE(frames, c.minFrames);
      EXPECT_LE(frames, c.maxFrames);
    }
    // The wait at scale 0 is still pending here. Left running, it would finish in a later case
    // with a higher scale and write to a done that no longer exists.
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
  // Only the first three letters are compared, because the parent may go on in the frame its child
  // ends or in a later one.
  EXPECT_EQ(log.substr(0, 3), "pcC");
  Frames(2);
  EXPECT_EQ(log, "pcCP");
  EXPECT_FALSE(Routines::IsRunning(h));

  // A nested routine that never waits lets the parent carry straight on.
  log.clear();
  runner->StartCoroutine(Runner::Parent(&log, 0));
  EXPECT_EQ(log, "pcCP");
}

// Stopping a routine must release those waiting for it just as finishing does, or they would hang
// for good.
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
  // No frame has passed since the two starts, so both bodies must have run through inside
  // StartCoroutine.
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
  // The start counts once and each frame once more: a stopped after 2 frames at 3, while b ran for
  // 4 and reached 5.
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
    // Tells later whether the object still exists; in the "destroy object" case the plain pointer
    // g is dangling by then.
    Ref<GameObject> gRef = g;
    int n = 0;
    std::string log;
    r->StartCoroutine(Runner::Forever(&n));
    // A child of 1000 frames cannot end during the test, so a "C" or "P" in the log could only
    // come from a wrong resume.
    r->StartCoroutine(Runner::Parent(&log, 1000));
    Frames(1);
    c.act(g, r);
    Frames(1);  // the frame in which a destroy lands
    // Taken after the frame that follows the act, so a last step in that frame is allowed but none
    // after it.
    int seen = n;
    Frames(3);
    EXPECT_EQ(n, seen);
    EXPECT_EQ(log, "pc") << "the nested routine stops with its owner as well";
    // Coming back does not revive stopped routines.
    if (gRef && !gRef->activeSelf()) gRef->SetActive(true);
    if (parent->activeSelf() == false) parent->SetActive(true);
    Frames(2);
    EXPECT_EQ(n, seen);
    // Clears away whatever the case left, so the count of 0 after the loop covers all five ways of
    // stopping.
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

// The body must not run even to its first wait. As Steps(&n) is called before StartCoroutine can
// refuse, calling a routine function only creates it and leaves n at 0.
TEST_F(RoutineTest, AnInactiveComponentStartsNoRoutine) {
  runner->SetEnabled(false);
  int n = 0;
  RoutineHandle h = runner->StartCoroutine(Runner::Steps(&n));
  EXPECT_FALSE(h);
  EXPECT_EQ(n, 0);
}

TEST_F(RoutineTest, TimedCallsByName) {
  runner->Invoke("Fire", 0.5);
  runner->InvokeRepeating("Tick", 0.1, 0.2);
  EXPECT_TRUE(runner->IsInvoking("Fire"));
  Frames(29);  // 0.483 s
  EXPECT_EQ(runner->fired, 0);
  // Frame 31 is at about 0.517 s, past the 0.5 s delay; the two frames leave room for rounding
  // around frame 30.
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

TEST_F(RoutineTest, CancelInvokeStopsEveryTimedCallOfTheComponent) {
  Runner* other = Make("Other")->AddComponent<Runner>();
  runner->Invoke("Fire", 0.1);
  runner->InvokeRepeating("Tick", 0.1, 0.1);
  other->Invoke("Fire", 0.1);
  // With no name given, both the single and the repeating call go, but only those of this
  // component.
  runner->CancelInvoke();
  Frames(30);
  EXPECT_EQ(runner->fired + runner->ticks, 0);
  EXPECT_EQ(other->fired, 1) << "other components keep theirs";
}

TEST_F(RoutineTest, TimedCallsRunInScaledTimeAndMayRescheduleThemselves) {
  Time::timeScale = 0;
  runner->Invoke("FireTwiceMore", 0.1);
  // Two seconds of frames at scale 0 bring the 0.1 s delay no nearer. At scale 1 the three calls
  // need about 0.3 s, and the 30 frames below give 0.5 s.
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
  // An assertion that ends the test, since back() on an empty log would be undefined.
  ASSERT_GT(Log::Recent().size(), mark);
  EXPECT_NE(Log::Recent().back().find("NoSuchMethod"), std::string::npos);

  runner->Invoke("Fire", 0.5);
  // The call is still pending and falls due at about frame 30, well inside the 60 frames that
  // follow.
  Destroy(go);
  Frames(60);  // must not call into the freed component
  EXPECT_EQ(Routines::Count(), 0u);
}

}  // namespace
