/*
 * Plays the opening clips of two doors, at start if asked and when the player's collider enters
 * the trigger; both ways end in OpenDoors. Loading checks the doors beforehand but only warns, and
 * each door is handled on its own, so one that is unset or lacks an animation player does not hold
 * up the other.
 */
#include "world/doors.h"

#include "platform/animation/animation.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_loader.h"

namespace game {

using engine::GameObject;

namespace {

bool IsPlayer(engine::Collider& c) { return c.gameObject() && c.gameObject()->CompareTag("Player"); }

}  // namespace

void DoorAnimation::Reflect(engine::TypeBuilder<DoorAnimation>& t) {
  t.Field("door1", &DoorAnimation::door1)
      .Field("door2", &DoorAnimation::door2)
      .Field("openDoors", &DoorAnimation::openDoors)
      .Field("once", &DoorAnimation::once)
      .Field("timesOpened", &DoorAnimation::timesOpened)
      .Method("OpenDoors", &DoorAnimation::OpenDoors);
}
KM_REFLECT(DoorAnimation)

bool DoorAnimation::OnFieldsLoaded(std::string& err) {
  // A door without its opening clip stays shut; the other one still opens.
  const char* names[] = {"door1", "door2"};
  const engine::Ref<GameObject>* doors[] = {&door1, &door2};
  for (int i = 0; i < 2; ++i) {
    GameObject* d = doors[i]->get();
    if (!d) continue;
    auto* a = d->GetComponent<engine::Animation>();
    if (!a || a->clip.empty())
      KM_WARN(engine::SceneLoader::CheckingAt()
              << "/" << names[i] << ": \"" << d->name
              << "\" has no animation player with an opening clip: it stays shut");
  }
  return true;
}

void DoorAnimation::Start() {
  // `once` stays false here, so the player's first entry still plays the clips again.
  if (openDoors) OpenDoors();
}

void DoorAnimation::OnTriggerEnter(engine::Collider& other) {
  // The tag is tested before `once` is set, so other colliders passing through do not use up the
  // single opening.
  if (!IsPlayer(other) || once) return;
  once = true;
  OpenDoors();
}

void DoorAnimation::OpenDoors() {
  ++timesOpened;
  for (const auto* d : {&door1, &door2})
    if (GameObject* g = d->get())
      if (auto* a = g->GetComponent<engine::Animation>()) {
        a->Stop();  // from the start each time, as a fresh play of the clip would
        a->Play();
      }
}

}  // namespace game
