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

// Whether the windowed loop owes the player a new frame now, or may wait for the next event.
// A frame costs most of a core on a software driver, so a picture that cannot change is not
// drawn again: a scene that says nothing on it moves (Application::stillFrame) waits for input,
// and a minimised or hidden window draws only the few frames the game needs to hear of it
// (the pause, the muted sound), then waits until it is shown again.
struct FrameWants {
  bool windowed = false;        // a player's window; offscreen and headless runs draw every frame
  bool countingFrames = false;  // --frames or a script counts on every frame coming
  bool sceneStill = false;      // the scene's word that nothing on it moves
  bool eventArrived = false;    // an input or window event since the last frame
  bool windowHidden = false;    // minimised or hidden: nothing of it shows
  int framesWhileHidden = 0;    // frames run since it was hidden
};
constexpr int kFramesAfterHiding = 3;  // the focus loss handled, the pause shown, the sound held
bool FrameOwed(const FrameWants& w);

}  // namespace engine
