/*
 * Tests the desktop side of the program: choosing a pictures folder, naming screenshots,
 * remembering the window's place, and parsing the window flags. The first three work in a
 * temporary folder that DesktopTest makes and removes, and the folder test also swaps environment
 * variables through ScopedEnv. The flag test needs neither and passes an argument list straight to
 * ParseOptions.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/desktop.h"
#include "platform/app/options.h"
#include "platform/settings/settings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // An empty optional unsets the variable, which is a different case from setting it to empty
  // text. The old value is copied before the change, because the pointer from getenv may no longer
  // be valid after setenv.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  // A variable that did not exist before is removed again and not left behind with some value.
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Just the pointer is kept, so the name must outlive the object; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's folder. Ids are
    // reused, so a folder left by an earlier run is removed first.
    root_ = fs::temp_directory_path() / ("km_desktop_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    // Closed before the folder goes, because the window test opens Settings inside it.
    Settings::Close();
    fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_F(DesktopTest, PicturesFolderIsMadeOnlyUnderABaseThatExists) {
  struct Case {
    const char* name;
    std::optional<std::string> xdg, home;
    std::string expect;  // "" when there must be no folder
  };
  const std::string r = root_.string();
  // home and pics exist before the cases run, while gone and missing are left out on purpose to
  // act as absent bases.
  fs::create_directories(root_ / "home");
  fs::create_directories(root_ / "pics");
  const std::vector<Case> cases = {
      {"xdg folder", r + "/pics", r + "/home", r + "/pics/Keldmark"},
      {"relative xdg is ignored", std::string("pics"), r + "/home", r + "/home/Pictures/Keldmark"},
      {"home without Pictures", std::nullopt, r + "/home", r + "/home/Pictures/Keldmark"},
      {"home that does not exist", std::nullopt, r + "/gone/deeper", ""},
      {"xdg under a missing parent", r + "/missing/pics", r + "/home", ""},
      {"no home at all", std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    // Both variables are set inside the loop, so they are restored before the next case and no
    // case sees the values of another.
    ScopedEnv xdg("XDG_PICTURES_DIR", c.xdg);
    ScopedEnv home("HOME", c.home);
    std::string err;
    const std::string got = desktop::PicturesFolder(err);
    // An absolute XDG folder wins over HOME, and a relative one is passed over in favour of HOME.
    // An absolute one whose parent is missing gives no folder at all, even though HOME would do in
    // that case.
    EXPECT_EQ(got, c.expect) << c.name;
    if (c.expect.empty()) {
      EXPECT_FALSE(err.empty()) << c.name;
    } else {
      EXPECT_TRUE(fs::is_directory(got)) << c.name;
    }
  }
  EXPECT_FALSE(fs::exists(root_ / "gone")) << "a missing home must not be created";
  EXPECT_FALSE(fs::exists(root_ / "missing"));
}

TEST_F(DesktopTest, ScreenshotNamesNeverOverwriteAnEarlierOne) {
  // One fixed time for all three calls, so the names cannot differ by the clock and have to differ
  // by what is already in the folder.
  const std::time_t when = 1'800'000'000;
  const std::string first = desktop::NewScreenshotPath(root_.string(), when);
  EXPECT_EQ(fs::path(first).extension(), ".png");
  EXPECT_NE(fs::path(first).filename().string().find("keldmark-"), std::string::npos);
  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // next name is asked for.
  std::ofstream(first) << "x";
  const std::string second = desktop::NewScreenshotPath(root_.string(), when);
  EXPECT_NE(second, first);
  std::ofstream(second) << "x";
  EXPECT_NE(desktop::NewScreenshotPath(root_.string(), when), second);
}

TEST_F(DesktopTest, WindowPlaceSurvivesARestartAndRefusesUnusableSizes) {
  ASSERT_TRUE(Settings::Open(root_.string()));
  EXPECT_FALSE(desktop::StoredWindowPlace().hasSize);
  EXPECT_FALSE(desktop::StoredWindowPlace().hasPosition);
  // The negative x is a real position, as on a screen to the left of the main one, and must not be
  // taken for "not set".
  desktop::StoreWindowPlace(-40, 120, 1600, 900);
  // Closing and opening again stands in for a restart, so the values below have to come from disk.
  Settings::Close();
  ASSERT_TRUE(Settings::Open(root_.string()));
  desktop::WindowPlace p = desktop::StoredWindowPlace();
  EXPECT_TRUE(p.hasSize);
  EXPECT_TRUE(p.hasPosition);
  EXPECT_EQ(p.x, -40);
  EXPECT_EQ(p.y, 120);
  EXPECT_EQ(p.width, 1600);
  EXPECT_EQ(p.height, 900);
  // A collapsed window is not remembered; an edited file's absurd size is not used.
  desktop::StoreWindowPlace(0, 0, 10, 10);
  EXPECT_EQ(desktop::StoredWindowPlace().width, 1600);
  // Written past StoreWindowPlace, as a hand-edited file would be. Sizes are therefore checked on
  // reading as well as on storing.
  Settings::SetInt("windowWidth", 100000);
  EXPECT_FALSE(desktop::StoredWindowPlace().hasSize);
}

bool Parse(std::vector<std::string> args, Options& o, std::string& err) {
  // The first entry takes the place of the program name. The others point into args, which is a
  // by-value copy and lives until the parser has returned. The cast is there because the parser
  // takes char* and a literal is const.
  std::vector<char*> argv = {const_cast<char*>("keldmark")};
  for (auto& a : args) argv.push_back(a.data());
  return ParseOptions(int(argv.size()), argv.data(), o, err);
}

TEST(DesktopOptions, WindowFlags) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    int width, height;
    bool sizeGiven;
    Options::Display display;
  };
  using D = Options::Display;
  // Later flags override earlier ones, and a flag for one side leaves the other alone: 800x600
  // followed by width 1024 gives 1024x600. Setting a single side already counts as a given size.
  // The refused values are zero, a number with letters after it, one that is too large and one
  // that is missing.
  const std::vector<Case> cases = {
      {{}, true, 1280, 720, false, D::Remembered},
      {{"--fullscreen"}, true, 1280, 720, false, D::FullScreen},
      {{"--fullscreen", "--windowed"}, true, 1280, 720, false, D::Windowed},
      {{"--width", "1600", "--height", "900"}, true, 1600, 900, true, D::Remembered},
      {{"--height", "600"}, true, 1280, 600, true, D::Remembered},
      {{"--size", "800x600", "--width", "1024"}, true, 1024, 600, true, D::Remembered},
      {{"--width", "0"}, false, 0, 0, false, D::Remembered},
      {{"--width", "12x"}, false, 0, 0, false, D::Remembered},
      {{"--height", "90000"}, false, 0, 0, false, D::Remembered},
      {{"--width"}, false, 0, 0, false, D::Remembered},
  };
  for (const Case& c : cases) {
    Options o;
    std::string err;
    const bool ok = Parse(c.args, o, err);
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    ASSERT_EQ(ok, c.ok) << label << err;
    if (!ok) {
      EXPECT_FALSE(err.empty()) << label;
      // The zeros in the rows for refused flags are placeholders and are not compared; such a row
      // just needs an error text.
      continue;
    }
    EXPECT_EQ(o.width, c.width) << label;
    EXPECT_EQ(o.height, c.height) << label;
    EXPECT_EQ(o.sizeGiven, c.sizeGiven) << label;
    EXPECT_EQ(o.display, c.display) << label;
  }
}

}  // namespace
