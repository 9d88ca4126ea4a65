/*
 * Drives the text console and the script runner against a small live scene. Single lines go
 * through Console::Execute, which answers with a success flag, output text and, for lines that
 * need time, a number of frames to run. Scripts go through ScriptRunner, which executes lines
 * until one needs frames and then expects its caller to run the engine and report back after each
 * frame. The Play helper is that caller. Two Counter components on differently named objects
 * record what the lines did.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/app/console.h"
#include "platform/app/script.h"
#include "platform/core/component.h"
#include "platform/core/console_commands.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

using namespace engine;

namespace {

// The target of the console lines, with a member for each kind of access: an int, a bool and a
// string field, and methods with no argument, a number, a text and a return value. The updates
// field counts engine frames, which lets a test compare script time with frames run.
class Counter : public Component {
  KM_COMPONENT(Counter, Component)
 public:
  int hits = 0;
  bool armed = false;
  std::string reason;
  void Hit() { ++hits; }
  void AddHits(int n) { hits += n; }
  void SetReason(std::string r) { reason = r; }
  int Double() { return hits * 2; }
  void Update() override { ++updates; }
  int updates = 0;
};
// Console lines find members by these strings. A member left out of the table is answered with
// "has no field" or "has no method", even though it exists in C++.
void Counter::Reflect(TypeBuilder<Counter>& t) {
  t.Field("hits", &Counter::hits)
      .Field("armed", &Counter::armed)
      .Field("reason", &Counter::reason)
      .Field("updates", &Counter::updates)
      .Method("Hit", &Counter::Hit)
      .Method("AddHits", &Counter::AddHits)
      .Method("SetReason", &Counter::SetReason)
      .Method("Double", &Counter::Double);
}
KM_REFLECT(Counter)

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().SetActiveScene(std::make_unique<Scene>("Test", -1));
    // A plain Counter in a line reaches the one on this object, while Counter[Other] picks by
    // object name. The different starting value of 5 shows up a line that hit the wrong one.
    GameObject* a = GameObject::Create("Manager");
    counter = a->AddComponent<Counter>();
    GameObject* b = GameObject::Create("Other");
    other = b->AddComponent<Counter>();
    other->hits = 5;
  }
  void TearDown() override { Engine::Get().Shutdown(); }
  Console::Result Run(const std::string& line) { return Console::Execute(line); }
  Counter* counter = nullptr;
  Counter* other = nullptr;
};

TEST_F(ConsoleTest, CallGetSetAndExpectReachComponentsStaticsAndObjects) {
  EXPECT_TRUE(Run("call Counter.Hit").ok);
  EXPECT_EQ(counter->hits, 1);
  EXPECT_TRUE(Run("call Counter[Other].AddHits 3").ok);
  EXPECT_EQ(other->hits, 8);
  // Unquoted words after a text method are passed on as one argument, spaces included. In the set
  // line further down the quotes are JSON and do not become part of the value.
  EXPECT_TRUE(Run("call Counter.SetReason You were seen").ok);
  EXPECT_EQ(counter->reason, "You were seen");
  EXPECT_EQ(Run("call Counter.Double").output, "2");
  EXPECT_EQ(Run("get Counter[Other].hits").output, "8");
  EXPECT_TRUE(Run("set Counter.reason \"Time is up\"").ok);
  EXPECT_TRUE(Run("expect Counter.reason == \"Time is up\"").ok);
  EXPECT_TRUE(Run("expect Counter.reason contains up").ok);
  // A type name can also lead to static members. The scale is put back by hand a few lines down,
  // as it belongs to the whole process and not to the scene.
  EXPECT_TRUE(Run("set Time.timeScale 0.4").ok);
  EXPECT_DOUBLE_EQ(Time::timeScale, 0.4);
  EXPECT_TRUE(Run("expect Time.timeScale == 0.4").ok);
  Time::timeScale = 1;
  EXPECT_TRUE(Run("set GameObject[Other].active false").ok);
  EXPECT_TRUE(Run("expect GameObject[Other].activeInHierarchy == false").ok);
  // Other has just been deactivated, so this also shows that lookup by name still finds inactive
  // objects. Its hits are 5 + 3 = 8.
  EXPECT_TRUE(Run("expect Counter[Other].hits > 7").ok);
  EXPECT_TRUE(Run("# a comment").ok);
  EXPECT_TRUE(Run("").ok);
}

TEST_F(ConsoleTest, FailuresSayWhatIsWrong) {
  struct Case {
    const char* line;
    const char* expect;
  } cases[] = {
      {"expect Counter.hits == 3", "expected Counter.hits == 3, got 0"},
      {"get Nobody.hits", "no type \"Nobody\""},
      {"get Counter.misses", "Counter has no field \"misses\""},
      {"get Counter[Ghost].hits", "no object \"Ghost\""},
      {"call Counter.Explode", "Counter has no method \"Explode\""},
      {"call Counter.AddHits lots", "AddHits"},
      {"set Counter.hits \"many\"", "Counter.hits"},
      // An integer in a bool field once aborted the game instead of failing the line.
      {"set Counter.armed 1", "expected bool (true or false), found number"},
      {"frames soon", "frames wants a number"},
      {"dance", "unknown command \"dance\""},
      {"get hits", "should look like Type.member"},
      {"expect Counter.hits ~ 3", "unknown comparison"},
  };
  // Fragments are compared, not whole messages, so the wording around them may change. A line must
  // both report failure and say why.
  for (auto& c : cases) {
    auto r = Run(c.line);
    EXPECT_FALSE(r.ok) << c.line;
    EXPECT_NE(r.output.find(c.expect), std::string::npos) << c.line << " -> " << r.output;
  }
}

TEST_F(ConsoleTest, NumbersAreWholeWordsAndIntegersInRange) {
  struct Case {
    const char* line;
    const char* expect;  // in the error
  } cases[] = {
      {"frames 3e9", "out of range"},
      {"frames 1.5", "not a whole number"},
      {"frames -1", "out of range"},
      {"frames 0.5abc", "not a number"},
      {"frames nan", "not a number"},
      {"wait 0.5abc", "not a number"},
      {"wait 1e999", "not a number"},
      {"load 1.9", "not a whole number"},
      {"load 1e300", "out of range"},
      {"load -1", "out of range"},
      {"seed 0.5abc", "not a number"},
      {"seed 1e30", "out of range"},
      {"until Counter.hits == 1 0.5abc", "not valid JSON"},
      // A value that is not JSON is text, and only a text member takes text.
      {"expect Counter[Other].hits != [1,", "not valid JSON for a number"},
      {"expect Counter.hits == many", "not valid JSON for a number"},
      {"until Counter.hits == [1, 5", "not valid JSON"},
  };
  // A number has to use up its whole word, so "0.5abc" is refused and not read as 0.5, and 1.9 is
  // not cut down to 1. 1e999 does not fit a double and counts as no number, whereas 3e9 is a
  // number but out of range for a frame count. In an until line "0.5abc" cannot be the closing
  // time limit, so it stays part of the value and spoils its JSON.
  for (auto& c : cases) {
    auto r = Run(c.line);
    EXPECT_FALSE(r.ok) << c.line;
    EXPECT_NE(r.output.find(c.expect), std::string::npos) << c.line << " -> " << r.output;
  }
  // Exponents and a plus sign are fine as long as the value is whole: 1e2 is 100 frames.
  EXPECT_EQ(Run("frames 1e2").framesToRun, 100);
  EXPECT_EQ(Run("frames +7").framesToRun, 7);
  EXPECT_TRUE(Run("expect Counter.reason == \"\"").ok);
  counter->reason = "[1,";
  EXPECT_TRUE(Run("expect Counter.reason == [1,").ok) << "bare text against a text member";
}

TEST_F(ConsoleTest, BuiltInsShareTheTableWithModuleCommands) {
  for (const char* name :
       {"load", "frames", "wait", "until", "call", "get", "set", "expect", "log", "seed", "quit", "help"})
    EXPECT_NE(ConsoleCommands::Find(name), nullptr) << name;
  EXPECT_NE(Run("help").output.find("frames N"), std::string::npos);
}

// Plays a script the way the runner does; returns the frames it took.
int Play(ScriptRunner& s, ScriptRunner::Step& last) {
  // frames is what the script is still owed, and ran is the total handed back to the caller.
  int frames = 0, ran = 0;
  for (;;) {
    last = s.Run(frames);
    if (last != ScriptRunner::Step::NeedFrames) return ran;
    // A wait or until line can be open without a known frame count, so waiting() keeps the loop
    // going even when frames is 0.
    while (frames > 0 || s.waiting()) {
      Engine::Get().Frame(1.0 / 60);
      ++ran;
      if (frames > 0) --frames;
      bool still = false;
      if (!s.AfterFrame(still)) {
        // last still says NeedFrames from the call above, so a failure found after a frame has to
        // be written into it here.
        last = ScriptRunner::Step::Failed;
        return ran;
      }
      // The open line is not finished yet, so at least one more frame stays owed. Once nothing is
      // owed and nothing waits, control goes back to Run for the next lines.
      if (still)
        frames = std::max(frames, 1);
      else if (!s.waiting() && frames == 0)
        break;
    }
  }
}

TEST_F(ConsoleTest, ScriptsAdvanceFramesAndReportTheFailingLine) {
  ScriptRunner s;
  s.SetLines(
      {"call Counter.Hit", "frames 3", "expect Counter.updates == 3", "wait 0.5", "expect Counter.hits == 2"},
      "play.txt");
  ScriptRunner::Step step;
  int ran = Play(s, step);
  // frames 3 plus wait 0.5 at 60 frames a second gives 3 + 30 = 33. One frame either way allows
  // for rounding when sixtieths are added up.
  EXPECT_NEAR(ran, 3 + 30, 1);
  EXPECT_EQ(step, ScriptRunner::Step::Failed);
  // Lines are counted from 1, and the error carries the script name given to SetLines.
  EXPECT_EQ(s.error(), "play.txt:5: expected Counter.hits == 2, got 1");
}

TEST_F(ConsoleTest, WaitCountsGameTime) {
  struct Case {
    double scale;
    const char* line;
    int frames;
  } cases[] = {{1, "wait 1", 60}, {0.4, "wait 1", 150}, {0.00001, "wait 0.00001", 60}};
  for (auto& c : cases) {
    Time::timeScale = c.scale;
    ScriptRunner s;
    s.SetLines({c.line}, "wait.txt");
    ScriptRunner::Step step;
    int ran = Play(s, step);
    EXPECT_EQ(step, ScriptRunner::Step::Finished) << s.error();
    EXPECT_NEAR(ran, c.frames, 1) << c.scale;
  }
  Time::timeScale = 0;
  // At scale 0 the wait could never end, so the line is refused at once.
  EXPECT_NE(Run("wait 1").output.find("game time is stopped"), std::string::npos);
  Time::timeScale = 1;
}

// A script passes only when every line ran: a quit with lines after it, or the game quitting
// while a line still owed frames, fails at that line.
TEST_F(ConsoleTest, AScriptThatQuitsEarlyFailsAtTheLineItStopped) {
  {
    ScriptRunner s;
    s.SetLines({"frames 1", "quit", "call Counter.Hit"}, "quit.txt");
    ScriptRunner::Step step;
    Play(s, step);
    EXPECT_EQ(step, ScriptRunner::Step::Failed);
    EXPECT_EQ(s.error(), "quit.txt:2: quit with line 3 and after still to run");
    // The line after the quit must not have run.
    EXPECT_EQ(counter->hits, 0);
  }
  {
    // A blank line and a comment after the quit are nothing left to run, so this ends as a normal
    // quit.
    ScriptRunner s;
    s.SetLines({"frames 1", "quit", "", "# the end"}, "last.txt");
    ScriptRunner::Step step;
    Play(s, step);
    EXPECT_EQ(step, ScriptRunner::Step::Quit) << s.error();
  }
  {
    ScriptRunner s;  // the game quits two frames into five
    s.SetLines({"call Counter.Hit", "frames 5", "call Counter.Hit"}, "back.txt");
    int frames = 0;
    ASSERT_EQ(s.Run(frames), ScriptRunner::Step::NeedFrames);
    EXPECT_TRUE(s.QuitEarly(frames - 2));
    EXPECT_EQ(s.error(), "back.txt:2: the game quit before this line finished");
    EXPECT_TRUE(s.QuitEarly(0));
    EXPECT_EQ(s.error(), "back.txt:3: the game quit before this line finished");
  }
  {
    ScriptRunner s;  // every line ran and the game quit with the last frame
    s.SetLines({"frames 2", "# done"}, "done.txt");
    int frames = 0;
    ASSERT_EQ(s.Run(frames), ScriptRunner::Step::NeedFrames);
    // No frames are owed and just a comment follows, so this quit does not count as early.
    EXPECT_FALSE(s.QuitEarly(0));
  }
}

TEST_F(ConsoleTest, UntilWaitsForAConditionAndTimesOut) {
  ScriptRunner s;
  // The last number is the time limit in seconds. The first line is met after 10 updates, well
  // inside 5 s; the second never holds and gives up after 0.1 s, which is 6 frames, so about 16
  // run in all.
  s.SetLines({"until Counter.updates >= 10 5", "until Counter.hits == 1 0.1"}, "until.txt");
  ScriptRunner::Step step;
  int ran = Play(s, step);
  EXPECT_EQ(step, ScriptRunner::Step::Failed);
  // Each engine frame calls Update once, so the two counts must agree exactly even though the
  // total has a tolerance.
  EXPECT_EQ(counter->updates, ran);
  EXPECT_NEAR(ran, 10 + 6, 1);
  EXPECT_NE(s.error().find("until.txt:2: timed out: expected Counter.hits == 1, got 0"), std::string::npos)
      << s.error();
}

}  // namespace
