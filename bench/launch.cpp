// Start-up time: from launching the game to its first drawn frame of the menu, offscreen at
// 1280x720 (window, GL context, every module, the menu scene, one frame), and loading the
// gameplay scene with one level kept and its navmesh baked, headless.
#include <benchmark/benchmark.h>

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

void BM_LaunchToFirstMenuFrame(benchmark::State& state) {
  engine::Log::SetEcho(false);
  for (auto _ : state) {
    int rc = Run({"--offscreen", "--frames", "1", "--size", "1280x720", "--assets", kAssets, "--settings-dir",
                  kSettings});
    if (rc != 0) state.SkipWithError("the game did not start");
  }
}
BENCHMARK(BM_LaunchToFirstMenuFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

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
