#include "core/mission_records.h"

#include <cmath>

#include "core/difficulty.h"
#include "platform/settings/settings.h"

namespace game {
namespace {

std::string DifficultyName(int difficulty) {
  const auto& levels = Difficulty::Levels();
  return difficulty >= 0 && difficulty < int(levels.size()) ? levels[size_t(difficulty)].name
                                                            : std::to_string(difficulty);
}

}  // namespace

std::string MissionRecords::StarsKey(int level, int difficulty) {
  return "BestStars." + std::to_string(level) + "." + DifficultyName(difficulty);
}

std::string MissionRecords::TimeKey(int level, int difficulty) {
  return "BestTime." + std::to_string(level) + "." + DifficultyName(difficulty);
}

MissionRecord MissionRecords::Get(int level, int difficulty) {
  MissionRecord r;
  const int stars = engine::Settings::GetInt(StarsKey(level, difficulty), 0);
  if (stars < 1 || stars > 3) return r;
  r.stars = stars;
  const float t = engine::Settings::GetFloat(TimeKey(level, difficulty), 0);
  if (std::isfinite(t) && t > 0) r.seconds = t;
  return r;
}

bool MissionRecords::Record(int level, int difficulty, int stars, double seconds) {
  if (stars < 1 || stars > 3) return false;
  const MissionRecord old = Get(level, difficulty);
  bool better = false;
  if (stars > old.stars) {
    engine::Settings::SetInt(StarsKey(level, difficulty), stars);
    better = true;
  }
  if (seconds > 0 && std::isfinite(seconds) && (old.seconds <= 0 || seconds < old.seconds)) {
    engine::Settings::SetFloat(TimeKey(level, difficulty), float(seconds));
    better = true;
  }
  // Saved at once, like the coins the same dialog pays: a crash must not lose the record.
  if (better) engine::Settings::Save();
  return better;
}

std::string MissionRecords::FormatTime(double seconds) {
  const long total = seconds > 0 && std::isfinite(seconds) ? long(seconds) : 0;
  const long s = total % 60;
  return std::to_string(total / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

}  // namespace game
