/*
 * Gathers frame work times in a fixed buffer and, once a window has run out, compares their median
 * with the budget to move the step by one, while a fixed percentage bypasses all of that.
 */
#include "platform/render/resolution_scale.h"

#include <algorithm>

namespace engine {

void ResolutionController::SetMode(int percent) {
  const int m = percent <= 0 ? 0 : std::clamp(percent, int(kMinScale * 100 + 0.5f), 100);
  // The frame hook sets the mode on every frame, so without this return the Reset below would
  // empty the window each time and Auto would never decide.
  if (m == mode_) return;
  mode_ = m;
  Reset();
}

void ResolutionController::SetBudget(double secondsPerFrame) {
  budget_ = secondsPerFrame > 0 ? secondsPerFrame : 1.0 / 60;
}

void ResolutionController::Reset() {
  step_ = 0;
  windowStart_ = -1;
  count_ = 0;
}

float ResolutionController::scale() const {
  if (mode_ > 0) return float(mode_) / 100.f;
  return 1.f - 0.1f * float(step_);
}

bool ResolutionController::Frame(double workSeconds, double now) {
  if (mode_ > 0) return false;
  if (windowStart_ < 0) windowStart_ = now - std::max(0.0, workSeconds);  // from the first frame's start
  if (workSeconds >= 0 && workSeconds <= kLongestFrame && count_ < int(samples_.size()))
    samples_[size_t(count_++)] = float(workSeconds);
  if (now - windowStart_ < kWindowSeconds) return false;
  windowStart_ = now;
  // The window has already restarted, so one holding only rejected frames leaves the step alone.
  if (count_ == 0) return false;
  // The median: one hitch in a half second does not move the scale.
  auto mid = samples_.begin() + count_ / 2;
  std::nth_element(samples_.begin(), mid, samples_.begin() + count_);
  const double median = *mid;
  count_ = 0;
  const int before = step_;
  if (median > budget_ * kDownShare)
    step_ = std::min(kSteps, step_ + 1);
  else if (median < budget_ * kUpShare)
    step_ = std::max(0, step_ - 1);
  return step_ != before;
}

}  // namespace engine
