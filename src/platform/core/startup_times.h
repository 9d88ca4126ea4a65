#pragma once
// Where the time goes between launching the game and its first drawn frame: the runner and
// the module list mark each stage as it ends, and the first swapped frame closes the list.
// Work finished on a worker after that frame (the gameplay sounds) is marked too, as
// "after the first frame". `--startup-times` prints the whole list as one log line; the
// launch benchmark reads it.
#include <string>
#include <vector>

namespace engine {

class StartupTimes {
 public:
  struct Stage {
    std::string name;
    double ms = 0;      // the stage's own time (since the mark before it)
    bool late = false;  // ended after the first frame (background work)
  };

  // A new run starts timing now; the stages of an earlier run are dropped.
  static void Begin();
  // The stage called `name` has just ended. Main thread only.
  static void Mark(const std::string& name);
  // The first frame is on screen: the stages up to here are the start-up.
  static void FirstFrame();
  // Background work handed over after the first frame, timed from the run's start. Main thread.
  static void MarkLate(const std::string& name);
  static bool firstFrameDone();
  // Milliseconds from Begin to the first frame (0 until it is drawn).
  static double toFirstFrameMs();
  static std::vector<Stage> Stages();
  // "start-up 412 ms: window 40, settings 1, ... first frame 33; after it: sounds 300".
  static std::string Line();
  // Print Line() once the first frame is drawn (set by --startup-times).
  static inline bool report = false;
};

}  // namespace engine
