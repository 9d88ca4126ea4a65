/*
 * Checks coins, health packs, unlocked missions, checkpoints and named records against a settings
 * store on disk. A test puts a starting state into Settings, acts through Progress and calls
 * Reopen, which closes and opens the store so that later reads come from the file. Settings is
 * shared static state, so the fixture opens it in an empty folder before a test and closes it
 * before deleting that folder.
 */
#include "core/progress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/settings/settings.h"

using engine::Settings;
using game::Progress;
using game::Purchase;

namespace {

// A store of its own in a fresh folder, reopened from disk to prove what was saved.
class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side out of one another's folders.
    dir_ = std::filesystem::temp_directory_path() / ("km_progress_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(Settings::Open(dir_.string()));
  }
  void TearDown() override {
    Settings::Close();
    std::filesystem::remove_all(dir_);
  }
  void Reopen() {
    // Progress must have saved by itself before this point. A failed ASSERT leaves just this
    // helper, so the test goes on with the store still open.
    ASSERT_FALSE(Settings::HasUnsavedChanges()) << "progress is saved at once";
    Settings::Close();
    ASSERT_TRUE(Settings::Open(dir_.string()));
  }
  std::filesystem::path dir_;
};

TEST_F(ProgressTest, AFirstRunHasNoCoinsOnePackAndTheFirstMission) {
  EXPECT_EQ(Progress::Coins(), 0);
  EXPECT_EQ(Progress::HealthPacks(), 1);
  EXPECT_EQ(Progress::LevelsUnlocked(), 0);
  EXPECT_TRUE(Progress::IsUnlocked(0));
  EXPECT_FALSE(Progress::IsUnlocked(1));
  EXPECT_FALSE(Progress::IsUnlocked(-1));
  EXPECT_EQ(Progress::Checkpoint(7), 0);
}

TEST_F(ProgressTest, CompletingAMissionPaysAndUnlocks) {
  struct Case {
    int level, unlocked, coins;
    int unlockedAfter, coinsAfter;
    bool opened;
  } cases[] = {
      {3, 3, 0, 4, 240, true},         // the last open mission opens the next
      {1, 3, 0, 3, 180, false},        // replaying an earlier one opens nothing
      {0, 0, 10000, 1, 10150, true},   // a balance of exactly the ceiling is still paid
      {9, 9, 10001, 10, 10001, true},  // above it nothing is paid
      {9, 4, 500, 4, 920, false},      // 150 + 30 x 9
  };
  for (const Case& c : cases) {
    // Set directly and left unsaved, so the saving that Reopen asks for has to come from
    // CompleteLevel.
    Settings::SetInt("LevelsUnlocked", c.unlocked);
    Settings::SetInt("Coins", c.coins);
    const game::CompletionReward r = Progress::CompleteLevel(c.level);
    EXPECT_EQ(r.coinsBefore, c.coins);
    EXPECT_EQ(r.coinsWon, c.coinsAfter - c.coins) << c.level << " at " << c.coins;
    EXPECT_EQ(r.unlockedNext, c.opened) << c.level;
    Reopen();
    EXPECT_EQ(Settings::GetInt("LevelsUnlocked"), c.unlockedAfter) << c.level;
    EXPECT_EQ(Settings::GetInt("Coins"), c.coinsAfter) << c.level;
  }
}

TEST_F(ProgressTest, HealthPacksAreBoughtAndSpentTogetherWithTheCoins) {
  Settings::SetInt("Coins", 300);
  Settings::SetInt("HealthPacks", 2);
  // The arguments act as packs, total price and limit: 300 coins fall short of 400, 2 packs
  // already fill a limit of 2, and the last purchase leaves 300 - 300 coins and 2 + 5 packs.
  EXPECT_EQ(Progress::BuyHealthPacks(5, 400, 100), Purchase::TooFewCoins);
  EXPECT_EQ(Progress::BuyHealthPacks(5, 300, 2), Purchase::AtLimit);
  EXPECT_EQ(Progress::BuyHealthPacks(5, 300, 100), Purchase::Bought);
  Reopen();
  EXPECT_EQ(Progress::Coins(), 0);
  EXPECT_EQ(Progress::HealthPacks(), 7);

  Settings::SetInt("HealthPacks", 1);
  EXPECT_TRUE(Progress::UseHealthPack());
  EXPECT_FALSE(Progress::UseHealthPack());
  Reopen();
  EXPECT_EQ(Progress::HealthPacks(), 0);
  // A damaged store with a negative count owns none rather than a debt.
  Settings::SetInt("HealthPacks", -4);
  EXPECT_EQ(Progress::HealthPacks(), 0);
  EXPECT_FALSE(Progress::UseHealthPack());
}

TEST_F(ProgressTest, CheckpointsArePerMission) {
  Progress::ReachCheckpoint(3, 2);
  Reopen();
  // The mission number ends the key, so mission 3 has a key of its own and mission 4 still reads
  // 0.
  EXPECT_EQ(Settings::GetInt("UnlockCheckPoint3"), 2);
  EXPECT_EQ(Progress::Checkpoint(3), 2);
  EXPECT_EQ(Progress::Checkpoint(4), 0);
}

TEST_F(ProgressTest, AFeatureOwnsItsKeysApartFromTheGamesOwn) {
  game::ProgressRecord stars = Progress::Record("Stars");
  stars.SetInt("level3", 2);
  stars.SetFloat("best3", 41.5f);
  // A record's values wait for this call, and Reopen would fail on unsaved ones.
  EXPECT_TRUE(stars.Save());
  Reopen();
  EXPECT_EQ(Settings::GetInt("Stars.level3"), 2);
  EXPECT_EQ(Progress::Record("Stars").GetInt("level3"), 2);
  EXPECT_FLOAT_EQ(Progress::Record("Stars").GetFloat("best3"), 41.5f);
  // A record's names cannot reach the game's keys or another record's.
  game::ProgressRecord coins = Progress::Record("Coins");
  coins.SetInt("", 999);
  EXPECT_EQ(Progress::Coins(), 0);
  EXPECT_FALSE(Progress::Record("Records").Has("level3"));
  stars.Delete("level3");
  EXPECT_FALSE(stars.Has("level3"));
}

}  // namespace
