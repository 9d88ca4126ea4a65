/*
 * Tracks the player through box-shaped triggers and answers point queries against the same boxes.
 * Entry comes from the physics callback, while exit is found by polling in FixedUpdate or forced
 * by OnDisable; they share inside_ and player_, so PlayerEntered and PlayerLeft alternate. Water
 * and ladders pass these on to the player's VolumeListener and sit in a static list while enabled,
 * which DepthAt and At search. The move trigger stands apart: it only reacts to entries, by
 * sending soldiers off.
 */
#include "platform/fps/volumes/volumes.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/fps/npc/npc_brain.h"
#include "platform/fps/npc/npc_damage_receiver.h"
#include "platform/fps/npc/npc_roster.h"
#include "platform/physics/collider.h"

namespace engine {

namespace {

// The volumes switched on now, for point questions. Pointers are dropped when a volume is
// disabled, before it can be freed.
std::vector<WaterVolume*>& Waters() {
  static std::vector<WaterVolume*> v;
  return v;
}
std::vector<LadderVolume*>& Ladders() {
  static std::vector<LadderVolume*> v;
  return v;
}

template <class T>
void Forget(std::vector<T*>& v, T* x) {
  std::erase(v, x);
}

// The player's body: the topmost object tagged "Player" above (or at) `obj`.
GameObject* PlayerBody(GameObject* obj) {
  GameObject* body = nullptr;
  // Climbs to the root without stopping at the first match, so a tagged child collider still leads
  // to the topmost tagged object.
  for (Transform* t = obj ? &obj->transform() : nullptr; t; t = t->parent())
    if (t->gameObject()->CompareTag("Player")) body = t->gameObject();
  return body;
}

Collider* TriggerOf(const Component& c) {
  // Walks the components in place: this runs every physics step while the player is inside.
  Collider* first = nullptr;
  for (auto& comp : c.gameObject()->components()) {
    if (comp->IsDestroying() || !comp->GetType().IsA(Collider::StaticType())) continue;
    auto* col = static_cast<Collider*>(comp.get());
    if (col->isTrigger && col->enabled()) return col;
    // The first collider of any sort is the fallback when no enabled trigger exists; the result is
    // null only when the object has no live collider.
    if (!first) first = col;
  }
  return first;
}

}  // namespace

// ----- PlayerVolume -----------------------------------------------------------------------

void PlayerVolume::Reflect(TypeBuilder<PlayerVolume>& t) { t.Field("margin", &PlayerVolume::margin); }
KM_REFLECT(PlayerVolume)

bool PlayerVolume::Contains(const vec3& p, float extra) const {
  Collider* c = TriggerOf(*this);
  if (!c) return false;
  Bounds b = c->bounds();
  return p.x >= b.min.x - extra && p.x <= b.max.x + extra && p.y >= b.min.y - extra &&
         p.y <= b.max.y + extra && p.z >= b.min.z - extra && p.z <= b.max.z + extra;
}

bool PlayerVolume::Holds(const GameObject& player) const {
  // The body counts as inside while any of it touches the box: the eye of a wading player can
  // be above the water while the feet are in it.
  Collider* body = player.GetComponent<Collider>();
  Collider* box = TriggerOf(*this);
  // Without a body collider the player's origin is tested instead; without a box Contains is
  // false, so the player counts as out.
  if (!body || !box) return Contains(player.transform().position(), margin);
  Bounds a = body->bounds(), b = box->bounds();
  a.min -= vec3(margin);
  a.max += vec3(margin);
  return a.Intersects(b);
}

void PlayerVolume::OnTriggerEnter(Collider& other) {
  // A player may have several colliders; after the first, entries are ignored until the player has
  // left.
  if (inside_) return;
  GameObject* body = PlayerBody(other.gameObject());
  if (!body) return;
  player_ = body;
  inside_ = true;
  PlayerEntered(body);
}

void PlayerVolume::FixedUpdate() {
  if (!inside_) return;
  // Entries are reported, exits are not: the volume watches the player while it is inside.
  GameObject* p = player_.get();
  if (p && p->activeInHierarchy() && Holds(*p)) return;
  // State is cleared before the callback, so playerInside() is already false when PlayerLeft runs.
  // A destroyed player arrives there as null, which overrides must accept.
  inside_ = false;
  player_.reset();
  PlayerLeft(p);
}

// A volume that is switched off no longer watches for the exit, so it is reported here; otherwise
// the listener would never hear that the player is out.
void PlayerVolume::OnDisable() {
  if (!inside_) return;
  inside_ = false;
  GameObject* p = player_.get();
  player_.reset();
  PlayerLeft(p);
}

// ----- WaterVolume ------------------------------------------------------------------------

void WaterVolume::Reflect(TypeBuilder<WaterVolume>& t) {
  t.Field("surfaceOffset", &WaterVolume::surfaceOffset);
}
KM_REFLECT(WaterVolume)

void WaterVolume::OnEnable() {
  if (std::find(Waters().begin(), Waters().end(), this) == Waters().end()) Waters().push_back(this);
}

void WaterVolume::OnDisable() {
  // Off the list first: when the base call leads to ExitWater, DepthAt no longer counts this
  // volume.
  Forget(Waters(), this);
  PlayerVolume::OnDisable();
}

float WaterVolume::SurfaceHeight() const {
  Collider* c = TriggerOf(*this);
  return (c ? c->bounds().max.y : transform().position().y) + surfaceOffset;
}

float WaterVolume::DepthAt(const vec3& p) {
  float depth = 0;
  for (WaterVolume* w : Waters()) {
    if (!w->Contains(p)) continue;
    // With a box top at 3 and an offset of -0.5 the surface is at 2.5: a point at 1 is 1.5 deep,
    // while one at 2.8 is in the box yet above the water and stays at 0. Where boxes overlap, the
    // deepest wins.
    depth = std::max(depth, w->SurfaceHeight() - p.y);
  }
  return depth;
}

void WaterVolume::PlayerEntered(GameObject* player) {
  if (auto* l = player->GetInterface<VolumeListener>()) l->EnterWater(SurfaceHeight());
}
void WaterVolume::PlayerLeft(GameObject* player) {
  if (auto* l = player ? player->GetInterface<VolumeListener>() : nullptr) l->ExitWater();
}

// ----- LadderVolume -----------------------------------------------------------------------

void LadderVolume::Reflect(TypeBuilder<LadderVolume>& t) { t.Field("climbSpeed", &LadderVolume::climbSpeed); }
KM_REFLECT(LadderVolume)

void LadderVolume::OnEnable() {
  if (std::find(Ladders().begin(), Ladders().end(), this) == Ladders().end()) Ladders().push_back(this);
}

void LadderVolume::OnDisable() {
  Forget(Ladders(), this);
  PlayerVolume::OnDisable();
}

float LadderVolume::TopHeight() const {
  Collider* c = TriggerOf(*this);
  return c ? c->bounds().max.y : transform().position().y;
}

LadderVolume* LadderVolume::At(const vec3& p) {
  // Where ladders overlap, the one enabled first wins.
  for (LadderVolume* l : Ladders())
    if (l->Contains(p)) return l;
  return nullptr;
}

void LadderVolume::PlayerEntered(GameObject* player) {
  if (auto* l = player->GetInterface<VolumeListener>()) l->EnterLadder(*this);
}
void LadderVolume::PlayerLeft(GameObject* player) {
  if (auto* l = player ? player->GetInterface<VolumeListener>() : nullptr) l->ExitLadder();
}

// ----- MoveTriggerVolume ------------------------------------------------------------------

void MoveTriggerVolume::Reflect(TypeBuilder<MoveTriggerVolume>& t) {
  t.Field("destination", &MoveTriggerVolume::destination)
      .Field("runToPos", &MoveTriggerVolume::runToPos)
      .Field("once", &MoveTriggerVolume::once)
      .Field("npcs", &MoveTriggerVolume::npcs)
      .Field("done", &MoveTriggerVolume::done)
      .Method("Order", &MoveTriggerVolume::Order);
}
KM_REFLECT(MoveTriggerVolume)

void MoveTriggerVolume::Start() {
  // The roster is looked up only here, so a list emptied later leaves Order with no roster and a
  // result of 0.
  if (!npcs.empty()) return;
  roster_ = NpcRoster::Find();
  if (!roster_)
    KM_WARN("MoveTriggerVolume \""
            << gameObject()->Path()
            << "\": no soldiers listed and no \"NPC Manager\" with an NpcRoster: it orders nobody");
}

void MoveTriggerVolume::OnTriggerEnter(Collider& other) {
  if (once && done) return;
  if (!IsPlayerObject(other.gameObject())) return;
  // Marked whatever Order returns, so an entry that moves nobody still uses up a once trigger.
  // Calling Order directly leaves done alone.
  done = true;
  Order();
}

int MoveTriggerVolume::Order() {
  vec3 to = destination ? destination->transform().position() : transform().position();
  if (npcs.empty()) {
    NpcRoster* roster = roster_.get();
    return roster ? roster->OrderFollowersTo(to, runToPos) : 0;
  }
  int n = 0;
  for (const Ref<NpcBrain>& r : npcs) {
    NpcBrain* b = r.get();
    // Dead or missing soldiers are not counted. A list of nothing else gives 0, without falling
    // back to the roster.
    if (!b || !b->IsAlive()) continue;
    b->GoToPosition(to, runToPos);
    ++n;
  }
  return n;
}

}  // namespace engine
