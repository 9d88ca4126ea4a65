#pragma once
// Engine modules (physics, rendering, audio, ...) start and stop through this list, so the
// runner in platform/app needs to know none of them. A module registers itself from a static
// initialiser in its own .cpp:
//
//   static const bool kRegistered = engine::Modules::Add({"render", 20, &StartRender, &StopRender});
//
// Start-up runs in ascending order after the runner has made its window (or none); shutdown
// runs in reverse.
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
};

struct ModuleInfo {
  std::string name;
  int order = 0;
  bool (*start)(const PlatformContext&) = nullptr;  // false stops the run with an error
  void (*stop)() = nullptr;
};

class Modules {
 public:
  static bool Add(const ModuleInfo& m);
  static bool StartAll(const PlatformContext& ctx);
  static void StopAll();
  static const PlatformContext& Context();
  static const std::vector<ModuleInfo>& All();
};

}  // namespace engine
