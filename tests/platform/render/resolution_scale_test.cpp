// The resolution controller's rule: a half-second window, the median frame, one step at a time
// between 0.6 and 1, and the fixed choices.
#include "platform/render/resolution_scale.h"

#include <gtest/gtest.h>

#include <vector>

using engine::ResolutionController;

namespace {

constexpr double kBudget = 1.0 / 60;

// Feeds `seconds` of frames that each take `work` seconds, starting at `now`; returns the time
// after them.
double Feed(ResolutionController& c, double now, double work, double seconds) {
  const double end = now + seconds;
  while (now < end) {
    now += work;
    c.Frame(work, now);
  }
  return now;
}

struct Case {
  const char* what;
  std::vector<double> windowMs;  // the work of the frames of each half second, in turn
  std::vector<float> scales;     // the scale after each
};

TEST(ResolutionController, StepRuleOverFrameTimeSequences) {
  const std::vector<Case> cases = {
      {"steady under the cap stays at full size", {10, 10, 10}, {1.f, 1.f, 1.f}},
      {"over the cap steps down one step a half second", {25, 25, 25}, {0.9f, 0.8f, 0.7f}},
      {"never below 0.6", {40, 40, 40, 40, 40, 40}, {0.9f, 0.8f, 0.7f, 0.6f, 0.6f, 0.6f}},
      {"between 70% and 100% of the budget holds", {20, 14, 12, 14}, {0.9f, 0.9f, 0.9f, 0.9f}},
      {"well under the budget climbs back one step at a time",
       {20, 20, 20, 8, 8, 8, 8},
       {0.9f, 0.8f, 0.7f, 0.8f, 0.9f, 1.f, 1.f}},
      {"missing the cap by more than a tenth steps down", {18.5}, {0.9f}},
      {"held at the cap by the display (16.7 ms, a little jitter) stays",
       {16.9, 16.5, 17.2},
       {1.f, 1.f, 1.f}},
  };
  for (const Case& k : cases) {
    ResolutionController c;
    c.SetBudget(kBudget);
    double now = 100;
    for (size_t i = 0; i < k.windowMs.size(); ++i) {
      now = Feed(c, now, k.windowMs[i] / 1000, ResolutionController::kWindowSeconds);
      EXPECT_FLOAT_EQ(c.scale(), k.scales[i]) << k.what << ", after window " << i;
    }
  }
}

TEST(ResolutionController, OneHitchInAHalfSecondDoesNotMoveTheScale) {
  ResolutionController c;
  c.SetBudget(kBudget);
  double now = 0;
  for (int i = 0; i < 40; ++i) {
    const double work = i == 7 ? 0.2 : 0.012;  // one 200 ms frame among 12 ms ones
    now += work;
    c.Frame(work, now);
  }
  EXPECT_FLOAT_EQ(c.scale(), 1.f);
}

TEST(ResolutionController, StallsAndLoadsAreLeftOut) {
  ResolutionController c;
  c.SetBudget(kBudget);
  // Only frames of a second each (a scene loading, a debugger): nothing to judge by.
  double now = 0;
  for (int i = 0; i < 5; ++i) c.Frame(1.0, now += 1.0);
  EXPECT_FLOAT_EQ(c.scale(), 1.f);
}

TEST(ResolutionController, AHalfSecondHasPassedBeforeTheFirstDecision) {
  ResolutionController c;
  c.SetBudget(kBudget);
  double now = 0;
  bool changed = false;
  for (int i = 0; i < 7; ++i) changed |= c.Frame(0.0625, now += 0.0625);  // 0.4375 s of slow frames
  EXPECT_FALSE(changed);
  EXPECT_FLOAT_EQ(c.scale(), 1.f);
  EXPECT_TRUE(c.Frame(0.0625, now += 0.0625));
  EXPECT_FLOAT_EQ(c.scale(), 0.9f);
}

TEST(ResolutionController, TheBudgetFollowsTheCap) {
  ResolutionController c;
  c.SetBudget(1.0 / 30);
  Feed(c, 0, 0.025, 0.5);  // 25 ms: too slow for 60, fine for 30
  EXPECT_FLOAT_EQ(c.scale(), 1.f);
  c.SetBudget(0);  // no cap: held to 60
  EXPECT_DOUBLE_EQ(c.budget(), 1.0 / 60);
}

TEST(ResolutionController, FixedChoicesHoldWhateverTheFrames) {
  for (int percent : {100, 85, 70}) {
    ResolutionController c;
    c.SetBudget(kBudget);
    c.SetMode(percent);
    Feed(c, 0, percent == 100 ? 0.05 : 0.001, 3);
    EXPECT_FLOAT_EQ(c.scale(), float(percent) / 100) << percent;
  }
  ResolutionController c;
  c.SetMode(20);  // out of range: held to the lowest the game draws at
  EXPECT_FLOAT_EQ(c.scale(), 0.6f);
  c.SetMode(250);
  EXPECT_FLOAT_EQ(c.scale(), 1.f);
}

TEST(ResolutionController, GoingBackToAutoStartsAtFullSize) {
  ResolutionController c;
  c.SetBudget(kBudget);
  Feed(c, 0, 0.03, 1.05);
  EXPECT_LT(c.scale(), 1.f);
  c.SetMode(70);
  c.SetMode(0);
  EXPECT_FLOAT_EQ(c.scale(), 1.f);
}

TEST(ResolutionController, AVeryFastFrameRateStillDecides) {
  ResolutionController c;
  c.SetBudget(1.0 / 1000);  // a budget so small that 2 ms frames (500 a second) miss it
  Feed(c, 0, 0.002, 0.51);
  EXPECT_FLOAT_EQ(c.scale(), 0.9f);
}

}  // namespace
