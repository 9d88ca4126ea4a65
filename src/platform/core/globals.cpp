/*
 * Runs the registered reset callbacks after the engine, clock and random sequence are reset.
 */
#include "platform/core/globals.h"

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/time.h"

namespace engine {

namespace {
// Built on first use, so static initialisers can register in any order.
std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> r;
  return r;
}
}  // namespace

void RegisterGlobalReset(void (*reset)()) { Resets().push_back(reset); }

void ResetGlobals(uint64_t seed) {
  Engine::Get().Shutdown();
  Time::Reset();
  Random::Seed(seed);
  for (void (*reset)() : Resets()) reset();
}

}  // namespace engine
