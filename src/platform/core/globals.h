#pragma once
// The process-wide state of the engine and the game, brought back to a fresh run's in one call:
// the scenes, routines and timed calls (Engine::Shutdown), the clock, the random sequence, and
// whatever each module registers (the layer table, the render settings, the game's request
// for the next scene). Test fixtures share one process, so each starts from this.
#include <cstdint>

namespace engine {

// Registers a module's own reset, called by ResetGlobals after the engine's. From a static
// initialiser; main thread only.
void RegisterGlobalReset(void (*reset)());

// Shuts the engine down and resets every registered global; the random sequence restarts
// from `seed`.
void ResetGlobals(uint64_t seed = 1);

}  // namespace engine
