#pragma once
// KM_CHECK(condition): a programmer's error (dereferencing an empty handle, an index out of
// range) that must never happen. Debug and sanitizer builds stop at once with the file, the line
// and the condition, so the fault is found where it happens rather than frames later; release
// builds compile it to nothing (the condition is not evaluated). Bad data and bad input are not
// programmer's errors: they get load errors and messages, never a check.
#include <cstdio>
#include <cstdlib>

namespace engine::detail {
[[noreturn]] inline void CheckFailed(const char* file, int line, const char* condition) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}
}  // namespace engine::detail

#ifdef NDEBUG
#define KM_CHECK(condition) static_cast<void>(sizeof(static_cast<bool>(condition)))
#define KM_CHECKS_ON 0
#else
#define KM_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::engine::detail::CheckFailed(__FILE__, __LINE__, #condition))
#define KM_CHECKS_ON 1
#endif
