/*
 * Keeps the difficulty table in one function-local static, filled from JSON on first use, and the
 * player's choice in the settings. Load installs the plain levels first and swaps in the parsed
 * ones only after every entry has passed its checks, so a failed read leaves no half-filled table.
 * Current and Choose go through Levels, which triggers the first read and gives the range for an
 * index.
 */
#include "core/difficulty.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/scene/assets.h"
#include "platform/settings/settings.h"

namespace game {
namespace {

constexpr const char* kFile = "difficulty.json";

struct Table {
  bool read = false;
  std::vector<DifficultyLevel> levels;
};

Table& T() {
  static Table t;
  return t;
}

// Three plain levels: what the game falls back to when its table cannot be read.
std::vector<DifficultyLevel> Plain() { return {{"Recruit"}, {"Soldier"}, {"Veteran"}}; }

bool Factor(const engine::Json& level, const char* key, const std::string& at, float hi, float& out,
            std::string& err) {
  auto it = level.find(key);
  if (it == level.end() || !it->is_number()) return err = at + "/" + key + ": missing or not a number", false;
  const double v = it->get<double>();
  // NaN compares false with both bounds, so it needs the finite test. The upper bound itself
  // passes: a healthPack of 1 is accepted, 0 is not.
  if (!std::isfinite(v) || v <= 0 || v > hi)
    return err = at + "/" + key + ": " + std::to_string(v) + " is outside 0 (excluded) to " +
                 std::to_string(hi),
           false;
  out = float(v);
  return true;
}

}  // namespace

bool Difficulty::Load(const std::string& relative, std::string& err) {
  Table& t = T();
  // Set before anything can fail, so that a bad file is read and logged once, not at every call of
  // Levels.
  t.read = true;
  // This destroys the old entries, so a reference from Active() must not be held across a Load.
  t.levels = Plain();
  engine::Json doc;
  if (!engine::Assets::ReadJson(relative, doc, err)) return false;
  auto levels = doc.is_object() ? doc.find("levels") : doc.end();
  if (!doc.is_object() || levels == doc.end() || !levels->is_array())
    return err = relative + ": /levels: missing or not a list", false;
  if (levels->size() != 3)
    return err = relative + ": /levels: wants the three levels Recruit, Soldier and Veteran, has " +
                 std::to_string(levels->size()),
           false;
  std::vector<DifficultyLevel> read;
  for (size_t i = 0; i < levels->size(); ++i) {
    const engine::Json& l = (*levels)[i];
    const std::string at = relative + ": /levels/" + std::to_string(i);
    if (!l.is_object()) return err = at + ": not an object", false;
    DifficultyLevel d;
    auto name = l.find("name");
    if (name == l.end() || !name->is_string() || name->get<std::string>().empty())
      return err = at + "/name: missing or not a text", false;
    d.name = name->get<std::string>();
    // The chain stops at the first bad factor, whose message stays in err: a damage of 12 in the
    // last entry reports /levels/2/damage as outside 0 to 10.
    if (!Factor(l, "inaccuracy", at, 10, d.inaccuracy, err) ||
        !Factor(l, "reactionTime", at, 10, d.reactionTime, err) ||
        !Factor(l, "damage", at, 10, d.damage, err) || !Factor(l, "healthPack", at, 1, d.healthPack, err))
      return false;
    read.push_back(std::move(d));
  }
  t.levels = std::move(read);
  return true;
}

const std::vector<DifficultyLevel>& Difficulty::Levels() {
  Table& t = T();
  if (!t.read) {
    std::string err;
    if (!Load(kFile, err)) KM_ERROR("difficulty: " << err << "; every level plays as Soldier");
  }
  return t.levels;
}

int Difficulty::Current() {
  const int n = int(Levels().size());
  const int v = engine::Settings::GetInt(kStoredKey, kSoldier);
  // With three levels a stored 7 gives 1; the stored value itself stays until the next Choose.
  return v >= 0 && v < n ? v : kSoldier;
}

bool Difficulty::Choose(int index) {
  if (index < 0 || index >= int(Levels().size())) return false;
  engine::Settings::SetInt(kStoredKey, index);
  engine::Settings::Save();
  return true;
}

}  // namespace game
