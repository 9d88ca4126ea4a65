// The difficulty table, a mission's stars and the records kept of them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/difficulty.h"
#include "core/mission_rating.h"
#include "core/mission_records.h"
#include "platform/scene/assets.h"
#include "platform/settings/settings.h"

using engine::Settings;
using game::Difficulty;
using game::MissionRating;
using game::MissionRecords;
using game::MissionResult;

namespace {

namespace fs = std::filesystem;

class RatingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("km_ratings_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    ASSERT_TRUE(Settings::Open((dir_ / "settings").string()));
  }
  void TearDown() override {
    Settings::Close();
    fs::remove_all(dir_);
    std::string err;
    Difficulty::Load("difficulty.json", err);  // the game's own table for the next test
  }
  // Loads a difficulty table written to a data folder of its own.
  bool LoadTable(const std::string& text, std::string& err) {
    const std::string saved = engine::Assets::Root();
    fs::create_directories(dir_ / "data");
    std::ofstream(dir_ / "data" / "difficulty.json") << text;
    engine::Assets::SetRoot((dir_ / "data").string());
    const bool ok = Difficulty::Load("difficulty.json", err);
    engine::Assets::SetRoot(saved);
    return ok;
  }
  fs::path dir_;
};

// "Soldier" is the default and leaves every number of the game as it is; "Recruit" is kinder
// and "Veteran" harder on every count.
TEST_F(RatingsTest, TheShippedTableKeepsSoldierAsDesigned) {
  std::string err;
  ASSERT_TRUE(Difficulty::Load("difficulty.json", err)) << err;
  const auto& l = Difficulty::Levels();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].name, "Recruit");
  EXPECT_EQ(l[1].name, "Soldier");
  EXPECT_EQ(l[2].name, "Veteran");
  EXPECT_EQ(Difficulty::Current(), Difficulty::kSoldier);
  EXPECT_EQ(l[1].inaccuracy, 1.f);
  EXPECT_EQ(l[1].reactionTime, 1.f);
  EXPECT_EQ(l[1].damage, 1.f);
  EXPECT_EQ(l[1].healthPack, 1.f);
  EXPECT_TRUE(l[0].inaccuracy > 1 && l[0].reactionTime > 1 && l[0].damage < 1);
  EXPECT_TRUE(l[2].inaccuracy < 1 && l[2].reactionTime < 1 && l[2].damage > 1 && l[2].healthPack < 1);
  // A stored choice outside the table (an edited file) plays as Soldier.
  Settings::SetInt(Difficulty::kStoredKey, 7);
  EXPECT_EQ(Difficulty::Current(), Difficulty::kSoldier);
  EXPECT_TRUE(Difficulty::Choose(2));
  EXPECT_EQ(Difficulty::Current(), 2);
  EXPECT_FALSE(Settings::HasUnsavedChanges()) << "the choice is saved at once";
  EXPECT_FALSE(Difficulty::Choose(3));
}

TEST_F(RatingsTest, ABadTableNamesTheFileAndThePath) {
  const char* ok = R"({"name": "X", "inaccuracy": 1, "reactionTime": 1, "damage": 1, "healthPack": 1})";
  struct Case {
    std::string table;
    const char* wants;
  } cases[] = {
      {"[]", "difficulty.json: /levels: missing or not a list"},
      {std::string(R"({"levels": [)") + ok + "]}", "wants the three levels"},
      {std::string(R"({"levels": [)") + ok + "," + ok +
           R"(, {"name": "V", "inaccuracy": 1, "reactionTime": 1, "damage": -2, "healthPack": 1}]})",
       "difficulty.json: /levels/2/damage: -2"},
      {std::string(R"({"levels": [)") + ok + "," + ok +
           R"(, {"name": "V", "inaccuracy": 1, "reactionTime": 1, "damage": 1, "healthPack": 1.5}]})",
       "/levels/2/healthPack"},
      {std::string(R"({"levels": [)") + ok + "," + ok + R"(, {"inaccuracy": 1}]})", "/levels/2/name"},
      {std::string(R"({"levels": [)") + ok + "," + ok + R"(, {"name": "V", "damage": "a lot"}]})",
       "/levels/2/inaccuracy: missing or not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    std::string err;
    EXPECT_FALSE(LoadTable(c.table, err));
    EXPECT_NE(err.find(c.wants), std::string::npos) << err;
    // Whatever was wrong, every level then plays as designed.
    for (const auto& l : Difficulty::Levels()) EXPECT_EQ(l.damage, 1.f);
  }
}

TEST(MissionRatingTest, StarsCountTheMarksMet) {
  // Marks: 100 s, half health, a third of the shots.
  struct Case {
    double seconds;
    float health;
    int fired, hit;
    int stars;
  } cases[] = {
      {90, 0.8f, 10, 5, 3},   // every mark
      {100, 0.5f, 3, 1, 3},   // each just met
      {120, 0.8f, 10, 5, 2},  // too slow
      {90, 0.3f, 10, 5, 2},   // too hurt
      {90, 0.8f, 10, 2, 2},   // too many misses
      {120, 0.3f, 10, 5, 1},  // one mark
      {120, 0.1f, 10, 0, 1},  // none: a completion is still a star
      {90, 0.8f, 0, 0, 3},    // no shot fired misses nothing
  };
  for (const Case& c : cases) {
    MissionResult r{c.seconds, c.health, c.fired, c.hit};
    EXPECT_EQ(MissionRating::StarsFor(r, 100, 0.5f, 1.f / 3), c.stars)
        << c.seconds << " s, health " << c.health << ", " << c.hit << "/" << c.fired;
  }
}

// Records keep the best of each kind, survive a restart, and an old or damaged file reads as
// no stars.
TEST_F(RatingsTest, RecordsKeepTheBestAndSurviveARestart) {
  EXPECT_EQ(MissionRecords::Get(3, 2).stars, 0) << "a file from before ratings has none";
  EXPECT_TRUE(MissionRecords::Record(3, 2, 2, 95.5));
  EXPECT_FALSE(Settings::HasUnsavedChanges()) << "a record is saved at once";
  EXPECT_FALSE(MissionRecords::Record(3, 2, 1, 120)) << "fewer stars and slower: nothing better";
  EXPECT_TRUE(MissionRecords::Record(3, 2, 1, 80)) << "faster with fewer stars: a better time";
  EXPECT_TRUE(MissionRecords::Record(3, 2, 3, 100)) << "more stars";
  EXPECT_EQ(MissionRecords::Get(3, 1).stars, 0) << "another difficulty keeps its own";
  Settings::Close();
  ASSERT_TRUE(Settings::Open((dir_ / "settings").string()));
  const auto r = MissionRecords::Get(3, 2);
  EXPECT_EQ(r.stars, 3);
  EXPECT_FLOAT_EQ(float(r.seconds), 80);
  EXPECT_EQ(MissionRecords::StarsKey(3, 2), "BestStars.3.Veteran");
  EXPECT_EQ(MissionRecords::TimeKey(3, 2), "BestTime.3.Veteran");
  // Edited values: stars outside 1 to 3 read as none, a time that is no positive number as no time.
  Settings::SetInt(MissionRecords::StarsKey(4, 1), 9);
  EXPECT_EQ(MissionRecords::Get(4, 1).stars, 0);
  Settings::SetInt(MissionRecords::StarsKey(5, 1), 2);
  Settings::SetFloat(MissionRecords::TimeKey(5, 1), -3);
  EXPECT_EQ(MissionRecords::Get(5, 1).stars, 2);
  EXPECT_EQ(MissionRecords::Get(5, 1).seconds, 0);
  EXPECT_EQ(MissionRecords::FormatTime(65.9), "1:05");
  EXPECT_EQ(MissionRecords::FormatTime(760), "12:40");
}

}  // namespace
