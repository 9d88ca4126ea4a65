/*
 * Keeps the loaded string tables and the language in use in one process-wide State, reached
 * through S(). LoadAll() has to succeed before Use() or Check() can, and it reads only the
 * language list and the English table. Use() reads another table from disk when it is chosen,
 * compares it with English and only then swaps it in. Translate() looks a text up in the table in
 * use, and Format() fills the markers afterwards. StartLanguage() only picks a code, so its result
 * still has to go to Use().
 */
#include "platform/locale/strings.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/scene/assets.h"
#include "platform/settings/settings.h"

namespace engine {
namespace {

constexpr const char* kFolder = "strings/";

using Table = std::unordered_map<std::string, std::string>;

struct State {
  // Set at the end of LoadAll(), after the list and the English table have both passed; Use() and
  // Check() refuse to work before that.
  bool loaded = false;
  std::vector<Strings::Language> languages;
  std::vector<std::string> order;  // English keys in the file's order
  Table english;
  Table current;  // the language in use; empty while it is English
  std::string code = "en";
  // Carried on across Reset() instead of starting again at 1, so a reader that kept an older
  // number still sees a change.
  uint32_t generation = 1;
  std::vector<std::string> untranslated;
  // The same texts as `untranslated`: the set tells quickly whether one was seen before, the
  // vector keeps the order.
  std::unordered_set<std::string> untranslatedSet;
};

State& S() {
  // Built on the first call, so code that runs during static initialisation can use it whatever
  // the order of the files.
  static State s;
  return s;
}

// Whether a text has a letter in it, so that it reads differently in another language. Digits,
// signs and punctuation ("3/8", "+150", "\u2013") read the same everywhere.
bool HasLetter(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (std::isalpha(c)) return true;
      ++i;
      continue;
    }
    // A UTF-8 sequence: its code point, read loosely (a bad byte counts as a letter).
    const int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // A stray continuation byte (n is 0) or a sequence cut off by the end of the text stops here,
    // before the loop below would read past the end.
    if (n == 0 || i + size_t(n) >= s.size()) return true;
    uint32_t cp = c & (0x3F >> n);
    // The lead byte gives its low bits and each following byte six more. For U+2013 (E2 80 93): n
    // = 2, cp starts as 2, becomes 0x80, then 0x2013, which falls in the symbol range below.
    for (int k = 1; k <= n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
    i += size_t(n) + 1;
    const bool symbol = cp < 0xC0 || cp == 0xD7 || cp == 0xF7 || (cp >= 0x2000 && cp < 0x2C00);
    if (!symbol) return true;
  }
  return false;
}

// The "{n}" markers of a text, as a sorted list of their digits.
std::string Markers(const std::string& s) {
  std::string out;
  for (size_t i = 0; i + 2 < s.size(); ++i)
    if (s[i] == '{' && std::isdigit(static_cast<unsigned char>(s[i + 1])) && s[i + 2] == '}') out += s[i + 1];
  // Sorted because a translation may use the markers in another order, but must use each as often:
  // "{1} of {0}" and "{0}: {1}" both give "01".
  std::sort(out.begin(), out.end());
  return out;
}

// A language code as languages.json may hold it: letters, digits and '-' only, so it can name
// a file and nothing else.
bool PlainCode(const std::string& code) {
  if (code.empty() || code.size() > 16) return false;
  for (unsigned char c : code)
    if (!std::isalnum(c) && c != '-') return false;
  return true;
}

// Reads strings/<code>.json into `out`, with the keys in file order in `order` (when given).
bool ReadTable(const std::string& code, Table& out, std::vector<std::string>* order, std::string& err) {
  const std::string file = std::string(kFolder) + code + ".json";
  Json doc;
  if (!Assets::ReadJson(file, doc, err)) return false;
  // The assignment binds tighter than the comma, so `err` gets the text and the function returns
  // false. The other error returns here work the same way.
  if (!doc.is_object()) return err = file + ": the document must be an object", false;
  auto strings = doc.find("strings");
  if (strings == doc.end() || !strings->is_object())
    return err = file + ": /strings: missing or not an object of texts", false;
  // Cleared only after the document's shape is accepted; a failure further down leaves `out`
  // partly filled, so callers must drop it when this returns false.
  out.clear();
  if (order) order->clear();
  for (auto it = strings->begin(); it != strings->end(); ++it) {
    if (!it->is_string()) return err = file + ": /strings/" + it.key() + ": not a string", false;
    const std::string& value = it->get_ref<const std::string&>();
    if (value.empty()) return err = file + ": /strings/" + it.key() + ": an empty text", false;
    out.emplace(it.key(), value);
    if (order) order->push_back(it.key());
  }
  return true;
}

// A translation against English: the same keys, and the same "{n}" markers in each text.
bool CheckAgainstEnglish(const std::string& code, const Table& table, std::string& err) {
  State& s = S();
  const std::string file = std::string(kFolder) + code + ".json";
  for (const std::string& key : s.order) {
    auto it = table.find(key);
    if (it == table.end()) return err = file + ": the table has no entry for the key \"" + key + "\"", false;
    if (Markers(it->second) != Markers(s.english.at(key)))
      return err = file + ": /strings/" + key + ": its {n} markers differ from the English text's", false;
  }
  // Every English key was found above, so a different size can only mean extra keys. The search
  // for one to name is skipped when the sizes agree.
  if (table.size() != s.english.size())
    for (const auto& [key, value] : table)
      if (!s.english.count(key))
        return err = file + ": \"" + key + "\" is not a key of the English table", false;
  return true;
}

// Matches the code exactly, case included. The pointer goes into the language list and is void
// after the next Reset() or LoadAll().
const Strings::Language* Find(const std::string& code) {
  for (const Strings::Language& l : S().languages)
    if (l.code == code) return &l;
  return nullptr;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The part before the first '-' or '_', in lower case: "pt-BR" gives "pt". Without a separator
// `cut` is npos and the whole tag is kept.
std::string LanguagePart(const std::string& tag) {
  size_t cut = tag.find_first_of("-_");
  return Lower(tag.substr(0, cut));
}

}  // namespace

bool Strings::LoadAll(std::string& err) {
  // Starts from nothing, so a reload also returns to English and forgets the noted untranslated
  // texts.
  Reset();
  State& s = S();
  Json doc;
  const std::string list = std::string(kFolder) + "languages.json";
  if (!Assets::ReadJson(list, doc, err)) return false;
  if (!doc.is_array() || doc.empty())
    return err = list + ": must be a list of languages, English first", false;
  std::vector<Language> languages;
  for (size_t i = 0; i < doc.size(); ++i) {
    const Json& e = doc[i];
    const std::string at = list + ": /" + std::to_string(i);
    if (!e.is_object() || !e.contains("code") || !e["code"].is_string() || !e.contains("name") ||
        !e["name"].is_string())
      return err = at + ": wants {\"code\": ..., \"name\": ...}", false;
    Language l{e["code"].get<std::string>(), e["name"].get<std::string>()};
    if (!PlainCode(l.code)) return err = at + "/code: \"" + l.code + "\" is not a language code", false;
    for (const Language& other : languages)
      if (other.code == l.code) return err = at + "/code: \"" + l.code + "\" is listed twice", false;
    languages.push_back(std::move(l));
  }
  // A fresh State is already in "en", and English is the table every other one is checked against,
  // so it has to be in the list.
  if (languages[0].code != "en")
    return err = list + ": /0/code: the first language must be English (\"en\")", false;
  if (!ReadTable("en", s.english, &s.order, err)) return false;
  s.languages = std::move(languages);
  s.loaded = true;
  ++s.generation;
  return true;
}

bool Strings::loaded() { return S().loaded; }
const std::vector<Strings::Language>& Strings::Languages() { return S().languages; }
const std::string& Strings::Current() { return S().code; }
uint32_t Strings::generation() { return S().generation; }

bool Strings::Use(const std::string& code, std::string& err) {
  State& s = S();
  if (!s.loaded) return err = "no string tables are loaded", false;
  if (!Find(code)) return err = "no language \"" + code + "\" in strings/languages.json", false;
  // Choosing the language in use again neither reads its file nor raises the generation, so labels
  // are not laid out again for nothing.
  if (code == s.code) return true;
  Table table;
  if (code != "en") {
    // Works on a local table, so a failed read or check leaves the language in use untouched. For
    // "en" the table stays empty, since Translate() then reads `english`.
    if (!ReadTable(code, table, nullptr, err) || !CheckAgainstEnglish(code, table, err)) return false;
  }
  s.current = std::move(table);
  s.code = code;
  ++s.generation;
  KM_DEBUG("language: " << code);
  return true;
}

const std::string& Strings::Translate(const std::string& key) {
  State& s = S();
  const Table& table = s.code == "en" ? s.english : s.current;
  auto it = table.find(key);
  if (it != table.end()) return it->second;
  // The insert comes last, so only texts that pass the other tests are remembered, and each is
  // listed and logged once however often it is shown.
  if (s.loaded && HasLetter(key) && !s.english.count(key) && s.untranslatedSet.insert(key).second) {
    s.untranslated.push_back(key);
    KM_DEBUG("strings: no table entry for \"" << key << "\"");
  }
  // This is the caller's own string, so the result must not outlive `key`. A found text lives in
  // the table and goes with the next change of language or Reset().
  return key;
}

bool Strings::IsKey(const std::string& key) { return S().english.count(key) > 0; }

std::string Strings::Format(const std::string& key, const std::vector<std::string>& args) {
  return FormatPattern(Translate(key), args);
}

const std::vector<std::string>& Strings::Untranslated() { return S().untranslated; }

bool Strings::Check(const std::string& code, std::string& err) {
  if (!S().loaded) return err = "no string tables are loaded", false;
  if (!Find(code)) return err = "no language \"" + code + "\" in strings/languages.json", false;
  if (code == "en") return true;
  // Read into a table of its own and dropped, so a check changes neither the language in use nor
  // the generation.
  Table table;
  return ReadTable(code, table, nullptr, err) && CheckAgainstEnglish(code, table, err);
}

std::vector<std::string> Strings::Keys() { return S().order; }

std::string Strings::Match(const std::vector<std::string>& tags) {
  // Each tag is tried in full and then by language before the next one is looked at. With tables
  // "de" and "pt-BR", the tags "pt-PT", "de" give "pt-BR", although "de" would match exactly.
  for (const std::string& tag : tags) {
    const std::string want = Lower(tag);
    for (const Language& l : S().languages) {
      std::string code = Lower(l.code);
      std::replace(code.begin(), code.end(), '_', '-');
      std::string t = want;
      std::replace(t.begin(), t.end(), '_', '-');
      if (code == t) return l.code;
    }
    const std::string lang = LanguagePart(tag);
    for (const Language& l : S().languages)
      if (LanguagePart(l.code) == lang) return l.code;
  }
  return "en";
}

std::string Strings::StartLanguage(const std::string& asked) {
  // Needs the tables loaded: with an empty language list neither the asked nor the stored code is
  // found, and Match() falls back to "en".
  if (!asked.empty() && Find(asked)) return asked;
  if (!asked.empty()) KM_WARN("--language " << asked << ": no such table; following the settings");
  const std::string stored = Settings::GetString(kStoredKey, "");
  if (!stored.empty() && Find(stored)) return stored;
  // An edited or older file may name a language the game no longer has: follow the system.
  if (!stored.empty())
    KM_WARN("stored " << kStoredKey << " \"" << stored << "\" names no table; following the system");
  return Match(SystemLanguages());
}

void Strings::Reset() {
  State& s = S();
  // Saved before the State is replaced, which would put the counter back to its first value.
  const uint32_t g = s.generation;
  s = State{};
  s.generation = g + 1;
}

std::string FormatPattern(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  // One pass over the pattern; inserted text is not scanned again, so an argument that itself
  // holds "{1}" is shown as it is. "{0}/{1}" with "3" and "8" gives "3/8".
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 2 < pattern.size() &&
        std::isdigit(static_cast<unsigned char>(pattern[i + 1])) && pattern[i + 2] == '}') {
      size_t n = size_t(pattern[i + 1] - '0');
      // A marker without an argument falls through and is copied as plain text.
      if (n < args.size()) {
        out += args[n];
        // Two here and one from the loop step over the three characters of the marker.
        i += 2;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

}  // namespace engine
