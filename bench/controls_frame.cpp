// Cost of one frame of the player's controls: the input mapping in joystick mode with the
// desktop controls beside it, a finger dragging over the look area every frame, the camera
// controller and the crosshair's centre ray through a range of 200 boxes (enemies on layer 13,
// see-through fences on 17, walls on 0), and heap allocations per frame once warmed up.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "controls/camera_control.h"
#include "controls/crosshair.h"
#include "controls/desktop_controls.h"
#include "controls/input_control.h"
#include "controls/touch_look.h"
#include "core/my_game_constants.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/fps/aiming_rig.h"
#include "platform/fps/look_controller.h"
#include "platform/fps/player_character.h"
#include "platform/fps/player_motor.h"
#include "platform/input/input.h"
#include "platform/joystick/joystick.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/render/camera.h"

#include "alloc_counter.h"

namespace {

using namespace engine;

void BM_ControlsFrame(benchmark::State& state) {
  Log::SetEcho(false);
  Engine::Get().Shutdown();
  Time::Reset();
  Layers::Reset();
  Screen::width = 1280;
  Screen::height = 720;
  Input::Install();
  std::string err;
  if (!Input::LoadBindings(std::string(KM_SOURCE_DIR) + "/assets/input.json", err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  Input::Reset();
  game::MyGameConstants::ResetRequest();
  Engine::Get().SetActiveScene(std::make_unique<Scene>("GamePlay", 1));

  GameObject* player = GameObject::Create("Player");
  player->tag = "Player";
  auto* pc = player->AddComponent<PlayerCharacter>();
  auto* motor = player->AddComponent<PlayerMotor>();
  motor->SetEnabled(false);  // the camera reads its values; nothing walks
  auto* rig = player->AddComponent<AimingRig>();
  rig->SetEnabled(false);
  auto* input = player->AddComponent<game::InputControl>();
  GameObject* padObj = GameObject::Create("Joystick");
  auto* pad = padObj->AddComponent<Joystick>();
  input->joystickValue = pad;
  input->usingJoyStick = true;
  player->AddComponent<game::DesktopControls>();

  GameObject* lookRig = GameObject::Create("Camera Rig");
  auto* look = lookRig->AddComponent<LookController>();
  look->minYaw = -100000;
  look->maxYaw = 100000;
  auto* relay = lookRig->AddComponent<game::TouchScriptVela>();
  relay->playerCharacter = pc;
  GameObject* camObj = GameObject::Create("Main Camera");
  camObj->transform().SetParent(&lookRig->transform(), false);
  camObj->AddComponent<Camera>();
  camObj->AddComponent<game::CameraControl>()->playerObj = player;
  camObj->AddComponent<game::ChangeCrossHair>()->playerCharacter = pc;
  auto* area = GameObject::Create("Look Area")->AddComponent<game::RQFPSTouchesHandler>();

  // The range: rows of boxes straight ahead, so the centre ray always has a handful of hits.
  for (int i = 0; i < 200; ++i) {
    const int kind = i % 4;
    GameObject* g = GameObject::Create(kind == 0 ? "Enemy Soldier" : kind == 1 ? "Fence" : "Wall");
    g->layer = kind == 0 ? 13 : kind == 1 ? 17 : 0;
    g->transform().SetPosition(vec3(float(i % 20) - 10.f, 0, 5.f + 4.f * float(i / 20)));
    g->AddComponent<BoxCollider>()->size = vec3(0.8f);
  }

  PointerData d;
  int i = 0;
  auto step = [&] {
    // A finger sweeping the look area back and forth, the stick pushed around a circle.
    const float x = 900.f + 60.f * float((i % 40) - 20);
    d.position = {x, 360.f + float(i % 7)};
    if (i % 40 == 0) area->OnBeginDrag(d);
    area->OnDrag(d);
    if (i % 40 == 39) area->OnEndDrag(d);
    pad->horizontal = float((i % 13) - 6) / 6.f;
    pad->vertical = float((i % 17) - 8) / 8.f;
    pad->isReleased = i % 50 == 0;
    look->yaw = float((i % 9) - 4);  // keeps the ray on the range
    look->pitch = 0;
    Engine::Get().Frame(1.0 / 60.0);
    ++i;
  };
  for (; i < 240;) step();  // warm up: lists and hit buffers reach their working size
  const long allocsBefore = bench::heapAllocations;
  for (auto _ : state) {
    step();
    benchmark::DoNotOptimize(input->moveX);
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(double(bench::heapAllocations - allocsBefore), benchmark::Counter::kAvgIterations);
  Engine::Get().Shutdown();
  Input::Uninstall();
}
BENCHMARK(BM_ControlsFrame);

}  // namespace

BENCHMARK_MAIN();
