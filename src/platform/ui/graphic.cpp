/*
 * Exposes color and raycastTarget to reflection; tint is not registered here.
 */
#include "platform/ui/graphic.h"

namespace engine {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}
KM_REFLECT(Graphic)

}  // namespace engine
