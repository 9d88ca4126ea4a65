// The locale module: loads the string tables and picks the language before any scene loads
// (order 2, right after the stored settings), and adds the console's `language` command.
#include "platform/core/application.h"
#include "platform/core/console_commands.h"
#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/locale/strings.h"
#include "platform/scene/assets.h"

namespace engine {
namespace {

bool StartLocale(const PlatformContext& ctx) {
  std::string err;
  // A data folder without tables (a test's own) shows every text as it is written.
  if (!Assets::Exists("strings/languages.json")) {
    KM_DEBUG("strings: no strings/languages.json; texts show as written");
    return true;
  }
  // A broken table is a broken build of the game: say which file and key, and stop.
  if (!Strings::LoadAll(err)) {
    KM_ERROR("strings: " << err);
    return false;
  }
  const std::string code = Strings::StartLanguage(ctx.language);
  if (!Strings::Use(code, err)) {
    KM_ERROR("strings: " << err);
    return false;
  }
  KM_DEBUG("language " << code);
  // The player's notices (a save that failed) read in the language in use.
  Application::translateNotice = &Strings::Format;
  return true;
}

void StopLocale() { Application::translateNotice = nullptr; }

const char* kUsage = "language | language use CODE";

bool LanguageCommand(const std::vector<std::string>& args, std::string& out) {
  if (args.empty()) {
    out = Strings::Current() + "; tables:";
    for (const Strings::Language& l : Strings::Languages()) out += " " + l.code;
    return true;
  }
  if (args[0] == "use" && args.size() == 2) {
    std::string err;
    if (!Strings::Use(args[1], err)) return out = "language: " + err, false;
    out = "language " + args[1];
    return true;
  }
  out = std::string("language: usage: ") + kUsage;
  return false;
}

[[maybe_unused]] const bool kRegistered = [] {
  Modules::Add({"locale", 2, &StartLocale, &StopLocale});
  ConsoleCommands::Add("language", kUsage, &LanguageCommand);
  return true;
}();

}  // namespace
}  // namespace engine
