#pragma once
// Console commands contributed by engine modules (input injection, interface taps,
// screenshots). The console in platform/app owns the built-in commands and looks here for the
// rest. A handler gets the words after the command name and writes its output (or its error)
// to `out`; returning false fails the script line with that message.
#include <functional>
#include <string>
#include <vector>

namespace engine {

using ConsoleHandler = std::function<bool(const std::vector<std::string>& args, std::string& out)>;

class ConsoleCommands {
 public:
  static bool Add(const std::string& name, const std::string& usage, ConsoleHandler handler);
  struct Entry {
    std::string name, usage;
    ConsoleHandler handler;
  };
  static const Entry* Find(const std::string& name);
  static const std::vector<Entry>& All();
};

}  // namespace engine
