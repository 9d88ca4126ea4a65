#pragma once
// The one random service of the engine. Seeded (--seed) so tests and replays repeat; the
// mapping from bits to ranges is our own so results do not depend on the standard library.
#include <cstdint>

namespace engine {

class Random {
 public:
  static void Seed(uint64_t seed);
  static uint64_t Next();                                // 64 random bits
  static int Range(int minInclusive, int maxExclusive);  // max <= min returns min
  static int RangeInclusive(int minInclusive, int maxInclusive);
  static float Range(float minInclusive, float maxInclusive);
  static float Value();  // 0 to 1 inclusive
  // The generator's whole state, for replays and determinism checks.
  static uint64_t State();
};

}  // namespace engine
