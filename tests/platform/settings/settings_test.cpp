/*
 * Runs the settings store against real files in a temporary folder and checks what the getters
 * return, what settings.json holds, and what is logged or reported when something goes wrong. The
 * store is one static object, so a test opens it, changes it and closes or reopens it to send the
 * values through the disk. Closing also saves pending changes, and several tests count on that
 * instead of calling Save. A log mark taken before an action limits the search to the lines that
 * action wrote. The tests of the "prefs" console command use the same folder and call the
 * command's handler directly.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/application.h"
#include "platform/core/console_commands.h"
#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/settings/settings.h"

namespace fs = std::filesystem;
using engine::Application;
using engine::Settings;
using Json = nlohmann::json;

namespace {

// Reads the bytes as they are, without newline conversion, so the result can be compared with the
// text written. A file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces whatever the file held and closes it on return. The folder has to exist, which is why
// tests that plant a file before Open create dir_ themselves.
void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// True when a log line written since `from` contains every one of `parts`.
bool LoggedSince(size_t from, std::initializer_list<std::string> parts) {
  const auto& lines = engine::Log::Recent();
  for (size_t i = std::min(from, lines.size()); i < lines.size(); ++i) {
    bool all = true;
    for (const auto& p : parts) all = all && lines[i].find(p) != std::string::npos;
    if (all) return true;
  }
  return false;
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Many tests provoke warnings on purpose; without the echo they do not clutter the test
    // output.
    engine::Log::SetEcho(false);
    std::string templ = (fs::path(::testing::TempDir()) / "km_settings_XXXXXX").string();
    // mkdtemp creates the folder and writes its real name over the XXXXXX, so it needs the
    // string's own writable buffer.
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    root_ = templ;
    // The game folder is not created here, so a plain Open has to make it.
    dir_ = root_ / "keldmark";
  }
  void TearDown() override {
    // Closing may still write the file, so it comes before the folder is removed.
    Settings::Close();
    std::error_code ec;
    // Gives the owner full rights on the folder again so that it can be deleted. The error_code
    // forms keep a folder that was not made, or is already gone, from throwing in the clean-up.
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(root_, ec);
    engine::Log::SetEcho(true);
  }
  fs::path file() const { return dir_ / "settings.json"; }
  // Closes and reopens the store, as a restart of the game does.
  void Restart() {
    // Close writes what has changed, so values survive this without a Save before it.
    Settings::Close();
    ASSERT_TRUE(Settings::Open(dir_.string()));
  }
  // Take the mark before the action under test and pass it to LoggedSince afterwards.
  size_t LogMark() const { return engine::Log::Recent().size(); }
  // The timestamped bad copies beside the file, oldest first.
  std::vector<fs::path> BadCopies() const {
    std::vector<fs::path> out;
    std::error_code ec;
    // With the error code a missing folder gives an empty list and no exception. rfind with
    // position 0 looks for the name at the very start, which makes it a prefix test.
    for (const auto& e : fs::directory_iterator(dir_, ec))
      if (e.path().filename().string().rfind("settings.json.bad-", 0) == 0) out.push_back(e.path());
    // A directory is listed in no particular order. The tests take back() as the newest copy, and
    // that holds only after the sort.
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path root_, dir_;
};

TEST_F(SettingsTest, ValuesSurviveARestartWithTheirTypes) {
  ASSERT_TRUE(Settings::Open(dir_.string()));
  // The two ends of the int range are included; the floats below go from 1e-7 to near the largest
  // a float can hold.
  const std::vector<int> ints = {0, 1, -1, 10150, INT_MAX, INT_MIN};
  const std::vector<float> floats = {0.4f, 0.8f, 1.0f, 100.0f, 0.1f, 1e-7f, -2.5f, 3.4e38f, 0.0f};
  const std::vector<std::string> strings = {"", "abc", "with \"quotes\" and \\", "line\nbreak", "Øre ✓"};
  for (size_t i = 0; i < ints.size(); ++i) Settings::SetInt("i" + std::to_string(i), ints[i]);
  for (size_t i = 0; i < floats.size(); ++i) Settings::SetFloat("f" + std::to_string(i), floats[i]);
  for (size_t i = 0; i < strings.size(); ++i) Settings::SetString("s" + std::to_string(i), strings[i]);
  ASSERT_TRUE(Settings::Save());
  Restart();

  // The defaults 42 and "x" are not among the stored values, so a key that got lost cannot pass by
  // luck.
  for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(Settings::GetInt("i" + std::to_string(i), 42), ints[i]);
  // Exact equality: a float must read back as the very float that was written.
  for (size_t i = 0; i < floats.size(); ++i)
    EXPECT_EQ(Settings::GetFloat("f" + std::to_string(i), 42), floats[i]) << "f" << i;
  for (size_t i = 0; i < strings.size(); ++i)
    EXPECT_EQ(Settings::GetString("s" + std::to_string(i), "x"), strings[i]);

  // The file is plain JSON a person can read: ints as integers, floats in their short form.
  Json j = Json::parse(ReadText(file()));
  // i3 is 10150 and f2 is 1.0. The type is read back from the way the number is written, so 1.0
  // has to keep its decimal point.
  EXPECT_TRUE(j["i3"].is_number_integer());
  EXPECT_TRUE(j["f2"].is_number_float()) << "1.0 must not turn into an int";
  // 0.4f widened to a double is 0.4000000059604645, so this finds 0.4 only if the shortest text
  // that reads back as the same float is written.
  EXPECT_NE(ReadText(file()).find("\"f0\": 0.4,"), std::string::npos) << ReadText(file());
  EXPECT_TRUE(j["s0"].is_string());
}

TEST_F(SettingsTest, MissingKeysReadAsTheGivenDefault) {
  ASSERT_TRUE(Settings::Open(dir_.string()));
  EXPECT_FALSE(Settings::HasKey("RateIt"));
  EXPECT_EQ(Settings::GetInt("RateIt", 1), 1);
  // Without a default, GetInt gives 0 for a missing key.
  EXPECT_EQ(Settings::GetInt("UnlockCheckPoint7"), 0);
  EXPECT_EQ(Settings::GetFloat("MusicValue", 0.4f), 0.4f);
  EXPECT_EQ(Settings::GetString("Name", "Soldier"), "Soldier");
  EXPECT_FALSE(fs::exists(file())) << "reading alone writes nothing";
}

TEST_F(SettingsTest, AValueOfAnotherTypeReadsAsTheDefaultWithAWarning) {
  ASSERT_TRUE(Settings::Open(dir_.string()));
  Settings::SetFloat("Coins", 12.5f);
  size_t mark = LogMark();
  // A float is not rounded or cut to an int: 12.5 gives the default 7, not 12, and the warning
  // names the key and both types.
  EXPECT_EQ(Settings::GetInt("Coins", 7), 7);
  EXPECT_TRUE(LoggedSince(mark, {"\"Coins\"", "float", "int"}));
  EXPECT_EQ(Settings::GetString("Coins", "none"), "none");
  EXPECT_EQ(Settings::GetFloat("Coins"), 12.5f) << "the stored value is untouched";
  // Writing with a new type replaces the value and its type.
  Settings::SetInt("Coins", 3);
  EXPECT_EQ(Settings::GetInt("Coins"), 3);
  // The rule is as strict the other way: the stored int 3 is not read as 3.0.
  EXPECT_EQ(Settings::GetFloat("Coins", -1), -1);
}

TEST_F(SettingsTest, ACorruptFileIsMovedAsideAndTheGameStartsFromDefaults) {
  struct Case {
    const char* text;
    // The last two texts are valid JSON but not an object, so they are refused for their type and
    // not by the parser.
    const char* why;  // expected in the log line
  };
  const Case cases[] = {
      {"{\"Coins\": 120,", "not valid JSON"}, {"", "not valid JSON"}, {"\x01\x02garbage", "not valid JSON"},
      {"[1, 2, 3]", "found array"},           {"42", "found number"},
  };
  fs::create_directories(dir_);
  size_t copies = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteText(file(), c.text);
    size_t mark = LogMark();
    // Open succeeds with a corrupt file: it has been moved aside, so nothing stands in the way of
    // saving.
    ASSERT_TRUE(Settings::Open(dir_.string()));
    EXPECT_FALSE(Settings::HasKey("Coins"));
    EXPECT_EQ(Settings::GetInt("Coins", 5), 5);
    EXPECT_FALSE(fs::exists(file()));
    // Each bad file gets a timestamped copy of its own, up to the newest five.
    std::vector<fs::path> bad = BadCopies();
    // The expected number goes 1, 2, 3, 4, 5 over the five cases, as copies from earlier cases
    // stay in the folder.
    copies = std::min<size_t>(copies + 1, 5);
    ASSERT_EQ(bad.size(), copies);
    // The copy holds the bad text byte for byte, so whatever it contained can still be recovered
    // by hand.
    EXPECT_EQ(ReadText(bad.back()), c.text);
    EXPECT_TRUE(LoggedSince(mark, {file().string(), c.why, bad.back().string()}));
    // The game goes on and its next save writes a good file.
    Settings::SetInt("Coins", 9);
    // Close does the saving here; there is no call to Save.
    Settings::Close();
    EXPECT_EQ(Json::parse(ReadText(file()))["Coins"], 9);
  }
}

// One unexpected value once dropped every key, coins and unlocked levels included.
TEST_F(SettingsTest, ABadValueDropsOnlyItsOwnKey) {
  struct Case {
    // Raw JSON put into the document as the value of "music", so it can be of any type. 2147483648
    // is one more than the largest int, and 1e39 is above the largest float, about 3.4e38.
    const char* value;
    const char* why;
  };
  const Case cases[] = {
      {"true", "/music: expected an int, a float or a string, found boolean"},
      {"null", "/music: expected an int, a float or a string, found null"},
      {"[1]", "/music: expected"},
      {"2147483648", "/music: integer 2147483648 is out of range"},
      {"99999999999", "/music: integer 99999999999 is out of range"},
      {"1e39", "/music: number 1e+39 is out of range for a float"},
  };
  fs::create_directories(dir_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Clears the copies of the earlier cases, since exactly one is expected below.
    for (const fs::path& b : BadCopies()) fs::remove(b);
    const std::string text =
        std::string(R"({"Coins": 1250, "LevelsUnlocked": 6, "music": )") + c.value + R"(, "FXValue": 0.4})";
    WriteText(file(), text);
    size_t mark = LogMark();
    ASSERT_TRUE(Settings::Open(dir_.string()));
    EXPECT_EQ(Settings::GetInt("Coins"), 1250);
    EXPECT_EQ(Settings::GetInt("LevelsUnlocked"), 6);
    EXPECT_EQ(Settings::GetFloat("FXValue"), 0.4f);
    EXPECT_FALSE(Settings::HasKey("music"));
    EXPECT_TRUE(LoggedSince(mark, {file().string(), c.why, "dropped"}));
    // LastError is filled although Open returned true, so a caller that looks only at the result
    // does not learn of the dropped key.
    EXPECT_NE(Settings::LastError().find(c.why), std::string::npos) << Settings::LastError();
    // The file as it was is kept beside the one the next save writes.
    std::vector<fs::path> bad = BadCopies();
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(ReadText(bad[0]), text);
    // The test has set nothing, yet the file is rewritten: dropping a key while loading counts as
    // a change to be saved.
    Settings::Close();
    Json saved = Json::parse(ReadText(file()));
    EXPECT_EQ(saved["Coins"], 1250);
    EXPECT_FALSE(saved.contains("music"));
  }
}

// A file that is there but cannot be read may hold the progress: it is left alone, the game
// runs on defaults and does not save over it.
TEST_F(SettingsTest, AnUnreadableFileIsLeftAloneAndNotSavedOver) {
  fs::create_directories(dir_);
  const std::string progress = R"({"Coins": 1250, "LevelsUnlocked": 6})";
  WriteText(file(), progress);
  fs::permissions(file(), fs::perms::none);
  // Root can read the file in spite of its permissions, so the case cannot be set up and the test
  // is skipped.
  if (std::ifstream(file()).good()) GTEST_SKIP() << "running as root: permissions do not stop reads";
  size_t mark = LogMark();
  EXPECT_FALSE(Settings::Open(dir_.string()));
  EXPECT_TRUE(LoggedSince(mark, {file().string(), "cannot be read", "not saved"}));
  // After the failed Open the store still works in memory, so the game can read defaults and set
  // values.
  EXPECT_EQ(Settings::GetInt("Coins", 3), 3);
  Settings::SetInt("Coins", 3);
  EXPECT_FALSE(Settings::Save());
  EXPECT_NE(Settings::LastError().find("not saved over"), std::string::npos) << Settings::LastError();
  // Close saves pending changes elsewhere, and Coins is pending here, so it has to respect the ban
  // on saving too. The comparison with `progress` at the end checks that.
  Settings::Close();
  EXPECT_TRUE(BadCopies().empty());
  // Read permission is needed again before the test can look into the file.
  fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadText(file()), progress);
}

// A FIFO or a folder where the file should be once blocked the start for ever or was taken
// for a corrupt file.
TEST_F(SettingsTest, OnlyARegularFileIsRead) {
  fs::create_directories(dir_);
  // Opening a FIFO for reading waits until somebody opens it for writing. The store therefore has
  // to find out what kind of file it is before a blocking open; otherwise this test would hang
  // instead of fail.
  ASSERT_EQ(mkfifo(file().c_str(), 0600), 0);
  EXPECT_FALSE(Settings::Open(dir_.string()));
  EXPECT_NE(Settings::LastError().find("not a regular file"), std::string::npos) << Settings::LastError();
  Settings::SetInt("Coins", 3);
  EXPECT_FALSE(Settings::Save());
  EXPECT_NE(Settings::LastError().find("not saved over"), std::string::npos) << Settings::LastError();
  // Neither the failed Save nor Close may replace the FIFO.
  Settings::Close();
  EXPECT_TRUE(fs::is_fifo(file()));
  fs::remove(file());
  // The same again with a folder in the file's place. It is not moved aside as a corrupt file
  // would be, so there are no bad copies.
  fs::create_directories(file());
  EXPECT_FALSE(Settings::Open(dir_.string()));
  Settings::Close();
  EXPECT_TRUE(fs::is_directory(file()));
  EXPECT_TRUE(BadCopies().empty());
}

// A .tmp that cannot be removed (a folder of that name with something in it) once made every
// later save fail without a word.
TEST_F(SettingsTest, ALeftoverTmpThatCannotBeRemovedIsReported) {
  // A folder with something in it cannot be deleted by a plain remove, and cannot be opened as a
  // file for writing either.
  fs::create_directories(dir_ / "settings.json.tmp" / "inside");
  size_t mark = LogMark();
  // Open still succeeds, because reading does not need the temporary file. The warning comes now,
  // before there is progress to lose.
  ASSERT_TRUE(Settings::Open(dir_.string()));
  EXPECT_TRUE(LoggedSince(mark, {"cannot remove", "settings.json.tmp", "saves will fail"}));
  EXPECT_NE(Settings::LastError().find("cannot remove"), std::string::npos) << Settings::LastError();
  Settings::SetInt("Coins", 4);
  EXPECT_FALSE(Settings::Save());
  EXPECT_NE(Settings::LastError().find("settings.json.tmp"), std::string::npos) << Settings::LastError();
  // An empty folder of that name is simply removed.
  Settings::Close();
  fs::remove_all(dir_ / "settings.json.tmp");
  fs::create_directories(dir_ / "settings.json.tmp");
  ASSERT_TRUE(Settings::Open(dir_.string()));
  // The message of the earlier failure has to be gone after an Open without trouble.
  EXPECT_TRUE(Settings::LastError().empty()) << Settings::LastError();
  Settings::SetInt("Coins", 4);
  EXPECT_TRUE(Settings::Save());
}

// Only the game's own folders are made: a home folder that does not exist stays that way.
TEST_F(SettingsTest, OnlyFoldersBelowAnExistingBaseAreMade) {
  fs::path home = root_ / "home" / "nobody";
  // The second argument is the base folder, which has to exist already. Home is missing here, so
  // neither it nor the folders below it are made.
  EXPECT_FALSE(Settings::Open((home / ".config" / "keldmark").string(), home.string()));
  EXPECT_NE(Settings::LastError().find("does not exist"), std::string::npos) << Settings::LastError();
  EXPECT_FALSE(fs::exists(root_ / "home"));
  fs::create_directories(home);
  // With the base in place both missing levels, .config and keldmark, are made.
  ASSERT_TRUE(Settings::Open((home / ".config" / "keldmark").string(), home.string()));
  EXPECT_TRUE(fs::is_directory(home / ".config" / "keldmark"));
  // A folder that does not lie below the base is refused, although the base exists.
  EXPECT_FALSE(Settings::Open((root_ / "elsewhere").string(), home.string()));
  // For a given folder the base is its parent, and a slash at the end makes no difference.
  EXPECT_EQ(Settings::DefaultBase("/given/dir"), "/given");
  EXPECT_EQ(Settings::DefaultBase("/given/dir/"), "/given");
}

TEST_F(SettingsTest, ASaveInterruptedBeforeTheRenameLosesNothing) {
  ASSERT_TRUE(Settings::Open(dir_.string()));
  Settings::SetInt("Coins", 300);
  Settings::SetInt("LevelsUnlocked", 4);
  ASSERT_TRUE(Settings::Save());
  Settings::Close();
  // A crash mid-save leaves a partial temporary file next to the whole old one.
  WriteText(dir_ / "settings.json.tmp", "{\"Coins\": 0, \"LevelsUn");
  ASSERT_TRUE(Settings::Open(dir_.string()));
  EXPECT_EQ(Settings::GetInt("Coins"), 300);
  EXPECT_EQ(Settings::GetInt("LevelsUnlocked"), 4);
  EXPECT_FALSE(fs::exists(dir_ / "settings.json.bad"));
  // Opening removes the leftover and does not try to read it.
  EXPECT_FALSE(fs::exists(dir_ / "settings.json.tmp"));
  // The next save goes through the temporary file and leaves none behind.
  Settings::SetInt("Coins", 301);
  ASSERT_TRUE(Settings::Save());
  EXPECT_FALSE(fs::exists(dir_ / "settings.json.tmp"));
  Restart();
  EXPECT_EQ(Settings::GetInt("Coins"), 301);
}

TEST_F(SettingsTest, OpenCreatesMissingFolders) {
  fs::path deep = root_ / "config" / "nested" / "keldmark";
  // The slash at the end is dropped: Folder() below gives the path without it.
  ASSERT_TRUE(Settings::Open(deep.string() + "/"));
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_EQ(Settings::Folder(), deep.string());
  Settings::SetString("k", "v");
  ASSERT_TRUE(Settings::Save());
  EXPECT_TRUE(fs::exists(deep / "settings.json"));
}

TEST_F(SettingsTest, AFolderThatCannotBeMadeKeepsSettingsInMemory) {
  // A plain file where a folder is needed stops even root, which a folder without write permission
  // would not.
  WriteText(root_ / "plainfile", "x");
  EXPECT_FALSE(Settings::Open((root_ / "plainfile" / "keldmark").string()));
  EXPECT_NE(Settings::LastError().find("plainfile"), std::string::npos) << Settings::LastError();
  Settings::SetInt("Coins", 5);
  // The value is held in memory, though the Save that follows has to fail.
  EXPECT_EQ(Settings::GetInt("Coins"), 5);
  EXPECT_FALSE(Settings::Save());
  EXPECT_FALSE(Settings::Open(""));
}

TEST_F(SettingsTest, AFailedSaveReportsItAndKeepsTheChangesPending) {
  ASSERT_TRUE(Settings::Open(dir_.string()));
  Settings::SetInt("Coins", 5);
  fs::remove_all(dir_);  // the folder vanished under the game
  size_t mark = LogMark();
  // Emptied first, so that a notice found below comes from this Save.
  Application::lastNotice.clear();
  EXPECT_FALSE(Settings::Save());
  EXPECT_TRUE(Settings::HasUnsavedChanges());
  // The temporary file is the first one a save opens, so it is the one named in the message.
  EXPECT_NE(Settings::LastError().find("settings.json.tmp"), std::string::npos) << Settings::LastError();
  EXPECT_TRUE(LoggedSince(mark, {"cannot save", file().string()}));
  // The player is told on screen, not only the log.
  EXPECT_EQ(Application::notice().rfind("Progress could not be saved: ", 0), 0u) << Application::notice();
  // The notice includes the system's own reason, here the text for a missing path.
  EXPECT_NE(Application::notice().find("No such file"), std::string::npos) << Application::notice();
  // Once the folder is back, the same changes go out, and nothing more is said.
  fs::create_directories(dir_);
  Application::lastNotice.clear();
  // No setter is called after the failure, so this writes the file only if the change was still
  // marked as pending.
  EXPECT_TRUE(Settings::Save());
  EXPECT_EQ(Application::lastNotice, "");
  EXPECT_FALSE(Settings::HasUnsavedChanges());
  EXPECT_EQ(Json::parse(ReadText(file()))["Coins"], 5);
}

TEST_F(SettingsTest, SaveWritesOnlyWhenSomethingChanged) {
  ASSERT_TRUE(Settings::Open(dir_.string()));
  EXPECT_FALSE(Settings::HasUnsavedChanges());
  Settings::SetInt("Coins", 5);
  EXPECT_TRUE(Settings::HasUnsavedChanges());
  ASSERT_TRUE(Settings::Save());
  EXPECT_FALSE(Settings::HasUnsavedChanges());

  // With the file removed, any write would show, since it would bring the file back.
  fs::remove(file());
  Settings::SetInt("Coins", 5);  // the same value again is no change
  Settings::DeleteKey("Other");  // nor is deleting a key that is not there
  EXPECT_FALSE(Settings::HasUnsavedChanges());
  // Having nothing to write counts as success.
  ASSERT_TRUE(Settings::Save());
  EXPECT_FALSE(fs::exists(file())) << "nothing changed, nothing written";

  // The comparison includes the type, because the file and the typed getters tell 5 from 5.0.
  Settings::SetFloat("Coins", 5.0f);  // same number, other type: a change
  EXPECT_TRUE(Settings::HasUnsavedChanges());
}

TEST_F(SettingsTest, DeleteKeyAndDeleteAllArePersisted) {
  ASSERT_TRUE(Settings::Open(dir_.string()));
  Settings::SetInt("Coins", 5);
  Settings::SetInt("HealthPacks", 2);
  Settings::SetFloat("FXValue", 0.5f);
  Settings::DeleteKey("HealthPacks");
  EXPECT_FALSE(Settings::HasKey("HealthPacks"));
  EXPECT_EQ(Settings::GetInt("HealthPacks", 1), 1);
  // No Save before this: the deletion reaches the file through Close.
  Restart();
  EXPECT_TRUE(Settings::HasKey("Coins"));
  EXPECT_FALSE(Settings::HasKey("HealthPacks"));

  Settings::DeleteAll();
  EXPECT_TRUE(Settings::Keys().empty());
  Restart();
  EXPECT_FALSE(Settings::HasKey("Coins"));
  EXPECT_FALSE(Settings::HasKey("FXValue"));
  // An emptied store is written as {}. The file is not deleted and not left with its old keys.
  EXPECT_EQ(Json::parse(ReadText(file())), Json::object());
}

TEST_F(SettingsTest, ANonFiniteFloatIsRefused) {
  ASSERT_TRUE(Settings::Open(dir_.string()));
  Settings::SetFloat("FXValue", 0.5f);
  // JSON has no NaN or infinity, and the JSON library writes them as null, which would be dropped
  // as a bad value at the next start. Refusing them in the setter keeps the 0.5 already stored.
  Settings::SetFloat("FXValue", std::numeric_limits<float>::quiet_NaN());
  Settings::SetFloat("MusicValue", std::numeric_limits<float>::infinity());
  EXPECT_EQ(Settings::GetFloat("FXValue"), 0.5f);
  EXPECT_FALSE(Settings::HasKey("MusicValue"));
  Restart();
  EXPECT_EQ(Settings::GetFloat("FXValue"), 0.5f) << "the file stays readable";
}

TEST_F(SettingsTest, OpeningAnotherFolderSavesTheOpenStoreFirst) {
  ASSERT_TRUE(Settings::Open(dir_.string()));
  Settings::SetInt("Coins", 77);
  // There is no Save or Close in between, so Open itself has to write the first store before it
  // switches. Values do not carry over to the new folder.
  ASSERT_TRUE(Settings::Open((root_ / "other").string()));
  EXPECT_FALSE(Settings::HasKey("Coins"));
  EXPECT_EQ(Json::parse(ReadText(file()))["Coins"], 77);
}

TEST_F(SettingsTest, TheModuleOpensAtStartAndSavesOnFocusLossAndAtStop) {
  engine::PlatformContext ctx;
  ctx.settingsDir = dir_.string();
  // The module opens the store with the folder from the context; the test does not call Open
  // itself.
  ASSERT_TRUE(engine::Modules::StartAll(ctx));
  EXPECT_EQ(Settings::Folder(), dir_.string());
  Settings::SetInt("RateIt", 2);
  // Losing focus (a phone sending the game to the background) saves what changed.
  engine::Application::focusChanged().Raise(false);
  EXPECT_FALSE(Settings::HasUnsavedChanges());
  EXPECT_EQ(Json::parse(ReadText(file()))["RateIt"], 2);
  Settings::SetInt("RateIt", 3);
  // Gaining focus saves nothing, so the 3 stays pending until the modules stop.
  engine::Application::focusChanged().Raise(true);
  EXPECT_TRUE(Settings::HasUnsavedChanges());
  engine::Modules::StopAll();
  EXPECT_TRUE(Settings::Folder().empty());
  EXPECT_EQ(Json::parse(ReadText(file()))["RateIt"], 3);
  engine::Application::focusChanged().Raise(false);  // stopped: no longer listening
  // The handler list is shared by the process; a count of zero shows that stopping took the
  // module's handler off it.
  EXPECT_EQ(engine::Application::focusChanged().Count(), 0u);
}

TEST_F(SettingsTest, TheDefaultFolderFollowsTheConfigConventions) {
  struct Env {
    const char* name;
    std::string old;
    // Tells a variable that was not set from one set to an empty value, so that each is put back
    // as it was.
    bool had;
  };
  Env env[] = {{"XDG_CONFIG_HOME", "", false}, {"HOME", "", false}};
  // The values are copied into strings because the pointer getenv returns may not survive the
  // setenv calls below.
  for (Env& e : env)
    if (const char* v = std::getenv(e.name)) e.old = v, e.had = true;

  // A folder passed in wins over the environment.
  EXPECT_EQ(Settings::DefaultFolder("/given/dir"), "/given/dir");
  setenv("HOME", "/home/player", 1);
  setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
  // With both variables set, XDG_CONFIG_HOME goes before HOME.
  EXPECT_EQ(Settings::DefaultFolder(), "/xdg/config/keldmark");
  setenv("XDG_CONFIG_HOME", "relative/config", 1);  // relative values are ignored
  EXPECT_EQ(Settings::DefaultFolder(), "/home/player/.config/keldmark");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(Settings::DefaultFolder(), "/home/player/.config/keldmark");

  // The checks above are EXPECTs, which let the test run on after a failure; an ASSERT would
  // return before the environment is put back.
  for (Env& e : env)
    if (e.had)
      setenv(e.name, e.old.c_str(), 1);
    else
      unsetenv(e.name);
}

class PrefsCommandTest : public SettingsTest {
 protected:
  void SetUp() override {
    // The base class makes the temporary folder that Open needs on the next line.
    SettingsTest::SetUp();
    ASSERT_TRUE(Settings::Open(dir_.string()));
    cmd_ = engine::ConsoleCommands::Find("prefs");
    ASSERT_NE(cmd_, nullptr);
  }
  // Calls the handler with the words after "prefs", so no command line is parsed here. The tests
  // use one `out` for several calls and compare it whole, so a handler has to replace its content
  // and not add to it.
  bool Run(const std::vector<std::string>& args, std::string& out) { return cmd_->handler(args, out); }
  // Points to the entry that Find returned; the fixture does not own it.
  const engine::ConsoleCommands::Entry* cmd_ = nullptr;
};

TEST_F(PrefsCommandTest, BadCommandLinesFailWithAReason) {
  struct Case {
    std::vector<std::string> args;
    // The reason expected in the output. An int has to use up the whole word and fit the range, so
    // 12abc, 1.5 and 99999999999 are all refused, and so is a second word after the number.
    const char* says;
  };
  const Case cases[] = {
      {{}, "missing a sub-command"},
      {{"fetch", "Coins"}, "unknown sub-command \"fetch\""},
      {{"get"}, "get takes one key"},
      {{"get", "a", "b"}, "get takes one key"},
      {{"set", "Coins", "int"}, "set takes a key, a type and a value"},
      {{"set", "Coins", "int", "12abc"}, "\"12abc\" is not an int"},
      {{"set", "Coins", "int", "1.5"}, "\"1.5\" is not an int"},
      {{"set", "Coins", "int", "99999999999"}, "is not an int"},
      {{"set", "Coins", "int", "1", "2"}, "is not an int"},
      {{"set", "FXValue", "float", "loud"}, "\"loud\" is not a finite float"},
      {{"set", "FXValue", "float", "nan"}, "is not a finite float"},
      {{"set", "FXValue", "float", "1e99"}, "is not a finite float"},
      {{"set", "Coins", "bool", "1"}, "unknown type \"bool\""},
      {{"delete"}, "delete takes one key"},
      {{"clear", "now"}, "clear takes no arguments"},
      {{"save", "x"}, "save takes no arguments"},
      {{"list", "x"}, "list takes no arguments"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_FALSE(Run(c.args, out)) << c.says;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    // The usage text comes along with the reason, whichever way the line was wrong.
    EXPECT_NE(out.find("usage:"), std::string::npos) << out;
  }
  EXPECT_TRUE(Settings::Keys().empty()) << "no failed line wrote anything";
}

TEST_F(PrefsCommandTest, CommandsReadAndWriteTheStore) {
  std::string out;
  ASSERT_TRUE(Run({"set", "Coins", "int", "150"}, out)) << out;
  ASSERT_TRUE(Run({"set", "FXValue", "float", "0.25"}, out)) << out;
  // The words after "string" are joined with a space, so a value may contain spaces without
  // quotes.
  ASSERT_TRUE(Run({"set", "Name", "string", "Private", "Ryan"}, out)) << out;
  EXPECT_EQ(Settings::GetInt("Coins"), 150);
  EXPECT_EQ(Settings::GetFloat("FXValue"), 0.25f);
  EXPECT_EQ(Settings::GetString("Name"), "Private Ryan");

  ASSERT_TRUE(Run({"get", "Coins"}, out));
  EXPECT_EQ(out, "Coins = 150 (int)");
  // Asking for a key that is not there is an answer, not a failure: the command returns true.
  ASSERT_TRUE(Run({"get", "Missing"}, out));
  EXPECT_EQ(out, "Missing is not set");
  ASSERT_TRUE(Run({"list"}, out));
  EXPECT_EQ(out, "Coins = 150 (int)\nFXValue = 0.25 (float)\nName = \"Private Ryan\" (string)");

  ASSERT_TRUE(Run({"save"}, out)) << out;
  EXPECT_EQ(Json::parse(ReadText(file()))["Coins"], 150);
  ASSERT_TRUE(Run({"delete", "Coins"}, out));
  EXPECT_FALSE(Settings::HasKey("Coins"));
  ASSERT_TRUE(Run({"clear"}, out));
  EXPECT_TRUE(Settings::Keys().empty());
  ASSERT_TRUE(Run({"list"}, out));
  EXPECT_EQ(out, "no settings stored");

  // The delete and clear above left changes pending. Without them Save would have nothing to write
  // and would succeed even with the folder gone.
  fs::remove_all(dir_);
  EXPECT_FALSE(Run({"save"}, out));
  EXPECT_NE(out.find("cannot save"), std::string::npos) << out;
}

}  // namespace
