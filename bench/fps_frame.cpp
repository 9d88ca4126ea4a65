// One frame of a firefight on the practice range: the player holding the trigger of the light
// machine gun while 50 soldiers fire their rifles every frame, at the player and at the
// soldiers across the range, through cover. Bullets, damage, muzzle flashes, tracers, impacts
// and decals are all in the frame. Reports heap allocations a frame once the pools have filled.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/fps/aiming_rig.h"
#include "platform/fps/camera_view.h"
#include "platform/fps/fps_input.h"
#include "platform/fps/look_controller.h"
#include "platform/fps/npc/npc_brain.h"
#include "platform/fps/npc/npc_damage_receiver.h"
#include "platform/fps/npc/npc_weapon.h"
#include "platform/fps/player_character.h"
#include "platform/fps/player_motor.h"
#include "platform/fps/target_dummy.h"
#include "platform/fps/weapon_handler.h"
#include "platform/fps/weapon_set.h"
#include "platform/physics/character_motor.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/render/camera.h"

#include "alloc_counter.h"

namespace {

using namespace engine;

constexpr int kSoldiers = 50;

GameObject* Box(const char* name, vec3 pos, vec3 size, int layer) {
  GameObject* g = GameObject::Create(name);
  g->layer = layer;
  g->transform().SetPosition(pos);
  g->AddComponent<BoxCollider>()->size = size;
  return g;
}

// A soldier on the character layer with a capsule body, a brain, a body that never dies and a
// rifle that may fire every frame and never runs dry.
NpcWeapon* Soldier(const char* name, vec3 pos, int faction) {
  GameObject* g = GameObject::Create(name);
  g->layer = FpsLayers::kCharacter;
  g->tag = "Flesh";
  g->transform().SetPosition(pos);
  auto* col = g->AddComponent<CapsuleCollider>();
  col->height = 1.8f;
  col->radius = 0.35f;
  col->center = vec3(0, 0.9f, 0);
  auto* brain = g->AddComponent<NpcBrain>();
  brain->factionNum = faction;
  brain->eyeHeight = 1.6f;
  g->AddComponent<NpcDamageReceiver>()->hitPoints = 1e9f;
  auto* w = g->AddComponent<NpcWeapon>();
  w->fireInterval = 0;
  w->magazineSize = 0;
  w->shotSound = w->reloadSound = "";
  return w;
}

struct Range {
  WeaponHandler* gun = nullptr;
  std::vector<NpcWeapon*> rifles;
};

Range Build() {
  Engine::Get().Shutdown();
  Time::Reset();
  Layers::Reset();
  Engine::Get().SetActiveScene(std::make_unique<Scene>("BenchRange", 1));
  Box("Ground", vec3(0, -0.5f, 30), vec3(120, 1, 120), FpsLayers::kGround);
  Range r;
  // Two lines of 25 facing each other across the range, a low wall in front of every third.
  // Every fifth soldier of the far line shoots at the player, the others at the soldier
  // opposite; the near line shoots back at the far one.
  GameObject* player = GameObject::Create("Player");
  std::vector<NpcWeapon*> near, far;
  for (int i = 0; i < kSoldiers / 2; ++i) {
    float x = float(i % 13) * 2.5f - 15.f, zn = 10.f + float(i / 13) * 2.f, zf = 40.f + float(i / 13) * 2.f;
    near.push_back(Soldier("Good Soldier", vec3(x, 0, zn), 1));
    far.push_back(Soldier("Enemy Soldier", vec3(x + 0.5f, 0, zf), 2));
    if (i % 3 == 0) Box("Cover", vec3(x, 0.6f, zf - 2), vec3(1.5f, 1.2f, 0.4f), FpsLayers::kCover);
  }
  for (size_t i = 0; i < near.size(); ++i) {
    NpcWeapon* a = near[i];
    NpcWeapon* b = far[i];
    a->transform().SetRotation(LookRotation(vec3(0, 0, 1)));
    b->transform().SetRotation(LookRotation(vec3(0, 0, -1)));
    a->GetComponent<NpcBrain>()->lastVisibleTargetPosition = b->transform().position() + vec3(0, 1.2f, 0);
    b->GetComponent<NpcBrain>()->lastVisibleTargetPosition =
        i % 5 == 0 ? vec3(0, 1.0f, 0) : a->transform().position() + vec3(0, 1.2f, 0);
    r.rifles.push_back(a);
    r.rifles.push_back(b);
  }
  for (int i = 0; i < 6; ++i) {
    GameObject* d =
        Box("Enemy Dummy", vec3(float(i) * 3.f - 7.5f, 1, 25), vec3(0.7f, 2, 0.4f), FpsLayers::kCharacter);
    auto* td = d->AddComponent<TargetDummy>();
    td->hitPoints = td->maxHitPoints = 1e9f;
  }

  player->tag = "Player";
  player->layer = FpsLayers::kPlayer;
  player->transform().SetPosition(vec3(0, 1.33f, 0));
  player->AddComponent<CharacterMotor>();
  auto* input = player->AddComponent<FpsInput>();
  player->AddComponent<PlayerMotor>();
  auto* pc = player->AddComponent<PlayerCharacter>();
  pc->invulnerable = true;
  auto* aim = player->AddComponent<AimingRig>();
  GameObject* rig = GameObject::Create("Camera Rig");
  auto* look = rig->AddComponent<LookController>();
  look->playerObj = player;
  GameObject* cam = GameObject::Create("Main Camera");
  cam->transform().SetParent(&rig->transform(), false);
  auto* camera = cam->AddComponent<Camera>();
  cam->AddComponent<FpsCameraView>()->playerObj = player;
  GameObject* weapons = GameObject::Create("Weapons");
  weapons->transform().SetParent(&cam->transform(), false);
  auto* set = weapons->AddComponent<PlayerWeaponSet>();
  set->playerObj = player;
  set->aimCamera = cam;
  set->firstWeapon = 5;
  set->buildDefaultWeapons = true;
  set->Awake();
  pc->weaponObj = weapons;
  pc->look = look;
  aim->mainCamera = camera;
  aim->weaponObj = weapons;
  r.gun = set->Weapon(5);
  r.gun->bulletsPerClip = r.gun->bulletsLeft = 1 << 30;
  input->fireHold = true;
  return r;
}

// The soldiers' shot cycles call Fire(); here every rifle fires once a frame.
void BM_FirefightFrame(benchmark::State& state) {
  Log::SetEcho(false);
  Range r = Build();
  long npcShots = 0, npcHits = 0;
  auto frame = [&] {
    Engine::Get().Frame(1.0 / 60.0);
    for (NpcWeapon* w : r.rifles)
      if (w->Fire()) ++npcShots, npcHits += w->lastShotHit() ? 1 : 0;
  };
  for (int i = 0; i < 240; ++i) frame();  // warm up: decal, particle and tracer pools fill
  const long allocsBefore = bench::heapAllocations;
  const long playerBefore = long(r.gun->bulletsLeft);
  const long npcBefore = npcShots, hitsBefore = npcHits;
  for (auto _ : state) frame();
  state.counters["allocs/frame"] =
      benchmark::Counter(double(bench::heapAllocations - allocsBefore), benchmark::Counter::kAvgIterations);
  state.counters["npc shots/frame"] =
      benchmark::Counter(double(npcShots - npcBefore), benchmark::Counter::kAvgIterations);
  state.counters["npc hits/frame"] =
      benchmark::Counter(double(npcHits - hitsBefore), benchmark::Counter::kAvgIterations);
  state.counters["player shots/frame"] =
      benchmark::Counter(double(playerBefore - long(r.gun->bulletsLeft)), benchmark::Counter::kAvgIterations);
  Engine::Get().Shutdown();
}
BENCHMARK(BM_FirefightFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
