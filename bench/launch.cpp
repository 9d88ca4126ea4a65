// Start-up time: from launching the game to its first drawn frame of the menu, offscreen at
// 1280x720 (window, GL context, every module, the menu scene, one frame), and loading the
// gameplay scene with one level kept and its navmesh baked, headless.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/my_game_constants.h"
#include "platform/app/runner.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_manager.h"

namespace {

int Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  static std::string name = "keldmark";
  argv.push_back(name.data());
  for (auto& a : args) argv.push_back(a.data());
  return engine::RunGame(int(argv.size()), argv.data());
}

const std::string kAssets = std::string(KM_SOURCE_DIR) + "/assets";
const std::string kSettings = (std::filesystem::temp_directory_path() / "km_bench_launch").string();

// Argument 0: warm, the sound and mission-card caches already filled by an untimed start;
// 1: cold, a first start with empty caches every time. Each run starts, draws one frame of the
// menu and quits.
void BM_LaunchToFirstMenuFrame(benchmark::State& state) {
  engine::Log::SetEcho(false);
  const bool cold = state.range(0) != 0;
  const std::filesystem::path cache = std::filesystem::temp_directory_path() / "km_bench_launch_cache";
  const std::vector<std::string> args = {
      "--offscreen", "--frames", "1", "--size", "1280x720", "--assets", kAssets, "--settings-dir", kSettings};
  std::error_code ec;
  std::filesystem::remove_all(cache, ec);
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  if (!cold && Run(args) != 0) state.SkipWithError("the game did not start");
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      std::filesystem::remove_all(cache, ec);
      state.ResumeTiming();
    }
    if (Run(args) != 0) state.SkipWithError("the game did not start");
  }
  std::filesystem::remove_all(cache, ec);
}
BENCHMARK(BM_LaunchToFirstMenuFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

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

BENCHMARK_MAIN();
