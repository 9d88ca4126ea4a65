/*
 * Small scene components that mostly work alone and change other objects through references set in
 * the scene. Triggers, damage and coroutines drive them: the player's entry collects a pickup or
 * opens doors, a blow swaps the tree, and a timed loop starts hurdles. The overlay fade and the
 * spinning run from per-frame calls instead. The running level session links two of them to the
 * mission: a pickup can raise its foodEaten event, and the hurdle loop stops when it has failed.
 */
#include "world/props.h"

#include "core/level_session.h"
#include "core/my_game_constants.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/image.h"

namespace game {

using engine::GameObject;

namespace {

// An empty reference is skipped, so a prop may leave some of its slots unset.
void SetActive(const engine::Ref<GameObject>& r, bool on) {
  if (GameObject* g = r.get()) g->SetActive(on);
}

bool IsPlayer(engine::Collider& c) { return c.gameObject() && c.gameObject()->CompareTag("Player"); }

}  // namespace

// ----- TreeCutting ----------------------------------------------------------------------------

void TreeCutting::Reflect(engine::TypeBuilder<TreeCutting>& t) {
  t.Field("cuttedTree", &TreeCutting::cuttedTree)
      .Field("balanceObj", &TreeCutting::balanceObj)
      .Field("levelFinisher", &TreeCutting::levelFinisher)
      .Field("treeToBeCutted", &TreeCutting::treeToBeCutted)
      .Field("arrow", &TreeCutting::arrow)
      .Method("TreeHitted", &TreeCutting::TreeHitted)
      .Method("ApplyDamage", &TreeCutting::ApplyDamage);
}
KM_REFLECT(TreeCutting)

void TreeCutting::TreeHitted() {
  // Sets fixed states rather than toggling, so a second blow asks for the same result. The damage
  // amount plays no part.
  SetActive(cuttedTree, true);
  SetActive(balanceObj, true);
  SetActive(levelFinisher, true);
  SetActive(treeToBeCutted, false);
  SetActive(arrow, false);
}

// ----- PickUp ---------------------------------------------------------------------------------

void PickUp::Reflect(engine::TypeBuilder<PickUp>& t) {
  t.Field("objToBeVisible", &PickUp::objToBeVisible).Field("once", &PickUp::once);
}
KM_REFLECT(PickUp)

void PickUp::OnTriggerEnter(engine::Collider& other) {
  // Other colliders leave `once` untouched, so the pickup stays available until the player comes.
  if (!IsPlayer(other) || once) return;
  once = true;
  // A set reference replaces the food event: revealing an object does not raise foodEaten. Without
  // a running level the pickup still disappears.
  if (GameObject* reveal = objToBeVisible.get())
    reveal->SetActive(true);
  else if (LevelSession* level = LevelSession::Running())
    level->foodEaten.Raise();
  gameObject()->SetActive(false);
}

// ----- ObjectArray ----------------------------------------------------------------------------

void ObjectArray::Reflect(engine::TypeBuilder<ObjectArray>& t) {
  t.Field("meat", &ObjectArray::meat)
      .Field("index", &ObjectArray::index)
      .Method("GetMeat", &ObjectArray::GetMeat);
}
KM_REFLECT(ObjectArray)

GameObject* ObjectArray::GetMeat() {
  ++index;
  // An index past the end gives null, as does an entry whose object is gone, so callers must check
  // the result.
  if (index < 0 || index >= int(meat.size())) return nullptr;
  return meat[index].get();
}

// ----- StartHurdleAnimations ------------------------------------------------------------------

void StartHurdleAnimations::Reflect(engine::TypeBuilder<StartHurdleAnimations>& t) {
  t.Field("delay", &StartHurdleAnimations::delay);
}
KM_REFLECT(StartHurdleAnimations)

void StartHurdleAnimations::Start() { StartCoroutine(Cycle()); }

engine::Routine StartHurdleAnimations::Cycle() {
  for (;;) {
    co_await engine::WaitForSeconds(delay);
    // The only way out of the loop, checked once per wait and before the next child is touched.
    if (const LevelSession* level = LevelSession::Running(); level && level->failed()) co_return;
    const int n = transform().childCount();
    // With no children it waits another round, so obstacles added later are still found.
    if (n == 0) continue;
    GameObject* child = transform().GetChild(engine::Random::Range(0, n))->gameObject();
    if (auto* a = child->GetComponent<engine::Animator>()) a->SetEnabled(true);
  }
}

// ----- DoorAnimation --------------------------------------------------------------------------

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
  // Only warns, and returns true at the end, so a badly set up door does not make the fields fail
  // to load. An empty door slot is accepted silently.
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
  // Leaves `once` alone, so doors opened here are played again on the player's first entry, which
  // brings timesOpened to 2.
  if (openDoors) OpenDoors();
}

void DoorAnimation::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayer(other) || once) return;
  once = true;
  OpenDoors();
}

void DoorAnimation::OpenDoors() {
  // Counts calls, not doors: it goes up even when neither door has an animation player.
  ++timesOpened;
  for (const auto* d : {&door1, &door2})
    if (GameObject* g = d->get())
      if (auto* a = g->GetComponent<engine::Animation>()) {
        a->Stop();  // from the start each time, as a fresh play of the clip would
        a->Play();
      }
}

// ----- BrightUp -------------------------------------------------------------------------------

void BrightUp::Reflect(engine::TypeBuilder<BrightUp>& t) {
  t.Field("isDestroyed", &BrightUp::isDestroyed)
      .Field("image", &BrightUp::image)
      .Field("currentTrans", &BrightUp::currentTrans)
      .Field("framesColoured", &BrightUp::framesColoured);
}
KM_REFLECT(BrightUp)

void BrightUp::OnEnable() {
  // Fetched on every enable, replacing whatever reference was loaded. The whole fade state is
  // reset here too, so enabling the component again restarts it from full black.
  image = gameObject()->GetComponent<engine::Image>();
  currentTrans = 255;
  tenths_ = 2550;
  framesColoured = 0;
  if (engine::Image* i = image.get()) i->SetEnabled(true);
}

void BrightUp::LateUpdate() {
  engine::Image* i = image.get();
  // Runs by frames, not by time: 850 coloured frames, about 14 seconds at 60 frames a second. The
  // next call finds 0 and ends the fade.
  if (currentTrans > 0) {
    // Alpha is the value before this frame's step, so the first frame is fully opaque (255 / 255).
    if (i) i->color = engine::Color{0, 0, 0, currentTrans / 255.f};
    ++framesColoured;
    // Counted in tenths so that 850 steps of 0.3 land on 0 exactly.
    tenths_ -= 3;
    // Derived from the integer count each time, so rounding errors do not add up: 2550 becomes
    // 2547, giving 254.7.
    currentTrans = float(tenths_) / 10.f;
  } else if (isDestroyed) {
    engine::Destroy(gameObject());
  } else if (i) {
    i->SetEnabled(false);
  }
}

// ----- Rotate ---------------------------------------------------------------------------------

void Rotate::Reflect(engine::TypeBuilder<Rotate>& t) {
  // Both scale the same turn: rot (0, 90, 0) with speed 2 makes 180 degrees a second.
  t.Field("rot", &Rotate::rot).Field("speed", &Rotate::speed);
}
KM_REFLECT(Rotate)

void Rotate::Update() { transform().Rotate(rot * speed * float(engine::Time::deltaTime)); }

}  // namespace game
