#include "platform/app/frame_pacer.h"

#include <algorithm>

namespace engine {

void FramePacer::SetCap(int framesPerSecond) {
  const int cap = framesPerSecond > 0 ? framesPerSecond : 0;
  if (cap != cap_) next_ = -1;  // a new beat from the next frame on
  cap_ = cap;
}

double FramePacer::WaitAfterFrame(double now) {
  if (cap_ <= 0) return 0;
  const double period = 1.0 / cap_;
  if (next_ < 0) next_ = now;
  // A frame that ran past its beat (a stall, a slow machine) starts the beat again from now.
  next_ = std::max(next_ + period, now);
  return next_ - now;
}

bool FrameOwed(const FrameWants& w) {
  if (!w.windowed || w.countingFrames) return true;
  if (w.windowHidden) return w.framesWhileHidden < kFramesAfterHiding;
  return w.eventArrived || !w.sceneStill;
}

}  // namespace engine
