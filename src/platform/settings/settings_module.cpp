// The settings module: opens the store before any other module starts (so their start-up can
// read volumes and the like), saves it when the game loses focus and after every other module
// has stopped, and adds the console's `prefs` command.
#include <charconv>
#include <limits>
#include <cmath>

#include "platform/core/application.h"
#include "platform/core/console_commands.h"
#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/settings/settings.h"

namespace engine {
namespace {

// A phone may end a game in the background without a clean shutdown: what changed since the
// last save (coins paid by a completion dialog, say) goes to disk when the game loses focus.
const int kFocusTag = 0;
void OnFocusChanged(bool focused) {
  if (!focused) Settings::Save();
}

bool StartSettings(const PlatformContext& ctx) {
  Application::focusChanged().Remove(&kFocusTag);
  Application::focusChanged().Add(&kFocusTag, &OnFocusChanged);
  std::string dir = Settings::DefaultFolder(ctx.settingsDir);
  // Without a usable folder the game still runs; it just forgets its settings at exit.
  if (dir.empty())
    KM_ERROR("settings: no home folder to keep settings in; they are kept in memory only");
  else if (Settings::Open(dir, Settings::DefaultBase(ctx.settingsDir)))
    KM_DEBUG("settings: " << Settings::FilePath());
  return true;
}

void StopSettings() {
  Application::focusChanged().Remove(&kFocusTag);
  Settings::Close();
}

const char* kUsage =
    "prefs get KEY | prefs expect KEY VALUE | prefs set KEY int|float|string VALUE | prefs delete KEY | "
    "prefs clear | prefs save | "
    "prefs list";

bool Usage(std::string& out, const std::string& why) {
  out = "prefs: " + why + " (usage: " + kUsage + ")";
  return false;
}

// Whole-word numbers only: "12abc" or "1.5" is not an int.
bool ParseInt(const std::string& s, int& v) {
  std::string err;
  return ParseConsoleInteger(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v, err);
}

bool ParseFloat(const std::string& s, float& v) {
  std::string err;
  return ParseConsoleNumber(s, v, err);
}

bool Prefs(const std::vector<std::string>& args, std::string& out) {
  if (args.empty()) return Usage(out, "missing a sub-command");
  const std::string& sub = args[0];
  if (sub == "get") {
    if (args.size() != 2) return Usage(out, "get takes one key");
    std::string d = Settings::Describe(args[1]);
    out = d.empty() ? args[1] + " is not set" : args[1] + " = " + d;
    return true;
  }
  if (sub == "expect") {
    // prefs expect KEY VALUE: fails the script line unless the stored value reads VALUE ("150",
    // "0.8", "text"); "unset" expects no value at all.
    if (args.size() < 3) return Usage(out, "expect takes a key and a value");
    std::string want = args[2];
    for (size_t i = 3; i < args.size(); ++i) want += " " + args[i];
    std::string d = Settings::Describe(args[1]);
    std::string got = d.empty() ? "unset" : d.substr(0, d.rfind(" ("));
    if (Settings::HasKey(args[1]) && got.size() >= 2 && got.front() == '"')
      got = Settings::GetString(args[1]);
    out = args[1] + " = " + (d.empty() ? "unset" : d);
    if (got != want)
      return out = "expected " + args[1] + " = " + want + ", got " + (d.empty() ? "unset" : d), false;
    return true;
  }
  if (sub == "set") {
    if (args.size() < 4) return Usage(out, "set takes a key, a type and a value");
    const std::string& key = args[1];
    const std::string& type = args[2];
    if (type == "int") {
      int v;
      if (args.size() != 4 || !ParseInt(args[3], v))
        return Usage(out, "\"" + args[3] + "\" is not an int (for " + key + ")");
      Settings::SetInt(key, v);
    } else if (type == "float") {
      float v;
      if (args.size() != 4 || !ParseFloat(args[3], v))
        return Usage(out, "\"" + args[3] + "\" is not a finite float (for " + key + ")");
      Settings::SetFloat(key, v);
    } else if (type == "string") {
      // The console splits the line into words: a string value is the rest of the line.
      std::string v = args[3];
      for (size_t i = 4; i < args.size(); ++i) v += " " + args[i];
      Settings::SetString(key, v);
    } else {
      return Usage(out, "unknown type \"" + type + "\" (int, float or string)");
    }
    out = key + " = " + Settings::Describe(key);
    return true;
  }
  if (sub == "delete") {
    if (args.size() != 2) return Usage(out, "delete takes one key");
    bool had = Settings::HasKey(args[1]);
    Settings::DeleteKey(args[1]);
    out = had ? "deleted " + args[1] : args[1] + " was not set";
    return true;
  }
  if (sub == "clear") {
    if (args.size() != 1) return Usage(out, "clear takes no arguments");
    Settings::DeleteAll();
    out = "every setting deleted";
    return true;
  }
  if (sub == "save") {
    if (args.size() != 1) return Usage(out, "save takes no arguments");
    if (!Settings::Save()) {
      out = "prefs save: " + Settings::LastError();
      return false;
    }
    out = Settings::FilePath().empty() ? "nothing to save" : "saved " + Settings::FilePath();
    return true;
  }
  if (sub == "list") {
    if (args.size() != 1) return Usage(out, "list takes no arguments");
    out.clear();
    for (const std::string& k : Settings::Keys()) {
      if (!out.empty()) out += "\n";
      out += k + " = " + Settings::Describe(k);
    }
    if (out.empty()) out = "no settings stored";
    return true;
  }
  return Usage(out, "unknown sub-command \"" + sub + "\"");
}

[[maybe_unused]] const bool kRegistered = [] {
  Modules::Add({"settings", 0, &StartSettings, &StopSettings});
  ConsoleCommands::Add("prefs", kUsage, &Prefs);
  return true;
}();

}  // namespace
}  // namespace engine
