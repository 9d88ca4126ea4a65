/*
 * Checks the static blackboard that holds the game's progress: its starting values and per-level
 * tables, what a reset clears and what it keeps, and access by name through the type registry. The
 * state is shared by the whole process, so a test that changes a value has to put it back, or the
 * tests that run after it start from the wrong level or scene.
 */
#include <gtest/gtest.h>

#include "core/my_game_constants.h"
#include "platform/core/reflection.h"

using game::MyGameConstants;

namespace {

// The level index is zero-based and selects the required kills: index 0 gives 2 and index 7 gives
// 16.
TEST(MyGameConstants, FreshRunAndTables) {
  EXPECT_EQ(MyGameConstants::currentLevel, 0);
  EXPECT_EQ(MyGameConstants::sceneToLoad, 1);
  // The three tables have one type, so their addresses fit in a single list; the objective texts
  // are checked separately. A new level needs an entry in each of these tables.
  for (auto* table :
       {&MyGameConstants::perLvlEnemyCounter, &MyGameConstants::levelTimes, &MyGameConstants::gunUsedPerLvl})
    EXPECT_EQ(int(table->size()), MyGameConstants::totalLevels);
  EXPECT_EQ(int(MyGameConstants::objectivePerLvlText.size()), MyGameConstants::totalLevels);
  EXPECT_EQ(MyGameConstants::UnlockCheckPointKey(3), "UnlockCheckPoint3");
  MyGameConstants::currentLevel = 7;
  EXPECT_EQ(MyGameConstants::EnemyDeathCountPerLvl(), 16);
  MyGameConstants::currentLevel = 0;
  EXPECT_EQ(MyGameConstants::EnemyDeathCountPerLvl(), 2);
}

TEST(MyGameConstants, ResetClearsTheLevelStateOnly) {
  MyGameConstants::currentLevel = 4;
  MyGameConstants::sceneToLoad = 0;
  MyGameConstants::isShowLevelSelection = true;
  MyGameConstants::isCutSceneEnabled = true;
  MyGameConstants::currentGunID = 3;
  MyGameConstants::isLevelCompleted = MyGameConstants::isLevelFailed = MyGameConstants::isLevelPaused = true;
  MyGameConstants::gameOverReason = "You were seen";
  MyGameConstants::enemyDeathCount = 5;
  MyGameConstants::explosiveCounter = 2;
  // The flag is set at the index of the current level, 4, since the query looks up that entry.
  // After the reset the table must still have 10 entries: the flags are cleared, the table is not
  // emptied.
  MyGameConstants::isThirdPersonExistStatus[4] = true;
  EXPECT_TRUE(MyGameConstants::IsThirdPersonExistInCurrentLvl());

  MyGameConstants::ResetGameStat();
  EXPECT_FALSE(MyGameConstants::isLevelCompleted);
  EXPECT_FALSE(MyGameConstants::isLevelFailed);
  EXPECT_FALSE(MyGameConstants::isLevelPaused);
  EXPECT_EQ(MyGameConstants::gameOverReason, "");
  EXPECT_EQ(MyGameConstants::enemyDeathCount, 0);
  EXPECT_EQ(MyGameConstants::explosiveCounter, 0);
  EXPECT_FALSE(MyGameConstants::IsThirdPersonExistInCurrentLvl());
  EXPECT_EQ(int(MyGameConstants::isThirdPersonExistStatus.size()), 10);
  // Restart replays the same level; the rest is left to its writers.
  EXPECT_EQ(MyGameConstants::currentLevel, 4);
  EXPECT_EQ(MyGameConstants::sceneToLoad, 0);
  EXPECT_TRUE(MyGameConstants::isShowLevelSelection);
  EXPECT_TRUE(MyGameConstants::isCutSceneEnabled);
  EXPECT_EQ(MyGameConstants::currentGunID, 3);

  // ResetGameStat keeps these values, so they are restored by hand.
  MyGameConstants::currentLevel = 0;
  MyGameConstants::sceneToLoad = 1;
  MyGameConstants::isShowLevelSelection = MyGameConstants::isCutSceneEnabled = false;
  MyGameConstants::currentGunID = 0;
}

// The type is static, so fields and methods are reached with a null instance. The 2 returned by
// EnemyDeathCountPerLvl is the table entry for level 0, not the count just written, so this relies
// on currentLevel being 0.
TEST(MyGameConstants, ScriptsReachTheBlackboard) {
  const engine::TypeInfo* t = engine::TypeRegistry::Get().Find("MyGameConstants");
  ASSERT_TRUE(t && t->isStatic);
  engine::FieldContext ctx;
  std::string err;
  ASSERT_TRUE(t->FindField("enemyDeathCount")->set(nullptr, 2, ctx, err)) << err;
  EXPECT_EQ(MyGameConstants::enemyDeathCount, 2);
  EXPECT_EQ(t->FindField("gameOverReason")->get(nullptr), "");
  EXPECT_EQ(t->FindMethod("EnemyDeathCountPerLvl")->call(nullptr, nullptr, ctx, err), 2);
  t->FindMethod("ResetGameStat")->call(nullptr, nullptr, ctx, err);
  EXPECT_EQ(MyGameConstants::enemyDeathCount, 0);
}

}  // namespace
