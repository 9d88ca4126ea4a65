#include "core/mission_records.h"

#include <cmath>

#include "core/difficulty.h"
#include "core/progress.h"

namespace game {
namespace {

std::string DifficultyName(int difficulty) {
  const auto& levels = Difficulty::Levels();
  return difficulty >= 0 && difficulty < int(levels.size()) ? levels[size_t(difficulty)].name
                                                            : std::to_string(difficulty);
}

// The two records live with the rest of the player's progress, each under its own owner.
ProgressRecord Stars() { return Progress::Record("BestStars"); }
ProgressRecord Times() { return Progress::Record("BestTime"); }

// "3.Veteran": the mission's number and the difficulty's name.
std::string Name(int level, int difficulty) {
  return std::to_string(level) + "." + DifficultyName(difficulty);
}

}  // namespace

std::string MissionRecords::StarsKey(int level, int difficulty) {
  return Stars().Key(Name(level, difficulty));
}

std::string MissionRecords::TimeKey(int level, int difficulty) {
  return Times().Key(Name(level, difficulty));
}

MissionRecord MissionRecords::Get(int level, int difficulty) {
  MissionRecord r;
  const int stars = Stars().GetInt(Name(level, difficulty), 0);
  if (stars < 1 || stars > 3) return r;
  r.stars = stars;
  const float t = Times().GetFloat(Name(level, difficulty), 0);
  if (std::isfinite(t) && t > 0) r.seconds = t;
  return r;
}

bool MissionRecords::Record(int level, int difficulty, int stars, double seconds) {
  if (stars < 1 || stars > 3) return false;
  const MissionRecord old = Get(level, difficulty);
  bool better = false;
  ProgressRecord stored = Stars();
  if (stars > old.stars) {
    stored.SetInt(Name(level, difficulty), stars);
    better = true;
  }
  if (seconds > 0 && std::isfinite(seconds) && (old.seconds <= 0 || seconds < old.seconds)) {
    Times().SetFloat(Name(level, difficulty), float(seconds));
    better = true;
  }
  // Saved at once, like the coins the same dialog pays: a crash must not lose the record.
  if (better) stored.Save();
  return better;
}

std::string MissionRecords::FormatTime(double seconds) {
  const long total = seconds > 0 && std::isfinite(seconds) ? long(seconds) : 0;
  const long s = total % 60;
  return std::to_string(total / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

}  // namespace game
