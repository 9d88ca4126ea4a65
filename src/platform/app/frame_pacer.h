#pragma once
// Keeps a windowed game at the player's frame-rate cap (30, 60 or unlimited) so a phone-minded
// player's battery and a laptop's fan are spared. The pacer only says how long to wait; the
// runner sleeps. Times are seconds on a steady clock.
namespace engine {

class FramePacer {
 public:
  // Frames a second the game may draw; 0 or less means no cap.
  void SetCap(int framesPerSecond);
  int cap() const { return cap_; }
  // Called when a frame's work is done at `now`: the seconds to wait before the next frame
  // starts. Frames are held to a steady beat; after a stall the beat starts again from now
  // instead of racing to catch up.
  double WaitAfterFrame(double now);

 private:
  int cap_ = 0;
  double next_ = -1;  // when the next frame may start; negative before the first frame
};

}  // namespace engine
