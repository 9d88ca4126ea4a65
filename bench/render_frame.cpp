// One rendered frame of a busy level on the offscreen GL ES driver at 1280 x 720: 2000 static
// props (merged per material), 100 moving props (culled one by one) and 4 particle emitters.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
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
  for (const ModuleInfo& m : Modules::All())
    if (m.name == "render") return m.start(ctx);
  return false;
}

void StopRenderer(SDL_Window* window) {
  for (const ModuleInfo& m : Modules::All())
    if (m.name == "render") m.stop();
  SDL_DestroyWindow(window);
  SDL_Quit();
}

MaterialRef Flat(const Color& c) {
  auto m = std::make_shared<Material>("Lit");
  m->SetColor(c);
  return m;
}

void BuildLevel(std::vector<GameObject*>& movers, bool shadows) {
  GameObject* cam = GameObject::Create("Camera");
  cam->tag = "MainCamera";
  cam->transform().SetPosition(vec3(0, 6, -40));
  cam->transform().SetEulerAngles(vec3(8, 0, 0));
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
    g->SetActive(false);
    auto* mr = g->AddComponent<MeshRenderer>();
    mr->isStatic = isStatic;
    mr->SetMesh(mesh);
    mr->sharedMaterial = mat;
    g->SetActive(true);
    return g;
  };
  for (int i = 0; i < 2000; ++i)
    add(vec3(float(i % 50) * 3 - 75, 0.5f, float(i / 50) * 3 - 20), i % 3 ? box : cyl, palette[i % 4], true);
  for (int i = 0; i < 100; ++i)
    movers.push_back(add(vec3(float(i % 10) * 4 - 20, 2, float(i / 10) * 4), box, palette[i % 4], false));
  const char* presets[] = {"dust", "explosion", "muzzleFlash", "blood"};
  for (int i = 0; i < 4; ++i) {
    GameObject* g = GameObject::Create("Fx");
    g->transform().SetPosition(vec3(float(i) * 5 - 7, 1, 5));
    auto* e = g->AddComponent<ParticleEmitter>();
    e->ApplyPreset(presets[i]);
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
  Engine::Get().SetActiveScene(std::make_unique<Scene>("bench", 0));
  std::vector<GameObject*> movers;
  BuildLevel(movers, state.range(0) != 0);
  Engine::Get().Frame(1.0 / 60);  // merges the static props
  float t = 0;
  for (auto _ : state) {
    t += 1.f / 60;
    for (size_t i = 0; i < movers.size(); ++i)
      movers[i]->transform().SetEulerAngles(vec3(0, t * 40 + float(i), 0));
    Engine::Get().Frame(1.0 / 60);
    // Wait for the GPU so the time covers the whole frame, not just queuing it.
    Renderer::Finish();
  }
  state.counters["drawCalls"] = RenderStats::drawCalls;
  state.counters["triangles"] = double(RenderStats::triangles);
  state.counters["staticBatches"] = RenderStats::staticBatches;
  Engine::Get().SetActiveScene(nullptr);
  StopRenderer(window);
}
// Argument: 1 with the sun's shadow map, 0 without.
BENCHMARK(BM_RenderFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
