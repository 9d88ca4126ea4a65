// One interface pass of an in-level HUD: 60 images (buttons, icons, bars, a radial dial) and 20
// texts (read-outs with outlines) laid out, turned into the batched mesh, and drawn through GL
// ES 3 on SDL's offscreen driver when there is one.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/sprites.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_mesh.h"
#include "platform/ui/ui_renderer.h"
#include "platform/ui/ui_system.h"

#include "alloc_counter.h"

using namespace engine;

namespace {

// Puts a fixed-size element under `parent`. One fraction serves as both anchors and the pivot, so
// that point of the element sits `pos` away from the same point of the parent: with anchor (1,0)
// and x = -20, its right edge is 20 units inside the parent's right edge.
GameObject* Place(GameObject* parent, vec2 anchor, vec2 pos, vec2 size) {
  GameObject* go = GameObject::Create("Element");
  go->transform().SetParent(&parent->transform(), false);
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return go;
}

// Replaces the active scene with a new HUD; both HUD benchmarks call it and then lay it out
// themselves.
void BuildHud() {
  Screen::width = 1920;
  Screen::height = 1080;
  Engine::Get().SetActiveScene(std::make_unique<Scene>("HUD", 1));
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  const auto& sprites = SpriteNames();
  for (int i = 0; i < 30; ++i) {  // 30 buttons: a rounded plate with an icon on it
    // Even buttons go left and odd ones right, five columns by three rows a side. Button 13 is on
    // the right, column 13 / 2 % 5 = 1, row 1, so its position is (-130, 130). Steps of 110 leave
    // 14 units between plates.
    vec2 anchor(i % 2 ? 1.f : 0.f, 0.f);
    GameObject* plate = Place(
        canvas, anchor, {(i % 2 ? -1.f : 1.f) * (20 + (i / 2 % 5) * 110), 20 + (i / 10) * 110}, {96, 96});
    auto* bg = plate->AddComponent<Image>();
    bg->sprite = "roundedRect";
    bg->color = Color(0.1f, 0.15f, 0.2f, 0.6f);
    auto* icon = Place(plate, vec2(0.5f), {0, 0}, {64, 64})->AddComponent<Image>();
    // Skips the first four sprites and wraps round the rest, so the list must hold more than four.
    icon->sprite = sprites[4 + size_t(i) % (sprites.size() - 4)].name;
    // One icon is a 60% radial fill, so the pass also covers that kind of geometry.
    if (i == 7) {
      icon->fillMethod = FillMethod::Radial360;
      icon->fillAmount = 0.6f;
    }
  }
  // Lines are 30 high and 30 apart, stacked down from the top centre without overlapping; the last
  // starts 590 below the top.
  for (int i = 0; i < 20; ++i) {
    auto* t = Place(canvas, {0.5f, 1.f}, {0, -20.f - 30.f * i}, {600, 30})->AddComponent<Text>();
    t->text = "Enemies " + std::to_string(i) + "/8   ammo 24/120";
    t->fontSize = 22;
    t->alignment = TextAlignment::MiddleCenter;
    t->outlineColor = Color(0, 0, 0, 1);
  }
}

// Sets up GL once; `ok` stays false if any step fails.
struct Gl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool ok = false;
  Gl() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    window = SDL_CreateWindow("bench", 0, 0, 1920, 1080, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window) context = SDL_GL_CreateContext(window);
    // The order matters: UiRenderer::Init runs only once the context is current.
    ok = context && SDL_GL_MakeCurrent(window, context) == 0 && UiRenderer::Init();
  }
};

// Needs no window or GL context, so it measures the processor's share of the pass alone.
void BM_HudLayoutAndMesh(benchmark::State& state) {
  Log::SetEcho(false);
  BuildHud();
  UiMesh mesh;
  UiSystem::BuildMesh(mesh);  // warm: lists and layouts reach their sizes
  // Counted from after the warm pass, so first-time growth is left out.
  size_t before = bench::heapAllocations;
  for (auto _ : state) {
    UiSystem::BuildMesh(mesh);
    benchmark::DoNotOptimize(mesh.vertices.data());
  }
  state.counters["allocations_per_pass"] =
      double(bench::heapAllocations - before) / double(state.iterations());
  state.counters["vertices"] = double(mesh.vertices.size());
  state.counters["graphics"] = double(UiSystem::SharedList().size());
  Engine::Get().Shutdown();
}
BENCHMARK(BM_HudLayoutAndMesh)->Unit(benchmark::kMicrosecond);

void BM_HudDrawn(benchmark::State& state) {
  Log::SetEcho(false);
  // The library may call this function several times while it settles on an iteration count;
  // static keeps one context for all of those calls.
  static Gl gl;
  if (!gl.ok) {
    state.SkipWithError("no GL ES 3 context on the offscreen driver");
    return;
  }
  BuildHud();
  UiMesh mesh;
  UiSystem::BuildMesh(mesh);
  // A first draw outside the loop keeps the renderer's first-use work out of the figures.
  UiRenderer::Draw(mesh, Screen::width, Screen::height);
  size_t before = bench::heapAllocations;
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);
    // The mesh is rebuilt every time, so the result is layout, mesh and drawing together.
    UiSystem::BuildMesh(mesh);
    UiRenderer::Draw(mesh, Screen::width, Screen::height);
    // Waits for the drawing to finish, so that it counts towards this iteration.
    glFinish();
  }
  state.counters["draw_calls"] = double(UiRenderer::lastDrawCalls());
  state.counters["allocations_per_pass"] =
      double(bench::heapAllocations - before) / double(state.iterations());
  state.counters["vertices"] = double(mesh.vertices.size());
  Engine::Get().Shutdown();
}
BENCHMARK(BM_HudDrawn)->Unit(benchmark::kMillisecond);

}  // namespace

// Drawing the interface atlas at start-up: shapes, icons and both faces' printable glyphs (their
// distance fields made side by side on up to four threads).
void BM_AtlasBuild(benchmark::State& state) {
  // A new atlas each time, so every iteration builds from nothing; freeing it is timed too.
  for (auto _ : state) {
    auto atlas = std::make_unique<UiAtlas>();
    atlas->Build();
    benchmark::DoNotOptimize(atlas->pixels().data());
  }
}
// Wall time is used because work on other threads would not show in the main thread's CPU time.
BENCHMARK(BM_AtlasBuild)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

BENCHMARK_MAIN();
