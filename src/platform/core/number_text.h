#pragma once
// Numbers to and from text without the standard library's floating-point from_chars/to_chars,
// which the browser build's library lacks. Reads and writes with the "C" number format (the
// game never changes the locale).
#include <string>

namespace engine {

// Reads a decimal floating-point number (optional sign, digits, point, exponent) that fills
// [begin, end) exactly; "inf", "nan", hex and spaces are refused. False when it does not.
bool ParseDouble(const char* begin, const char* end, double& out);
inline bool ParseDouble(const std::string& text, double& out) {
  return ParseDouble(text.data(), text.data() + text.size(), out);
}

// The shortest decimal text that reads back as exactly `f` ("0.4", not "0.400000006").
std::string ShortestText(float f);

}  // namespace engine
