// Start-up cost of synthesising every sound and music loop in assets/sounds.json.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"

static void BM_SynthesiseAllSounds(benchmark::State& state) {
  engine::Log::SetEcho(false);
  const std::string file = std::string(KM_SOURCE_DIR) + "/assets/sounds.json";
  for (auto _ : state) {
    std::string err;
    // The whole call is timed, so reading the JSON file counts along with the synthesis.
    if (!engine::Audio::LoadSounds(file, err)) {
      state.SkipWithError(err.c_str());
      // Leaves the loop instead of returning, so the clips are still cleared after a failed load.
      break;
    }
  }
  engine::AudioClip::ClearAll();
}
BENCHMARK(BM_SynthesiseAllSounds)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
