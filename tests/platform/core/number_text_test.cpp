#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/number_text.h"

using namespace engine;

namespace {

TEST(NumberText, ReadsWholeDecimalNumbersOnly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const std::vector<Case> cases = {
      {"0", true, 0},       {"-2.5", true, -2.5},
      {"+3", true, 3},      {".5", true, 0.5},
      {"5.", true, 5},      {"1e3", true, 1000},
      {"1E-2", true, 0.01}, {"12345678901234567890", true, 1.2345678901234567e19},
      {"", false, 0},       {" 1", false, 0},
      {"1 ", false, 0},     {"0.5abc", false, 0},
      {"inf", false, 0},    {"nan", false, 0},
      {"0x10", false, 0},   {"1-2", false, 0},
      {"--1", false, 0},    {"e5", false, 0},
      {".", false, 0},      {"1e", false, 0},
  };
  for (const Case& c : cases) {
    double v = -99;
    EXPECT_EQ(ParseDouble(c.text, v), c.ok) << '"' << c.text << '"';
    if (c.ok) EXPECT_DOUBLE_EQ(v, c.value) << c.text;
  }
  // A number inside a longer buffer is read only up to the given end.
  const char buf[] = "2.75;9";
  double v = 0;
  EXPECT_TRUE(ParseDouble(buf, buf + 4, v));
  EXPECT_DOUBLE_EQ(v, 2.75);
}

TEST(NumberText, ShortestTextReadsBackAsTheSameFloat) {
  EXPECT_EQ(ShortestText(0.4f), "0.4");
  EXPECT_EQ(ShortestText(1.0f), "1");
  EXPECT_EQ(ShortestText(-0.25f), "-0.25");
  // Every float pattern from a simple generator across the whole range reads back exactly.
  uint32_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 1664525u + 1013904223u;
    float f;
    std::memcpy(&f, &state, sizeof f);
    if (f != f || f - f != 0) continue;  // NaN and infinities have no decimal form
    const std::string text = ShortestText(f);
    double back = 0;
    ASSERT_TRUE(ParseDouble(text, back)) << text;
    EXPECT_EQ(float(back), f) << text;
    EXPECT_LE(text.size(), 15u) << text;
  }
}

}  // namespace
