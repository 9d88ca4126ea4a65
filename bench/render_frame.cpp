// One rendered frame of a busy level on the offscreen GL ES driver at 1280 x 720: 2000 static
// props (merged per material), 100 moving props (culled one by one) and 4 particle emitters.
//
// BM_DriverFloor is what the driver itself costs a frame of that size with no game at all: a
// bare GL ES context that clears (/0), also fills the screen once with a textured triangle
// (/1), and also copies an offscreen target of the same size to the window first (/2), then
// swaps. The game's frame cannot be cheaper than these.
#include <SDL.h>
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>

#include <memory>
#include <vector>

#include "platform/app/runner.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/core/scene.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"

using namespace engine;

namespace {

// Starts only the renderer (other linked modules are not needed for a frame of drawing).
bool StartRenderer(SDL_Window*& window) {
  // The last argument 0 keeps a driver already named in the environment. The variable must be set
  // before SDL_Init, which picks the video driver.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  // The attributes have to be in place before SDL_CreateWindow, because they decide which GL
  // configuration the window gets.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  Screen::width = 1280;
  Screen::height = 720;
  window = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) return false;
  PlatformContext ctx;
  ctx.mode = RunMode::Offscreen;
  ctx.sdlWindow = window;
  // Walks the registered modules and starts the one named "render", passing on its own success or
  // failure; false if it is not linked in.
  for (const ModuleInfo& m : Modules::All())
    if (m.name == "render") return m.start(ctx);
  return false;
}

// Undoes StartRenderer in reverse: the module stops while its window still exists, then the window
// and SDL go.
void StopRenderer(SDL_Window* window) {
  for (const ModuleInfo& m : Modules::All())
    if (m.name == "render") m.stop();
  SDL_DestroyWindow(window);
  SDL_Quit();
}

// Each call makes a separate material, so props share one only when they are handed the same
// MaterialRef.
MaterialRef Flat(const Color& c) {
  auto m = std::make_shared<Material>("Lit");
  m->SetColor(c);
  return m;
}

// Fills the active scene, so a scene must be set first. `movers` receives plain pointers to the
// 100 moving props, to be used only while that scene lives.
void BuildLevel(std::vector<GameObject*>& movers, bool shadows) {
  GameObject* cam = GameObject::Create("Camera");
  cam->tag = "MainCamera";
  cam->transform().SetPosition(vec3(0, 6, -40));
  cam->transform().SetEulerAngles(vec3(8, 0, 0));
  // The farthest static row stands at z = 39 * 3 - 20 = 97, which is 137 units from the camera
  // along z, well inside the far plane.
  cam->AddComponent<Camera>()->farClipPlane = 400;
  GameObject* sun = GameObject::Create("Sun");
  sun->transform().SetEulerAngles(vec3(50, 30, 0));
  sun->AddComponent<Light>()->shadows = shadows;

  auto box = std::make_shared<Mesh>(primitives::Box());
  auto cyl = std::make_shared<Mesh>(primitives::Cylinder(0.5f, 2, 8));
  MaterialRef palette[] = {Flat({0.42f, 0.56f, 0.31f}), Flat({0.55f, 0.45f, 0.33f}),
                           Flat({0.6f, 0.6f, 0.58f}), Flat({0.3f, 0.42f, 0.25f})};
  auto add = [&](const vec3& p, const std::shared_ptr<Mesh>& mesh, const MaterialRef& mat, bool isStatic) {
    GameObject* g = GameObject::Create("Prop");
    g->transform().SetPosition(p);
    // The object is inactive while its renderer is set up, so by the time it is switched on its
    // static flag, mesh and material are all in place.
    g->SetActive(false);
    auto* mr = g->AddComponent<MeshRenderer>();
    mr->isStatic = isStatic;
    mr->SetMesh(mesh);
    mr->sharedMaterial = mat;
    g->SetActive(true);
    return g;
  };
  // Lays 40 rows of 50, three units apart. Prop 53 is column 3 of row 1: x = 3 * 3 - 75 = -66, z =
  // 3 - 20 = -17, a box in palette colour 1. Steps of 3 and 4 share no factor, so both meshes
  // occur in all four materials.
  for (int i = 0; i < 2000; ++i)
    add(vec3(float(i % 50) * 3 - 75, 0.5f, float(i / 50) * 3 - 20), i % 3 ? box : cyl, palette[i % 4], true);
  // A 10 by 10 grid, four units apart, with its centres at height 2, above the static props' 0.5.
  for (int i = 0; i < 100; ++i)
    movers.push_back(add(vec3(float(i % 10) * 4 - 20, 2, float(i / 10) * 4), box, palette[i % 4], false));
  const char* presets[] = {"dust", "explosion", "muzzleFlash", "blood"};
  for (int i = 0; i < 4; ++i) {
    GameObject* g = GameObject::Create("Fx");
    g->transform().SetPosition(vec3(float(i) * 5 - 7, 1, 5));
    auto* e = g->AddComponent<ParticleEmitter>();
    e->ApplyPreset(presets[i]);
    // Set after the preset, so the rate is 200 whatever the preset chose.
    e->rate = 200;
  }
}

void BM_RenderFrame(benchmark::State& state) {
  Log::SetEcho(false);
  SDL_Window* window = nullptr;
  if (!StartRenderer(window)) {
    state.SkipWithError("no offscreen GL ES context");
    return;
  }
  // The scene comes before BuildLevel, whose objects are created without naming a scene.
  Engine::Get().SetActiveScene(std::make_unique<Scene>("bench", 0));
  std::vector<GameObject*> movers;
  BuildLevel(movers, state.range(0) != 0);
  Engine::Get().Frame(1.0 / 60);  // merges the static props
  float t = 0;
  for (auto _ : state) {
    // A fixed step, not measured time, so every machine draws the same poses. After 60 iterations
    // mover 5 is turned 40 + 5 = 45 degrees.
    t += 1.f / 60;
    for (size_t i = 0; i < movers.size(); ++i)
      movers[i]->transform().SetEulerAngles(vec3(0, t * 40 + float(i), 0));
    Engine::Get().Frame(1.0 / 60);
    // Wait for the GPU so the time covers the whole frame, not just queuing it.
    Renderer::Finish();
  }
  // These are read before the scene and renderer go, and describe the last frame.
  state.counters["drawCalls"] = RenderStats::drawCalls;
  state.counters["triangles"] = double(RenderStats::triangles);
  state.counters["staticBatches"] = RenderStats::staticBatches;
  // The scene goes first, so its components are torn down while the renderer is still running; the
  // pointers in `movers` are dead from here on.
  Engine::Get().SetActiveScene(nullptr);
  StopRenderer(window);
}
// Argument: 1 with the sun's shadow map, 0 without.
BENCHMARK(BM_RenderFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Needs a current GL context. The null length array tells GL that the source ends at its
// terminating zero.
GLuint CompileShader(GLenum type, const char* src) {
  GLuint sh = glCreateShader(type);
  glShaderSource(sh, 1, &src, nullptr);
  glCompileShader(sh);
  return sh;
}

// Arguments: what the frame does (0 clear, 1 clear and one textured full-screen triangle, 2 the
// same into an offscreen target copied to the window), width, height.
void BM_DriverFloor(benchmark::State& state) {
  const int w = int(state.range(1)), h = int(state.range(2));
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no offscreen video driver");
    return;
  }
  engine::RequestGameGlAttributes();
  SDL_Window* window = SDL_CreateWindow("floor", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  // Without a window no context is tried, so the one test below covers both failures.
  SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!gl) {
    state.SkipWithError("no GL ES 3 context");
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return;
  }
  // Turns off waiting for the display's refresh, which would otherwise hide the drawing cost.
  SDL_GL_SetSwapInterval(0);
  // Builds the triangle from the vertex number alone: 0, 1 and 2 give p = (0,0), (2,0), (0,2), so
  // corners (-1,-1), (3,-1), (-1,3). The part inside the screen has v_uv from 0 to 1.
  const char* vs =
      "#version 300 es\nout vec2 v_uv;\nvoid main() {\n"
      "  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
      "  v_uv = p;\n  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n}\n";
  const char* fs =
      "#version 300 es\nprecision mediump float;\nin vec2 v_uv;\nuniform sampler2D t;\n"
      "out vec4 c;\nvoid main() { c = texture(t, v_uv); }\n";
  GLuint prog = glCreateProgram();
  glAttachShader(prog, CompileShader(GL_VERTEX_SHADER, vs));
  glAttachShader(prog, CompileShader(GL_FRAGMENT_SHADER, fs));
  glLinkProgram(prog);
  // A `target` of 0 is the window's own framebuffer, so modes 0 and 1 run the same frame code
  // without an offscreen target.
  GLuint vao = 0, tex = 0, target = 0, targetColor = 0;
  glGenVertexArrays(1, &vao);
  std::vector<uint8_t> px(64 * 64 * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 7);
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // The default minifying filter expects mipmaps; with only level 0 uploaded, the texture would be
  // incomplete and not sample its pixels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const int mode = int(state.range(0));
  if (mode == 2) {
    glGenTextures(1, &targetColor);
    glBindTexture(GL_TEXTURE_2D, targetColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetColor, 0);
    // The target's texture was bound last. Without this the triangle would sample the very texture
    // it draws into, which GL leaves undefined.
    glBindTexture(GL_TEXTURE_2D, tex);
  }
  glViewport(0, 0, w, h);
  auto frame = [&] {
    // Bound afresh each frame, since mode 2's copy leaves the window as the draw framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glClearColor(0.2f, 0.3f, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (mode >= 1) {
      glUseProgram(prog);
      glBindVertexArray(vao);
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    if (mode == 2) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      // Source and destination rectangles are equal, so this copies pixel for pixel without
      // scaling.
      glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    SDL_GL_SwapWindow(window);
    glFinish();
  };
  // Untimed frames first, so first-use work in the driver stays out of the samples.
  for (int i = 0; i < 20; ++i) frame();
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  // Only the middle element needs its sorted place: with 200 samples that is index 100, the upper
  // of the two middle values.
  std::nth_element(ms.begin(), ms.begin() + long(ms.size() / 2), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  // The context takes the program, textures and framebuffer with it, and goes before its window.
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(window);
  SDL_Quit();
}
// Three modes at 1280 x 720, then the same three at 2340 x 1080, about 2.7 times the pixels, to
// show how the cost grows with size.
BENCHMARK(BM_DriverFloor)
    ->ArgsProduct({{0, 1, 2}, {1280}, {720}})
    ->Args({0, 2340, 1080})
    ->Args({1, 2340, 1080})
    ->Args({2, 2340, 1080})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
