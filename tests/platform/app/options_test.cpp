/*
 * Drives the command line from parsed text up to a whole game run. Parse turns plain strings into
 * the argc and argv that ParseOptions takes, and the first tests check the filled Options or the
 * error text. Later tests go further along the same path: LoadSceneFromOptions picks a scene from
 * a prepared asset folder, ScriptRunner opens a script, and RunGame starts with no display. Those
 * steps touch process-wide state (asset root, engine, environment), which the tests put back
 * before they end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/app/options.h"
#include "platform/app/runner.h"
#include "platform/app/script.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_manager.h"

using namespace engine;

namespace {

// The argv pointers aim into the by-value args vector, so they hold good until this returns.
// Taking args by value also gives ParseOptions writable characters.
bool Parse(std::vector<std::string> args, Options& o, std::string& err) {
  // Slot 0 is the program name, which is not read as an option; without it the first flag would be
  // lost.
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
  // Each expected text is a fragment found anywhere in the message, so the wording around it may
  // change. "10" is one past the top level, 9, and "4x4" has the right form but is still refused.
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

// "--scene 00001" once started the menu (only the first four digits were read).
TEST(Options, ASceneIndexReadsAllOfItsDigits) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running side by side out of each other's folders.
  fs::path dir = fs::temp_directory_path() / ("km_options_" + std::to_string(::getpid()));
  fs::create_directories(dir / "scenes");
  // The unnamed stream closes at the end of the statement, so the file is complete before a scene
  // is loaded.
  std::ofstream(dir / "scenes" / "Menu.json") << R"({"objects": []})";
  std::ofstream(dir / "scenes" / "GamePlay.json") << R"({"objects": []})";
  Assets::SetRoot(dir.string());
  struct Case {
    const char* scene;
    const char* loads;  // the scene's name, or empty
    // Menu has build index 0 and GamePlay 1, so "0000" and "00001" reach them despite the padding.
    // The eleven-digit index is too big for 32 bits and must be refused with its text intact, not
    // wrapped round to some scene.
    const char* error;  // when it does not load
  } cases[] = {
      {"1", "GamePlay", ""},
      {"00001", "GamePlay", ""},
      {"0000", "Menu", ""},
      {"2", "", "--scene 2: no scene with that build index"},
      {"99999999999", "", "--scene 99999999999: no scene with that build index"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Options o;
    o.scene = c.scene;
    std::string err;
    if (*c.loads) {
      ASSERT_TRUE(LoadSceneFromOptions(o, err)) << err;
      ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
      EXPECT_EQ(SceneManager::GetActiveScene()->name(), c.loads);
    } else {
      EXPECT_FALSE(LoadSceneFromOptions(o, err));
      EXPECT_EQ(err, c.error);
    }
  }
  Engine::Get().Shutdown();
  Assets::SetRoot("");
  fs::remove_all(dir);
}

// A folder given as the script once ran nothing and passed.
TEST(Options, AScriptThatIsNotAFileFails) {
  ScriptRunner s;
  std::string err;
  EXPECT_FALSE(s.Open(::testing::TempDir(), err));
  EXPECT_NE(err.find("cannot open the script (a folder, not a file)"), std::string::npos) << err;
  EXPECT_FALSE(s.Open("/no/such/script.txt", err));
  EXPECT_NE(err.find("cannot open the script"), std::string::npos) << err;
}

// A windowed start with no display once ran unseen and passed.
TEST(Options, AWindowWithNoDisplayFailsAndSaysWhatToDo) {
  // With all three unset, nothing in the environment points the run at a display or a video
  // driver.
  const char* names[] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
  // Values are copied because the pointers from getenv may not outlive unsetenv.
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* n : names)
    if (const char* v = std::getenv(n)) saved.emplace_back(n, v);
  for (const char* n : names) unsetenv(n);
  std::vector<std::string> args = {"keldmark", "--frames", "1", "--settings-dir",
                                   ::testing::TempDir() + "/km_nodisplay"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  ::testing::internal::CaptureStderr();
  const int rc = RunGame(int(argv.size()), argv.data());
  const std::string said = ::testing::internal::GetCapturedStderr();
  // Restored before the checks so that a failure cannot leak into later tests. A variable that was
  // unset at the start was not saved, so it stays unset.
  for (auto& [n, v] : saved) setenv(n.c_str(), v.c_str(), 1);
  EXPECT_EQ(rc, 1);
  EXPECT_NE(said.find("no display"), std::string::npos) << said;
  EXPECT_NE(said.find("--offscreen or --headless"), std::string::npos) << said;
}

}  // namespace
