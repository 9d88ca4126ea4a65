/*
 * Decides whether a strike throws sparks or dust. SurfaceOf trusts an explicit ImpactSurface
 * first, then the name of the material, and falls back to dust, so a null object is dust too.
 */
#include "platform/fps/impact_surface.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/mesh_renderer.h"

namespace engine {

void ImpactSurface::Reflect(TypeBuilder<ImpactSurface>& t) { t.Field("surface", &ImpactSurface::surface); }
KM_REFLECT(ImpactSurface)

bool ImpactSurface::OnFieldsLoaded(std::string& err) {
  // Only these exact lower-case words pass; anything else fails the load with a message.
  if (surface == "metal" || surface == "dust") return true;
  err = "surface: \"" + surface + "\" is not a surface (metal, dust)";
  return false;
}

namespace {
// Case matters: "SteelDoor" matches, "steel_door" does not.
bool NamedLikeMetal(const std::string& n) {
  return n.find("Metal") != std::string::npos || n.find("Steel") != std::string::npos ||
         n.find("Iron") != std::string::npos;
}
}  // namespace

SurfaceKind SurfaceOf(const GameObject* go) {
  // The nearest marker wins, so a "dust" marker overrides a metal-sounding material. The material
  // check below looks at the struck object alone, not its parents.
  for (const GameObject* g = go; g;
       g = g->transform().parent() ? g->transform().parent()->gameObject() : nullptr)
    if (const auto* s = g->GetComponent<ImpactSurface>())
      return s->surface == "metal" ? SurfaceKind::Metal : SurfaceKind::Dust;
  if (go)
    if (const auto* mr = go->GetComponent<MeshRenderer>();
        mr && mr->sharedMaterial && NamedLikeMetal(mr->sharedMaterial->name))
      return SurfaceKind::Metal;
  return SurfaceKind::Dust;
}

}  // namespace engine
