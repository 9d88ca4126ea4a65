#pragma once
// keldmark --autoplay: the playtest bot plays the missions from the menu to the completion
// dialog through the on-screen controls, and prints a line per mission.
#include <string>

namespace bot {

struct AutoplayOptions {
  int level = -1;          // one mission, else all ten in order
  double soakSeconds = 0;  // > 0: play round after round with fresh seeds for this long (real time)
  // Drawn runs (--offscreen, a window) with --screenshot FILE: pictures beside FILE at every
  // progress read-out and at each mission's end, so a run can be watched afterwards.
  std::string screenshots;
};

// Starts the bot; it plays from the frames that follow and quits the game when done.
void StartAutoplay(const AutoplayOptions& options);
// 0 when every built mission was won; 1 when one was lost or hung.
int AutoplayExitCode();

// What the last run did, over all its rounds.
struct AutoplayTotals {
  int rounds = 0, won = 0, lost = 0, notBuilt = 0;
  double gameSeconds = 0;  // game time spent in missions
};
AutoplayTotals AutoplayResult();

}  // namespace bot
