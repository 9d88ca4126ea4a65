#pragma once
// The renderer module (order 20). In a window or offscreen it owns the GL ES 3 context and
// draws every frame: cameras by depth at Render order 0 into its own frame target (left bound
// for the interface at order 100 and debug panels at 200), then copies it to the window at
// order 900. Headless runs create no GL; components keep their state.
//
// Console: `screenshot FILE` writes the last frame as a PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Texture;
class RenderTexture;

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
  // The GL name of a texture, uploaded (or made, for a render texture) on first use; 0 when
  // nothing is drawn (headless). For code that draws with textures of its own (the interface).
  static unsigned TextureName(Texture& texture);
  // Reads a render texture's pixels back (RGBA, bottom row first, opaque); false without GL.
  // Slow: for pictures made once, never every frame.
  static bool ReadPixels(RenderTexture& target, std::vector<uint8_t>& rgba);
};

}  // namespace engine
