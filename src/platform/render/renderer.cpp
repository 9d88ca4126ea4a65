/*
 * Creates and tears down the GL context, keeps the frame target, and turns meshes, textures and
 * shader variants into GL objects when they are first asked for. StartRender adds two hooks to the
 * Render phase: RenderHook at order 0 draws the scene and leaves the frame target bound, and
 * PresentHook at 900 copies that target to the window and records the frame time. The functions
 * share one State, reached through state(). GL names belong to one context, so objects remember
 * the generation they were made in, and a name from an earlier generation is forgotten, not
 * deleted. In a headless run the hooks and commands still exist, but State::alive stays false and
 * no GL call is made.
 */
#include "platform/render/renderer.h"

#include <SDL.h>
#include <stb_image_write.h>
#ifndef __EMSCRIPTEN__
#include <sys/resource.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/core/console_commands.h"
#include "platform/core/debug_draw.h"
#include "platform/core/engine.h"
#include "platform/core/leak_check.h"
#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/core/screen.h"
#include "platform/render/render_internal.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer_gl.h"
#include "platform/render/scene_scale.h"
#include "platform/render/shaders.h"

namespace engine {

namespace render_internal {

// Built on the first call, so it works whatever order static objects in other source files are
// initialised in.
Registry& registry() {
  static Registry r;
  return r;
}

// Zero means no context. StartRender numbers contexts from 1, so a default generation of 0 never
// counts as live.
uint32_t glGeneration() { return render_gl::state().alive ? render_gl::state().generation : 0; }

// GL objects are only deleted while the context they were made in is still current; after a
// stop the context (and everything in it) is already gone.
static bool Live(uint32_t gen) { return gen != 0 && gen == glGeneration(); }
// `gen` is the generation the name was made in. A new context hands out the same small numbers
// again, so deleting a stale name could destroy an unrelated texture.
void DeleteTexture(uint32_t gen, uint32_t t) {
  if (Live(gen) && t) glDeleteTextures(1, &t);
}
void DeleteFramebuffer(uint32_t gen, uint32_t f) {
  if (Live(gen) && f) glDeleteFramebuffers(1, &f);
}
void DeleteRenderbuffer(uint32_t gen, uint32_t r) {
  if (Live(gen) && r) glDeleteRenderbuffers(1, &r);
}
void DeleteBuffer(uint32_t gen, uint32_t b) {
  if (Live(gen) && b) glDeleteBuffers(1, &b);
}
void DeleteVertexArray(uint32_t gen, uint32_t v) {
  if (Live(gen) && v) glDeleteVertexArrays(1, &v);
}

}  // namespace render_internal

namespace render_gl {

State& state() {
  static State s;
  return s;
}

namespace {

// `fsPrefix` goes between the defines and the fragment source (the tone functions).
Program Link(const char* vs, const char* fs, const std::string& defines, const std::string& what,
             const char* fsPrefix = "") {
  // GLSL ES needs the version directive on the very first line, so the defines and the prefix come
  // after it.
  std::string head = "#version 300 es\n" + defines;
  GLuint v = CompileShader(GL_VERTEX_SHADER, head + vs, what);
  GLuint f = CompileShader(GL_FRAGMENT_SHADER, head + fsPrefix + fs, what);
  Program p;
  p.id = glCreateProgram();
  glAttachShader(p.id, v);
  glAttachShader(p.id, f);
  glLinkProgram(p.id);
  // An attached shader is only marked for deletion here; GL frees it when the program itself is
  // deleted.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  // A program that failed to link keeps its nonzero id, so GetProgram finds it in its slot and
  // does not link and log it again at every draw.
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
    KM_ERROR("render: " << what << " program failed to link: " << log);
  }
  // A uniform this variant does not use gets location -1, which glUniform calls silently ignore.
  // Shared drawing code can therefore set a value without knowing the variant.
  auto loc = [&](const char* n) { return glGetUniformLocation(p.id, n); };
  p.model = loc("u_model");
  p.viewProj = loc("u_viewProj");
  p.view = loc("u_view");
  p.normalMat = loc("u_normalMat");
  p.shadowMatrix = loc("u_shadowMatrix");
  p.shadowMap = loc("u_shadowMap");
  p.sunDir = loc("u_sunDir");
  p.sunColor = loc("u_sunColor");
  p.ambient = loc("u_ambient");
  p.fogColor = loc("u_fogColor");
  p.fogParams = loc("u_fogParams");
  p.cameraPos = loc("u_cameraPos");
  p.shadowParams = loc("u_shadowParams");
  p.objectScale = loc("u_objectScale");
  p.time = loc("u_time");
  p.tone = loc("u_tone");
  p.points = loc("u_points");
  p.pointColors = loc("u_pointColors");
  p.pointCount = loc("u_pointCount");
  return p;
}

void DeleteFrameTarget() {
  State& s = state();
  DeleteColourDepthTarget(s.frameFbo, s.frameColor, s.frameDepth);
  s.frameW = s.frameH = 0;
}

// Runs at the start of every drawn frame, so a changed Screen size takes effect on the next one.
// Sizes are raised to at least 1 because GL cannot render into an attachment of zero width or
// height.
void EnsureFrameTarget() {
  State& s = state();
  int w = std::max(1, Screen::width), h = std::max(1, Screen::height);
  if (s.frameFbo && s.frameW == w && s.frameH == h) return;
  DeleteFrameTarget();
  if (!MakeColourDepthTarget(w, h, s.frameFbo, s.frameColor, s.frameDepth))
    KM_ERROR("render: the " << w << " x " << h << " frame target is incomplete");
  // Fresh storage has undefined contents. MakeColourDepthTarget left the new framebuffer bound, so
  // this clear lands in it.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // Recorded even when the target is incomplete, so the error above is logged once per size and
  // not every frame.
  s.frameW = w;
  s.frameH = h;
}

// The frame-time read-out (`frametimes`): the wall time from one frame's copy to the window to
// the next, and each frame's pass times when they are timed. Storage is taken when the read-out
// starts, so recording costs a frame no allocation.
struct FrameTimes {
  static constexpr size_t kMaxFrames = 36000;  // ten minutes at 60 frames a second
  bool on = false;
  std::chrono::steady_clock::time_point last{};
  std::vector<double> frameMs;
  std::vector<RenderPassTimes> passes;
  std::vector<float> scales;  // the scene's scale each frame (dynamic resolution)
  double cpuStart = 0;        // seconds of CPU, every thread, when recording started
};

// CPU time of every thread of the process (the driver's rasteriser threads among them): the
// work a frame costs, which a loaded machine stretches in wall time but hardly adds to.
double ProcessCpuSeconds() {
#ifdef __EMSCRIPTEN__
  // Both the start and the end reading are 0 here, so the read-out shows 0.0 ms of CPU a frame.
  return 0;
#else
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
#endif
}
FrameTimes gFrameTimes;
PassClock gInterfaceClock;

// The first call after a start only sets the mark, since there is no earlier frame to measure
// from: 101 presented frames give 100 intervals. The three vectors grow together, so one index
// means the same frame in each.
void RecordFrameTime() {
  FrameTimes& f = gFrameTimes;
  if (!f.on) return;
  const auto now = std::chrono::steady_clock::now();
  if (f.last != std::chrono::steady_clock::time_point{} && f.frameMs.size() < FrameTimes::kMaxFrames) {
    f.frameMs.push_back(std::chrono::duration<double, std::milli>(now - f.last).count());
    f.passes.push_back(RenderStats::passTimes);
    f.scales.push_back(RenderStats::sceneScale);
  }
  f.last = now;
}

// Returns the value at quantile `q` without averaging neighbours: 4 values at 0.5 give index 2,
// the third smallest, and 10 values at 0.9 give index 9, the largest. The min keeps q = 1 inside
// the vector. nth_element avoids a full sort but reorders `v`, so callers pass a copy.
double Median(std::vector<double>& v, double q = 0.5) {
  if (v.empty()) return 0;
  const size_t k = std::min(v.size() - 1, size_t(q * double(v.size())));
  std::nth_element(v.begin(), v.begin() + long(k), v.end());
  return v[k];
}

// The scale the scene was drawn at in most of the recorded frames.
float ScaleMedian(const FrameTimes& f) {
  // A widened copy: Median takes doubles and reorders its input, and the recorded scales must stay
  // in frame order.
  std::vector<double> v(f.scales.begin(), f.scales.end());
  return v.empty() ? 1.f : float(Median(v));
}

// Printing does not stop the recording, so the command can be repeated and then covers the frames
// added since; only `start` empties the vectors.
bool FrameTimesCommand(const std::vector<std::string>& args, std::string& out) {
  FrameTimes& f = gFrameTimes;
  if (args.size() == 1 && args[0] == "start") {
    f.frameMs.clear();
    f.passes.clear();
    f.scales.clear();
    f.frameMs.reserve(FrameTimes::kMaxFrames);
    f.passes.reserve(FrameTimes::kMaxFrames);
    f.scales.reserve(FrameTimes::kMaxFrames);
    // The zero time point means "no previous frame". Keeping the old mark would make the first
    // interval span the whole gap since the last recording.
    f.last = {};
    f.on = true;
    f.cpuStart = ProcessCpuSeconds();
    out = "frame times: recording";
    return true;
  }
  if (!args.empty()) {
    out = "usage: frametimes [start]  (start recording; without a word, print what was recorded)";
    return false;
  }
  // Also guards the divisions by the frame count below.
  if (f.frameMs.empty()) {
    out = f.on ? "frame times: no frame drawn since `frametimes start`"
               : "frame times: say `frametimes start` first";
    return false;
  }
  // A copy, because Median reorders it and the pass read-out further down uses it as scratch
  // space.
  std::vector<double> v = f.frameMs;
  double sum = 0;
  for (double ms : v) sum += ms;
  // The rate is frames over time: a driver that runs a frame behind makes single intervals
  // alternate between long and short while the mean holds.
  const double mean = sum / double(v.size()), median = Median(v), p90 = Median(v, 0.9);
  char line[512];
  // Covers all threads, so it can exceed the wall time of a frame: 12 s of CPU over 600 frames is
  // 20 ms a frame, even at 60 frames a second.
  const double cpuMs = (ProcessCpuSeconds() - f.cpuStart) * 1000 / double(f.frameMs.size());
  std::snprintf(
      line, sizeof line,
      "frame times: %zu frames, mean %.2f ms (%.1f fps), median %.2f ms, 90%% under %.2f ms, CPU %.1f "
      "ms a frame, scene at %.0f%%",
      f.frameMs.size(), mean, mean > 0 ? 1000 / mean : 0.0, median, p90, cpuMs, ScaleMedian(f) * 100);
  out = line;
  if (RenderStats::timePasses) {
    // Overwrites `v` with one pass's times on each call. That is fine only because the mean,
    // median and 90 per cent figures were taken before this point.
    auto pass = [&](const char* name, double RenderPassTimes::*field) {
      for (size_t i = 0; i < v.size(); ++i) v[i] = f.passes[i].*field;
      std::snprintf(line, sizeof line, ", %s %.2f", name, Median(v));
      out += line;
    };
    out += "; pass medians (ms)";
    pass("shadow", &RenderPassTimes::shadowMs);
    pass("sky+clear", &RenderPassTimes::skyMs);
    pass("opaque", &RenderPassTimes::opaqueMs);
    pass("transparent", &RenderPassTimes::transparentMs);
    pass("particles", &RenderPassTimes::particlesMs);
    pass("interface", &RenderPassTimes::interfaceMs);
    pass("present", &RenderPassTimes::presentMs);
  }
  return true;
}

// The target is brought to the current size before anything draws. On return the frame target is
// bound with a full viewport, which is the state the later Render hooks start from.
void RenderHook() {
  State& s = state();
  if (!s.alive) {
    // Headless: nothing to draw, but debug lines must not pile up frame after frame.
    RenderStats::drawCalls = 0;
    // Without these resets an overlay would go on showing counts from an earlier run that did
    // draw.
    RenderStats::triangles = 0;
    RenderStats::cameras = 0;
    DebugDraw::Clear();
    return;
  }
  EnsureFrameTarget();
  PrepareSceneTarget();
  DrawFrame();
  UpscaleScene();
  // Later Render hooks (the interface at 100, debug panels at 200) draw on top of the frame.
  glBindFramebuffer(GL_FRAMEBUFFER, s.frameFbo);
  // Drawing the cameras may leave a smaller viewport or a scissor rectangle behind, which would
  // crop whatever the later hooks draw.
  glViewport(0, 0, s.frameW, s.frameH);
  glDisable(GL_SCISSOR_TEST);
  // PresentHook takes the next lap, so the time of every hook between orders 0 and 900 is counted
  // as interfaceMs.
  gInterfaceClock.Begin();
}

void PresentHook() {
  State& s = state();
  if (!s.alive || !s.frameFbo) return;
  PassClock& clock = gInterfaceClock;
  // Must come before the copy, or the copy's time would be added to the interface.
  clock.Lap(RenderStats::passTimes.interfaceMs);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.frameFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The drawable size is in pixels, which on a high-density display can be larger than the
  // window's own size. The frame's size stands if there is no window.
  int ww = s.frameW, wh = s.frameH;
  if (s.window) SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(s.window), &ww, &wh);
  // The one copy of the frame to the window. At the same size, nearest is the same picture and
  // lets the driver copy rows instead of filtering every pixel.
  const bool sameSize = ww == s.frameW && wh == s.frameH;
  // Copies colour only, stretched when the sizes differ. It fills the window's back buffer and
  // does not swap it.
  glBlitFramebuffer(0, 0, s.frameW, s.frameH, 0, 0, ww, wh, GL_COLOR_BUFFER_BIT,
                    sameSize ? GL_NEAREST : GL_LINEAR);
  // Puts back the binding RenderHook left, so code running after this hook does not draw into the
  // window by accident.
  glBindFramebuffer(GL_FRAMEBUFFER, s.frameFbo);
  clock.Lap(RenderStats::passTimes.presentMs);
  // Comes after the last lap, so the stored pass times include this frame's presentMs.
  RecordFrameTime();
}

// Hook ids kept so that StopRender can remove exactly the hooks StartRender added.
std::vector<int> gHooks;
// Stays true across a stop, because StopRender leaves the console commands registered; a second
// start must not add them again.
bool gCommandAdded = false;

bool ScreenshotCommand(const std::vector<std::string>& args, std::string& out) {
  if (args.size() != 1) {
    out = "usage: screenshot FILE";
    return false;
  }
  std::string err;
  if (!Renderer::SaveScreenshot(args[0], &err)) {
    out = err;
    return false;
  }
  out = "wrote " + args[0];
  return true;
}

// The hooks are added before the mode is looked at, because a headless run needs RenderHook too,
// to clear the debug lines. If this returns false, `alive` is still false and the hooks stay until
// StopRender removes them.
bool StartRender(const PlatformContext& ctx) {
  State& s = state();
  if (!gCommandAdded) {
    ConsoleCommands::Add("screenshot", "screenshot FILE  (writes the last frame as a PNG)",
                         &ScreenshotCommand);
    ConsoleCommands::Add("frametimes",
                         "frametimes [start]  (records frame times from now; alone, prints their median)",
                         &FrameTimesCommand);
    gCommandAdded = true;
  }
  Engine& e = Engine::Get();
  gHooks.push_back(e.AddHook(Phase::Render, &RenderHook, 0));
  gHooks.push_back(e.AddHook(Phase::Render, &PresentHook, 900));
  // A new scene brings new static geometry.
  gHooks.push_back(e.AddHook(
      Phase::SceneLoaded, [] { render_internal::registry().staticDirty = true; }, 0));
  if (ctx.mode == RunMode::Headless) return true;
  if (!ctx.sdlWindow) {
    KM_ERROR("render: no window to draw into (the runner must create it before the renderer starts)");
    return false;
  }
  SDL_Window* win = static_cast<SDL_Window*>(ctx.sdlWindow);
  SDL_GLContext gl = SDL_GL_CreateContext(win);
  if (!gl) {
    KM_ERROR("render: could not create a GL ES 3 context: " << SDL_GetError());
    return false;
  }
  SDL_GL_MakeCurrent(win, gl);
  KeepGraphicsDriverLoaded();
  // Vsync in a window; offscreen frames should run as fast as they can.
  if (SDL_GL_SetSwapInterval(ctx.mode == RunMode::Window ? 1 : 0) != 0 && ctx.mode == RunMode::Window)
    KM_WARN("render: vsync not available: " << SDL_GetError());
  // Static, so it goes on counting across stops and starts. That is what lets EnsureMesh and
  // EnsureTexture notice an object whose GL names came from an earlier context.
  static uint32_t generation = 0;
  s.alive = true;
  s.generation = ++generation;
  s.context = gl;
  s.window = win;
  s.mode = int(ctx.mode);
  KM_LOG("render: " << reinterpret_cast<const char*>(glGetString(GL_RENDERER)) << ", "
                    << reinterpret_cast<const char*>(glGetString(GL_VERSION)));

  // These fixed programs are linked up front, while the scene's variants are linked by GetProgram
  // when first drawn. Only the sky and the scene get the tone functions as a prefix.
  s.depthProgram = Link(kDepthVertex, kDepthFragment, "", "shadow");
  s.depthInstancedProgram = Link(kDepthVertex, kDepthFragment, "#define INSTANCED\n", "instanced shadow");
  s.skyProgram = Link(kSkyVertex, kSkyFragment, "", "sky", kToneFragment);
  s.particleProgram = Link(kParticleVertex, kParticleFragment, "", "particle");
  s.lineProgram = Link(kLineVertex, kLineFragment, "", "line");
  glGenVertexArrays(1, &s.emptyVao);
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &s.whiteTexture);
  glBindTexture(GL_TEXTURE_2D, s.whiteTexture);
  // EnsureTexture hands this out when a texture has no pixels. No filter is set: GL's default
  // filter needs a full mipmap chain, and for a 1 x 1 texture level 0 is the full chain.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  EnsureFrameTarget();
  StartSceneScale();
  // Has the static batches built again, since buffers from an earlier context do not exist in this
  // one.
  render_internal::registry().staticDirty = true;
  return true;
}

// The order matters: the hooks go first so no frame can start during the teardown, then the GL
// objects while their context is still there, and the context last.
void StopRender() {
  State& s = state();
  Engine& e = Engine::Get();
  for (int id : gHooks) e.RemoveHook(id);
  gHooks.clear();
  StopSceneScale();
  // After a headless run or a failed start no GL object exists, so the hooks and the scene scale
  // are all there is to undo.
  if (!s.alive) return;
  ReleaseDrawResources();
  ReleaseSceneTarget();
  for (Program& p : s.programs)
    if (p.id) glDeleteProgram(p.id);
  // Clears the cached uniform locations along with the ids, so GetProgram links afresh in the next
  // context.
  s.programs = {};
  for (Program* p :
       {&s.depthProgram, &s.depthInstancedProgram, &s.skyProgram, &s.particleProgram, &s.lineProgram})
    if (p->id) glDeleteProgram(p->id);
  s.depthProgram = s.depthInstancedProgram = s.skyProgram = s.particleProgram = s.lineProgram = Program{};
  glDeleteVertexArrays(1, &s.emptyVao);
  glDeleteTextures(1, &s.whiteTexture);
  s.emptyVao = s.whiteTexture = 0;
  DeleteFrameTarget();
  // Not earlier, because DeleteTexture and its siblings do nothing once `alive` is false. From
  // here on, an object destroyed later leaves its GL names alone.
  s.alive = false;
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(s.context));
  s.context = s.window = nullptr;
}

// Runs during static initialisation, which is how the module becomes known to Modules without
// being called by name. The variable's value is never read.
[[maybe_unused]] const bool kRegistered = Modules::Add({"render", 20, &StartRender, &StopRender});

}  // namespace

GLuint CompileShader(GLenum type, const std::string& src, const std::string& what) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  // A null length array tells GL that the source ends at its terminating zero.
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    KM_ERROR("render: " << what << (type == GL_VERTEX_SHADER ? " vertex" : " fragment")
                        << " shader failed to compile: " << log);
  }
  return s;
}

// The three names are passed by reference and replaced. The new storage has undefined contents, so
// clear it before reading from it.
bool MakeColourDepthTarget(int w, int h, GLuint& fbo, GLuint& color, GLuint& depth) {
  DeleteColourDepthTarget(fbo, color, depth);
  glGenTextures(1, &color);
  glBindTexture(GL_TEXTURE_2D, color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps. With level 0 alone the texture would count as
  // incomplete and sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Clamping stops linear filtering at one edge from blending in texels of the opposite edge, as
  // the default repeat mode would.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  // Depth and stencil share one packed buffer, which is attached to both points at once below.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Zeroes the names it frees, so a second call does nothing and MakeColourDepthTarget can use it on
// names that were never filled.
void DeleteColourDepthTarget(GLuint& fbo, GLuint& color, GLuint& depth) {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (color) glDeleteTextures(1, &color);
  if (depth) glDeleteRenderbuffers(1, &depth);
  fbo = color = depth = 0;
}

// A name the program does not have is remembered too, as -1, so a missing material property costs
// one driver query and not one per draw.
GLint Program::Uniform(const std::string& name) {
  auto it = byName.find(name);
  if (it != byName.end()) return it->second;
  GLint l = glGetUniformLocation(id, name.c_str());
  byName.emplace(name, l);
  return l;
}

// The flags are the slot number: kLit | kTextured is 1 + 16 = 17, linked with LIT and TEXTURED
// defined. Six flags fill the 64 slots exactly, and the mask keeps a stray higher bit inside the
// array. The first use of a combination pays for its compile and link; the reference stays usable
// until StopRender empties the slots.
Program& GetProgram(unsigned flags) {
  State& s = state();
  Program& p = s.programs[flags & 63u];
  if (p.id) return p;
  std::string defs;
  if (flags & kLit) defs += "#define LIT\n";
  if (flags & kTransparent) defs += "#define TRANSPARENT\n";
  if (flags & kReflective) defs += "#define REFLECTIVE\n";
  if (flags & kWater) defs += "#define WATER\n";
  if (flags & kTextured) defs += "#define TEXTURED\n";
  if (flags & kInstanced) defs += "#define INSTANCED\n";
  p = Link(kSceneVertex, kSceneFragment, defs, "scene", kToneFragment);
  return p;
}

bool EnsureMesh(Mesh& mesh) {
  State& s = state();
  // The usual case: nothing changed since the last upload, so the mesh data is not looked at.
  if (mesh.glGeneration == s.generation && mesh.gpuVersion == mesh.version() && mesh.glVao) return true;
  const MeshData& d = mesh.data();
  if (d.indices.empty() || d.positions.empty()) return false;
  if (mesh.glGeneration != s.generation) mesh.glVao = mesh.glVbo = mesh.glIbo = 0;  // stale handles
  // An index past the vertices would make the GPU read outside the buffer: refuse the mesh.
  uint32_t maxIndex = 0;
  for (uint32_t i : d.indices) maxIndex = std::max(maxIndex, i);
  // With 3 vertices the valid indices are 0 to 2, so a largest index of 3 is already refused.
  if (maxIndex >= d.positions.size()) {
    if (mesh.gpuVersion != mesh.version()) {
      KM_ERROR("render: mesh with " << d.positions.size() << " vertices uses vertex index " << maxIndex
                                    << "; it is not drawn");
      mesh.gpuVersion = mesh.version();  // say it once per change
    }
    return false;
  }
  // A mesh whose data changed keeps its names; glBufferData below replaces the storage behind
  // them.
  if (!mesh.glVao) {
    glGenVertexArrays(1, &mesh.glVao);
    glGenBuffers(1, &mesh.glVbo);
    glGenBuffers(1, &mesh.glIbo);
  }
  // Interleaved: position 3 floats, normal 3 floats, uv 2 floats, colour 4 bytes (36 bytes).
  const size_t n = d.positions.size();
  // Normals, uvs and colours may be shorter than the positions: each missing entry falls back to
  // kUp, zero or a default Color. Vertex 2 starts at byte 72 and its colour at byte 104.
  std::vector<uint8_t> buf(n * 36);
  for (size_t i = 0; i < n; ++i) {
    float* f = reinterpret_cast<float*>(buf.data() + i * 36);
    vec3 nn = i < d.normals.size() ? d.normals[i] : kUp;
    vec2 uv = i < d.uvs.size() ? d.uvs[i] : vec2(0);
    f[0] = d.positions[i].x, f[1] = d.positions[i].y, f[2] = d.positions[i].z;
    f[3] = nn.x, f[4] = nn.y, f[5] = nn.z, f[6] = uv.x, f[7] = uv.y;
    Color c = i < d.colors.size() ? d.colors[i] : Color();
    uint8_t* b = buf.data() + i * 36 + 32;
    // Adding a half rounds to the nearest byte: 0.5 becomes 128, and 1 becomes 255.5, cut to 255.
    // Without the clamp a component above 1 would not fit in the byte.
    b[0] = uint8_t(std::clamp(c.r, 0.f, 1.f) * 255 + 0.5f),
    b[1] = uint8_t(std::clamp(c.g, 0.f, 1.f) * 255 + 0.5f);
    b[2] = uint8_t(std::clamp(c.b, 0.f, 1.f) * 255 + 0.5f),
    b[3] = uint8_t(std::clamp(c.a, 0.f, 1.f) * 255 + 0.5f);
  }
  // Bound before the buffers, because the vertex array records the index buffer binding and the
  // attribute layout. A draw then needs only the vertex array.
  glBindVertexArray(mesh.glVao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.glVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(buf.size()), buf.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.glIbo);
  // Indices are 32-bit, so draws of this mesh must use GL_UNSIGNED_INT.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.indices.size() * 4), d.indices.data(), GL_STATIC_DRAW);
  // The locations 0 to 3, the stride and the offsets must match both the packing above and the
  // inputs of the vertex shaders.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(24));
  glEnableVertexAttribArray(3);
  // Normalised, so a byte of 255 reaches the shader as 1.0.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, 36, reinterpret_cast<void*>(32));
  // Unbinding keeps a later index buffer binding from being recorded in this mesh's vertex array.
  glBindVertexArray(0);
  // Marked current only after the upload, so a mesh that returned early above is not taken for an
  // uploaded one in this context.
  mesh.gpuVersion = mesh.version();
  mesh.glGeneration = s.generation;
  return true;
}

GLuint EnsureTexture(Texture& tex) {
  State& s = state();
  // A render texture has no pixels to upload; its colour texture is made together with its
  // framebuffer.
  if (auto* rt = dynamic_cast<RenderTexture*>(&tex)) {
    EnsureRenderTarget(*rt);
    return rt->glTexture;
  }
  if (tex.glGeneration == s.generation && tex.glTexture && !tex.gpuDirty) return tex.glTexture;
  auto* t2 = dynamic_cast<Texture2D*>(&tex);
  if (t2 && t2->uploaded() && tex.glGeneration != s.generation) {
    // Uploaded to an earlier context, whose copy went with it; nothing is left to upload.
    KM_WARN("render: a texture made for an earlier GL context is drawn white");
    // Taking the current generation makes the warning appear once: the next call skips this
    // branch, finds no pixels and returns the white texture.
    tex.glGeneration = s.generation;
    tex.glTexture = 0;
  }
  if (!t2 || t2->pixels().empty()) return s.whiteTexture;
  // The old name means nothing in this context, so it is dropped and a new one is made.
  if (tex.glGeneration != s.generation) tex.glTexture = 0;
  if (!tex.glTexture) glGenTextures(1, &tex.glTexture);
  glBindTexture(GL_TEXTURE_2D, tex.glTexture);
  // The wrap mode stays at GL's default, so the picture repeats outside the 0 to 1 range.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2->width(), t2->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               t2->pixels().data());
  // Generated art is pixel art: keep it crisp.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  tex.glGeneration = s.generation;
  tex.gpuDirty = false;
  // GL has its own copy once glTexImage2D returns, so the memory can go. After this the only copy
  // lives in the context and is lost with it.
  t2->ReleasePixels();
  return tex.glTexture;
}

bool EnsureRenderTarget(RenderTexture& rt) {
  State& s = state();
  if (rt.glGeneration == s.generation && rt.glFramebuffer) return true;
  rt.glTexture = rt.glFramebuffer = rt.glDepth = 0;  // none yet, or from a previous context
  glGenTextures(1, &rt.glTexture);
  glBindTexture(GL_TEXTURE_2D, rt.glTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &rt.glFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, rt.glFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt.glTexture, 0);
  // Zero bits means no depth buffer. 16 gives a 16-bit one, and any other positive number gives 24
  // bits.
  if (rt.depthBits() > 0) {
    glGenRenderbuffers(1, &rt.glDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, rt.glDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, rt.depthBits() == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                          rt.width(), rt.height());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rt.glDepth);
  }
  rt.glGeneration = s.generation;
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!ok) KM_ERROR("render: render texture \"" << rt.name << "\" is incomplete");
  // Making the target bound its framebuffer, so the frame target is bound again. A caller that
  // wants to use the render texture's framebuffer must bind it itself, as ReadPixels does.
  glBindFramebuffer(GL_FRAMEBUFFER, s.frameFbo);
  return ok;
}

}  // namespace render_gl

bool Renderer::available() { return render_gl::state().alive; }

unsigned Renderer::frameFramebuffer() { return render_gl::state().frameFbo; }

// Without a context there is no queue to wait for, and a GL call would have nothing to act on.
void Renderer::Finish() {
  if (render_gl::state().alive) glFinish();
}

bool Renderer::SaveScreenshot(const std::string& path, std::string* err) {
  using namespace render_gl;
  State& s = state();
  // Logs the message as well as returning it, so a caller that passes no `err` still leaves a
  // trace.
  auto fail = [&](const std::string& m) {
    if (err) *err = m;
    KM_ERROR(m);
    return false;
  };
  if (!s.alive || !s.frameFbo) return fail("screenshot " + path + ": nothing is drawn in a headless run");
  // The picture has the frame target's size, not the window's, and shows whatever has been drawn
  // into the target so far, interface included.
  const int w = s.frameW, h = s.frameH;
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, s.frameFbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Reading into memory makes the driver finish the drawing queued for this target first, which
  // stalls the frame.
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL rows run bottom-up, PNG rows top-down.
  std::vector<uint8_t> flipped(px.size());
  // Bytes in a row, also the stride given to the PNG writer. With 4 rows, output row 0 is copied
  // from GL row 3 and output row 3 from GL row 0.
  const size_t row = size_t(w) * 4;
  for (int y = 0; y < h; ++y)
    std::copy_n(px.data() + size_t(h - 1 - y) * row, row, flipped.data() + size_t(y) * row);
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;  // the frame is opaque
  if (!stbi_write_png(path.c_str(), w, h, 4, flipped.data(), int(row)))
    return fail("screenshot: could not write " + path + " (check the folder exists and is writable)");
  return true;
}

unsigned Renderer::TextureName(Texture& texture) {
  if (!render_gl::state().alive) return 0;
  return render_gl::EnsureTexture(texture);
}

bool Renderer::ReadPixels(RenderTexture& target, std::vector<uint8_t>& rgba) {
  using namespace render_gl;
  State& s = state();
  // A render texture that was never drawn into gets its framebuffer made here.
  if (!s.alive || !EnsureRenderTarget(target)) return false;
  const int w = target.width(), h = target.height();
  // Resizes the caller's vector and discards what it held; a call that returned above leaves it
  // untouched.
  rgba.assign(size_t(w) * size_t(h) * 4, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, target.glFramebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // Later Render hooks expect to draw into the frame target, so it is bound again.
  glBindFramebuffer(GL_FRAMEBUFFER, s.frameFbo);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // a picture, not a layer
  return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
