// Peak resident memory, each figure from a fresh process (a forked child) at 1280 x 720 on the
// video driver in use (SDL_VIDEODRIVER; offscreen by default, x11 under a virtual display): a
// bare GL ES context that clears and shows one frame, the floor any game on this driver pays;
// then the game at its menu and in the stress scene's battle, with their share above the floor.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <GLES3/gl3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/app/runner.h"
#include "platform/core/log.h"

namespace {

const std::string kAssets = std::string(KM_SOURCE_DIR) + "/assets";
const std::string kSettings = (std::filesystem::temp_directory_path() / "km_bench_memory").string();

long PeakResidentKb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Runs `work` in a child process and returns the child's peak resident memory in MB, or a
// negative number when it failed.
double PeakOf(const std::function<bool()>& work) {
  int fd[2];
  if (pipe(fd) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    long kb = work() ? PeakResidentKb() : -1;
    ssize_t ignored = write(fd[1], &kb, sizeof kb);
    (void)ignored;
    _exit(0);
  }
  close(fd[1]);
  long kb = -1;
  if (read(fd[0], &kb, sizeof kb) != ssize_t(sizeof kb)) kb = -1;
  close(fd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return kb < 0 ? -1 : double(kb) / 1024.0;
}

bool BareContext() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w) return false;
  SDL_GLContext gl = SDL_GL_CreateContext(w);
  if (!gl) return false;
  glClearColor(0.2f, 0.3f, 0.4f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(w);
  glFinish();
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return true;
}

bool Game(std::vector<std::string> args) {
  engine::Log::SetEcho(false);
  setenv("ALSOFT_DRIVERS", "null", 0);
  std::vector<std::string> all = {"keldmark", "--offscreen", "--size",         "1280x720",
                                  "--assets", kAssets,       "--settings-dir", kSettings};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  return engine::RunGame(int(argv.size()), argv.data()) == 0;
}

double gFloor = -1;

void Report(benchmark::State& state, double peak) {
  if (peak < 0) {
    state.SkipWithError("the run failed");
    return;
  }
  state.counters["peak_mb"] = peak;
  if (gFloor > 0) state.counters["above_bare_context_mb"] = peak - gFloor;
}

void BM_BareContextPeak(benchmark::State& state) {
  double peak = -1;
  for (auto _ : state) peak = PeakOf(BareContext);
  gFloor = peak;
  Report(state, peak);
}
BENCHMARK(BM_BareContextPeak)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MenuPeak(benchmark::State& state) {
  double peak = -1;
  for (auto _ : state) peak = PeakOf([] { return Game({"--frames", "60"}); });
  Report(state, peak);
}
BENCHMARK(BM_MenuPeak)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StressScenePeak(benchmark::State& state) {
  double peak = -1;
  for (auto _ : state) peak = PeakOf([] { return Game({"--scene", "npc-stress", "--frames", "600"}); });
  Report(state, peak);
}
BENCHMARK(BM_StressScenePeak)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
