/*
 * Registers the modifier's one flag with reflection, under the name scene files use.
 */
#include "platform/navigation/nav_mesh_modifier.h"

namespace engine {

void NavMeshModifier::Reflect(TypeBuilder<NavMeshModifier>& t) {
  t.Field("ignoreFromBuild", &NavMeshModifier::ignoreFromBuild);
}
KM_REFLECT(NavMeshModifier)

}  // namespace engine
