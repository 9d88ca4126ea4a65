/*
 * Drives a LevelSession from phase to phase and checks what each command does to the phase, the
 * announced changes, the clock, the kill count and the request for the next scene. The fixture
 * records phase changes in `seen`, and Reach takes the session to a wanted phase through real
 * commands, then empties that record so a test sees just its own changes. The session also writes
 * to state outside itself, Time::timeScale and the MyGameConstants statics, so the fixture resets
 * the engine globals around each test and some tests set or restore the constants by hand.
 */
#include "core/level_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/my_game_constants.h"
#include "platform/core/globals.h"
#include "platform/core/time.h"

using engine::Time;
using game::KillResult;
using game::LeaveTo;
using game::LevelPhase;
using game::LevelSession;
using game::MyGameConstants;

namespace {

using P = LevelPhase;

class LevelSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetGlobals(5);
    // Changes are stored in the order they are announced, so a test can check both how many there
    // were and which phases each one joined.
    level.phaseChanged.Add(this, [this](P from, P to) { seen.push_back({from, to}); });
  }
  void TearDown() override { engine::ResetGlobals(); }

  // The session brought to `p` the way the game gets there.
  void Reach(P p, int mission = 1) {
    // The same session is begun again and again, often from an end phase such as Leaving, so Reach
    // relies on Begin to start over at Objective whatever came before.
    level.Begin(mission);
    switch (p) {
      case P::Objective:
        break;
      case P::CutScene:
        level.EnterCutScene();
        break;
      case P::Play:
        level.StartPlay();
        break;
      case P::Paused:
        level.StartPlay();
        level.Pause();
        break;
      case P::CountingDown:
        level.StartPlay();
        level.Pause();
        // Resume only starts the countdown; it takes FinishResume to get from there to Play.
        level.Resume();
        break;
      case P::Completing:
        level.StartPlay();
        level.Complete();
        break;
      case P::Completed:
        level.StartPlay();
        level.Complete();
        level.FinishCompletion();
        break;
      case P::Failed:
        level.StartPlay();
        level.Fail("Got the bullet!");
        break;
      case P::Leaving:
        level.StartPlay();
        level.Fail("Got the bullet!");
        // Failed accepts Home and Restart but refuses Next, which needs Completed.
        level.Leave(LeaveTo::Home);
        break;
    }
    // A failed ASSERT returns from Reach alone, not from the test that called it, so the caller
    // goes on with `seen` uncleared.
    ASSERT_EQ(level.phase(), p);
    seen.clear();
  }

  LevelSession level;
  std::vector<std::pair<P, P>> seen;
};

// Every command from every phase: where it leads (the phase itself when refused).
TEST_F(LevelSessionTest, EveryCommandInEveryPhase) {
  // This order is also the column order of each `to` row, because both are read with the same
  // index. A new phase needs an entry here, a column in each row and a larger 9 in both places.
  const P phases[] = {P::Objective,  P::CutScene,  P::Play,   P::Paused, P::CountingDown,
                      P::Completing, P::Completed, P::Failed, P::Leaving};
  // An entry in `to` equal to the starting phase means no change is expected. In the Pause row the
  // third entry turns Play into Paused, so one announcement must follow; the fourth is Paused from
  // Paused, so none may.
  struct Row {
    const char* command;
    bool (*run)(LevelSession&);
    // A row with fewer than nine entries would still compile, with the rest filled by the enum's
    // zero value.
    P to[9];
  } rows[] = {
      // from: Objective CutScene Play Paused CountingDown Completing Completed Failed Leaving
      {"Fail",
       [](LevelSession& s) { return s.Fail("Oh! You've been caught."); },
       {P::Failed, P::Failed, P::Failed, P::Failed, P::Failed, P::Completing, P::Completed, P::Failed,
        P::Leaving}},
      {"Complete",
       [](LevelSession& s) { return s.Complete(); },
       {P::Completing, P::Completing, P::Completing, P::Completing, P::Completing, P::Completing,
        P::Completed, P::Failed, P::Leaving}},
      {"Pause",
       [](LevelSession& s) { return s.Pause(); },
       {P::Objective, P::CutScene, P::Paused, P::Paused, P::CountingDown, P::Completing, P::Completed,
        P::Failed, P::Leaving}},
      {"Resume",
       [](LevelSession& s) { return s.Resume(); },
       {P::Objective, P::CutScene, P::Play, P::CountingDown, P::CountingDown, P::Completing, P::Completed,
        P::Failed, P::Leaving}},
      {"FinishResume",
       [](LevelSession& s) { return s.FinishResume(); },
       {P::Objective, P::CutScene, P::Play, P::Play, P::Play, P::Completing, P::Completed, P::Failed,
        P::Leaving}},
      {"Interrupt",
       [](LevelSession& s) { return s.Interrupt(); },
       {P::Objective, P::CutScene, P::Paused, P::Paused, P::Paused, P::Completing, P::Completed, P::Failed,
        P::Leaving}},
      {"Next",
       [](LevelSession& s) { return s.Leave(LeaveTo::Next); },
       {P::Objective, P::CutScene, P::Play, P::Paused, P::CountingDown, P::Completing, P::Leaving, P::Failed,
        P::Leaving}},
      {"Restart",
       [](LevelSession& s) { return s.Leave(LeaveTo::Restart); },
       {P::Objective, P::CutScene, P::Play, P::Leaving, P::CountingDown, P::Completing, P::Leaving,
        P::Leaving, P::Leaving}},
      {"StartPlay",
       [](LevelSession& s) { return s.StartPlay(); },
       {P::Play, P::CutScene, P::Play, P::Paused, P::CountingDown, P::Completing, P::Completed, P::Failed,
        P::Leaving}},
      {"EnterCutScene",
       [](LevelSession& s) { return s.EnterCutScene(); },
       {P::CutScene, P::CutScene, P::CutScene, P::Paused, P::CountingDown, P::Completing, P::Completed,
        P::Failed, P::Leaving}},
      {"ShowObjective",
       [](LevelSession& s) { return s.ShowObjective(); },
       {P::Objective, P::Objective, P::Objective, P::Objective, P::Objective, P::Completing, P::Completed,
        P::Failed, P::Leaving}},
  };
  for (const Row& row : rows) {
    for (int i = 0; i < 9; ++i) {
      // Beginning afresh for each pair keeps one command's outcome from leaking into the next.
      Reach(phases[i]);
      const bool acted = row.run(level);
      const std::string where = std::string(row.command) + " in " + game::LevelPhaseName(phases[i]);
      EXPECT_EQ(level.phase(), row.to[i]) << where << " gave " << level.phaseName();
      // An accepted change is announced once; a refusal announces nothing.
      if (row.to[i] != phases[i]) {
        EXPECT_TRUE(acted) << where;
        // This has to be an ASSERT, since seen[0] on an empty vector is undefined behaviour.
        ASSERT_EQ(seen.size(), 1u) << where;
        EXPECT_EQ(seen[0], std::make_pair(phases[i], row.to[i])) << where;
      } else {
        EXPECT_TRUE(seen.empty()) << where;
      }
    }
  }
}

TEST_F(LevelSessionTest, TheTimeScaleFollowsThePhase) {
  struct Case {
    P phase;
    double scale;
  } cases[] = {
      {P::Play, 1}, {P::Paused, 0.00001}, {P::CountingDown, 0.00001}, {P::Completed, 1}, {P::Failed, 1}};
  for (const Case& c : cases) {
    Reach(c.phase);
    EXPECT_DOUBLE_EQ(Time::timeScale, c.scale) << game::LevelPhaseName(c.phase);
  }
  Reach(P::Objective);
  level.ObjectiveShown();
  EXPECT_DOUBLE_EQ(Time::timeScale, 0) << "the objective stops time until OK";
  level.Fail("Times Up! Try to complete the task in the provided time.");
  EXPECT_DOUBLE_EQ(Time::timeScale, 1) << "a loss from a stopped clock still runs on";
  // A completion from the pause (a last kill landing then) plays its slow motion.
  Reach(P::Paused);
  level.Complete();
  EXPECT_DOUBLE_EQ(Time::timeScale, 0.4);
  // From Play the slow motion is asked for with Complete(true), while the pause above gets it from
  // a plain Complete(). The scale is 0.4 before FinishCompletion and 1 after it.
  Reach(P::Play);
  level.Complete(true);
  EXPECT_DOUBLE_EQ(Time::timeScale, 0.4);
  level.FinishCompletion();
  EXPECT_DOUBLE_EQ(Time::timeScale, 1);
}

TEST_F(LevelSessionTest, KillsCountTowardTheMissionAndTheLastOneCompletesInSlowMotion) {
  Reach(P::Play, 1);  // three required kills
  int refreshed = 0;
  // This listener stays on `level` for the whole test, so `refreshed` keeps counting through the
  // later levels and is set back to 0 before its last check.
  level.killsChanged.Add(this, [&] { ++refreshed; });
  EXPECT_EQ(level.EnemyKilled(false), KillResult::Counted);
  EXPECT_EQ(level.kills(), 0) << "a kill that is not required counts nothing";
  EXPECT_EQ(refreshed, 1) << "but refreshes the counter";
  EXPECT_EQ(level.EnemyKilled(true), KillResult::Counted);
  EXPECT_EQ(level.EnemyKilled(true), KillResult::Counted);
  EXPECT_FALSE(level.paused());
  // The count has gone 0, 1, 2 and now reaches 3. The kill itself moves the session to Completing,
  // with no call to Complete.
  EXPECT_EQ(level.EnemyKilled(true), KillResult::LastKill);
  EXPECT_EQ(level.kills(), 3);
  EXPECT_EQ(level.phase(), P::Completing);
  EXPECT_DOUBLE_EQ(Time::timeScale, 0.4);
  EXPECT_TRUE(level.paused()) << "the slow motion counts as paused";
  level.FinishCompletion();
  // The reason may be any of three lines, so it is searched for in a joined string. The copy then
  // shows that the refused Fail has not replaced it.
  const std::string praise = level.reason();
  EXPECT_NE(std::string("Great Job Sergeant Major!|That's how A Solider Performs|Task Completed! Great Job")
                .find(praise),
            std::string::npos);
  EXPECT_FALSE(level.Fail("You ran out of Health! Come Back and Try again."));
  EXPECT_EQ(level.reason(), praise);

  // The last kill of a lost level leaves the time alone; a level without kills ignores them.
  Reach(P::Play, 1);
  level.EnemyKilled(true);
  level.EnemyKilled(true);
  // The level is lost at two kills of three. The third still returns LastKill while the phase
  // stays Failed, so a caller can't take LastKill alone as a win.
  level.Fail("Oh! You've been caught.");
  EXPECT_EQ(level.EnemyKilled(true), KillResult::LastKill);
  EXPECT_DOUBLE_EQ(Time::timeScale, 1);
  EXPECT_TRUE(level.failed());
  // This table is static, so the test writes 8 back at the end. The checks in between are EXPECTs,
  // which carry on after a failure; an ASSERT here could skip the restoring line.
  MyGameConstants::perLvlEnemyCounter[2] = 0;
  Reach(P::Play, 2);
  refreshed = 0;
  EXPECT_EQ(level.EnemyKilled(true), KillResult::NoObjective);
  EXPECT_EQ(refreshed, 0);
  EXPECT_EQ(level.kills(), 0);
  MyGameConstants::perLvlEnemyCounter[2] = 8;
}

TEST_F(LevelSessionTest, LeavingAsksForTheNextSceneAndClearsTheLevel) {
  // Starting at level 4, Next moves on to 5, while Restart and Home keep 4. Next and Home both ask
  // for scene 0 and differ in the level selection flag.
  struct Case {
    LeaveTo to;
    P from;
    int level, scene;
    bool selection;
  } cases[] = {
      {LeaveTo::Next, P::Completed, 5, 0, true},
      {LeaveTo::Restart, P::Failed, 4, 1, true},
      {LeaveTo::Home, P::Paused, 4, 0, false},
  };
  for (const Case& c : cases) {
    // The previous case has written to these statics; without setting the level again, the case
    // after Next would start from 5.
    MyGameConstants::ResetRequest();
    MyGameConstants::currentLevel = 4;
    Reach(c.from, 4);
    // Without these two calls the checks for no explosives and first person would pass even if
    // nothing had been cleared.
    level.ExplosiveSetOff();
    level.SwitchControlMode();
    ASSERT_TRUE(level.Leave(c.to));
    EXPECT_EQ(MyGameConstants::currentLevel, c.level);
    EXPECT_EQ(MyGameConstants::sceneToLoad, c.scene);
    EXPECT_EQ(MyGameConstants::isShowLevelSelection, c.selection);
    EXPECT_DOUBLE_EQ(Time::timeScale, 1);
    EXPECT_EQ(level.reason(), "");
    EXPECT_EQ(level.explosivesSetOff(), 0);
    EXPECT_FALSE(level.thirdPerson()) << "every level starts in first person";
    // An accepted repeat of Next would push the level from 5 to 6, which is why currentLevel is
    // read once more.
    EXPECT_FALSE(level.Leave(c.to)) << "a second tap leaves nothing twice";
    EXPECT_EQ(MyGameConstants::currentLevel, c.level);
  }
}

TEST_F(LevelSessionTest, TheRunningSessionIsTheLatestBegunAndNotEnded) {
  // `level` already exists here, so constructing a session is not enough to make it the running
  // one.
  EXPECT_EQ(LevelSession::Running(), nullptr);
  level.Begin(0);
  EXPECT_EQ(LevelSession::Running(), &level);
  {
    // The next scene's level can begin before the old one is gone.
    LevelSession next;
    next.Begin(1);
    EXPECT_EQ(LevelSession::Running(), &next);
    // `level` is no longer the running session, so its End must leave the pointer to `next` alone.
    level.End();
    EXPECT_EQ(LevelSession::Running(), &next);
  }
  // `next` went out of scope without a call to End, so its destruction has to drop the pointer,
  // which would otherwise dangle.
  EXPECT_EQ(LevelSession::Running(), nullptr);
}

}  // namespace
