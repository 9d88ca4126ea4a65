#pragma once
// Console commands contributed by engine modules (input injection, interface taps,
// screenshots). The console in platform/app owns the built-in commands and looks here for the
// rest. A handler gets the words after the command name and writes its output (or its error)
// to `out`; returning false fails the script line with that message.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Numbers in console lines are read here and nowhere else: the whole word is the number
// ("0.5abc", "", "1e999" and NaN are refused), and `err` says what was wrong with `text`.
bool ParseConsoleNumber(const std::string& text, double& out, std::string& err);
bool ParseConsoleNumber(const std::string& text, float& out, std::string& err);
// An integer from `lo` to `hi`: "1e3" is 1000, but "1.9", "3e9" for an int or "-1" for a count
// are refused.
bool ParseConsoleInteger(const std::string& text, int64_t lo, int64_t hi, int64_t& out, std::string& err);
bool ParseConsoleInteger(const std::string& text, int lo, int hi, int& out, std::string& err);

// What a command asks of whoever runs the line (the script runner or the in-game console).
struct ConsoleResult {
  bool ok = true;
  std::string output;   // what the command printed
  int framesToRun = 0;  // frames the runner must advance before the next command
  bool quit = false;
  // An `until` command: the runner re-checks it after every frame.
  std::string untilLine;
  int untilFramesLeft = 0;
  double waitGameSeconds = -1;  // a `wait`: the runner advances until this much game time passed
};
// A command that reads its whole line after the name (the console's own commands).
using ConsoleLineHandler = std::function<void(const std::string& rest, ConsoleResult& r)>;

using ConsoleHandler = std::function<bool(const std::vector<std::string>& args, std::string& out)>;

class ConsoleCommands {
 public:
  static bool Add(const std::string& name, const std::string& usage, ConsoleHandler handler);
  static bool AddLine(const std::string& name, const std::string& usage, ConsoleLineHandler handler);
  struct Entry {
    std::string name, usage;
    ConsoleHandler handler;          // words after the name
    ConsoleLineHandler lineHandler;  // or the raw rest of the line
  };
  static const Entry* Find(const std::string& name);
  static const std::vector<Entry>& All();
};

}  // namespace engine
