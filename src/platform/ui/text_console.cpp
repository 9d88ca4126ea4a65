// Console checks of the interface's texts, for scripts run in each language: `untranslated`
// (every label's text has a string-table entry) and `overflow` (every label's text fits its
// box). Both look at every label of the scenes, shown or not, since a run without drawing would
// otherwise never lay them out.
#include <vector>

#include "platform/core/console_commands.h"
#include "platform/core/game_object.h"
#include "platform/locale/strings.h"
#include "platform/ui/text.h"

namespace engine {
namespace {

std::vector<Text*> AllLabels() {
  std::vector<Text*> labels;
  GameObject::FindObjectsOfType(labels, true);
  return labels;
}

bool Untranslated(const std::vector<std::string>& a, std::string& out) {
  if (!a.empty()) return out = "untranslated: takes no arguments", false;
  for (Text* t : AllLabels()) t->shown();
  const auto& missing = Strings::Untranslated();
  if (missing.empty()) return out = "every text has a string-table entry", true;
  out = std::to_string(missing.size()) + " texts without a string-table entry:";
  for (const std::string& s : missing) out += "\n  \"" + s + "\"";
  return false;
}

bool Overflow(const std::vector<std::string>& a, std::string& out) {
  if (!a.empty()) return out = "overflow: takes no arguments", false;
  std::vector<std::string> bad;
  for (Text* t : AllLabels())
    if (!t->Fits())
      bad.push_back(t->gameObject()->Path() + ": \"" + t->shown() + "\" (" + Strings::Current() + ")");
  if (bad.empty()) return out = "every text fits its box (" + Strings::Current() + ")", true;
  out = std::to_string(bad.size()) + " texts overflow their boxes:";
  for (const std::string& s : bad) out += "\n  " + s;
  return false;
}

[[maybe_unused]] const bool kRegistered = [] {
  ConsoleCommands::Add("untranslated", "untranslated: fail when a label's text has no string-table entry",
                       &Untranslated);
  ConsoleCommands::Add("overflow", "overflow: fail when a label's text runs out of its box", &Overflow);
  return true;
}();

}  // namespace
}  // namespace engine
