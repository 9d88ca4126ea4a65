/*
 * Vets text character by character before turning it into a double, and finds a float's short text
 * by trying rising precisions.
 */
#include "platform/core/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

bool ParseDouble(const char* b, const char* e, double& out) {
  // Only what a decimal number is made of, so strtod cannot wander into "inf", hex or spaces.
  const size_t n = size_t(e - b);
  if (n == 0 || n > 400) return false;
  bool digit = false;
  for (const char* p = b; p != e; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c != '-' && c != '+' && c != '.' && c != 'e' && c != 'E') {
      return false;
    }
  }
  if (!digit) return false;
  // strtod needs a terminator, which the range may lack; the 400 limit leaves room for it.
  char buf[401];
  for (size_t i = 0; i < n; ++i) buf[i] = b[i];
  buf[n] = '\0';
  char* stop = nullptr;
  const double v = std::strtod(buf, &stop);
  // Text such as "1-2" passes the character test but stops strtod early; out is then left
  // untouched.
  if (stop != buf + n) return false;
  out = v;
  return true;
}

std::string ShortestText(float f) {
  if (!std::isfinite(f)) return std::isnan(f) ? "nan" : (f > 0 ? "inf" : "-inf");
  char buf[48];
  // Nine significant digits identify any finite float, so the loop ends with a match.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, double(f));
    if (std::strtof(buf, nullptr) == f) break;
  }
  return buf;
}

}  // namespace engine
