#pragma once
// Counts the heap allocations of a benchmark binary, so a run can show that a warmed-up frame
// allocates nothing. Include it in exactly one file of the binary (each bench/<name>.cpp is its
// own binary): it replaces the global operator new and delete.
#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long> heapAllocations{0};
}

void* operator new(std::size_t n) {
  ++bench::heapAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
