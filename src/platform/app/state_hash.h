#pragma once
// A fingerprint of the running game, to check that a replay repeats: the random generator's
// state, every static state's fields (the engine's clocks, the game's blackboard and counters),
// and for every object of the active scene its name, active flag, position, rotation and the
// fields of its components (health, ammunition, timers). Two runs with the same seed and the
// same script must give the same hash frame for frame. The console's `statehash` prints it.
#include <cstdint>

namespace engine {

uint64_t StateHash();

}  // namespace engine
