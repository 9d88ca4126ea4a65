#pragma once
// The interface's texts in the player's language. Every text the game shows is an English
// key of the string tables under assets/strings/: en.json holds the English texts themselves,
// and each other language a table with exactly the same keys. A label shows its text through
// Translate(), so a scene file carries the English and reads in whatever language is in use.
//
// strings/languages.json lists the tables: [{"code": "de", "name": "Deutsch"}, ...], English
// first. A table is {"language": "Deutsch", "strings": {"PLAY": "SPIELEN", ...}}; a key that the
// English table has and a translation lacks, or a key English does not have, is a load error
// naming the table and the key. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Strings {
 public:
  struct Language {
    std::string code;  // "en", "de", "pt-BR"
    std::string name;  // in its own language: "Deutsch"
  };
  // The stored key of the player's choice (a table's code; missing or empty: the system's).
  static constexpr const char* kStoredKey = "Language";

  // Reads languages.json and the English table (again, when called again). False with `err`
  // naming the file, the JSON path or the key; the game then keeps no tables.
  static bool LoadAll(std::string& err);
  static bool loaded();
  static const std::vector<Language>& Languages();
  // Makes the table of `code` the one in use (loading and checking it). False with `err`, the
  // language in use then stays as it was.
  static bool Use(const std::string& code, std::string& err);
  // The code of the language in use ("en" before anything is loaded).
  static const std::string& Current();
  // Counts up at every change of language, so labels know to lay their text out again.
  static uint32_t generation();

  // The text of an English key in the language in use. A string that is no key (a number, a
  // name) comes back as it is; when it holds a letter it is noted (Untranslated()).
  static const std::string& Translate(const std::string& key);
  static bool IsKey(const std::string& key);
  // Translate(key) with "{0}", "{1}", ... replaced by `args` (not translated).
  static std::string Format(const std::string& key, const std::vector<std::string>& args);
  // Strings with letters shown without a table entry since the start (in the order first seen).
  static const std::vector<std::string>& Untranslated();

  // Loads table `code` on its own and checks it against English: every English key there, no
  // other, every value a string with no "{n}" the English text lacks. For tests and tools.
  static bool Check(const std::string& code, std::string& err);
  // The English keys, in the table's order.
  static std::vector<std::string> Keys();

  // The table for the system's preferred languages (BCP 47 tags, most wanted first): the first
  // tag with a table of the same language and region, else of the same language ("pt-PT" takes
  // "pt-BR"), else English.
  static std::string Match(const std::vector<std::string>& tags);
  // What the system prefers, most wanted first ("de-DE", "en"): SDL asks the desktop's settings
  // or, in a browser, navigator.languages. Empty when it cannot tell.
  static std::vector<std::string> SystemLanguages();
  // The language a start uses: `asked` (--language) when it names a table, else the stored
  // choice when it does, else Match(SystemLanguages()).
  static std::string StartLanguage(const std::string& asked);

  // Drops every table (tests).
  static void Reset();
};

// "{0}" ... "{9}" in `pattern` replaced by `args`; other braces stay.
std::string FormatPattern(std::string_view pattern, const std::vector<std::string>& args);

}  // namespace engine
