/*
 * Every draw goes through Next, which steps one shared 64-bit state, so results depend on the seed
 * and on the order of calls.
 */
#include "platform/core/random.h"

namespace engine {
namespace {
uint64_t g_state = 0x9E3779B97F4A7C15ull;
}

void Random::Seed(uint64_t seed) { g_state = seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull; }

uint64_t Random::State() { return g_state; }

// splitmix64: tiny, fast and statistically fine for gameplay rolls.
uint64_t Random::Next() {
  uint64_t z = (g_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty range returns before drawing, so the state does not advance.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Subtracting in 64 bits keeps wide ranges from overflowing int: -2000000000 to 2000000000 spans
  // 4000000000.
  uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
  return int(int64_t(minInclusive) + int64_t(Next() % span));
}

int Random::RangeInclusive(int minInclusive, int maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  return Range(minInclusive, maxInclusive + 1);
}

// Keeps the top 24 bits, so the largest draw, 16777215 / 16777215, gives exactly 1.
float Random::Value() { return float(double(Next() >> 40) / double((1ull << 24) - 1)); }

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace engine
