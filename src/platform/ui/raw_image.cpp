/*
 * Adds one quad showing the whole texture to the interface mesh and records its index range with
 * the GL name, or adds nothing when nothing would show.
 */
#include "platform/ui/raw_image.h"

#include "platform/ui/ui_mesh.h"

namespace engine {

void RawImage::Reflect(TypeBuilder<RawImage>&) {}
KM_REFLECT(RawImage)

void RawImage::Populate(UiMesh& mesh, const RectPlacement& place) {
  Rect box = place.ScreenRect();
  if (!texture || box.width() <= 0 || box.height() <= 0 || drawColor().a <= 0) return;
  // Asked for on each call, so a changed name is picked up.
  const uint32_t name = texture();
  if (!name) return;
  const uint32_t first = uint32_t(mesh.indices.size());
  mesh.AddQuad(box, Rect{vec2(0), vec2(1)}, PackColor(drawColor()), vec2(-1, 2));
  mesh.textureRuns.push_back({first, uint32_t(mesh.indices.size()) - first, name});
}

}  // namespace engine
