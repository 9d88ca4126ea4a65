#pragma once
// The game's main loop in its three runners: a window, offscreen (drawn, no window) and
// headless (nothing drawn, virtual clock). main() hands over to RunGame.
#include <functional>
#include <string>

#include "platform/app/options.h"

namespace engine {

struct GameHooks {
  // Loads the first scene from the options (the game knows what --level means). When unset,
  // the runner loads --scene, else scene 0 of the scene list.
  std::function<bool(const Options&, std::string& err)> loadFirstScene;
};

// The runner's own choice of first scene: --scene NAME or build index, else scene 0 of the list.
bool LoadSceneFromOptions(const Options& o, std::string& err);

// Asks SDL for the GL ES context the game's window uses: ES 3.0, double-buffered, no depth or
// stencil (the renderer draws into a frame target of its own and copies it to the window).
// Benchmarks of a bare context ask for the same, so their floor is the game's.
void RequestGameGlAttributes();

// Runs the game; returns the process exit code (0 fine, 1 failed, 2 bad command line).
int RunGame(int argc, char** argv, const GameHooks& hooks = {});

}  // namespace engine
