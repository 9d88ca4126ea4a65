// A drawn frame of the stress scene (200 soldiers of three factions on an open field) on the
// offscreen GL ES driver at 1280 x 720, with every module running as in the game: the soldiers
// fight while the renderer draws them. Reports the frame time, the draw calls and triangles of
// a frame, the CPU time of every thread per frame, and (argument 1) the time of each pass,
// waiting for the driver around each one. Argument 2 is the Resolution option: 100 (or 85, 70)
// draws the scene at that share of the window; 0 is Auto, which follows the frame times here as
// in a window, settling during the warm-up, and reports the scale it drew at.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/core/screen.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_manager.h"
#include "platform/settings/settings.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

// CPU time of the whole process, every thread (the driver's rasteriser threads among them):
// the work a frame costs, which a loaded machine stretches out in wall time but does not add to.
double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

const std::string kAssets = std::string(KM_SOURCE_DIR) + "/assets";

void BM_CrowdFrame(benchmark::State& state) {
  Log::SetEcho(false);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no offscreen video driver");
    return;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  Screen::width = 1280;
  Screen::height = 720;
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  Assets::SetRoot(kAssets);
  PlatformContext ctx;
  ctx.mode = RunMode::Offscreen;
  ctx.sdlWindow = window;
  ctx.assetsDir = kAssets;
  ctx.settingsDir = std::string(KM_SOURCE_DIR) + "/build/bench-settings";
  if (!window || !Modules::StartAll(ctx)) {
    state.SkipWithError("the offscreen platform did not start");
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return;
  }
  Settings::SetInt("renderScale", int(state.range(1)));
  RenderStats::adaptScaleOffscreen = state.range(1) == 0;
  std::string err;
  if (!SceneManager::LoadSceneNow("npc-stress", err)) {
    state.SkipWithError(err.c_str());
  } else {
    // Two seconds in: the sides are out of their camps and running towards each other.
    for (int i = 0; i < 120; ++i) {
      Engine::Get().Frame(1.0 / 60);
      Renderer::Finish();
    }
    RenderStats::timePasses = state.range(0) != 0;
    RenderPassTimes sum;
    double total = 0;
    long frames = 0, draws = 0;
    double scales = 0;
    int64_t triangles = 0;
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state) {
      const auto t0 = Clock::now();
      Engine::Get().Frame(1.0 / 60);
      Renderer::Finish();  // the whole frame, not just its queueing
      total += std::chrono::duration<double>(Clock::now() - t0).count();
      const RenderPassTimes& p = RenderStats::passTimes;
      sum.shadowMs += p.shadowMs, sum.skyMs += p.skyMs, sum.opaqueMs += p.opaqueMs;
      sum.transparentMs += p.transparentMs, sum.particlesMs += p.particlesMs, sum.presentMs += p.presentMs;
      draws += RenderStats::drawCalls;
      scales += RenderStats::sceneScale;
      triangles += RenderStats::triangles;
      ++frames;
    }
    const double cpu = ProcessCpuSeconds() - cpu0;
    RenderStats::timePasses = false;
    const double f = frames ? double(frames) : 1.0;
    state.counters["frame_ms"] = total * 1000 / f;
    state.counters["cpu_ms"] = cpu * 1000 / f;
    state.counters["draw_calls"] = double(draws) / f;
    state.counters["scale_pct"] = scales * 100 / f;
    state.counters["triangles"] = double(triangles) / f;
    if (state.range(0)) {
      state.counters["shadow_ms"] = sum.shadowMs / f;
      state.counters["sky_clear_ms"] = sum.skyMs / f;
      state.counters["opaque_ms"] = sum.opaqueMs / f;
      state.counters["transparent_ms"] = sum.transparentMs / f;
      state.counters["particles_ms"] = sum.particlesMs / f;
      state.counters["present_ms"] = sum.presentMs / f;
    }
  }
  RenderStats::adaptScaleOffscreen = false;
  Settings::SetInt("renderScale", 0);
  Engine::Get().Shutdown();
  Modules::StopAll();
  SDL_DestroyWindow(window);
  SDL_Quit();
}
// Arguments: 1 times each pass (the waits stall the driver, so the frame is slower), 0 does not;
// the Resolution option (100, 85, 70 per cent, or 0 for Auto).
BENCHMARK(BM_CrowdFrame)
    ->Args({0, 100})
    ->Args({1, 100})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 70})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(240)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
