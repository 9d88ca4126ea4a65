/*
 * Checks the Tween library by starting moves on a panel and running engine frames until they
 * should be under way, finished or cancelled. Completions arrive at a TweenListener, which counts
 * them, so a test can tell one call from none or two. The library's state is static: the fixture
 * clears the tweens after each test, and the one test that installs its own position access
 * removes it again.
 */
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/console_commands.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace engine {

// Counts completion calls the way a dialog panel's hide method would receive them.
class TweenListener : public Component {
  KM_COMPONENT(TweenListener, Component)
 public:
  int hidden = 0;
  int lastArg = -1;
  // Lets a test run code from inside the completion call, for example to start another tween.
  std::function<void()> onHidden;
  void hideObject() {
    // Counted before the callback runs, so the count already includes this call when onHidden
    // starts something new.
    ++hidden;
    if (onHidden) onHidden();
  }
  void Tagged(int v) { lastArg = v; }
};
// Completions given as text find their method by these registered names. A name that is not
// registered makes the request fail, as BadRequestsAreRefused checks.
void TweenListener::Reflect(TypeBuilder<TweenListener>& t) {
  t.Method("hideObject", &TweenListener::hideObject).Method("Tagged", &TweenListener::Tagged);
}
KM_REFLECT(TweenListener)

namespace {

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Engine::Get().SetActiveScene(std::make_unique<Scene>("Test", 0));
    panel = GameObject::Create("Panel");
    panel->transform().SetPosition({100, 200, 5});
    listener = panel->AddComponent<TweenListener>();
  }
  void TearDown() override {
    // Tweens are cleared while the scene still exists, before Shutdown, so none is carried into
    // the next test.
    Tween::Clear();
    Engine::Get().Shutdown();
    Time::Reset();
  }
  // Runs whole frames until at least the given time has passed. The 1e-9 absorbs rounding in the
  // sum: 0.6 s at 1/60 should be 36 frames, and a total a hair below 0.6 must not add a 37th.
  void Run(double seconds, double frame = 1.0 / 60) {
    for (double t = 0; t < seconds - 1e-9; t += frame) Engine::Get().Frame(frame);
  }
  GameObject* panel = nullptr;
  TweenListener* listener = nullptr;
};

TEST_F(TweenTest, MoveToLandsExactlyAndCallsOnce) {
  // A null receiver sends the completion to the moved object itself, here the panel with its
  // listener. A non-zero result means the tween was accepted.
  ASSERT_NE(Tween::MoveTo(panel, Axis::X, -2560, 1.25f, {nullptr, "hideObject"}), 0u);
  EXPECT_EQ(Tween::Count(), 1);
  Run(0.6);
  float mid = panel->transform().position().x;
  EXPECT_LT(mid, 100);
  EXPECT_GT(mid, -2560);
  EXPECT_EQ(listener->hidden, 0);
  Run(1.0);
  // Compared without tolerance: the last step must set the target itself, not a value close to it.
  EXPECT_EQ(panel->transform().position().x, -2560.f);
  EXPECT_EQ(panel->transform().position().y, 200.f);  // other axes untouched
  EXPECT_EQ(panel->transform().position().z, 5.f);
  EXPECT_EQ(listener->hidden, 1);
  Run(1.0);
  EXPECT_EQ(listener->hidden, 1);
  EXPECT_EQ(Tween::Count(), 0);
}

// Code gives its completion typed: it runs once at the end, and not at all once its component
// is gone (the moved object stays).
TEST_F(TweenTest, TypedCompletionCallsTheMethodOrNothing) {
  CompletionCall done;
  done.call = {listener, &TweenListener::hideObject};
  ASSERT_NE(Tween::MoveTo(panel, Axis::Y, 0, 0.5f, done), 0u);
  Run(1.0);
  EXPECT_EQ(listener->hidden, 1);

  GameObject* other = GameObject::Create("Other");
  auto* gone = other->AddComponent<TweenListener>();
  done.call = {gone, &TweenListener::hideObject};
  ASSERT_NE(Tween::MoveTo(panel, Axis::Y, 50, 0.5f, done), 0u);
  // The receiver goes while the tween is still running. The panel must finish its move, and the
  // count must stay at the 1 left by the first half.
  Destroy(other);
  Run(1.0);  // must not call into the freed component
  EXPECT_EQ(panel->transform().position().y, 50.f);
  EXPECT_EQ(listener->hidden, 1);
}

TEST_F(TweenTest, MoveFromStartsAtValueAndReturnsHome) {
  // The value given is the start; the end is where the panel stands at the call, y 200.
  Tween::MoveFrom(panel, Axis::Y, 720, 2.0f);
  EXPECT_EQ(panel->transform().position().y, 720.f);  // jumps there before the first frame
  Run(0.1);
  float early = panel->transform().position().y;
  EXPECT_LT(early, 720);
  EXPECT_GT(early, 200);
  Run(2.0);
  EXPECT_EQ(panel->transform().position().y, 200.f);
}

TEST_F(TweenTest, DefaultEaseIsEaseOut) {
  // An ease-out covers more than half the way in the first half of the time.
  EXPECT_GT(Tween::Evaluate(Ease::OutCubic, 0.5f), 0.5f);
  for (Ease e : {Ease::Linear, Ease::OutCubic, Ease::InOutCubic, Ease::OutQuad}) {
    EXPECT_EQ(Tween::Evaluate(e, 0), 0.f);
    EXPECT_EQ(Tween::Evaluate(e, 1), 1.f);
    // Progress past the end is held at 1, so a late frame cannot overshoot the target.
    EXPECT_EQ(Tween::Evaluate(e, 2), 1.f);
  }
  EXPECT_EQ(TweenOptions{}.ease, Ease::OutCubic);
}

TEST_F(TweenTest, DestroyedObjectEndsQuietly) {
  GameObject* other = GameObject::Create("Other");
  auto* otherListener = other->AddComponent<TweenListener>();
  // The receiver sits on another object that stays alive, so a count of zero shows that losing the
  // moved object drops the completion.
  Tween::MoveTo(panel, Axis::X, 0, 0.5f, {other, "hideObject"});
  Run(0.1);
  Destroy(panel);
  Run(1.0);
  EXPECT_EQ(Tween::Count(), 0);
  EXPECT_EQ(otherListener->hidden, 0);
}

TEST_F(TweenTest, TimeScaleAndDelay) {
  Tween::MoveTo(panel, Axis::X, 0, 1.0f, {}, {.delay = 0.5});
  Run(0.4);
  EXPECT_EQ(panel->transform().position().x, 100.f);  // still waiting
  Time::timeScale = 0;
  Run(5.0);
  EXPECT_EQ(panel->transform().position().x, 100.f);  // frozen with the game
  Time::timeScale = 1;
  // The paused 5 s count for nothing: 0.4 + 1.2 = 1.6 s of game time covers the 0.5 s delay and
  // the 1 s move.
  Run(1.2);
  EXPECT_EQ(panel->transform().position().x, 0.f);

  // A tween that ignores the time scale keeps going while paused.
  Time::timeScale = 0;
  Tween::MoveTo(panel, Axis::X, 50, 0.5f, {}, {.ignoreTimeScale = true});
  Run(0.6);
  EXPECT_EQ(panel->transform().position().x, 50.f);
}

TEST_F(TweenTest, CompletionArgumentAndNewestTweenOnAnAxisWins) {
  Tween::MoveFrom(panel, Axis::X, 1280, 2.0f, {nullptr, "hideObject"});
  Run(0.5);
  Tween::MoveTo(panel, Axis::X, -500, 0.5f, {nullptr, "Tagged", 7});
  EXPECT_EQ(Tween::Count(), 1);
  // 3 s is longer than the first tween's full 2 s, so if it had survived it would have shown up in
  // hidden by now.
  Run(3.0);
  EXPECT_EQ(panel->transform().position().x, -500.f);
  EXPECT_EQ(listener->lastArg, 7);
  EXPECT_EQ(listener->hidden, 0);  // the replaced tween never completes
}

TEST_F(TweenTest, StopEndsWithoutCompletion) {
  Tween::MoveTo(panel, Axis::Z, 50, 1.0f, {nullptr, "hideObject"});
  Tween::MoveTo(panel, Axis::X, 50, 1.0f);
  Run(0.5);
  EXPECT_TRUE(Tween::IsTweening(panel));
  // Returns how many tweens it ended, one on Z and one on X. The panel stays where they left it.
  EXPECT_EQ(Tween::Stop(panel), 2);
  float z = panel->transform().position().z;
  Run(1.0);
  EXPECT_EQ(panel->transform().position().z, z);
  EXPECT_EQ(listener->hidden, 0);
  EXPECT_FALSE(Tween::IsTweening(panel));
}

TEST_F(TweenTest, BadRequestsAreRefused) {
  // A refused request returns 0 and leaves nothing in the list: here a null object, a negative
  // duration and an unknown method name.
  EXPECT_EQ(Tween::MoveTo(nullptr, Axis::X, 0, 1), 0u);
  EXPECT_EQ(Tween::MoveTo(panel, Axis::X, 0, -1), 0u);
  EXPECT_EQ(Tween::MoveTo(panel, Axis::X, 0, 1, {nullptr, "NoSuchMethod"}), 0u);
  EXPECT_EQ(Tween::Count(), 0);
}

TEST_F(TweenTest, CompletionMayStartTheNextTween) {
  // The completion call starts the next leg from inside the library's own frame step.
  listener->onHidden = [this] { Tween::MoveTo(panel, Axis::X, 20, 0.2f, {nullptr, "Tagged", 2}); };
  Tween::MoveTo(panel, Axis::X, 10, 0.2f, {nullptr, "hideObject"});
  Run(0.3);
  ASSERT_EQ(listener->hidden, 1);
  // The first leg ended at 0.2 s and is gone; the one left is the leg its completion started. That
  // new tween is on the same object and axis, and must not be removed along with the finished one.
  EXPECT_EQ(Tween::Count(), 1);
  Run(0.3);
  EXPECT_EQ(listener->lastArg, 2);
  EXPECT_EQ(panel->transform().position().x, 20.f);
}

// Stands in for the interface toolkit: objects named "Rect" keep their screen position here.
vec3 gRectPosition{0};
// Returning false means the object is not handled here, and the tween falls back to its Transform.
bool GetRect(GameObject* go, vec3& p) {
  if (go->name != "Rect") return false;
  p = gRectPosition;
  return true;
}
// The object is ignored because there is one shared position, so a test can use just one "Rect" at
// a time.
void SetRect(GameObject*, const vec3& p) { gRectPosition = p; }

TEST_F(TweenTest, InstalledPositionAccessMovesInterfaceObjects) {
  Tween::SetPositionAccess({&GetRect, &SetRect});
  GameObject* rect = GameObject::Create("Rect");
  gRectPosition = {640, 360, 0};
  Tween::MoveFrom(rect, Axis::X, 1280, 0.5f);
  Tween::MoveTo(panel, Axis::X, 0, 0.5f);  // not handled: moves by its Transform
  EXPECT_EQ(gRectPosition.x, 1280.f);
  Run(0.6);
  EXPECT_EQ(gRectPosition.x, 640.f);
  EXPECT_EQ(gRectPosition.y, 360.f);
  // The Transform never moved, so the whole tween went through the installed functions.
  EXPECT_EQ(rect->transform().position().x, 0.f);
  EXPECT_EQ(panel->transform().position().x, 0.f);
  // The access is static and would reach later tests. The checks above are EXPECTs, which do not
  // return early, so this line still runs after a failed one.
  Tween::SetPositionAccess({});
}

TEST_F(TweenTest, ConsoleCount) {
  const auto* cmd = ConsoleCommands::Find("tween");
  ASSERT_NE(cmd, nullptr);
  std::string out;
  Tween::MoveTo(panel, Axis::X, 0, 1);
  // The handler takes the words after the command name and writes its answer to out.
  EXPECT_TRUE(cmd->handler({"count"}, out));
  EXPECT_EQ(out, "1");
  EXPECT_FALSE(cmd->handler({"bogus"}, out));
}

}  // namespace
}  // namespace engine
