#pragma once
// The player's best rating and best time of each mission on each difficulty, kept with the
// coins and unlocked missions as two records of the stored progress (Progress::Record):
// "BestStars.3.Veteran" = 2, "BestTime.3.Veteran" = 95.4 seconds. A settings file from before
// ratings has none of these keys and reads as no stars.
#include <string>

namespace game {

struct MissionRecord {
  int stars = 0;       // 0: never completed on that difficulty, else 1 to 3
  double seconds = 0;  // best time in play; 0 when there is none
};

class MissionRecords {
 public:
  static std::string StarsKey(int level, int difficulty);
  static std::string TimeKey(int level, int difficulty);
  // A damaged value (stars outside 0 to 3, a time that is no positive number) reads as none.
  static MissionRecord Get(int level, int difficulty);
  // A completion: keeps the more stars and the shorter time, saved at once. Returns whether
  // either improved (a first completion always does).
  static bool Record(int level, int difficulty, int stars, double seconds);
  // A time as the records show it: "1:05", "12:40".
  static std::string FormatTime(double seconds);
};

}  // namespace game
