#pragma once
// Scene-wide look: sky, precipitation, ambient light and fog; the global inverted-culling
// switch; and the counts of the last frame for overlays and benchmarks. All are static state
// registered for scene files and the console ("set RenderSettings.fog true").
#include <cstdint>
#include <string>

#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace engine {

enum class Precipitation { None, Rain, Snow };
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
// How lit colours above white come back into the screen's range: None clips them; Filmic rolls
// them off along a film-like curve, so a lamp's bright core stays a soft highlight.
enum class ToneMapping { None, Filmic };

template <>
struct FieldTraits<Precipitation> {  // "none", "rain", "snow" or 0..2
  static Json ToJson(const Precipitation& p);
  static bool FromJson(Precipitation& p, const Json& j, FieldContext&, std::string& e);
};
template <>
struct FieldTraits<ToneMapping> {  // "None", "Filmic" or 0..1
  static Json ToJson(const ToneMapping& m);
  static bool FromJson(ToneMapping& m, const Json& j, FieldContext&, std::string& e);
};
template <>
struct FieldTraits<FogMode> {  // "Linear", "Exponential", "ExponentialSquared" or 1..3
  static Json ToJson(const FogMode& m);
  static bool FromJson(FogMode& m, const Json& j, FieldContext&, std::string& e);
};

struct RenderSettings {
  static inline std::string skybox = "Day";  // "Day": clear gradient and sun; "Overcast": grey;
                                             // "Night": dark rain clouds
  // Rain or snow falling around the main camera, whatever the sky (the rainy look sets both
  // skybox "Overcast" and precipitation). An overcast sky also dims the sun and its shadows.
  static inline Precipitation precipitation = Precipitation::None;
  static inline Color ambientLight{0.894f, 0.831f, 0.718f, 1.f};
  static inline bool fog = false;
  static inline FogMode fogMode = FogMode::ExponentialSquared;
  static inline Color fogColor{0.62f, 0.70f, 0.78f, 1.f};
  static inline float fogDensity = 0.01f;                               // exponential modes
  static inline float fogStartDistance = 20.f, fogEndDistance = 300.f;  // linear mode, metres
  // Every lit and unlit scene colour and the sky are scaled by the exposure, then tone mapped.
  static inline float exposure = 1.f;  // 0.05..8
  static inline ToneMapping toneMapping = ToneMapping::None;
  static void Reset();  // back to the defaults above (tests, scene unload)
};

struct GL {
  // Swaps which triangle winding counts as front; a mirrored view sets it while it draws.
  static inline bool invertCulling = false;
};

// Milliseconds the last frame spent in each pass, every camera summed (see timePasses).
struct RenderPassTimes {
  double shadowMs = 0;       // the sun's shadow map
  double skyMs = 0;          // clearing the targets and the sky
  double opaqueMs = 0;       // static batches and solid renderers
  double transparentMs = 0;  // see-through surfaces
  double particlesMs = 0;    // emitters, rain and snow, debug lines
  double interfaceMs = 0;    // what later Render hooks draw over the frame (interface, panels)
  double presentMs = 0;      // the copy of the frame to the window
};

struct RenderStats {
  static inline int drawCalls = 0;      // of the last drawn frame, every camera and pass
  static inline int64_t triangles = 0;  // of the last drawn frame
  static inline int cameras = 0;        // cameras drawn in the last frame
  static inline int staticBatches = 0;  // merged static buffers alive
  // The share of the window's width and height the 3D scene was last drawn at (0.6 to 1; the
  // stored "renderScale": 0 Auto, or 100, 85, 70 per cent).
  static inline float sceneScale = 1;
  // Profiling: waits for the GPU around every pass and fills passTimes. The waits stall the
  // pipeline, so leave it off outside benchmarks and `set RenderStats.timePasses true`.
  static inline bool timePasses = false;
  static inline RenderPassTimes passTimes;
  // At Auto the scene's scale follows real frame times in a window; offscreen runs keep their
  // virtual clock's repeatable pictures at full size unless this is set (benchmarks of Auto).
  static inline bool adaptScaleOffscreen = false;
  // Below full scale: stretch the scene with the sharpening pass (true) or the driver's plain
  // bilinear copy. Chosen when the renderer starts: on a GPU, not on a software rasteriser.
  static inline bool sharpenUpscale = true;
};

}  // namespace engine
