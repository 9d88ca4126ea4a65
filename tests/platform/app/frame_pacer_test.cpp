#include <gtest/gtest.h>

#include <vector>

#include "platform/app/frame_pacer.h"

using namespace engine;

namespace {

// Plays `frames` frames that each take `work` seconds on a fake clock; returns each frame's
// start time.
std::vector<double> Play(FramePacer& pacer, int frames, double work, double stallAt = -1, double stall = 0) {
  std::vector<double> starts;
  double now = 0;
  for (int i = 0; i < frames; ++i) {
    starts.push_back(now);
    now += work + (i == stallAt ? stall : 0);
    now += pacer.WaitAfterFrame(now);
  }
  return starts;
}

TEST(FramePacer, HoldsTheCapAsASteadyBeat) {
  struct Case {
    int cap;
    double work;
    double expectPeriod;
  };
  const std::vector<Case> cases = {
      {60, 0.005, 1.0 / 60},                      // a light frame waits out the rest of its beat
      {30, 0.005, 1.0 / 30}, {60, 0.030, 0.030},  // a frame slower than the beat never waits
      {0, 0.005, 0.005},                          // no cap: as fast as the work allows
      {-5, 0.004, 0.004},
  };
  for (const Case& c : cases) {
    FramePacer pacer;
    pacer.SetCap(c.cap);
    const std::vector<double> s = Play(pacer, 121, c.work);
    EXPECT_NEAR((s.back() - s[1]) / 119.0, c.expectPeriod, 1e-9) << "cap " << c.cap << " work " << c.work;
  }
}

TEST(FramePacer, AStallDoesNotCauseABurstOfFrames) {
  FramePacer pacer;
  pacer.SetCap(60);
  const std::vector<double> s = Play(pacer, 40, 0.002, /*stallAt=*/10, /*stall=*/0.5);
  // After the half-second stall the frames go on one beat apart, not back to back.
  for (size_t i = 12; i < s.size(); ++i) EXPECT_GE(s[i] - s[i - 1], 1.0 / 60 - 1e-9) << "frame " << i;
}

TEST(FramePacer, ChangingTheCapTakesEffectAtOnce) {
  FramePacer pacer;
  pacer.SetCap(30);
  Play(pacer, 10, 0.001);
  pacer.SetCap(60);
  EXPECT_EQ(pacer.cap(), 60);
  const std::vector<double> s = Play(pacer, 61, 0.001);
  EXPECT_NEAR((s.back() - s[1]) / 59.0, 1.0 / 60, 1e-9);
}

}  // namespace

// When a windowed game draws: every frame while anything may change or frames are counted,
// none for a still scene until an event, and only the few frames after hiding that the game
// needs to hear of it while the window is minimised.
TEST(FrameOwed, AStillPictureOrAHiddenWindowIsNotDrawnAgain) {
  struct Case {
    const char* name;
    FrameWants w;
    bool owed;
  };
  auto wants = [](bool windowed, bool counting, bool still, bool event, bool hidden, int hiddenFrames) {
    FrameWants w;
    w.windowed = windowed;
    w.countingFrames = counting;
    w.sceneStill = still;
    w.eventArrived = event;
    w.windowHidden = hidden;
    w.framesWhileHidden = hiddenFrames;
    return w;
  };
  const Case cases[] = {
      {"a moving scene", wants(true, false, false, false, false, 0), true},
      {"a still scene", wants(true, false, true, false, false, 0), false},
      {"a still scene, then a click", wants(true, false, true, true, false, 0), true},
      {"a still scene in a scripted run", wants(true, true, true, false, false, 0), true},
      {"offscreen runs count every frame", wants(false, false, true, false, true, 50), true},
      {"just minimised: the pause is still to show", wants(true, false, false, false, true, 0), true},
      {"minimised, the last settling frame", wants(true, false, false, false, true, kFramesAfterHiding - 1),
       true},
      {"minimised and settled", wants(true, false, false, false, true, kFramesAfterHiding), false},
      {"minimised: a pad's stick moved", wants(true, false, false, true, true, kFramesAfterHiding), false},
      {"minimised in a scripted run", wants(true, true, false, false, true, 100), true},
  };
  for (const Case& c : cases) EXPECT_EQ(FrameOwed(c.w), c.owed) << c.name;
}
