#pragma once
// Engine modules (physics, rendering, audio, ...) start and stop through this list, so the
// runner in platform/app needs to know none of them. A module registers itself from a static
// initialiser in its own .cpp:
//
//   static const bool kRegistered = engine::Modules::Add({"render", 20, &StartRender, &StopRender});
//
// Start-up runs in ascending order after the runner has made its window (or none); shutdown
// runs in reverse. A module may also have a `prepare` step: work that needs neither the window
// nor a device (building something in memory), which the runner sets going on a worker before
// it opens the window, so the two overlap. A module's start waits for its own prepare step;
// without PrepareAll (tests, benchmarks) StartAll runs it first, in line.
#include <string>
#include <vector>

namespace engine {

enum class RunMode { Window, Offscreen, Headless };

struct PlatformContext {
  RunMode mode = RunMode::Headless;
  void* sdlWindow = nullptr;  // SDL_Window* in Window and Offscreen modes, else null
  int width = 1280;           // drawable size in pixels
  int height = 720;
  std::string assetsDir;    // folder holding scenes/, levels/, input.json, ...
  std::string settingsDir;  // folder of the stored settings
  std::string language;     // a string table asked for on the command line (--language), else empty
};

struct ModuleInfo {
  std::string name;
  int order = 0;
  bool (*start)(const PlatformContext&) = nullptr;  // false stops the run with an error
  void (*stop)() = nullptr;
  // Any thread; must not touch what other modules' starts touch. `ctx` has no window yet.
  void (*prepare)(const PlatformContext&) = nullptr;
};

class Modules {
 public:
  static bool Add(const ModuleInfo& m);
  // Sets the prepare steps going on a worker (in a browser, which has no threads, StartAll
  // runs them instead).
  static void PrepareAll(const PlatformContext& ctx);
  static bool StartAll(const PlatformContext& ctx);
  static void StopAll();
  static const PlatformContext& Context();
  static const std::vector<ModuleInfo>& All();
};

}  // namespace engine
