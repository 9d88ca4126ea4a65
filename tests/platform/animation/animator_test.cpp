/*
 * Checks how an Animator moves between the states of a controller: through bool, trigger, int and
 * float conditions, exit times, blends, controller swaps, pausing and direct Play calls. A test
 * registers a controller from JSON text, puts an Animator on the fixture's root object, then
 * alternates parameter changes with Run, since the transitions are taken while frames run. Results
 * are read back as the current state name and, in some tests, as the hips' x position, which shows
 * how clips are mixed. One test skips the Animator and feeds broken JSON to the controller parser
 * to check the error text.
 */
#include <gtest/gtest.h>

#include "anim_fixture.h"

namespace engine {
namespace {

class AnimatorTest : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    // Equal start and end values keep the hips still, so HipsX() alone tells which clip is
    // playing: 0 for idle, 10 for walk, -5 for dead. A value in between means two clips are being
    // blended.
    Slide("a_idle", 1, 0, 0, WrapMode::Loop);
    Slide("a_walk", 1, 10, 10, WrapMode::Loop);
    Slide("a_jump", 0.5f, 20, 20, WrapMode::Once);
    Slide("a_dead", 1, -5, -5, WrapMode::ClampForever);
  }
  // A controller built from JSON text, registered under `name`.
  static void AddController(const std::string& name, const char* json) {
    // The path is made up for error messages; the controller is built from the JSON passed in. A
    // failed ASSERT here leaves only this helper, so the calling test goes on and fails again in
    // MakeAnimator.
    std::string err;
    auto c = AnimatorController::FromJson(Json::parse(json), name, "animators/" + name + ".json", err);
    ASSERT_TRUE(c) << err;
    AnimatorControllers::Add(c);
  }
  Animator* MakeAnimator(const std::string& controller) {
    auto* a = root->AddComponent<Animator>();
    // EXPECT and not ASSERT, because gtest's fatal checks return without a value and do not
    // compile in a function that returns one.
    EXPECT_TRUE(a->SetController(controller));
    return a;
  }
  void TearDown() override {
    AnimTest::TearDown();
    // The controllers are registered through static calls and would outlive the fixture, so they
    // are cleared between tests that reuse names such as "walker".
    AnimatorControllers::Clear();
  }
};

// Of these transitions just Walk to Idle has a duration, so it is the one that blends while the
// others cut at once. Jump to Idle has no condition and relies on its exit time. Speed appears in
// no condition; the swap test needs it as a float to set against another controller's int.
const char* kWalker = R"({
  "parameters": [{"name": "Walk", "type": "bool"}, {"name": "Jump", "type": "trigger"},
                 {"name": "Die", "type": "trigger"}, {"name": "Speed", "type": "float", "default": 1}],
  "defaultState": "Idle",
  "states": [{"name": "Idle", "clip": "a_idle"}, {"name": "Walk", "clip": "a_walk"},
             {"name": "Jump", "clip": "a_jump"}, {"name": "Dead", "clip": "a_dead"}],
  "transitions": [
    {"from": "Idle", "to": "Walk", "conditions": [{"param": "Walk", "mode": "if"}]},
    {"from": "Walk", "to": "Idle", "duration": 0.5, "conditions": [{"param": "Walk", "mode": "ifNot"}]},
    {"from": "Idle", "to": "Jump", "conditions": [{"param": "Jump", "mode": "if"}]},
    {"from": "Jump", "to": "Idle", "hasExitTime": true, "exitTime": 1.0},
    {"from": "Any", "to": "Dead", "conditions": [{"param": "Die", "mode": "if"}]}]})";

TEST_F(AnimatorTest, BoolDrivesStatesAndBlends) {
  AddController("walker", kWalker);
  Animator* a = MakeAnimator("walker");
  EXPECT_EQ(a->currentStateName(), "Idle");
  a->SetBool("Walk", true);
  EXPECT_TRUE(a->GetBool("Walk"));
  Run(0.05);
  EXPECT_EQ(a->currentStateName(), "Walk");
  // Idle to Walk has no duration, so after 0.05 s the pose is already the full walk value with no
  // trace of idle.
  EXPECT_NEAR(HipsX(), 10, 1e-4);
  a->SetBool("Walk", false);
  Run(0.25);
  EXPECT_TRUE(a->IsInTransition());
  EXPECT_NEAR(HipsX(), 5, 0.3f);  // halfway through the 0.5 s blend back
  // 0.25 + 0.3 = 0.55 s passes the 0.5 s blend, so the old clip must have no weight left and x
  // must be exactly idle's.
  Run(0.3);
  EXPECT_FALSE(a->IsInTransition());
  EXPECT_EQ(a->currentStateName(), "Idle");
  EXPECT_NEAR(HipsX(), 0, 1e-4);
}

TEST_F(AnimatorTest, TriggerIsConsumedOnceAndExitTimeReturns) {
  AddController("walker", kWalker);
  Animator* a = MakeAnimator("walker");
  a->SetTrigger("Jump");
  Run(0.01);
  EXPECT_EQ(a->currentStateName(), "Jump");
  // 0.01 + 0.45 = 0.46 s into the 0.5 s clip. The next 0.1 s brings it to 0.56 s, past the end,
  // and the exit transition fires.
  Run(0.45);
  EXPECT_EQ(a->currentStateName(), "Jump");  // exit time 1.0 of a 0.5 s clip not reached
  Run(0.1);
  EXPECT_EQ(a->currentStateName(), "Idle");
  Run(0.2);
  EXPECT_EQ(a->currentStateName(), "Idle");  // the trigger was used up
  // A trigger reset before the frame runs never fires.
  a->SetTrigger("Jump");
  a->ResetTrigger("Jump");
  Run(0.05);
  EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, AnyStateTransitionCutsIn) {
  AddController("walker", kWalker);
  Animator* a = MakeAnimator("walker");
  a->SetBool("Walk", true);
  Run(0.1);
  a->SetBool("Walk", false);
  // 0.1 s into the 0.5 s blend from Walk to Idle, so the trigger below arrives in the middle of a
  // transition. The ASSERT guards that setup.
  Run(0.1);
  ASSERT_TRUE(a->IsInTransition());
  a->SetTrigger("Die");
  Run(0.01);
  EXPECT_EQ(a->currentStateName(), "Dead");
  // Going to Dead has no duration, so the cut also drops the unfinished blend; x must then be -5
  // with nothing of walk mixed in.
  EXPECT_FALSE(a->IsInTransition());
  Run(0.2);
  EXPECT_NEAR(HipsX(), -5, 1e-4);
  EXPECT_EQ(a->currentStateName(), "Dead");  // Any never re-enters the state it is in
}

TEST_F(AnimatorTest, ControllerSwapKeepsSharedParameters) {
  AddController("walker", kWalker);
  // Shares two parameter names with "walker": Walk has the same type in both, while Speed is an
  // int here and a float there. That makes one value carry over and the other fall back.
  AddController("talker", R"({
    "parameters": [{"name": "Walk", "type": "bool"}, {"name": "Speed", "type": "int"}],
    "defaultState": "Talk",
    "states": [{"name": "Talk", "clip": "a_dead"}, {"name": "Stroll", "clip": "a_walk"}],
    "transitions": [{"from": "Talk", "to": "Stroll", "conditions": [{"param": "Walk", "mode": "if"}]}]})");
  Animator* a = MakeAnimator("walker");
  a->SetFloat("Speed", 3.5f);
  Run(0.05);
  ASSERT_TRUE(a->SetController("talker"));
  EXPECT_EQ(a->runtimeAnimatorController(), "talker");
  EXPECT_EQ(a->currentStateName(), "Talk");
  EXPECT_EQ(a->GetInteger("Speed"), 0);  // same name, other type: back to its default
  a->SetBool("Walk", true);
  Run(0.05);
  EXPECT_EQ(a->currentStateName(), "Stroll");
  // Back to the first one: "Walk" exists in both and stays set.
  ASSERT_TRUE(a->SetController("walker"));
  EXPECT_TRUE(a->GetBool("Walk"));
  // Entering "walker" starts in Idle, and the Walk bool carried over from "talker" moves it on in
  // the first frames without being set again.
  Run(0.05);
  EXPECT_EQ(a->currentStateName(), "Walk");
  // A controller that cannot be had leaves the running one alone.
  EXPECT_FALSE(a->SetController("no_such_controller"));
  EXPECT_EQ(a->runtimeAnimatorController(), "walker");
}

TEST_F(AnimatorTest, DisabledAndZeroTimeScaleFreeze) {
  AddController("walker", kWalker);
  Animator* a = MakeAnimator("walker");
  a->SetTrigger("Jump");
  // With no game time passing, transitions are still evaluated: the trigger moves the state to
  // Jump, but the clip stays at its first moment.
  Time::timeScale = 0;
  Run(1.0);
  EXPECT_EQ(a->currentStateName(), "Jump");
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0);
  Time::timeScale = 1;
  // The time scale is 1 again by now, so a normalized time of 0 after this second run is due to
  // the disabled component alone.
  a->SetEnabled(false);
  Run(1.0);
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0);
  a->SetEnabled(true);  // starts over in the default state
  EXPECT_EQ(a->currentStateName(), "Idle");
  ASSERT_TRUE(a->Play("Jump"));
  // 0.25 s of the 0.5 s clip gives a normalized time of 0.5; the tolerance leaves room for frame
  // steps.
  Run(0.25);
  EXPECT_NEAR(a->normalizedTime(), 0.5f, 0.02f);
  EXPECT_FALSE(a->Play("Fly"));
}

// Each text is well-formed JSON, so Json::parse succeeds and the refusal comes from FromJson. The
// expected text must follow directly after the file name and colon, which pins the reported path
// to its start. The case with an unknown "from" state also sets hasExitTime, so that it is not
// refused for lacking a condition instead. The case with a number as "from" checks the file name
// prefix and no more.
TEST_F(AnimatorTest, BadControllerFilesNameThePath) {
  struct Case {
    const char* json;
    const char* where;
  } cases[] = {
      {R"({"states": []})", "/states: expected an array"},
      {R"({"states": [{"name": "A", "clip": "nope_clip"}]})", "/states/0/clip: clip \"nope_clip\""},
      {R"({"states": [{"name": "A", "clip": "a_idle"}], "defaultState": "B"})", "/defaultState"},
      {R"({"states": [{"name": "A", "clip": "a_idle"}], "transitions": [{"from": "B", "to": "A", "hasExitTime": true}]})",
       "/transitions/0/from"},
      {R"({"states": [{"name": "A", "clip": "a_idle"}], "transitions": [{"from": "Any", "to": "A"}]})",
       "/transitions/0: a transition needs"},
      {R"({"parameters": [{"name": "T", "type": "trigger"}], "states": [{"name": "A", "clip": "a_idle"}],
          "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "T", "mode": "ifNot"}]}]})",
       "/transitions/0/conditions/0/mode"},
      {R"({"parameters": [{"name": "F", "type": "float"}], "states": [{"name": "A", "clip": "a_idle"}],
          "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "F", "mode": "greater"}]}]})",
       "/transitions/0/conditions/0/value"},
      {R"({"parameters": [{"name": "X", "type": "vector"}], "states": [{"name": "A", "clip": "a_idle"}]})",
       "/parameters/0/type"},
      {R"({"states": [{"name": "A", "clip": "a_idle"}], "transitions": [{"from": 5, "to": "A"}]})", ""},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(AnimatorController::FromJson(Json::parse(c.json), "bad", "animators/bad.json", err))
        << c.json;
    EXPECT_NE(err.find(std::string("animators/bad.json: ") + c.where), std::string::npos)
        << c.json << " gave: " << err;
  }
}

TEST_F(AnimatorTest, IntAndFloatConditions) {
  // No defaultState is given, so the Animator starts in Rest, the first state listed.
  AddController("picker", R"({
    "parameters": [{"name": "Kind", "type": "int"}, {"name": "Speed", "type": "float"}],
    "states": [{"name": "Rest", "clip": "a_idle"}, {"name": "Two", "clip": "a_dead"}, {"name": "Fast", "clip": "a_walk"}],
    "transitions": [{"from": "Rest", "to": "Two", "conditions": [{"param": "Kind", "mode": "equals", "value": 2}]},
                    {"from": "Rest", "to": "Fast", "conditions": [{"param": "Speed", "mode": "greater", "value": 4}]}]})");
  Animator* a = MakeAnimator("picker");
  a->SetInteger("Kind", 1);
  // Exactly 4 must not pass "greater than 4", and Kind 1 does not equal 2, so neither transition
  // may fire.
  a->SetFloat("Speed", 4);
  Run(0.05);
  EXPECT_EQ(a->currentStateName(), "Rest");
  a->SetFloat("Speed", 4.5f);
  Run(0.05);
  EXPECT_EQ(a->currentStateName(), "Fast");
  // No transition leads out of Fast, so Play brings the Animator back. Speed drops to 0 before the
  // next run, or Rest would have two transitions ready at once.
  a->Play("Rest");
  a->SetFloat("Speed", 0);
  a->SetInteger("Kind", 2);
  Run(0.05);
  EXPECT_EQ(a->currentStateName(), "Two");
}

}  // namespace
}  // namespace engine
