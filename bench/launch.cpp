// Start-up time: from launching the game to its first drawn frame of the menu at 1280x720, each
// run a fresh process (a forked child, so the video driver loads anew as it does for a player),
// warm (the sound and mission-card caches filled by an earlier start) and cold (a first start,
// the caches empty). The floor beside it: a bare SDL window with a GL ES context that clears
// and shows one frame on the same driver, which no game can start faster than. Then loading
// the gameplay scene with one level kept and its navmesh baked, headless.
//
// The driver is SDL_VIDEODRIVER's (offscreen when unset and there is no display; x11 under a
// virtual display). `bench_launch --bare-first-frame` is the floor as a whole process of its
// own, to time from outside beside `keldmark --frames 1`.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <GLES3/gl3.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/my_game_constants.h"
#include "platform/app/runner.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/core/startup_times.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_manager.h"

namespace {

const std::string kAssets = std::string(KM_SOURCE_DIR) + "/assets";
const std::string kSettings = (std::filesystem::temp_directory_path() / "km_bench_launch").string();
const std::filesystem::path kCache = std::filesystem::temp_directory_path() / "km_bench_launch_cache";

using Clock = std::chrono::steady_clock;

// A window needs a display: without one (and without a driver chosen) the offscreen driver
// stands in, which draws the same way.
void ChooseDriver() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
}

// Milliseconds from SDL_Init to the first frame's swap of a bare GL ES 3 context, or -1.
double BareFirstFrame() {
  const Clock::time_point start = Clock::now();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return -1;
  engine::RequestGameGlAttributes();
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w) return -1;
  SDL_GLContext gl = SDL_GL_CreateContext(w);
  if (!gl) return -1;
  SDL_GL_SetSwapInterval(1);
  glClearColor(0.2f, 0.3f, 0.4f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(w);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return ms;
}

// Runs `work` in a child process; its text comes back (empty when the child failed).
std::string InChild(const std::function<std::string()>& work) {
  int fd[2];
  if (pipe(fd) != 0) return "";
  const pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    const std::string out = work();
    ssize_t ignored = write(fd[1], out.data(), out.size());
    (void)ignored;
    _exit(0);
  }
  close(fd[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(fd[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  close(fd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

// "first_frame=412;window=40;..." from a child that ran the game to its first frame.
std::string RunGameToFirstFrame(bool window) {
  engine::Log::SetEcho(false);
  std::vector<std::string> args = {"keldmark", "--frames",       "1",      "--size", "1280x720", "--assets",
                                   kAssets,    "--settings-dir", kSettings};
  if (!window) args.push_back("--offscreen");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  if (engine::RunGame(int(argv.size()), argv.data()) != 0) return "";
  std::ostringstream os;
  os << "first_frame=" << engine::StartupTimes::toFirstFrameMs();
  // The stages grouped as they are paid for: the driver's window and context, the rest ours.
  std::map<std::string, double> groups;
  for (const auto& st : engine::StartupTimes::Stages()) {
    if (st.late) continue;
    const std::string& n = st.name;
    const std::string g = n == "video system" || n == "window"      ? "window_ms"
                          : n == "render"                           ? "gl_context_ms"
                          : n == "first scene"                      ? "menu_scene_ms"
                          : n == "first frame"                      ? "first_frame_ms"
                          : n == "audio"                            ? "sounds_ms"
                          : n == "ui" || n.rfind("prepare", 0) == 0 ? "atlas_ms"
                                                                    : "other_modules_ms";
    groups[g] += st.ms;
  }
  for (const auto& [k, v] : groups) os << ";" << k << "=" << v;
  return os.str();
}

std::map<std::string, double> ParseFigures(const std::string& text) {
  std::map<std::string, double> out;
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ';');)
    if (auto eq = item.find('='); eq != std::string::npos)
      out[item.substr(0, eq)] = std::atof(item.c_str() + eq + 1);
  return out;
}

double gFloorMs = -1;

void BM_BareContextFirstFrame(benchmark::State& state) {
  ChooseDriver();
  for (auto _ : state) {
    const auto f = ParseFigures(InChild([] {
      std::ostringstream os;
      os << "ms=" << BareFirstFrame();
      return os.str();
    }));
    const double ms = f.count("ms") ? f.at("ms") : -1;
    if (ms < 0) {
      state.SkipWithError("no GL ES context on this driver");
      return;
    }
    state.SetIterationTime(ms / 1000);
    gFloorMs = ms;  // the last repetition's; the aggregate rows give the median
  }
}
BENCHMARK(BM_BareContextFirstFrame)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The driver keeps its compiled shaders in a cache of its own, which a player's first start
// finds empty too; kept apart from ours so each can be emptied alone.
const std::filesystem::path kDriverCache = std::filesystem::temp_directory_path() / "km_bench_launch_driver";

// Argument 0: 0 in a window (the real clock: what a player sees), 1 offscreen (the virtual
// clock of scripts and screenshots, which makes every sound its first frame plays on the spot).
// Argument 1: 0 warm; 1 cold, the game's caches empty (sounds, mission cards); 2 the very
// first start on the machine, the driver's shader cache empty as well.
void BM_LaunchToFirstMenuFrame(benchmark::State& state) {
  ChooseDriver();
  const bool window = state.range(0) == 0;
  const bool cold = state.range(1) != 0;
  const bool driverCold = state.range(1) == 2;
  std::error_code ec;
  std::filesystem::remove_all(kCache, ec);
  // The game makes only its own folders, below a cache folder that must be there.
  std::filesystem::create_directories(kCache, ec);
  setenv("XDG_CACHE_HOME", kCache.c_str(), 1);
  setenv("MESA_SHADER_CACHE_DIR", kDriverCache.c_str(), 1);
  // A start that fills the caches first: 120 frames offscreen draw every mission card, and the
  // sounds are made meanwhile (offscreen, since an idle window draws no frames). Cold runs then
  // empty the game's caches again; the driver's stays filled unless asked.
  InChild([] {
    engine::Log::SetEcho(false);
    std::vector<std::string> args = {"keldmark",       "--offscreen", "--frames", "120",
                                     "--size",         "1280x720",    "--assets", kAssets,
                                     "--settings-dir", kSettings};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    engine::RunGame(int(argv.size()), argv.data());
    return std::string();
  });
  for (auto _ : state) {
    if (cold) {
      std::filesystem::remove_all(kCache, ec);
      std::filesystem::create_directories(kCache, ec);
    }
    if (driverCold) std::filesystem::remove_all(kDriverCache, ec);
    const auto f = ParseFigures(InChild([window] { return RunGameToFirstFrame(window); }));
    if (!f.count("first_frame")) {
      state.SkipWithError("the game did not start");
      return;
    }
    state.SetIterationTime(f.at("first_frame") / 1000);
    for (const auto& [k, v] : f)
      if (k != "first_frame") state.counters[k] = v;
    if (gFloorMs > 0) state.counters["above_bare_context_ms"] = f.at("first_frame") - gFloorMs;
  }
  std::filesystem::remove_all(kCache, ec);
}
BENCHMARK(BM_LaunchToFirstMenuFrame)
    ->ArgNames({"offscreen", "cold"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The cache a first start leaves on the player's storage: the mission cards (drawn at the size
// the carousel shows them on this screen) and the made sounds, in MB. Argument: the screen's
// height (720: 1280 x 720; 1080: a 2340 x 1080 phone). The driver keeps its compiled shaders
// beside it (mesa_shader_cache); that is not the game's and is not counted.
uint64_t FolderBytes(const std::filesystem::path& dir) {
  uint64_t n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec)) n += it->file_size(ec);
  return n;
}

void BM_FirstStartCache(benchmark::State& state) {
  ChooseDriver();
  const std::string size = state.range(0) == 1080 ? "2340x1080" : "1280x720";
  std::error_code ec;
  for (auto _ : state) {
    std::filesystem::remove_all(kCache, ec);
    std::filesystem::create_directories(kCache, ec);
    setenv("XDG_CACHE_HOME", kCache.c_str(), 1);
    // 240 frames offscreen: every card drawn (one a frame) and every sound made.
    InChild([size] {
      engine::Log::SetEcho(false);
      std::vector<std::string> args = {"keldmark", "--offscreen", "--frames",       "240",    "--size", size,
                                       "--assets", kAssets,       "--settings-dir", kSettings};
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      engine::RunGame(int(argv.size()), argv.data());
      return std::string();
    });
  }
  const double cards = double(FolderBytes(kCache / "keldmark" / "cards")) / 1e6;
  const double sounds = double(FolderBytes(kCache / "keldmark" / "sounds")) / 1e6;
  state.counters["cards_mb"] = cards;
  state.counters["sounds_mb"] = sounds;
  state.counters["cache_mb"] = double(FolderBytes(kCache / "keldmark")) / 1e6;  // not the driver's shaders
  std::filesystem::remove_all(kCache, ec);
}
BENCHMARK(BM_FirstStartCache)
    ->ArgName("height")
    ->Arg(720)
    ->Arg(1080)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_LoadGameplayScene(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Assets::SetRoot(kAssets);
  if (!engine::Assets::Exists("scenes/GamePlay.json")) {
    state.SkipWithError("no gameplay scene yet");
    return;
  }
  // The headless platform, as the game has it when it loads the scene: the sound list, the
  // input bindings, the physics world and the stored settings.
  engine::PlatformContext ctx;
  ctx.assetsDir = kAssets;
  ctx.settingsDir = kSettings;
  if (!engine::Modules::StartAll(ctx)) {
    state.SkipWithError("the headless platform did not start");
    return;
  }
  for (auto _ : state) {
    game::MyGameConstants::currentLevel = 1;
    std::string err;
    if (!engine::SceneManager::LoadSceneNow("GamePlay", err)) {
      state.SkipWithError(err.c_str());
      break;
    }
    state.PauseTiming();
    engine::Engine::Get().Shutdown();
    state.ResumeTiming();
  }
  engine::Modules::StopAll();
}
BENCHMARK(BM_LoadGameplayScene)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The floor as a process of its own, for timing from outside.
  if (argc == 2 && std::strcmp(argv[1], "--bare-first-frame") == 0) {
    ChooseDriver();
    return BareFirstFrame() < 0 ? 1 : 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
