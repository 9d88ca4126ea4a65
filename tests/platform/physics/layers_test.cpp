/*
 * Checks the layer table: names for layer numbers, bit masks built from them, and which pairs of
 * layers collide. The table is global and is filled from JSON, either directly or when the physics
 * module starts. A load either replaces it or fails with a message and leaves it as it was, and
 * the failure tests rely on first loading a good table to see that it survives.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/physics/layers.h"

namespace engine::test {
namespace {

// Resetting on both sides keeps a table left by earlier code out of these tests, and theirs out of
// later ones.
class LayersTest : public ::testing::Test {
 protected:
  void SetUp() override { Layers::Reset(); }
  void TearDown() override { Layers::Reset(); }
};

TEST_F(LayersTest, GameLayerFileLoads) {
  std::string err;
  ASSERT_TRUE(Layers::Load(std::string(KM_SOURCE_DIR) + "/assets/layers.json", err)) << err;
  EXPECT_EQ(LayerMask::NameToLayer("Character"), 13);
  EXPECT_EQ(LayerMask::LayerToName(17), "Foliage");
  // An unnamed layer and a number beyond the last layer, 31, both give an empty name. In the other
  // direction an unknown or empty name gives -1.
  EXPECT_EQ(LayerMask::LayerToName(31), "");
  EXPECT_EQ(LayerMask::LayerToName(40), "");
  EXPECT_EQ(LayerMask::NameToLayer("Nothing"), -1);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);
  EXPECT_EQ(LayerMask::GetMask({"Player", "Ground"}).value, (1u << 8) | (1u << 10));
  EXPECT_FALSE(Layers::Collide(LayerMask::NameToLayer("Weapon"), LayerMask::NameToLayer("Player")));
  // The file's ignore entry has to work in both orders, so the same pair is asked the other way
  // round.
  EXPECT_FALSE(Layers::Collide(LayerMask::NameToLayer("Player"), LayerMask::NameToLayer("Weapon")));
  EXPECT_TRUE(Layers::Collide(0, 13));
}

TEST_F(LayersTest, MaskHelpers) {
  // Bits 0, 10, 11, 13 and 20 are 0x1, 0x400, 0x800, 0x2000 and 0x100000, together 0x102C01.
  // Numbers outside 0 to 31 add no bit; shifting a 32-bit value by them would be undefined.
  EXPECT_EQ(LayerMask::Of({0, 10, 11, 13, 20}).value, 0x102C01u);
  EXPECT_EQ(LayerMask::Of({-1, 32}).value, 0u);
  EXPECT_TRUE(LayerMask::All().Contains(31));
  EXPECT_FALSE(LayerMask::Of({3}).Contains(4));
  EXPECT_FALSE(LayerMask::All().Contains(32));
}

TEST_F(LayersTest, BadFilesSayWhatAndWhereAndChangeNothing) {
  std::string err;
  // The table that must outlive each bad load below. Its ignore pair mixes a name and a number, as
  // both forms are accepted.
  ASSERT_TRUE(Layers::LoadFromString(R"({"names":{"5":"Water"},"ignore":[["Water",0]]})", "good.json", err));
  // Syntax errors are located by line and column, content errors by a path into the JSON:
  // /ignore/0/1 is the second member of the first pair. In the 1e999 case the number starts at the
  // 15th character, hence 1:15.
  struct {
    const char* text;
    const char* mentions;
  } cases[] = {
      {"{not json", "not valid JSON"},
      {R"({"names":{"3":1e999}})", "not valid JSON at 1:15 (number 1e999 is too large)"},
      {R"([1,2])", "expected an object"},
      {R"({"nmes":{}})", "/nmes"},
      {R"({"names":{"40":"Far"}})", "/names/40"},
      {R"({"names":{"x":"Far"}})", "/names/x"},
      {R"({"names":{"3":7}})", "/names/3"},
      {R"({"names":{"3":"A","4":"A"}})", "already layer"},
      {R"({"ignore":[["Nope",0]]})", "/ignore/0/0: no layer named \"Nope\""},
      {R"({"ignore":[[0,99]]})", "/ignore/0/1"},
      {R"({"ignore":[[0]]})", "/ignore/0"},
      {R"({"ignore":{}})", "/ignore"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    err.clear();
    EXPECT_FALSE(Layers::LoadFromString(c.text, "bad.json", err));
    EXPECT_NE(err.find("bad.json"), std::string::npos) << err;
    EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    EXPECT_EQ(LayerMask::NameToLayer("Water"), 5);
    EXPECT_FALSE(Layers::Collide(5, 0));
  }
  EXPECT_FALSE(Layers::Load("/nonexistent/layers.json", err));
  EXPECT_NE(err.find("/nonexistent/layers.json"), std::string::npos);
}

TEST_F(LayersTest, ModuleStartLoadsTheGameLayersAndRefusesABrokenFile) {
  Log::SetEcho(false);
  const ModuleInfo* physics = nullptr;
  for (const ModuleInfo& m : Modules::All())
    if (m.name == "physics") physics = &m;
  ASSERT_NE(physics, nullptr);
  EXPECT_EQ(physics->order, 10);
  PlatformContext ctx;
  ctx.assetsDir = std::string(KM_SOURCE_DIR) + "/assets";
  EXPECT_TRUE(physics->start(ctx));
  EXPECT_EQ(LayerMask::NameToLayer("Player"), 8);

  auto dir = std::filesystem::temp_directory_path() / "km_physics_layers_test";
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the file is complete before start
  // reads it. Its content is valid JSON, but a layer name must be a string, so the load is
  // refused.
  std::ofstream(dir / "layers.json") << R"({"names": {"0": 5}})";
  ctx.assetsDir = dir.string();
  EXPECT_FALSE(physics->start(ctx));
  EXPECT_EQ(LayerMask::NameToLayer("Player"), 8);  // the loaded table stays
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine::test
