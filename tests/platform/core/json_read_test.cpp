// Every data reader of the game goes through these two calls: what once aborted the game or
// overflowed its stack (a number too large for a double, nesting 100,000 deep, a FIFO where a
// file should be) is an error that names the file and the place.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/core/json_read.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string Nested(int depth, const char* open, const char* close) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += "1";
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

TEST(JsonRead, BadTextIsAnErrorWithTheFileAndPlace) {
  struct Case {
    std::string text;
    const char* expect;
  } cases[] = {
      {R"({"a": 1e999})", "data.json: not valid JSON at 1:7 (number 1e999 is too large)"},
      {"{\n  \"a\": [1, -2E400]\n}", "data.json: not valid JSON at 2:12 (number -2E400 is too large)"},
      {Nested(100000, "[", "]"), "data.json: not valid JSON at 1:257 (nested more than 256 levels deep)"},
      {Nested(300, "{\"a\":", "}"), "nested more than 256 levels deep"},
      {"{\"a\": 1,}", "data.json: not valid JSON at 1:"},
      {"", "data.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    Json j;
    std::string err;
    EXPECT_FALSE(ParseJsonText(c.text, "data.json", j, err));
    EXPECT_NE(err.find(c.expect), std::string::npos) << err;
  }
}

TEST(JsonRead, GoodTextReadsWhateverItsStringsAndCommentsHold) {
  Json j;
  std::string err;
  const std::string deepEnough = Nested(200, "[", "]");
  ASSERT_TRUE(ParseJsonText(deepEnough, "data.json", j, err)) << err;
  const std::string text =
      "{\"s\": \"[[[[ 1e999 \\\" {{\", // 1e999 [[[\n \"n\": 1.5e308, /* ]]] */ \"m\": -0}";
  ASSERT_TRUE(ParseJsonText(text, "data.json", j, err, /*comments=*/true)) << err;
  EXPECT_EQ(j["s"], "[[[[ 1e999 \" {{");
  EXPECT_EQ(j["n"], 1.5e308);
  // Scene files put the line first, like a compiler does.
  EXPECT_FALSE(ParseJsonText("[1e999]", "levels/a.json", j, err, true, /*lineFirst=*/true));
  EXPECT_EQ(err, "levels/a.json:1:2: number 1e999 is too large");
}

TEST(JsonRead, OnlyRegularFilesAreRead) {
  fs::path dir = fs::path(::testing::TempDir()) / ("km_json_" + std::to_string(getpid()));
  fs::create_directories(dir / "folder.json");
  ASSERT_EQ(mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  std::ofstream(dir / "good.json") << "{\"a\": 2}";
  Json j;
  std::string err;
  bool missing = true;
  // A FIFO once blocked the start for ever: it is refused without waiting for a writer.
  EXPECT_FALSE(ReadJsonData((dir / "fifo.json").string(), j, err));
  EXPECT_NE(err.find("fifo.json: cannot open it (not a regular file)"), std::string::npos) << err;
  EXPECT_FALSE(ReadJsonData((dir / "folder.json").string(), j, err));
  EXPECT_NE(err.find("folder.json: cannot open it (a folder, not a file)"), std::string::npos) << err;
  std::string text;
  EXPECT_FALSE(ReadRegularFile((dir / "none.json").string(), text, err, &missing));
  EXPECT_TRUE(missing);
  EXPECT_FALSE(ReadRegularFile((dir / "fifo.json").string(), text, err, &missing));
  EXPECT_FALSE(missing);
  ASSERT_TRUE(ReadJsonData((dir / "good.json").string(), j, err)) << err;
  EXPECT_EQ(j["a"], 2);
  fs::remove_all(dir);
}

}  // namespace
