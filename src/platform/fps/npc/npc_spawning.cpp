/*
 * Spawns soldiers by copying a template object and gives patrols their next waypoint. A coroutine
 * paces the spawning: it waits out the start delay, then makes one soldier at a time through the
 * same routine that outside callers can use, and stops at the total or polls while too many are
 * alive. The spawned total and the list of made brains are shared by both ways in, so a soldier
 * made by hand also counts toward the limits. The route half holds no walking state: callers keep
 * their own index and direction and pass them in for each step.
 */
#include "platform/fps/npc/npc_spawning.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/fps/npc/npc_brain.h"

namespace engine {

// ----- NpcGenerator -----------------------------------------------------------------------

void NpcGenerator::Reflect(TypeBuilder<NpcGenerator>& t) {
  t.Field("npcTemplate", &NpcGenerator::npcTemplate)
      .Field("templateName", &NpcGenerator::templateName)
      .Field("spawnPoints", &NpcGenerator::spawnPoints)
      .Field("count", &NpcGenerator::count)
      .Field("interval", &NpcGenerator::interval)
      .Field("startDelay", &NpcGenerator::startDelay)
      .Field("maxAlive", &NpcGenerator::maxAlive)
      .Field("randomPoints", &NpcGenerator::randomPoints)
      .Field("spawnOnStart", &NpcGenerator::spawnOnStart)
      .Field("parent", &NpcGenerator::parent)
      .Method("StartSpawning", &NpcGenerator::StartSpawning)
      .Method("StopSpawning", &NpcGenerator::StopSpawning)
      .Method("SpawnOne", &NpcGenerator::SpawnOne);
}
KM_REFLECT(NpcGenerator)

void NpcGenerator::Start() {
  if (spawnOnStart) StartSpawning();
}

void NpcGenerator::StartSpawning() {
  // Stopping first keeps a second call from leaving two routines spawning side by side. The
  // spawned total is not reset, so with count 5 and 3 already made, a restart makes only 2 more.
  StopSpawning();
  running_ = StartCoroutine(Run());
}

void NpcGenerator::StopSpawning() {
  if (running_) StopCoroutine(running_);
  running_ = {};
}

GameObject* NpcGenerator::Template() const {
  if (GameObject* t = npcTemplate.get()) return t;
  return templateName.empty() ? nullptr : FindTemplate(templateName);
}

int NpcGenerator::AliveCount() const {
  int n = 0;
  // The list is pruned only when a soldier is made, so between spawns it can still hold dead or
  // destroyed ones, and each entry is tested here.
  for (const Ref<NpcBrain>& r : made_)
    if (NpcBrain* b = r.get(); b && !b->isDead && !b->gameObject()->IsDestroying()) ++n;
  return n;
}

Routine NpcGenerator::Run() {
  if (startDelay > 0) co_await WaitForSeconds(startDelay);
  while (count <= 0 || spawned_ < count) {
    if (maxAlive <= 0 || AliveCount() < maxAlive) {
      // A missing template ends the routine for good; StartSpawning has to be called again once
      // there is one.
      if (!SpawnOne()) co_return;
      // An interval of 0 or less still waits a moment, so an unlimited count cannot loop forever
      // within one frame.
      co_await WaitForSeconds(interval > 0 ? interval : 0.02);
    } else {
      co_await WaitForSeconds(0.25);
    }
  }
}

GameObject* NpcGenerator::SpawnOne() {
  GameObject* tpl = Template();
  if (!tpl) {
    KM_WARN(gameObject()->Path() << ": NpcGenerator has no soldier template"
                                 << (templateName.empty() ? std::string() : " \"" + templateName + "\""));
    return nullptr;
  }
  // Forget the dead, so the list stays as long as the living.
  std::erase_if(made_, [](const Ref<NpcBrain>& r) { return !r || r->isDead; });

  Transform* point = &transform();
  std::vector<Transform*> live;
  for (const Ref<GameObject>& p : spawnPoints)
    if (GameObject* g = p.get()) live.push_back(&g->transform());
  if (!live.empty()) {
    // The turn is taken over the points that still exist: with 3 of them the picks run 0, 1, 2, 0,
    // and a destroyed point drops out of the cycle.
    int i = randomPoints ? Random::Range(0, int(live.size())) : nextPoint_++ % int(live.size());
    point = live[size_t(i)];
  }
  // The copy must wake up already marked as spawned, or its brain would start itself: copy
  // the template switched off, mark the brains, then switch the copy on.
  bool wasActive = tpl->activeSelf();
  if (wasActive) tpl->SetActive(false);
  GameObject* go =
      Instantiate(tpl, point->position(), point->rotation(), parent ? &parent->transform() : nullptr);
  if (wasActive) tpl->SetActive(true);
  ++spawned_;
  std::vector<NpcBrain*> brains;
  go->GetComponentsInChildren<NpcBrain>(brains, true);
  for (NpcBrain* b : brains) {
    b->spawned = true;
    made_.emplace_back(b);
  }
  go->SetActive(true);
  // A brain that is disabled, or sits on a switched-off child, is not started, yet it stays in
  // made_ and counts as alive.
  for (NpcBrain* b : brains)
    if (b->isActiveAndEnabled()) b->SpawnNPC();
  return go;
}

// ----- WaypointGroup ----------------------------------------------------------------------

void WaypointGroup::Reflect(TypeBuilder<WaypointGroup>& t) {
  t.Field("wayPoints", &WaypointGroup::wayPoints).Field("loop", &WaypointGroup::loop);
}
KM_REFLECT(WaypointGroup)

void WaypointGroup::Awake() {
  if (wayPoints.empty()) CollectChildren();
}

void WaypointGroup::CollectChildren() {
  wayPoints.clear();
  for (Transform* c : transform().children()) wayPoints.emplace_back(c->gameObject());
}

GameObject* WaypointGroup::Get(int index) const {
  return index >= 0 && index < Count() ? wayPoints[size_t(index)].get() : nullptr;
}

int WaypointGroup::IndexOf(const GameObject* point) const {
  // A destroyed waypoint also resolves to null, so without this test a null argument could match
  // one.
  if (!point) return -1;
  for (int i = 0; i < Count(); ++i)
    if (wayPoints[size_t(i)].get() == point) return i;
  return -1;
}

int WaypointGroup::Next(int index, bool& backwards) const {
  int n = Count();
  if (n == 0) return -1;
  if (n == 1) return 0;
  // An index off the route, such as -1 before the first step, leads to the first waypoint and
  // leaves the direction alone.
  if (index < 0 || index >= n) return 0;
  if (loop) return (index + 1) % n;
  // With three points and no loop, the walk from 0 goes 1, 2, 1, 0, 1: the direction turns at an
  // end, and the end point is not given twice.
  if (backwards) {
    if (index != 0) return index - 1;
    backwards = false;
    return 1;
  }
  if (index < n - 1) return index + 1;
  backwards = true;
  return index - 1;
}

}  // namespace engine
