// The string tables: the game's own tables are complete and drawable, a broken table names
// itself and the key, the system's languages pick a table, and labels follow the language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/application.h"
#include "platform/core/module.h"
#include "platform/core/reflection.h"
#include "platform/locale/strings.h"
#include "platform/scene/assets.h"
#include "platform/ui/font.h"
#include "platform/ui/text.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class StringsTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = Assets::Root(); }
  void TearDown() override {
    Assets::SetRoot(saved_);
    Strings::Reset();
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // A data folder of its own with these files under strings/.
  void Fixture(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string templ = (fs::path(::testing::TempDir()) / "km_strings_XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    fs::create_directories(dir_ / "strings");
    for (const auto& [name, text] : files) std::ofstream(dir_ / "strings" / name) << text;
    Assets::SetRoot(dir_.string());
  }
  std::string saved_;
  fs::path dir_;
};

const char* kList = R"([{"code": "en", "name": "English"}, {"code": "de", "name": "Deutsch"}])";
const char* kEnglish = R"({"language": "English", "strings": {"PLAY": "PLAY", "TIME {0}": "TIME {0}"}})";

// The shipped tables: each has exactly the English keys, keeps each text's "{n}" markers, and
// every character they use has a glyph in both faces of the interface font.
TEST_F(StringsTest, EveryShippedTableHasEveryEnglishKeyAndEveryGlyph) {
  std::string err;
  ASSERT_TRUE(Strings::LoadAll(err)) << err;
  ASSERT_GE(Strings::Languages().size(), 5u);
  const auto keys = Strings::Keys();
  ASSERT_FALSE(keys.empty());
  for (const Strings::Language& l : Strings::Languages()) {
    SCOPED_TRACE(l.code);
    EXPECT_TRUE(Strings::Check(l.code, err)) << err;
    ASSERT_TRUE(Strings::Use(l.code, err)) << err;
    std::string all = l.name;
    for (const std::string& k : keys) all += Strings::Translate(k);
    for (size_t i = 0; i < all.size();) {
      const uint32_t cp = NextCodepoint(all, i);
      if (cp == '\n' || cp == ' ' || cp == 0xA0) continue;
      EXPECT_NE(Font::Get(false).GlyphIndex(cp), 0) << "U+" << std::hex << cp << " has no regular glyph";
      EXPECT_NE(Font::Get(true).GlyphIndex(cp), 0) << "U+" << std::hex << cp << " has no bold glyph";
    }
  }
  // English is the game's own text: a key reads as itself.
  ASSERT_TRUE(Strings::Use("en", err)) << err;
  for (const std::string& k : keys) EXPECT_EQ(Strings::Translate(k), k);
}

// What is wrong with a table, named with the table and the key; the language in use stays.
TEST_F(StringsTest, ABrokenTableNamesItselfAndTheKey) {
  struct Case {
    const char* table;
    const char* wants;
  } cases[] = {
      {R"({"language": "Deutsch", "strings": {"PLAY": "SPIELEN"}})",
       "strings/de.json: the table has no entry for the key \"TIME {0}\""},
      {R"({"language": "Deutsch", "strings": {"PLAY": "SPIELEN", "TIME {0}": "ZEIT {0}", "QUIT": "ENDE"}})",
       "strings/de.json: \"QUIT\" is not a key of the English table"},
      {R"({"language": "Deutsch", "strings": {"PLAY": "SPIELEN", "TIME {0}": "ZEIT"}})",
       "strings/de.json: /strings/TIME {0}: its {n} markers differ"},
      {R"({"language": "Deutsch", "strings": {"PLAY": 3, "TIME {0}": "ZEIT {0}"}})",
       "strings/de.json: /strings/PLAY: not a string"},
      {R"({"language": "Deutsch", "strings": {"PLAY": "", "TIME {0}": "ZEIT {0}"}})",
       "strings/de.json: /strings/PLAY: an empty text"},
      {R"({"language": "Deutsch"})", "strings/de.json: /strings: missing"},
      {R"({"language": "Deutsch", "strings": {)", "strings/de.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    Fixture({{"languages.json", kList}, {"en.json", kEnglish}, {"de.json", c.table}});
    std::string err;
    ASSERT_TRUE(Strings::LoadAll(err)) << err;
    EXPECT_FALSE(Strings::Check("de", err));
    EXPECT_NE(err.find(c.wants), std::string::npos) << err;
    EXPECT_FALSE(Strings::Use("de", err));
    EXPECT_EQ(Strings::Current(), "en");
    EXPECT_EQ(Strings::Translate("PLAY"), "PLAY");
  }
  // A language the list does not have is refused by name, never read as a file.
  std::string err;
  EXPECT_FALSE(Strings::Use("../en", err));
  EXPECT_NE(err.find("no language \"../en\""), std::string::npos) << err;
  // A list with a code that could name another file is refused at load.
  Fixture({{"languages.json", R"([{"code": "en", "name": "English"}, {"code": "../x", "name": "X"}])"},
           {"en.json", kEnglish}});
  EXPECT_FALSE(Strings::LoadAll(err));
  EXPECT_NE(err.find("strings/languages.json: /1/code: \"../x\" is not a language code"), std::string::npos)
      << err;
}

TEST_F(StringsTest, TheSystemsLanguagesPickATable) {
  Fixture({{"languages.json",
            R"j([{"code": "en", "name": "English"}, {"code": "de", "name": "Deutsch"},
                {"code": "fr", "name": "Français"}, {"code": "pt-BR", "name": "Português (Brasil)"}])j"},
           {"en.json", kEnglish}});
  std::string err;
  ASSERT_TRUE(Strings::LoadAll(err)) << err;
  struct Case {
    std::vector<std::string> tags;
    const char* code;
  } cases[] = {
      {{"de-DE", "en-US"}, "de"}, {{"de"}, "de"},       {{"pt-BR"}, "pt-BR"},
      {{"pt_br"}, "pt-BR"},       {{"pt-PT"}, "pt-BR"}, {{"ja-JP", "fr-CA"}, "fr"},
      {{"en-GB", "de"}, "en"},    {{"xx"}, "en"},       {{}, "en"},
  };
  for (const Case& c : cases) EXPECT_EQ(Strings::Match(c.tags), c.code) << ::testing::PrintToString(c.tags);
  // --language names the table for one run.
  EXPECT_EQ(Strings::StartLanguage("fr"), "fr");
}

TEST_F(StringsTest, LabelsShowTheLanguageInUseAndNoteTextsNoTableHas) {
  Fixture(
      {{"languages.json", kList},
       {"en.json", kEnglish},
       {"de.json", R"({"language": "Deutsch", "strings": {"PLAY": "SPIELEN", "TIME {0}": "ZEIT {0}"}})"}});
  std::string err;
  ASSERT_TRUE(Strings::LoadAll(err)) << err;
  Text label;
  label.text = "PLAY";
  EXPECT_EQ(label.shown(), "PLAY");
  ASSERT_TRUE(Strings::Use("de", err)) << err;
  EXPECT_EQ(label.shown(), "SPIELEN");  // the language changed: laid out again
  label.text = "TIME {0}";
  label.args = {"1:05"};
  EXPECT_EQ(label.shown(), "ZEIT 1:05");
  label.args = {"2:00"};
  EXPECT_EQ(label.shown(), "ZEIT 2:00");
  label.translate = false;
  EXPECT_EQ(label.shown(), "TIME {0}");
  // Numbers pass as they are and unnoticed; a text with letters no table has is noted once.
  for (const char* same : {"3/8", "+150", "\u2013", "1:05 \u2022 \u00d72 \u2605"})
    EXPECT_EQ(Strings::Translate(same), same);
  EXPECT_EQ(Strings::Translate("QUIT"), "QUIT");
  EXPECT_EQ(Strings::Translate("QUIT"), "QUIT");
  EXPECT_EQ(Strings::Translate("\u00c4RGER"), "\u00c4RGER");
  EXPECT_EQ(Strings::Untranslated(), (std::vector<std::string>{"QUIT", "\u00c4RGER"}));
  EXPECT_EQ(FormatPattern("{0} and {1}, {2} {x}", {"a", "b"}), "a and b, {2} {x}");
}

// A notice for the player (a save that failed) reads in the language the locale module started
// with; its arguments show as they are, and with the module stopped the English is shown.
TEST_F(StringsTest, ThePlayersNoticesReadInTheLanguageInUse) {
  Fixture({{"languages.json", kList},
           {"en.json", R"({"language": "English", "strings": {"Saved to {0}": "Saved to {0}"}})"},
           {"de.json", R"({"language": "Deutsch", "strings": {"Saved to {0}": "Gespeichert in {0}"}})"}});
  const ModuleInfo* locale = nullptr;
  for (const ModuleInfo& m : Modules::All())
    if (m.name == "locale") locale = &m;
  ASSERT_NE(locale, nullptr);
  PlatformContext ctx;
  ctx.language = "de";
  ASSERT_TRUE(locale->start(ctx));
  std::string err;
  ASSERT_TRUE(Strings::Use("de", err)) << err;
  Application::ShowNotice("Saved to {0}", {"disk full"}, 1.0);
  EXPECT_EQ(Application::lastNotice, "Gespeichert in disk full");
  locale->stop();
  Application::ShowNotice("Saved to {0}", {"disk full"}, 1.0);
  EXPECT_EQ(Application::lastNotice, "Saved to disk full");
  Application::ShowNotice("{1} of {0}", {"a"}, 1.0);
  EXPECT_EQ(Application::lastNotice, "{1} of a");
}

}  // namespace
}  // namespace engine
