/*
 * Turns console words into checked numbers and keeps the table of commands that modules register.
 * The integer readers build on the double reader and narrow its result step by step, and a refused
 * word leaves `out` untouched and fills `err`. Commands live in one shared list where a name
 * appears once, holding either a word handler or a line handler.
 */
#include "platform/core/console_commands.h"

#include <charconv>
#include <cmath>

#include "platform/core/number_text.h"

namespace engine {

bool ParseConsoleNumber(const std::string& text, double& out, std::string& err) {
  const char* b = text.data();
  const char* e = b + text.size();
  // One leading plus is skipped, so "+5" reads as 5; the next test refuses "+" alone and "++5".
  if (b != e && *b == '+') ++b;
  double v = 0;
  if (b == e || *b == '+' || !ParseDouble(b, e, v) || !std::isfinite(v))
    return err = "\"" + text + "\" is not a number", false;
  out = v;
  return true;
}

bool ParseConsoleNumber(const std::string& text, float& out, std::string& err) {
  double v = 0;
  if (!ParseConsoleNumber(text, v, err)) return false;
  // The limit lies just under the largest float, about 3.4028e38, so the narrowing below cannot
  // overflow.
  if (std::fabs(v) > 3.4e38) return err = "\"" + text + "\" is too large", false;
  out = float(v);
  return true;
}

bool ParseConsoleInteger(const std::string& text, int64_t lo, int64_t hi, int64_t& out, std::string& err) {
  double v = 0;
  if (!ParseConsoleNumber(text, v, err)) return false;
  const auto range = [&] { return " from " + std::to_string(lo) + " to " + std::to_string(hi); };
  if (v != std::floor(v)) return err = "\"" + text + "\" is not a whole number", false;
  // Doubles hold every integer up to 2^53 exactly; beyond that the text itself is read.
  if (std::fabs(v) > 9007199254740992.0) {
    int64_t w = 0;
    // from_chars accepts no plus sign, so it is stepped over. Reading the digits matters here: the
    // doubles nearest 9007199254740995 end in 994 and 996.
    const char* b = text.data() + (text[0] == '+' ? 1 : 0);
    auto r = std::from_chars(b, text.data() + text.size(), w);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || w < lo || w > hi)
      return err = "\"" + text + "\" is out of range" + range(), false;
    return out = w, true;
  }
  // With v within 2^53, the cast below is exact. For an int, "3e9" stops here because 3000000000
  // exceeds 2147483647.
  if (v < double(lo) || v > double(hi)) return err = "\"" + text + "\" is out of range" + range(), false;
  out = int64_t(v);
  return true;
}

bool ParseConsoleInteger(const std::string& text, int lo, int hi, int& out, std::string& err) {
  int64_t v = 0;
  if (!ParseConsoleInteger(text, int64_t(lo), int64_t(hi), v, err)) return false;
  // Cannot overflow, since both bounds were ints.
  out = int(v);
  return true;
}

namespace {
// Built on first use, so commands can be added even from another file's static initialiser.
std::vector<ConsoleCommands::Entry>& List() {
  static std::vector<ConsoleCommands::Entry> list;
  return list;
}
}  // namespace

bool ConsoleCommands::Add(const std::string& name, const std::string& usage, ConsoleHandler handler) {
  for (auto& e : List())
    if (e.name == name) {
      // A repeated name replaces the old entry in place, clearing the other kind of handler.
      e = {name, usage, std::move(handler), nullptr};
      return true;
    }
  List().push_back({name, usage, std::move(handler), nullptr});
  return true;
}

bool ConsoleCommands::AddLine(const std::string& name, const std::string& usage, ConsoleLineHandler handler) {
  for (auto& e : List())
    if (e.name == name) {
      e = {name, usage, nullptr, std::move(handler)};
      return true;
    }
  List().push_back({name, usage, nullptr, std::move(handler)});
  return true;
}

// The pointer leads into the list, so adding another command may invalidate it; look it up again
// rather than keep it.
const ConsoleCommands::Entry* ConsoleCommands::Find(const std::string& name) {
  for (auto& e : List())
    if (e.name == name) return &e;
  return nullptr;
}

const std::vector<ConsoleCommands::Entry>& ConsoleCommands::All() { return List(); }

}  // namespace engine
