#pragma once
// Chooses the scale the 3D scene is drawn at, as a share of the window's width and height, so
// that a frame's work fits the frame cap; the interface always draws at the window's full size.
// Pure logic, fed one frame's work time at a time: the renderer owns one and tests drive it
// with made-up frame times.
//
// Auto: every half second of real time it looks at the median work time of the frames in that
// half second and moves at most one step (0.1) between 0.6 and 1.0: down when the median is over
// the frame budget by more than 10% (a display's vsync holds a game that keeps up at exactly the
// budget, give or take its jitter; one that misses shows frames of two budgets), up when it is
// under 70% of it. A frame drawn at one step more costs at most
// (s + 0.1)^2 / s^2 (1.36 at 0.6) as much if every bit of it were pixels, so a scale the rule
// steps up to never lands over the budget at once and the scale does not swing back and forth.
// Frames longer than a quarter second (a load, a stall in a debugger) are left out.
#include <array>

namespace engine {

class ResolutionController {
 public:
  static constexpr float kMinScale = 0.6f;
  static constexpr int kSteps = 4;               // 1.0, 0.9, 0.8, 0.7, 0.6
  static constexpr double kWindowSeconds = 0.5;  // real seconds between decisions
  static constexpr double kUpShare = 0.7;        // step up under this share of the budget
  static constexpr double kDownShare = 1.1;      // step down over this share of the budget
  static constexpr double kLongestFrame = 0.25;  // seconds; longer frames say nothing of the cost

  // The player's choice: a percentage (100, 85, 70, clamped to 60..100) or 0 for Auto.
  void SetMode(int percent);
  int mode() const { return mode_; }
  // Seconds a frame may take: 1 / the frame cap (1 / 60 when there is no cap).
  void SetBudget(double secondsPerFrame);
  double budget() const { return budget_; }
  // One frame's work (seconds, from its start to the next frame's, without the wait for the
  // cap) that ended at `now` (seconds on a steady clock). True when the scale changed.
  bool Frame(double workSeconds, double now);
  // The scale to draw the next frame at, 0.6 to 1.
  float scale() const;
  // Auto's step: 0 at 1.0, kSteps at 0.6.
  int step() const { return step_; }
  // Back to full scale with no frames seen (a new window, a mode change).
  void Reset();

 private:
  int mode_ = 0;
  double budget_ = 1.0 / 60;
  int step_ = 0;
  double windowStart_ = -1;
  int count_ = 0;
  std::array<float, 64> samples_{};  // the window's frames; a faster frame rate keeps the first 64
};

}  // namespace engine
