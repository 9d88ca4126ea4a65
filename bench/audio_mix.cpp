// Mixing cost: 32 positional sources around a moving listener, one second of audio per
// iteration, rendered on a loopback device with the per-frame update at 60 frames a second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

using namespace engine;

static void BM_Mix32Sources(benchmark::State& state) {
  Log::SetEcho(false);
  constexpr int kRate = 44100;
  Engine::Get().SetActiveScene(std::make_unique<Scene>("Bench", 0));
  if (!Audio::OpenLoopback(kRate)) {
    state.SkipWithError("no loopback device");
    return;
  }
  // One second of mono samples, which every source loops.
  std::vector<float> tone(static_cast<size_t>(kRate));
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = 0.3f * float(std::sin(0.06 * double(i)) + 0.3 * std::sin(0.31 * double(i)));
  AudioClip* clip = AudioClip::Create("bench_tone", 1, kRate, std::move(tone));
  GameObject* ears = GameObject::Create("Ears");
  ears->AddComponent<AudioListener>();
  for (int i = 0; i < 32; ++i) {
    GameObject* g = GameObject::Create("Source");
    // A spiral around the listener: each source is 0.7 radians further round and 1 unit further
    // out. Distances run from 2 to 33, well inside the maxDistance of 60.
    g->transform().SetPosition(vec3(std::cos(i * 0.7) * (2 + i), 0, std::sin(i * 0.7) * (2 + i)));
    auto* s = g->AddComponent<AudioSource>();
    s->clip = clip;
    s->loop = true;
    s->spatialBlend = 1;
    s->maxDistance = 60;
    s->Play();
  }
  // Two floats per sample frame: 44100 / 60 = 735 frames, so 1470 floats. Sixty such blocks make
  // exactly 44100 frames, the full second.
  std::vector<float> out(size_t(kRate / 60) * 2);
  double yaw = 0;
  for (auto _ : state) {
    for (int f = 0; f < 60; ++f) {
      // Yaw carries on across iterations, growing by 60 * 1.5 = 90 in each one.
      yaw += 1.5;
      ears->transform().SetEulerAngles(vec3(0, float(yaw), 0));
      // Update sits between the turn and the render, so the block can be mixed with the listener's
      // new direction.
      Audio::Update(1.0 / 60);
      Audio::RenderLoopback(out.data(), kRate / 60);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel("one second of audio per iteration");
  // The scene goes first and the clips last, because the sources hold pointers to the shared clip.
  Engine::Get().Shutdown();
  Audio::End();
  Audio::CloseDevice();
  AudioClip::ClearAll();
}
BENCHMARK(BM_Mix32Sources)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
