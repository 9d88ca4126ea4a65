/*
 * Handles a one-time trigger pickup and a counter that walks through a list of objects.
 */
#include "world/pickups.h"

#include "core/level_session.h"
#include "platform/physics/collider.h"

namespace game {

using engine::GameObject;

namespace {

bool IsPlayer(engine::Collider& c) { return c.gameObject() && c.gameObject()->CompareTag("Player"); }

}  // namespace

void PickUp::Reflect(engine::TypeBuilder<PickUp>& t) {
  t.Field("objToBeVisible", &PickUp::objToBeVisible).Field("once", &PickUp::once);
}
KM_REFLECT(PickUp)

void PickUp::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayer(other) || once) return;
  // Set before anything is revealed or raised, so a repeated entry cannot count twice.
  once = true;
  if (GameObject* reveal = objToBeVisible.get())
    reveal->SetActive(true);
  else if (LevelSession* level = LevelSession::Running())
    level->foodEaten.Raise();
  gameObject()->SetActive(false);
}

void ObjectArray::Reflect(engine::TypeBuilder<ObjectArray>& t) {
  t.Field("meat", &ObjectArray::meat)
      .Field("index", &ObjectArray::index)
      .Method("GetMeat", &ObjectArray::GetMeat);
}
KM_REFLECT(ObjectArray)

GameObject* ObjectArray::GetMeat() {
  // Moves before reading: from -1 the first call gives entry 0, and with three entries the fourth
  // call reaches 3 and returns null.
  ++index;
  if (index < 0 || index >= int(meat.size())) return nullptr;
  return meat[index].get();
}

}  // namespace game
