// The renderer's demo scene (assets/scenes/render-demo.json) as the game draws it offscreen at
// 1280 x 720: the same window, GL ES context and modules as `keldmark --offscreen --scene
// render-demo`, the swap after every frame, and a wait for the GPU (Mesa's llvmpipe here) so a
// frame's time covers its drawing, not just its queuing.
//
// BM_EmptyScene runs first: the same platform with a camera over an empty scene. Its peak
// resident memory is what the driver, the window and the game's modules cost before the demo
// draws anything; the demo's peak above it is the scene's. Peak memory is the process's
// (getrusage), so the figures are only this clear when both run in this order in one process.
//
// BM_RenderDemo/0 is the scene file's view; /1 walks the camera about (see TimeFrames).
//
// BM_WaterReflection draws the island's lake from the water demo's view (its panel and
// read-outs switched off) with the mirror's reflection off (/0) and on (/1) at its 512-texel
// default: the difference of the two medians is what the reflection costs a frame.
//
// BM_Mission/N is mission N of the gameplay scene as the player first sees it (objective
// dialog up, so the frame holds the level, the island with its lake and the interface).
// BM_NightCamp is mission 7 in play, in the rain at night, looking over the lit camp.
//
// Counters: median_ms of a frame (also the manual time), cpu_ms (CPU time of every thread a
// frame, which a loaded machine does not stretch), draw calls and triangles of the last frame,
// peak_rss_mb, heap allocations a frame once warm, and the time of each pass of the
// frame measured with RenderStats' pass timing (which waits for the GPU between passes, so
// those passes add up to a little more than a frame without it).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/core/scene.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_manager.h"
#include "core/level_session.h"
#include "core/my_game_constants.h"
#include "render/mirror_reflection.h"
#include "ui/hud.h"

#include "alloc_counter.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kWarmFrames = 60;  // shaders compiled, batches merged, particles under way
constexpr double kFrame = 1.0 / 60;
const std::string kAssets = std::string(KM_SOURCE_DIR) + "/assets";

// CPU time of the whole process, every thread (the driver's rasteriser threads among them).
double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double PeakResidentMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The game's offscreen runner, without its loop: SDL's offscreen video driver, the same GL
// attributes and window, every module started, and the swap hook after the last Render hook.
struct Platform {
  SDL_Window* window = nullptr;
  int swapHook = -1;

  bool Start(std::string& err) {
    Log::SetEcho(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return err = SDL_GetError(), false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window = SDL_CreateWindow("Keldmark", 0, 0, kWidth, kHeight,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window) return err = SDL_GetError(), false;
    Screen::width = kWidth;
    Screen::height = kHeight;
    Assets::SetRoot(kAssets);
    PlatformContext ctx;
    ctx.mode = RunMode::Offscreen;
    ctx.sdlWindow = window;
    ctx.width = kWidth;
    ctx.height = kHeight;
    ctx.assetsDir = kAssets;
    ctx.settingsDir = std::string(KM_SOURCE_DIR) + "/build/bench-settings";
    if (!Modules::StartAll(ctx) || !Renderer::available())
      return err = "the offscreen platform did not start", false;
    SDL_Window* w = window;
    swapHook = Engine::Get().AddHook(
        Phase::Render, [w] { SDL_GL_SwapWindow(w); }, 1000);
    return true;
  }
  void Stop() {
    if (swapHook >= 0) Engine::Get().RemoveHook(swapHook);
    Engine::Get().Shutdown();
    Modules::StopAll();
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

// Times frames until the benchmark stops and reports the counters described at the top.
// `walk`: the main camera walks ahead at 1.5 m/s and looks about, as a player does, so the
// shadow map's square of ground moves (otherwise the view stands still, as in the scene file).
void TimeFrames(benchmark::State& state, bool walk = false) {
  Transform* eye = nullptr;
  if (walk)
    if (Camera* main = Camera::main()) eye = &main->transform();
  const vec3 start = eye ? eye->position() : vec3(0);
  const vec3 startAngles = eye ? eye->eulerAngles() : vec3(0);
  int frame = 0;
  auto move = [&] {
    if (!eye) return;
    const float t = float(frame++) * float(kFrame);
    eye->SetEulerAngles(startAngles + vec3(0, 25.f * std::sin(t * 0.7f), 0));
    eye->SetPosition(start + vec3(0, 0, 1.5f * t));
  };
  for (int i = 0; i < kWarmFrames; ++i) {
    move();
    Engine::Get().Frame(kFrame);
  }
  Renderer::Finish();
  std::vector<double> ms;
  ms.reserve(100000);
  const long allocs0 = bench::heapAllocations.load();
  const double cpu0 = ProcessCpuSeconds();
  for (auto _ : state) {
    move();
    const auto t0 = Clock::now();
    Engine::Get().Frame(kFrame);
    Renderer::Finish();
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(s);
    ms.push_back(s * 1000);
  }
  const long allocs = bench::heapAllocations.load() - allocs0;
  const double cpu = ProcessCpuSeconds() - cpu0;
  const size_t n = ms.size();
  if (n == 0) return;
  state.counters["cpu_ms"] = cpu * 1000 / double(n);
  std::nth_element(ms.begin(), ms.begin() + long(n / 2), ms.end());
  state.counters["median_ms"] = ms[n / 2];
  state.counters["drawCalls"] = RenderStats::drawCalls;
  state.counters["triangles"] = double(RenderStats::triangles);
  state.counters["allocs_per_frame"] = double(allocs) / double(n);

  // A few more frames with the passes timed one by one.
  RenderStats::timePasses = true;
  RenderPassTimes sum;
  constexpr int kTimed = 30;
  for (int i = 0; i < kTimed; ++i) {
    move();
    Engine::Get().Frame(kFrame);
    Renderer::Finish();
    const RenderPassTimes& t = RenderStats::passTimes;
    sum.shadowMs += t.shadowMs, sum.skyMs += t.skyMs, sum.opaqueMs += t.opaqueMs;
    sum.transparentMs += t.transparentMs, sum.particlesMs += t.particlesMs, sum.presentMs += t.presentMs;
    sum.interfaceMs += t.interfaceMs;
  }
  RenderStats::timePasses = false;
  state.counters["shadow_ms"] = sum.shadowMs / kTimed;
  state.counters["sky_ms"] = sum.skyMs / kTimed;
  state.counters["opaque_ms"] = sum.opaqueMs / kTimed;
  state.counters["transparent_ms"] = sum.transparentMs / kTimed;
  state.counters["particles_ms"] = sum.particlesMs / kTimed;
  state.counters["interface_ms"] = sum.interfaceMs / kTimed;
  state.counters["present_ms"] = sum.presentMs / kTimed;
  state.counters["peak_rss_mb"] = PeakResidentMb();
}

void BM_EmptyScene(benchmark::State& state) {
  Platform p;
  std::string err;
  if (!p.Start(err)) {
    state.SkipWithError(err.c_str());
    p.Stop();
    return;
  }
  Engine::Get().SetActiveScene(std::make_unique<Scene>("empty", -1));
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  TimeFrames(state);
  p.Stop();
}
BENCHMARK(BM_EmptyScene)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

void BM_RenderDemo(benchmark::State& state) {
  Platform p;
  std::string err;
  if (!p.Start(err)) {
    state.SkipWithError(err.c_str());
    p.Stop();
    return;
  }
  if (!SceneManager::LoadSceneNow("render-demo", err)) {
    state.SkipWithError(err.c_str());
    p.Stop();
    return;
  }
  TimeFrames(state, state.range(0) != 0);
  p.Stop();
}
// Argument: 0 the view of the scene file, standing still; 1 walking and looking about.
BENCHMARK(BM_RenderDemo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(600);

void BM_WaterReflection(benchmark::State& state) {
  Platform p;
  std::string err;
  if (!p.Start(err)) {
    state.SkipWithError(err.c_str());
    p.Stop();
    return;
  }
  if (!SceneManager::LoadSceneNow("water-demo", err)) {
    state.SkipWithError(err.c_str());
    p.Stop();
    return;
  }
  for (const char* name : {"Water Panel", "Diagnostics"})
    if (GameObject* g = GameObject::Find(name)) g->SetActive(false);
  std::vector<game::MirrorReflection*> mirrors;
  GameObject::FindObjectsOfType(mirrors);
  if (mirrors.empty()) {
    state.SkipWithError("the water demo has no mirror");
    p.Stop();
    return;
  }
  for (auto* m : mirrors) m->enableMirrorReflection = state.range(0) != 0;
  TimeFrames(state);
  state.counters["cameras"] = RenderStats::cameras;
  p.Stop();
}
void BM_Mission(benchmark::State& state) {
  Platform p;
  std::string err;
  if (!p.Start(err)) {
    state.SkipWithError(err.c_str());
    p.Stop();
    return;
  }
  game::MyGameConstants::currentLevel = int(state.range(0));
  if (!SceneManager::LoadSceneNow("GamePlay", err)) {
    state.SkipWithError(err.c_str());
    p.Stop();
    return;
  }
  TimeFrames(state);
  state.counters["cameras"] = RenderStats::cameras;
  p.Stop();
}
BENCHMARK(BM_Mission)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

// Mission 7 (level 6) in play: night, rain falling round the camera, the camp's lamps and fire
// and their pools of light ahead, the player at the wood's edge looking over the camp.
void BM_NightCamp(benchmark::State& state) {
  Platform p;
  std::string err;
  if (!p.Start(err)) {
    state.SkipWithError(err.c_str());
    p.Stop();
    return;
  }
  game::MyGameConstants::currentLevel = 6;
  Time::timeScale = 1;  // an earlier benchmark may have left the objective's stop behind
  if (!SceneManager::LoadSceneNow("GamePlay", err)) {
    state.SkipWithError(err.c_str());
    p.Stop();
    return;
  }
  for (int i = 0; i < 600 && (i < 5 || Time::timeScale != 0); ++i) Engine::Get().Frame(kFrame);
  game::HUD* hud = GameObject::FindObjectOfType<game::HUD>();
  if (hud) hud->OkButtonClicked();
  // The mission's cut scene plays first, then fades into play.
  for (int i = 0; i < 1800 && (i < 5 || (game::LevelSession::Running() &&
                                         game::LevelSession::Running()->cutScenePlaying()));
       ++i)
    Engine::Get().Frame(kFrame);
  if (GameObject* cam = GameObject::Find("FPS Rig/Camera Rig/Main Camera"))
    cam->transform().SetEulerAngles(vec3(4, 28, 0));  // over the camp from the wood's edge
  if (!hud || Time::timeScale != 1 || RenderSettings::precipitation != Precipitation::Rain) {
    const std::string why = std::string("mission 7 did not start in the rain: ") + (hud ? "" : "no HUD ") +
                            "time scale " + std::to_string(Time::timeScale) + ", sky " +
                            RenderSettings::skybox;
    state.SkipWithError(why.c_str());
    p.Stop();
    return;
  }
  TimeFrames(state);
  state.counters["cameras"] = RenderStats::cameras;
  p.Stop();
}
BENCHMARK(BM_NightCamp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

BENCHMARK(BM_WaterReflection)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(400);

}  // namespace

BENCHMARK_MAIN();
