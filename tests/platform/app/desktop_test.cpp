/*
 * Checks the desktop helpers against real files and environment variables: where pictures and
 * screenshots go, how the window's place is stored and put back, and how the command line is
 * parsed. Tests that touch the disk work in a scratch folder that the fixture makes and removes,
 * and environment changes go through a guard object that undoes them at the end of its scope. The
 * remaining tests pass plain values in and need neither. Most cases sit in tables whose row name
 * or arguments are printed when a check fails.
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
  // An empty optional means the variable is unset for the scope, which differs from setting it to
  // an empty string. The old value is copied into a string before the change, since the pointer
  // from getenv may not survive setenv or unsetenv.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard; the callers here pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders.
    // Ids get reused, so whatever an earlier run left there is removed first.
    root_ = fs::temp_directory_path() / ("km_desktop_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    // Settings may still be open on a file inside root_, so it is closed before the folder goes.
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
  // Only these two folders exist at the start. "gone", "missing" and "home/Pictures" do not, and
  // the rows below depend on that.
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
    // Both guards live for one row, so each row starts from the environment the test was started
    // with.
    ScopedEnv xdg("XDG_PICTURES_DIR", c.xdg);
    ScopedEnv home("HOME", c.home);
    // Declared inside the loop so that a message left by an earlier row cannot satisfy the check
    // for a failing one.
    std::string err;
    const std::string got = desktop::PicturesFolder(err);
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
  // One fixed time is used for all three names, so the time alone cannot tell them apart.
  const std::time_t when = 1'800'000'000;
  const std::string first = desktop::NewScreenshotPath(root_.string(), when);
  EXPECT_EQ(fs::path(first).extension(), ".png");
  EXPECT_NE(fs::path(first).filename().string().find("keldmark-"), std::string::npos);
  // The file has to exist on disk for its name to count as taken; the path call is only asked for
  // a name.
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
  // A negative x is a valid place, for example on a monitor to the left of the main one, and must
  // come back unchanged.
  desktop::StoreWindowPlace(-40, 120, 1600, 900);
  // Closing and opening again stands in for the restart, so the values have to come back from the
  // folder.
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
  // Written straight to the setting, past the checks in StoreWindowPlace. The stored height is
  // still 900, so one bad dimension is enough to discard the whole size.
  Settings::SetInt("windowWidth", 100000);
  EXPECT_FALSE(desktop::StoredWindowPlace().hasSize);
}

// A window manager that puts the frame's corner where the window is moved to, as X11's
// usual ones do, with SDL taking off the frame it knows of. Start after start, the window
// must come back where it was left, whether the frame is known when the window is put back
// (a late start) or not yet (the usual first frames).
TEST(DesktopWindowPlace, TheWindowComesBackWhereItWasLeftStartAfterStart) {
  const desktop::FrameBorders frame{30, 4, 4, 4};
  for (const bool knownAtRestore : {false, true}) {
    const desktop::FrameBorders known = knownAtRestore ? frame : desktop::FrameBorders{};
    int storedX = 0, storedY = 0;
    desktop::FrameCorner(200, 150, frame, storedX, storedY);  // the player left it there
    for (int start = 0; start < 5; ++start) {
      int askX = 0, askY = 0;
      // To end at x 200 the request must be 200 when the frame is known, because the left border
      // is taken off and then added back. When it is not yet known nothing is taken off, so the
      // request must be 200 minus the left border.
      desktop::InsideCornerFor(storedX, storedY, known, askX, askY);
      const int frameX = askX - known.left, frameY = askY - known.top;  // where SDL moves the frame
      const int insideX = frameX + frame.left, insideY = frameY + frame.top;
      EXPECT_EQ(insideX, 200) << "start " << start << (knownAtRestore ? " (frame known)" : "");
      EXPECT_EQ(insideY, 150) << "start " << start << (knownAtRestore ? " (frame known)" : "");
      // The result feeds the next start, so an error of one border width would add up from round
      // to round instead of staying hidden.
      desktop::FrameCorner(insideX, insideY, frame, storedX, storedY);  // the run ends
    }
  }
}

TEST(DesktopPictures, TheDesktopsPicturesFolderIsReadWithoutAShell) {
  struct Case {
    const char* name;
    std::string text, expect;
  };
  // The home folder is passed in as text, so these rows neither read HOME nor need the folders to
  // exist.
  const std::string home = "/home/ann";
  const std::vector<Case> cases = {
      {"home relative", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       "/home/ann/Bilder"},
      {"absolute", "XDG_PICTURES_DIR=\"/data/photos/\"", "/data/photos"},
      {"comments and blanks", "# XDG_PICTURES_DIR=\"/no\"\n\n  XDG_PICTURES_DIR=\"$HOME/P\"", "/home/ann/P"},
      {"escaped quote and space", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"", "/home/ann/My \"Pics\""},
      {"last line wins", "XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"/b\"", "/b"},
      {"switched off", "XDG_PICTURES_DIR=\"$HOME\"", ""},
      {"relative", "XDG_PICTURES_DIR=\"Pictures\"", ""},
      {"unquoted", "XDG_PICTURES_DIR=$HOME/Pictures", ""},
      {"unclosed", "XDG_PICTURES_DIR=\"$HOME/Pictures", ""},
      {"another variable", "XDG_PICTURES_DIR=\"$XDG_DATA_HOME/pics\"", ""},
      {"command", "XDG_PICTURES_DIR=\"/tmp/$(touch /tmp/km_pwned)\"", ""},
      {"backquotes", "XDG_PICTURES_DIR=\"/tmp/`id`\"", ""},
      {"$HOME glued to a word", "XDG_PICTURES_DIR=\"$HOMEX/p\"", ""},
      {"other keys only", "XDG_MUSIC_DIR=\"$HOME/Music\"", ""},
  };
  // An empty result means the entry was refused. Accepted paths are tidied too: "/data/photos/"
  // comes back without its trailing slash.
  for (const Case& c : cases) EXPECT_EQ(desktop::PicturesDirFromUserDirs(c.text, home), c.expect) << c.name;
}

TEST_F(DesktopTest, F12UsesThePicturesFolderTheDesktopNames) {
  const fs::path home = root_ / "home";
  fs::create_directories(home / ".config");
  fs::create_directories(home / "Bilder");
  fs::copy_file(fs::path(KM_SOURCE_DIR) / "tests/platform/app/user-dirs.dirs",
                home / ".config/user-dirs.dirs");
  // Both variables are cleared so that the settings of whoever runs the test cannot decide the
  // result; the lookup then has to go through the copied file under HOME.
  ScopedEnv xdg("XDG_PICTURES_DIR", std::nullopt);
  ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
  ScopedEnv h("HOME", home.string());
  std::string err;
  EXPECT_EQ(desktop::PicturesFolder(err), (home / "Bilder/Keldmark").string()) << err;
  // XDG_CONFIG_HOME moves the file; with none there, the plain ~/Pictures.
  ScopedEnv elsewhere("XDG_CONFIG_HOME", (root_ / "empty-config").string());
  // The "empty-config" folder is never created. At the end the guards unwind in reverse order, so
  // `elsewhere` puts back the unset state before `config` restores the value from before the test.
  EXPECT_EQ(desktop::PicturesFolder(err), (home / "Pictures/Keldmark").string()) << err;
}

// The arguments are taken by value because argv needs writable characters; the pointers stay valid
// until this function returns. The first entry fills the program name's place.
bool Parse(std::vector<std::string> args, Options& o, std::string& err) {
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
  // Flags apply in order and the later one wins: "--size 800x600" followed by "--width 1024" gives
  // 1024x600. Giving one dimension is enough to set sizeGiven, while the other keeps its default
  // of 1280 or 720.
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
      // After a refusal the options are not compared, so the zeros in the failing rows are mere
      // fillers.
      continue;
    }
    EXPECT_EQ(o.width, c.width) << label;
    EXPECT_EQ(o.height, c.height) << label;
    EXPECT_EQ(o.sizeGiven, c.sizeGiven) << label;
    EXPECT_EQ(o.display, c.display) << label;
  }
}

}  // namespace
