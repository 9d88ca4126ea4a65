#pragma once
// The drawable size in pixels, kept current by the runner (1280 x 720 when headless).
namespace engine {
struct Screen {
  static inline int width = 1280;
  static inline int height = 720;
  static inline float dpiScale = 1.f;  // drawable pixels per window point (2 on a high-DPI screen)
  static inline bool fullScreen = false;
};
}  // namespace engine
