// Gathering the level's static scenery from its colliders for the bake.
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_modifier.h"
#include "platform/physics/character_motor.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace engine {

namespace {
// The nearest enabled modifier on the object or above it decides.
bool IgnoredByModifier(GameObject* g) {
  for (Transform* t = &g->transform(); t; t = t->parent())
    if (auto* m = t->gameObject()->GetComponent<NavMeshModifier>(); m && m->enabled())
      return m->ignoreFromBuild;
  return false;
}
}  // namespace

int NavMesh::GatherColliders(GameObject* root, NavBuildInput& input, uint32_t layerMask) {
  if (!root) return 0;
  std::vector<Collider*> colliders;
  root->GetComponentsInChildren<Collider>(colliders, false);
  int used = 0;
  for (Collider* c : colliders) {
    if (!c->isActiveAndEnabled() || c->isTrigger) continue;
    if (!((layerMask >> (c->gameObject()->layer & 31)) & 1u)) continue;
    if (c->GetType().IsA(CharacterMotor::StaticType())) continue;
    if (Rigidbody* rb = c->attachedRigidbody(); rb && !rb->isKinematic) continue;
    // A soldier's hit boxes are colliders too, but the soldier walks: baking them would leave
    // it standing in a hole of its own making.
    if (c->gameObject()->GetComponentInParent<NavMeshAgent>()) continue;
    if (IgnoredByModifier(c->gameObject())) continue;
    c->AppendWorldTriangles(input.vertices, input.indices);
    ++used;
  }
  return used;
}

NavBakeResult NavMesh::BakeFromColliders(GameObject* root, const NavBuildSettings& settings,
                                         uint32_t layerMask) {
  if (!root) {
    NavBakeResult r;
    r.error = "navmesh bake: no root object to bake from";
    KM_ERROR(r.error);
    Clear();
    return r;
  }
  NavBuildInput input;
  const int used = GatherColliders(root, input, layerMask);
  if (used == 0) {
    NavBakeResult r;
    r.error = "navmesh bake: no static colliders under \"" + root->Path() + "\"";
    KM_ERROR(r.error);
    Clear();
    return r;
  }
  NavBakeResult r = Bake(input, settings);
  if (!r.ok) r.error += " (colliders under \"" + root->Path() + "\")";
  return r;
}

}  // namespace engine
