/*
 * Checks the static per-level tables and the request for the next run, then the same names as
 * scripts reach them through the type registry. Fields and methods are looked up by name and
 * called with a null instance; the level's state is read from and written to the running
 * LevelSession. The statics are shared by all tests in the process, so each test leaves level 0
 * selected.
 */
#include <gtest/gtest.h>

#include "core/level_session.h"
#include "core/my_game_constants.h"
#include "platform/core/globals.h"
#include "platform/core/reflection.h"
#include "platform/core/time.h"

using game::LevelSession;
using game::MyGameConstants;

namespace {

TEST(MyGameConstants, FreshRunAndTables) {
  EXPECT_EQ(MyGameConstants::currentLevel, 0);
  EXPECT_EQ(MyGameConstants::sceneToLoad, 1);
  for (auto* table :
       {&MyGameConstants::perLvlEnemyCounter, &MyGameConstants::levelTimes, &MyGameConstants::gunUsedPerLvl})
    EXPECT_EQ(int(table->size()), MyGameConstants::totalLevels);
  EXPECT_EQ(int(MyGameConstants::objectivePerLvlText.size()), MyGameConstants::totalLevels);
  EXPECT_EQ(MyGameConstants::UnlockCheckPointKey(3), "UnlockCheckPoint3");
  // The required kills follow currentLevel at the time of the call: 16 for level 7, 2 for level 0.
  MyGameConstants::currentLevel = 7;
  EXPECT_EQ(MyGameConstants::EnemyDeathCountPerLvl(), 16);
  MyGameConstants::currentLevel = 0;
  EXPECT_EQ(MyGameConstants::EnemyDeathCountPerLvl(), 2);
}

// Every value is first moved off its default, so a reset that skipped one of them would show.
TEST(MyGameConstants, TheSharedResetGivesAFreshRunsRequest) {
  MyGameConstants::currentLevel = 4;
  MyGameConstants::sceneToLoad = 0;
  MyGameConstants::isShowLevelSelection = true;
  engine::Time::timeScale = 0.4;
  engine::ResetGlobals();
  EXPECT_EQ(MyGameConstants::currentLevel, 0);
  EXPECT_EQ(MyGameConstants::sceneToLoad, 1);
  EXPECT_FALSE(MyGameConstants::isShowLevelSelection);
  EXPECT_DOUBLE_EQ(engine::Time::timeScale, 1);
}

// The console's names of the level's state read and drive the running session.
TEST(MyGameConstants, ScriptsReachTheRunningLevel) {
  const engine::TypeInfo* t = engine::TypeRegistry::Get().Find("MyGameConstants");
  // A fatal check, because the lambdas below dereference `t`.
  ASSERT_TRUE(t && t->isStatic);
  engine::FieldContext ctx;
  std::string err;
  auto get = [&](const char* name) { return t->FindField(name)->get(nullptr); };
  auto set = [&](const char* name, const engine::Json& v) {
    return t->FindField(name)->set(nullptr, v, ctx, err);
  };

  // No level: a fresh level's values, and nothing to write to.
  ASSERT_EQ(LevelSession::Running(), nullptr);
  EXPECT_EQ(get("isLevelFailed"), false);
  EXPECT_EQ(get("enemyDeathCount"), 0);
  EXPECT_FALSE(set("isLevelFailed", true));
  EXPECT_EQ(err, "no level is running");

  LevelSession level;
  level.Begin(7);
  level.StartPlay();
  EXPECT_EQ(get("isThirdPersonExistStatus"), engine::Json(std::vector<bool>(10, false)));
  // Only entry 7 is true, and it counts because the session was begun with level 7.
  ASSERT_TRUE(set("isThirdPersonExistStatus", std::vector<bool>{0, 0, 0, 0, 0, 0, 0, 1, 0, 0})) << err;
  EXPECT_TRUE(level.thirdPerson());
  EXPECT_EQ(t->FindMethod("IsThirdPersonExistInCurrentLvl")->call(nullptr, nullptr, ctx, err), true);
  EXPECT_FALSE(set("enemyDeathCount", 3)) << "kills are counted, not set";
  ASSERT_TRUE(set("isLevelPaused", true)) << err;
  EXPECT_EQ(level.phase(), game::LevelPhase::Paused);
  ASSERT_TRUE(set("isLevelPaused", false)) << err;
  EXPECT_EQ(level.phase(), game::LevelPhase::Play);
  ASSERT_TRUE(set("gameOverReason", "You killed the innocent!")) << err;
  ASSERT_TRUE(set("isLevelFailed", true)) << err;
  EXPECT_TRUE(level.failed());
  EXPECT_EQ(get("gameOverReason"), "You killed the innocent!");
  EXPECT_FALSE(set("isLevelFailed", false)) << "an outcome cannot be taken back";
  EXPECT_EQ(get("isLevelCompleted"), false);
  // The write is accepted and returns true, yet the level stays failed, so a true result does not
  // prove that the value changed.
  ASSERT_TRUE(set("isLevelCompleted", true)) << err;
  EXPECT_EQ(get("isLevelCompleted"), false) << "the first outcome wins";
  // The count is taken for MyGameConstants::currentLevel, which is still 0, and not for the
  // session's level 7, hence 2 and not 16.
  EXPECT_EQ(t->FindMethod("EnemyDeathCountPerLvl")->call(nullptr, nullptr, ctx, err), 2);
  level.End();
  engine::ResetGlobals();
}

}  // namespace
