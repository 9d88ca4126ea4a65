// The whole campaign played by the bot, headless, from the menu to the last completion dialog:
// real time for every mission that exists (the virtual clock runs as fast as the machine can).
// Goal: under two minutes on two cores.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bot/autoplay.h"
#include "core/my_game_constants.h"
#include "platform/app/runner.h"
#include "platform/core/log.h"
#include "platform/scene/scene_manager.h"

namespace {

const std::string kAssets = std::string(KM_SOURCE_DIR) + "/assets";

void BM_CampaignHeadless(benchmark::State& state) {
  engine::Log::SetEcho(false);
  bot::AutoplayTotals totals;
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh player each time: every mission but the first starts locked.
    const auto settings = std::filesystem::temp_directory_path() / "km_bench_campaign";
    std::filesystem::remove_all(settings);
    std::vector<std::string> args = {"keldmark", "--headless", "--seed",         "1",
                                     "--assets", kAssets,      "--settings-dir", settings.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    state.ResumeTiming();
    const int rc = engine::RunGame(int(argv.size()), argv.data(),
                                   {.loadFirstScene = [](const engine::Options& o, std::string& err) {
                                     bot::StartAutoplay({});
                                     return engine::LoadSceneFromOptions(o, err);
                                   }});
    if (rc != 0) state.SkipWithError("the game did not run");
    totals = bot::AutoplayResult();
  }
  state.counters["won"] = totals.won;
  state.counters["lost"] = totals.lost;
  state.counters["not_built"] = totals.notBuilt;
  state.counters["game_s"] = totals.gameSeconds;
}
BENCHMARK(BM_CampaignHeadless)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
