#include "platform/core/console_commands.h"

namespace engine {
namespace {
std::vector<ConsoleCommands::Entry>& List() {
  static std::vector<ConsoleCommands::Entry> list;
  return list;
}
}  // namespace

bool ConsoleCommands::Add(const std::string& name, const std::string& usage, ConsoleHandler handler) {
  for (auto& e : List())
    if (e.name == name) {
      e = {name, usage, std::move(handler)};
      return true;
    }
  List().push_back({name, usage, std::move(handler)});
  return true;
}

const ConsoleCommands::Entry* ConsoleCommands::Find(const std::string& name) {
  for (auto& e : List())
    if (e.name == name) return &e;
  return nullptr;
}

const std::vector<ConsoleCommands::Entry>& ConsoleCommands::All() { return List(); }

}  // namespace engine
