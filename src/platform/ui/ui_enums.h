/*
 * Converts enum values to and from JSON by name. The macro generates a FieldTraits specialisation
 * holding the name table, and its reading side hands the table to one shared function that takes a
 * string or an integer.
 */
#pragma once
// Interface enumerations read from scene files by name ("radial360", "middleCenter") or by
// number; a wrong name fails the load with the accepted names.
#include <iterator>
#include <string>

#include "platform/core/reflection.h"

namespace engine::detail {
// Strings must match a name exactly, case included. An integer outside 0 to count - 1 ends in the
// same error as a wrong name, and out is left untouched on failure.
inline bool ReadNamedEnum(int& out, const Json& j, const char* const* names, int count, std::string& err) {
  if (j.is_number_integer()) {
    int v = j.get<int>();
    if (v >= 0 && v < count) return out = v, true;
  } else if (j.is_string()) {
    std::string s = j.get<std::string>();
    for (int i = 0; i < count; ++i)
      if (s == names[i]) return out = i, true;
  }
  err = "expected one of";
  for (int i = 0; i < count; ++i) err += std::string(i ? ", " : " ") + names[i];
  err += ", got " + j.dump();
  return false;
}
}  // namespace engine::detail

// Names pair with values by position, so they must follow the enum's order, and the enumerators
// must run from 0 without gaps.
#define KM_NAMED_ENUM_TRAITS(E, ...)                                                     \
  template <>                                                                            \
  struct FieldTraits<E> {                                                                \
    static constexpr const char* kNames[] = {__VA_ARGS__};                               \
    static Json ToJson(const E& v) { return kNames[int(v)]; }                            \
    static bool FromJson(E& v, const Json& j, FieldContext&, std::string& e) {           \
      int i = 0;                                                                         \
      if (!detail::ReadNamedEnum(i, j, kNames, int(std::size(kNames)), e)) return false; \
      v = E(i);                                                                          \
      return true;                                                                       \
    }                                                                                    \
  };
