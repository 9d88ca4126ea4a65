#include <gtest/gtest.h>

#include <vector>

#include "platform/app/options.h"

using namespace engine;

namespace {

bool Parse(std::vector<std::string> args, Options& o, std::string& err) {
  std::vector<char*> argv = {const_cast<char*>("keldmark")};
  for (auto& a : args) argv.push_back(a.data());
  return ParseOptions(int(argv.size()), argv.data(), o, err);
}

TEST(Options, ReadsEveryFlag) {
  Options o;
  std::string err;
  ASSERT_TRUE(Parse({"--headless", "--level", "3", "--seed", "42", "--settings-dir", "/tmp/s", "--script",
                     "a.txt", "--frames", "10", "--scene", "Menu", "--size", "640x360", "--assets", "data"},
                    o, err))
      << err;
  EXPECT_EQ(o.mode, RunMode::Headless);
  EXPECT_EQ(o.level, 3);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_TRUE(o.seedGiven);
  EXPECT_EQ(o.settingsDir, "/tmp/s");
  EXPECT_EQ(o.script, "a.txt");
  EXPECT_EQ(o.frames, 10);
  EXPECT_EQ(o.scene, "Menu");
  EXPECT_EQ(o.width, 640);
  EXPECT_EQ(o.height, 360);
  EXPECT_EQ(o.assetsDir, "data");
}

TEST(Options, BadArgumentsSayWhich) {
  struct Case {
    std::vector<std::string> args;
    const char* expect;
  } cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--level"}, "--level needs a value"},
      {{"--level", "10"}, "from 0 to 9"},
      {{"--level", "two"}, "not \"two\""},
      {{"--frames", "-1"}, "--frames wants a frame count"},
      {{"--seed", "1.5"}, "--seed wants a whole number"},
      {{"--size", "100"}, "WIDTHxHEIGHT"},
      {{"--size", "4x4"}, "WIDTHxHEIGHT"},
  };
  for (auto& c : cases) {
    Options o;
    std::string err;
    EXPECT_FALSE(Parse(c.args, o, err)) << c.args[0];
    EXPECT_NE(err.find(c.expect), std::string::npos) << err;
  }
}

}  // namespace
