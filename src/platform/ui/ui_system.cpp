#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/core/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprites.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_mesh.h"
#include "platform/ui/ui_renderer.h"

namespace engine {

namespace {

void Visit(GameObject* go, const RectPlacement& place, std::vector<UiDrawItem>& out) {
  for (auto& c : go->components()) {
    if (c->IsDestroying() || !c->enabled()) continue;
    if (auto* g = dynamic_cast<Graphic*>(c.get())) out.push_back({g, place});
  }
  for (Transform* t : go->transform().children()) {
    GameObject* child = t->gameObject();
    if (!child->activeSelf() || child->IsDestroying()) continue;
    // A disabled canvas hides everything it holds.
    if (Canvas* cv = child->GetComponent<Canvas>(); cv && !cv->enabled()) continue;
    Visit(child, PlaceChild(child, place), out);
  }
}

std::vector<Canvas*>& SortedRoots() {
  static std::vector<Canvas*> v;
  return v;
}

}  // namespace

std::vector<UiDrawItem>& UiSystem::SharedList() {
  static std::vector<UiDrawItem> list;
  return list;
}

void UiSystem::Collect(std::vector<UiDrawItem>& out) {
  out.clear();
  auto& roots = SortedRoots();
  roots.clear();
  for (Canvas* c : Canvas::Enabled())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  // Insertion sort: stable, and unlike std::stable_sort it needs no scratch memory each frame.
  for (size_t i = 1; i < roots.size(); ++i)
    for (size_t j = i; j > 0 && roots[j - 1]->sortingOrder > roots[j]->sortingOrder; --j)
      std::swap(roots[j - 1], roots[j]);
  for (Canvas* c : roots) Visit(c->gameObject(), PlaceObject(c->gameObject()), out);
}

void UiSystem::BuildMesh(UiMesh& mesh) {
  mesh.Clear();
  auto& list = SharedList();
  Collect(list);
  for (const UiDrawItem& item : list) item.graphic->Populate(mesh, item.place);
}

bool UiSystem::IsShown(const GameObject* go) {
  if (!go || !go->activeInHierarchy()) return false;
  for (const Transform* t = &go->transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && !c->enabled()) return false;
  return true;
}

namespace {

struct UiModuleState {
  bool drawing = false;
  UiMesh mesh;
};
UiModuleState& State() {
  static UiModuleState s;
  return s;
}

void RenderPass() {
  UiModuleState& s = State();
  if (!s.drawing) return;
  UiSystem::BuildMesh(s.mesh);
  UiRenderer::Draw(s.mesh, Screen::width, Screen::height);
}

bool StartUi(const PlatformContext& ctx) {
  if (ctx.mode == RunMode::Headless) return true;  // layout and the pointer work; nothing is drawn
  if (!UiRenderer::Init()) {
    KM_ERROR("interface renderer failed to start; the interface is not drawn");
    return true;  // the game still runs (and can be driven by the console)
  }
  State().drawing = true;
  return true;
}

// The atlas is drawn in memory on the runner's worker while the window opens; the start
// only uploads it.
void PrepareUi(const PlatformContext& ctx) {
  if (ctx.mode != RunMode::Headless) UiAtlas::Get().Build();
}

void StopUi() {
  State().drawing = false;
  UiRenderer::Shutdown();
}

// The pass and the pointer run whether or not the module was started, so tests that only
// advance frames get layout and dispatch.
[[maybe_unused]] const bool kHooks = [] {
  Engine::Get().AddHook(Phase::Render, RenderPass, 100);
  Engine::Get().AddHook(
      Phase::SceneUnload, [] { UiInput::Reset(); }, 0);
  return true;
}();
[[maybe_unused]] const bool kModule = Modules::Add({"ui", 40, &StartUi, &StopUi, &PrepareUi});

}  // namespace

}  // namespace engine
