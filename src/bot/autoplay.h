#pragma once
// keldmark --autoplay: the playtest bot plays the missions from the menu to the completion
// dialog through the on-screen controls, and prints a line per mission.
#include <string>

namespace bot {

struct AutoplayOptions {
  int level = -1;          // one mission, else all ten in order
  double soakSeconds = 0;  // > 0: play round after round with fresh seeds for this long (real time)
};

// Starts the bot; it plays from the frames that follow and quits the game when done.
void StartAutoplay(const AutoplayOptions& options);
// 0 when every built mission was won; 1 when one was lost or hung.
int AutoplayExitCode();

}  // namespace bot
