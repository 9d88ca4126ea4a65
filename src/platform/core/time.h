#pragma once
// Engine time, in double precision: the pause runs at a time scale of 0.00001 and its countdown
// waits 0.00001 s of scaled time, which float time could never reach.
#include <cstdint>

namespace engine {

struct Time {
  static inline double timeScale = 1.0;     // 0 stops scaled time; the pause uses 0.00001
  static inline double time = 0.0;          // scaled seconds since start
  static inline double unscaledTime = 0.0;  // real seconds since start
  static inline double deltaTime = 0.0;     // scaled seconds of this frame (fixed step inside FixedUpdate)
  static inline double unscaledDeltaTime = 0.0;   // real seconds of this frame
  static inline double smoothDeltaTime = 0.0;     // scaled delta, smoothed over recent frames
  static inline double fixedDeltaTime = 0.02;     // seconds of scaled time per physics step
  static inline double fixedTime = 0.0;           // scaled time at the current fixed step
  static inline double timeSinceLevelLoad = 0.0;  // scaled seconds since the active scene loaded
  static inline double realtimeSinceStartup = 0.0;
  static inline int64_t frameCount = 0;
  static inline bool inFixedStep = false;

  static void Reset();  // back to the start-of-run values (tests)
};

}  // namespace engine
