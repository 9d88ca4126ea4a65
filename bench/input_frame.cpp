// Cost of one frame of input: the shipped bindings, a busy frame of window events (keys, mouse
// motion, two fingers, a stick) and the queries the player controls make every frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform_events.h"
#include "platform/input/input.h"

#include "alloc_counter.h"

namespace {

using engine::Input;

void Send(SDL_Event e) { engine::PlatformEvents::Dispatch(&e); }

// Sends eight events in all: one key, four mouse motions, two fingers and one stick axis. Odd
// frames press W and even frames release it, so the key changes state on every call.
void BusyFrame(int i) {
  SDL_Event e{};
  e.type = (i & 1) ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = SDL_SCANCODE_W;
  Send(e);
  for (int m = 0; m < 4; ++m) {
    // SDL_Event is a union, so it is zeroed before each new type, or bytes of the previous event
    // would show through as fields of this one.
    e = SDL_Event{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 100 + m;
    e.motion.y = 200;
    e.motion.xrel = 1;
    Send(e);
  }
  for (int f = 0; f < 2; ++f) {
    e = SDL_Event{};
    // Frames 0, 30, 60 and so on put both fingers down; the frames between move them.
    e.type = (i % 30 == 0) ? SDL_FINGERDOWN : SDL_FINGERMOTION;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = f;
    e.tfinger.x = 0.3f + 0.001f * float(i % 100);
    e.tfinger.y = 0.5f;
    Send(e);
  }
  e = SDL_Event{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = 1;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  // Steps the stick through -32767 to 32767: frame 0 gives -32767, frame 33 gives 32901 - 32767 =
  // 134.
  e.caxis.value = Sint16((i * 997) % 65535 - 32767);
  Send(e);
}

void BM_InputFrame(benchmark::State& state) {
  engine::Log::SetEcho(false);
  std::string err;
  if (!Input::LoadBindings(std::string(KM_SOURCE_DIR) + "/assets/input.json", err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  Input::Install();
  Input::Reset();
  static const char* const kButtons[] = {"Forward", "Back", "Left",   "Right",  "Fire",    "Zoom",
                                         "Sprint",  "Jump", "Crouch", "Reload", "Grenade", "Next Weapon"};
  int i = 0;
  for (; i < 120; ++i) {  // warm up: queues and pointer lists reach their working size
    BusyFrame(i);
    engine::Engine::Get().Frame(1.0 / 60.0);
  }
  // Read after the warm-up, so that its allocations stay out of the count.
  const long allocsBefore = bench::heapAllocations;
  for (auto _ : state) {
    BusyFrame(i++);
    engine::Engine::Get().Frame(1.0 / 60.0);
    bool any = false;
    // The non-short-circuit | makes all 24 queries run every frame, whatever the earlier ones
    // return.
    for (const char* b : kButtons) any |= Input::GetButton(b) | Input::GetButtonDown(b);
    float sum = Input::GetAxis("Joystick Move X") + Input::GetAxis("Joystick Move Y") +
                Input::GetAxis("Mouse X") + Input::GetAxis("Mouse Y") + Input::GetAxis("Look X");
    benchmark::DoNotOptimize(any);
    benchmark::DoNotOptimize(sum);
  }
  // kAvgIterations divides the total by the iterations: 500 allocations over 250 frames show as 2.
  state.counters["allocs/frame"] =
      benchmark::Counter(double(bench::heapAllocations - allocsBefore), benchmark::Counter::kAvgIterations);
  Input::Uninstall();
}
BENCHMARK(BM_InputFrame);

}  // namespace

BENCHMARK_MAIN();
