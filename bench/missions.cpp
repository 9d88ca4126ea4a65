// The missions as built: the load of each of levels 0 to 9 (the gameplay scene read, every other
// level destroyed, the kept level's navmesh baked), and the busiest moment of mission 6 (level
// 5): all twelve soldiers of the three waves out at once with the player's squad and the three
// raiders, three factions fighting. Its frame is split into physics (the fixed steps),
// navigation (the crowd update), animation and the game's logic; allocations are counted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "core/my_game_constants.h"
#include "npc/ai.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/core/time.h"
#include "platform/fps/player_character.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_manager.h"
#include "ui/hud.h"
#include "alloc_counter.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

const std::string kAssets = std::string(KM_SOURCE_DIR) + "/assets";
constexpr double kFrame = 1.0 / 60;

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

void BM_LevelLoad(benchmark::State& state) {
  if (!StartPlatform(state)) return;
  const int level = int(state.range(0));
  double bake = 0;
  for (auto _ : state) {
    game::MyGameConstants::currentLevel = level;
    std::string err;
    if (!SceneManager::LoadSceneNow("GamePlay", err)) {
      state.SkipWithError(err.c_str());
      break;
    }
    state.PauseTiming();
    // The bake alone, once more on the kept level, to show its share of the load.
    if (GameObject* levels = GameObject::Find("Levels"); levels && levels->transform().childCount() > 0) {
      Engine::Get().Frame(kFrame);  // the other levels are gone at the end of the first frame
      const auto t0 = Clock::now();
      NavMesh::BakeFromColliders(levels->transform().GetChild(0)->gameObject());
      bake += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    Engine::Get().Shutdown();
    state.ResumeTiming();
  }
  state.counters["bake_ms"] = bake * 1000 / double(state.iterations());
  Modules::StopAll();
}
BENCHMARK(BM_LevelLoad)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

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

int Fighting(int faction) {
  std::vector<game::AI*> all;
  GameObject::FindObjectsOfType(all);
  int n = 0;
  for (game::AI* a : all) n += a->enabled() && a->factionNum == faction;
  return n;
}

void BM_Mission6BusiestFrame(benchmark::State& state) {
  if (!StartPlatform(state)) return;
  game::MyGameConstants::currentLevel = 5;
  std::string err;
  if (!SceneManager::LoadSceneNow("GamePlay", err)) {
    state.SkipWithError(err.c_str());
    Modules::StopAll();
    return;
  }
  for (int i = 0; i < 600 && Time::timeScale != 0; ++i) Engine::Get().Frame(kFrame);
  game::HUD* hud = GameObject::FindObjectOfType<game::HUD>();
  if (hud) hud->OkButtonClicked();
  Engine::Get().Frame(kFrame);
  if (!hud || Time::timeScale != 1) {
    state.SkipWithError("mission 6 did not start");
    Engine::Get().Shutdown();
    Modules::StopAll();
    return;
  }
  if (PlayerCharacter* pc = GameObject::FindObjectOfType<PlayerCharacter>()) pc->invulnerable = true;
  // Every wave out at once: the busiest the beach can get.
  if (GameObject* enemies = GameObject::Find("Levels/Level 5/Enemies"))
    for (int i = 0; i < enemies->transform().childCount(); ++i) {
      GameObject* e = enemies->transform().GetChild(i)->gameObject();
      e->SetActive(true);
      if (auto* ai = e->GetComponent<game::AI>()) ai->huntPlayer = true;
    }
  // Twelve seconds in: the waves are up the beach and in range of the squad and the raiders.
  for (int i = 0; i < 60 * 12; ++i) Engine::Get().Frame(kFrame);
  const int factions[3] = {Fighting(1), Fighting(2), Fighting(3)};
  PhaseTimer physics, navigation, animation;
  physics.Install(Phase::Physics, INT_MIN, INT_MAX);
  navigation.Install(Phase::Animate, INT_MIN, -9);
  animation.Install(Phase::Animate, -8, INT_MAX);
  double total = 0;
  long frames = 0;
  const long allocs0 = bench::heapAllocations.load();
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
  state.counters["logic_physics_nav_ms"] = (total - animation.seconds) * 1000 / f;
  state.counters["physics_ms"] = physics.seconds * 1000 / f;
  state.counters["navigation_ms"] = navigation.seconds * 1000 / f;
  state.counters["allocs_per_frame"] = double(allocs) / f;
  state.counters["allies"] = factions[0];
  state.counters["enemies"] = factions[1];
  state.counters["raiders"] = factions[2];
  std::vector<game::AI*> all;
  GameObject::FindObjectsOfType(all);
  int shooting = 0;
  for (game::AI* a : all) shooting += a->enabled() && a->attackTime > Time::time - 2;
  state.counters["shooting_at_end"] = shooting;
  // Still fighting when the timing ends (the frames cover 10 s of the battle).
  state.counters["alive_at_end"] = Fighting(1) + Fighting(2) + Fighting(3);
  Engine::Get().Shutdown();
  Modules::StopAll();
}
BENCHMARK(BM_Mission6BusiestFrame)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
