#pragma once
// The renderer module (order 20). In a window or offscreen it owns the GL ES 3 context and
// draws every frame: cameras by depth at Render order 0 into its own frame target (left bound
// for the interface at order 100 and debug panels at 200), then copies it to the window at
// order 900. Headless runs create no GL; components keep their state.
//
// Console: `screenshot FILE` writes the last frame as a PNG.
#include <string>

namespace engine {

class Renderer {
 public:
  // True once GL is up (never in headless runs).
  static bool available();
  // Writes the last drawn frame to a PNG at exactly `path`; false with a message in `err`.
  static bool SaveScreenshot(const std::string& path, std::string* err = nullptr);
  // The GL framebuffer holding the frame (0 when none): later Render hooks draw into it.
  static unsigned frameFramebuffer();
  // Waits until the GPU has finished every queued command (benchmarks; never in a frame).
  static void Finish();
};

}  // namespace engine
