// Soldiers at 60 Hz on one core, without drawing: a frame of the stress scene (200 soldiers of
// three factions meeting and fighting on an open field) and a frame of mission 2 in play (its
// three released soldiers hunting the player in the sandbag nest). Each frame is split into
// physics (the fixed steps of the physics world), navigation (the crowd update), animation
// (clips and state machines) and the rest, which is the game's logic: the soldiers' routines,
// perception casts, rifles and everything else that runs in Update. Also reports heap
// allocations per frame and, for the mission, the peak resident memory of the process.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "core/my_game_constants.h"
#include "npc/ai.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/core/time.h"
#include "platform/fps/player_character.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_manager.h"
#include "ui/hud.h"

#include "alloc_counter.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

const std::string kAssets = std::string(KM_SOURCE_DIR) + "/assets";
constexpr double kFrame = 1.0 / 60;

// Wall time spent between two hooks of a phase, summed over the frame.
struct PhaseTimer {
  Clock::time_point began;
  double seconds = 0;
  int ids[2] = {-1, -1};
  void Install(Phase phase, int first, int last) {
    ids[0] = Engine::Get().AddHook(
        phase, [this] { began = Clock::now(); }, first);
    ids[1] = Engine::Get().AddHook(
        phase, [this] { seconds += std::chrono::duration<double>(Clock::now() - began).count(); }, last);
  }
  void Remove() {
    for (int id : ids) Engine::Get().RemoveHook(id);
  }
};

long PeakResidentKb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

bool StartPlatform(benchmark::State& state) {
  Log::SetEcho(false);
  Assets::SetRoot(kAssets);
  PlatformContext ctx;
  ctx.assetsDir = kAssets;
  ctx.settingsDir = std::string(KM_SOURCE_DIR) + "/build/bench-settings";
  if (!Modules::StartAll(ctx)) {
    state.SkipWithError("the headless platform did not start");
    return false;
  }
  return true;
}

int LivingSoldiers() {
  std::vector<game::AI*> all;
  GameObject::FindObjectsOfType(all);
  int n = 0;
  for (game::AI* a : all) n += a->enabled();
  return n;
}

// Runs `warm` frames, then times frames until the benchmark stops.
void TimeFrames(benchmark::State& state, int warm) {
  for (int i = 0; i < warm; ++i) Engine::Get().Frame(kFrame);
  // Navigation is the crowd hook at -10 in the animate phase; the clips and state machines run
  // after it. Physics is the world step hook inside each fixed step.
  PhaseTimer physics, navigation, animation;
  physics.Install(Phase::Physics, INT_MIN, INT_MAX);
  navigation.Install(Phase::Animate, INT_MIN, -9);
  animation.Install(Phase::Animate, -8, INT_MAX);
  double total = 0;
  long frames = 0;
  const long allocs0 = bench::heapAllocations.load();
  const int alive0 = LivingSoldiers();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Engine::Get().Frame(kFrame);
    total += std::chrono::duration<double>(Clock::now() - t0).count();
    ++frames;
  }
  const long allocs = bench::heapAllocations.load() - allocs0;
  physics.Remove();
  navigation.Remove();
  animation.Remove();
  const double f = frames ? double(frames) : 1.0;
  state.counters["frame_ms"] = total * 1000 / f;
  state.counters["physics_ms"] = physics.seconds * 1000 / f;
  state.counters["navigation_ms"] = navigation.seconds * 1000 / f;
  state.counters["animation_ms"] = animation.seconds * 1000 / f;
  state.counters["logic_ms"] = (total - physics.seconds - navigation.seconds - animation.seconds) * 1000 / f;
  state.counters["allocs_per_frame"] = double(allocs) / f;
  state.counters["soldiers_at_start"] = alive0;
  state.counters["soldiers_at_end"] = LivingSoldiers();
}

void BM_NpcStressFrame(benchmark::State& state) {
  if (!StartPlatform(state)) return;
  std::string err;
  if (!SceneManager::LoadSceneNow("npc-stress", err)) {
    state.SkipWithError(err.c_str());
    Modules::StopAll();
    return;
  }
  // Two seconds in: the sides are out of their camps and running; the fighting starts soon.
  TimeFrames(state, 120);
  Engine::Get().Shutdown();
  Modules::StopAll();
}
BENCHMARK(BM_NpcStressFrame)->Unit(benchmark::kMillisecond)->Iterations(1800)->UseRealTime();

void BM_Mission2Frame(benchmark::State& state) {
  if (!StartPlatform(state)) return;
  game::MyGameConstants::currentLevel = 1;
  std::string err;
  if (!SceneManager::LoadSceneNow("GamePlay", err)) {
    state.SkipWithError(err.c_str());
    Modules::StopAll();
    return;
  }
  // The objective dialog stops time; reading it starts play, and the controller lets the men
  // out 4 s apart.
  for (int i = 0; i < 600 && Time::timeScale != 0; ++i) Engine::Get().Frame(kFrame);
  game::HUD* hud = GameObject::FindObjectOfType<game::HUD>();
  if (hud) hud->OkButtonClicked();
  Engine::Get().Frame(kFrame);
  if (!hud || Time::timeScale != 1) {
    state.SkipWithError("mission 2 did not start");
    Engine::Get().Shutdown();
    Modules::StopAll();
    return;
  }
  // The player cannot die here: the frame is timed with all three soldiers out and firing.
  // It stands in the sandbag nest on the hill, where the soldiers in the valley can see it.
  if (PlayerCharacter* pc = GameObject::FindObjectOfType<PlayerCharacter>()) {
    pc->invulnerable = true;
    pc->transform().SetPosition(vec3(-76, 7.4f, 45.5f));
  }
  TimeFrames(state, 60 * 14);
  const double now = Time::time;
  int firing = 0;
  std::vector<game::AI*> all;
  GameObject::FindObjectsOfType(all);
  for (game::AI* a : all) firing += a->enabled() && a->attackTime > now - 2;
  state.counters["soldiers_shooting"] = firing;
  state.counters["peak_rss_mb"] = double(PeakResidentKb()) / 1024.0;
  Engine::Get().Shutdown();
  Modules::StopAll();
}
BENCHMARK(BM_Mission2Frame)->Unit(benchmark::kMillisecond)->Iterations(1800)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
