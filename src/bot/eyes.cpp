/*
 * Builds the bot's picture of the level from live scene objects and answers questions about it.
 * Refresh rebuilds three lists: things to shoot or cut, spots to walk to, and boxes to keep out
 * of. They hold state as of that call, so Alive and ShowingPart go back to the objects when a
 * Thing is used later. Health, kill and ammunition figures are read from the HUD's own widgets,
 * and sight lines are physics rays from the main camera. The ray queries share the hits_ buffer
 * and the collider searches share one static list, so neither result outlives the next such call.
 */
#include "bot/eyes.h"

#include <algorithm>
#include <cstdio>

#include "core/level_triggers.h"
#include "npc/enemy_activation.h"
#include "platform/core/game_object.h"
#include "platform/fps/npc/npc_brain.h"
#include "platform/fps/npc/npc_damage_receiver.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "ui/hud.h"
#include "world/breakable_object.h"
#include "world/explosives.h"
#include "world/pickups.h"
#include "world/tree_cutting.h"
#include "world/target_boards.h"

namespace bot {
namespace {

using engine::GameObject;
using engine::vec3;

// Walks up the parent chain starting at the object itself, so an object counts as within itself. A
// null object gives false.
bool Within(const GameObject* g, const GameObject* ancestor) {
  for (const engine::Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == ancestor) return true;
  return false;
}

bool Has(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

// Reused candidate lists: the perception pass allocates nothing once warm.
template <class T>
std::vector<T*>& Scratch() {
  // One list exists per element type, and asking again empties it. Nested use works only with
  // different types: Refresh can loop over barrels while BodyPoint fills the collider list, but a
  // loop over colliders must not call BodyPoint or MarkerPoint.
  static std::vector<T*> v;
  v.clear();
  return v;
}

}  // namespace

// Takes the first enabled solid collider, not the union of them all. The radius is the smaller
// horizontal half-size, at least 0.1: a box 0.6 wide and 0.4 deep gives 0.2. With no such collider
// the object's origin and 0.3 stand in. The radius pointer may be null.
vec3 BodyPoint(GameObject& go, float* radius) {
  std::vector<engine::Collider*>& cols = Scratch<engine::Collider>();
  go.GetComponentsInChildren<engine::Collider>(cols);
  for (engine::Collider* c : cols) {
    if (!c->enabled() || c->isTrigger) continue;
    const engine::Bounds b = c->bounds();
    if (radius) *radius = std::max(0.1f, std::min(b.extents().x, b.extents().z));
    return b.center();
  }
  if (radius) *radius = 0.3f;
  return go.transform().position();
}

// "7/30" gives 7 and 30. Text such as "7" returns false yet has already written the first number,
// so callers should use the outputs only on true.
bool ReadPair(const engine::Text* text, int& a, int& b) {
  return text && std::sscanf(text->text.c_str(), "%d/%d", &a, &b) == 2;
}

void Eyes::Refresh() {
  // The HUD and player are kept between passes and searched for again only when their references
  // read null.
  if (!hud_.get()) hud_ = GameObject::FindObjectOfType<game::HUD>();
  if (!player_.get()) player_ = GameObject::FindWithTag("Player");
  things_.clear();
  spots_.clear();

  // Soldiers: anyone not on the player's side (the uniform tells).
  auto& bodies = Scratch<engine::NpcDamageReceiver>();
  GameObject::FindObjectsOfType(bodies);
  for (engine::NpcDamageReceiver* r : bodies) {
    if (r->dead() || !r->gameObject()->activeInHierarchy()) continue;
    auto* brain = r->gameObject()->GetComponent<engine::NpcBrain>();
    if (!brain) brain = r->gameObject()->GetComponentInParent<engine::NpcBrain>();
    // A receiver with no brain on itself or a parent is still listed as an enemy; only a brain can
    // rule it out.
    if (brain && (brain->factionNum == 1 || brain->isDead)) continue;
    Thing t{r->gameObject(), Mark::Enemy};
    t.point = BodyPoint(*r->gameObject(), &t.radius);
    t.point.y += 0.25f;  // the chest rather than the belt
    things_.push_back(t);
  }
  // Cardboard figures of the training course: the enemy ones only.
  auto& figures = Scratch<game::BreakableObject>();
  GameObject::FindObjectsOfType(figures);
  for (game::BreakableObject* f : figures) {
    const std::string& n = f->gameObject()->name;
    // "Good" is tested first and wins over the other words, so a figure whose name holds both
    // "Good" and "Enemy" is left alone.
    if (f->broken || Has(n, "Good") || !(Has(n, "Enemy") || Has(n, "General"))) continue;
    Thing t{f->gameObject(), Mark::Figure};
    t.point = BodyPoint(*f->gameObject(), &t.radius);
    things_.push_back(t);
  }
  auto& barrels = Scratch<game::ExplosiveObject1>();
  GameObject::FindObjectsOfType(barrels);
  for (game::ExplosiveObject1* b : barrels) {
    if (b->detonated) continue;
    Thing t{b->gameObject(), Mark::Barrel};
    // This has to come before the blast radius is stored, because BodyPoint writes the body's own
    // radius into the same field.
    t.point = BodyPoint(*b->gameObject(), &t.radius);
    t.radius = b->radius;  // the blast's reach, which the barrel's look promises
    things_.push_back(t);
  }
  auto& targets = Scratch<game::ArcheryDamage>();
  GameObject::FindObjectsOfType(targets);
  for (game::ArcheryDamage* a : targets) {
    if (a->isHitted) continue;
    Thing t{a->gameObject(), Mark::Archery};
    t.point = BodyPoint(*a->gameObject(), &t.radius);
    things_.push_back(t);
  }
  auto& trees = Scratch<game::TreeCutting>();
  GameObject::FindObjectsOfType(trees);
  for (game::TreeCutting* c : trees) {
    GameObject* tree = c->treeToBeCutted.get();
    if (!tree || !tree->activeInHierarchy()) continue;
    // The entry refers to the tree, not to the object carrying the component, so sight tests and
    // Alive follow the tree itself.
    Thing t{tree, Mark::Tree};
    t.point = BodyPoint(*tree, &t.radius);
    things_.push_back(t);
  }
  // Boards that have flipped up to face the range.
  std::vector<GameObject*>& boards = Scratch<GameObject>();
  GameObject::FindGameObjectsWithTag("TargetBoard", boards);
  for (GameObject* g : boards) {
    // Boards with a damage receiver are left to the soldier pass above, which would otherwise list
    // them twice.
    if (!g->activeInHierarchy() || g->GetComponent<engine::NpcDamageReceiver>()) continue;
    auto* flip = g->GetComponent<game::BoardFlip>();
    if (!flip) flip = g->GetComponentInParent<game::BoardFlip>();
    // A disabled flip component rules the board out; a board with no flip component at all is
    // accepted.
    if (flip && !flip->enabled()) continue;
    Thing t{g, Mark::Board};
    t.point = BodyPoint(*g, &t.radius);
    things_.push_back(t);
  }

  // Places: the mission's markers that are up, and the food to eat.
  AddSpots<game::PickUp>(Place::Food);
  AddSpots<game::Checkpoint>(Place::Checkpoint);
  AddSpots<game::CollectCheckPoint>(Place::Checkpoint);
  AddSpots<game::LevelFinishCheckpoint>(Place::DemandingFinish);
  AddSpots<game::LevelFinish>(Place::Finish);

  hazards_.clear();
  AddHazards<game::LevelOver>();
  AddHazards<game::DrownEffect>();
  AddHazards<game::Alert>();
  AddHazards<game::EnemyActivated>();
  AddHazards<game::Mine>();
}

// Stores the world-aligned box of the first enabled collider on each active component's object or
// its children. Triggers count here, and an object without an enabled collider adds no hazard.
template <class T>
void Eyes::AddHazards() {
  auto& list = Scratch<T>();
  GameObject::FindObjectsOfType(list);
  for (T* c : list) {
    if (!c->gameObject()->activeInHierarchy() || !c->enabled()) continue;
    std::vector<engine::Collider*>& cols = Scratch<engine::Collider>();
    c->gameObject()->GetComponentsInChildren(cols);
    for (engine::Collider* col : cols)
      if (col->enabled()) {
        const engine::Bounds b = col->bounds();
        hazards_.push_back({b.min, b.max});
        break;
      }
  }
}

template <class T>
void Eyes::AddSpots(Place p) {
  auto& list = Scratch<T>();
  GameObject::FindObjectsOfType(list);
  for (T* c : list)
    if (c->gameObject()->activeInHierarchy() && c->enabled())
      spots_.push_back({c->gameObject(), p, MarkerPoint(*c->gameObject())});
}

// Unlike BodyPoint this accepts trigger colliders, so a marker that is only a trigger volume still
// yields its centre.
vec3 MarkerPoint(GameObject& go) {
  std::vector<engine::Collider*>& cols = Scratch<engine::Collider>();
  go.GetComponentsInChildren<engine::Collider>(cols);
  for (engine::Collider* c : cols)
    if (c->enabled()) return c->bounds().center();
  return go.transform().position();
}

engine::Camera* Eyes::camera() const { return engine::Camera::main(); }

vec3 Eyes::eye() const {
  engine::Camera* c = camera();
  return c ? c->transform().position() : feet();
}

vec3 Eyes::forward() const {
  engine::Camera* c = camera();
  return c ? c->transform().forward() : vec3(0, 0, 1);
}

// This is the player object's origin, which footing treats as lying above the ground. Without a
// player it is the world origin.
vec3 Eyes::feet() const {
  GameObject* p = player_.get();
  return p ? p->transform().position() : vec3(0);
}

// Finds the ground by casting 3 units down from the player's origin. The hits are sorted so that
// the first one outside the player's own hierarchy is the nearest surface.
vec3 Eyes::footing() const {
  const vec3 at = feet();
  engine::Physics::RaycastAll(at, vec3(0, -1, 0), hits_, 3.f, engine::LayerMask::All(),
                              engine::QueryTriggerInteraction::Ignore);
  engine::Physics::SortByDistance(hits_);
  for (const engine::RaycastHit& h : hits_) {
    GameObject* g = h.gameObject.get();
    if (g && !g->CompareTag("Player") && !Within(g, player_.get())) return h.point;
  }
  return at - vec3(0, 1.3f, 0);  // in the air: about where the feet hang under the eye
}

// The fill amount of the health bar, 0 to 1. A missing HUD or bar reads as full health.
float Eyes::health() const {
  game::HUD* h = hud();
  engine::Image* bar = h ? h->healthFiller.get() : nullptr;
  return bar ? bar->fillAmount : 1.f;
}

bool Eyes::Kills(int& done, int& needed) const {
  game::HUD* h = hud();
  return h && ReadPair(h->criminalCountText.get(), done, needed);
}

bool Eyes::Magazine(int& inGun, int& spare) const {
  game::HUD* h = hud();
  return h && ReadPair(h->bulletCountText.get(), inGun, spare);
}

bool Eyes::Shown(const engine::Ref<GameObject>& go) const {
  return go.get() && engine::UiSystem::IsShown(go.get());
}

// The visibility of one on-screen control serves as the sign that play is under way. The size
// check keeps the index valid while the list is still short.
bool Eyes::InPlay() const {
  game::HUD* h = hud();
  return h && h->fpControls.size() > 2 && Shown(h->fpControls[2]);
}

bool Eyes::scoped() const {
  game::HUD* h = hud();
  return h && Shown(h->sniperBG);
}

// Tests the camera's rectangle only, not whether something stands in the way; that is Clear's job.
// The depth check is needed because a point behind the camera can also project inside the
// rectangle.
bool Eyes::OnScreen(const vec3& point) const {
  engine::Camera* c = camera();
  if (!c) return false;
  const vec3 s = c->WorldToScreenPoint(point);
  const engine::vec4 r = c->pixelRect();
  return s.z > 0 && s.x >= r.x && s.y >= r.y && s.x <= r.x + r.z && s.y <= r.y + r.w;
}

bool Eyes::Clear(const vec3& from, const vec3& to, const GameObject* target) const {
  const vec3 d = to - from;
  const float len = glm::length(d);
  // Points this close count as clear, which also avoids dividing by a zero length below.
  if (len < 1e-3f) return true;
  engine::Physics::RaycastAll(from, d / len, hits_, len, engine::LayerMask::All(),
                              engine::QueryTriggerInteraction::Ignore);
  engine::Physics::SortByDistance(hits_);
  for (const engine::RaycastHit& h : hits_) {
    GameObject* g = h.gameObject.get();
    if (!g) continue;
    // Reaching the target ends the walk, as hits are in order of distance. Both directions are
    // tested because the collider may sit on a child of the target or on its parent.
    if (target && (Within(g, target) || Within(target, g))) return true;
    if (g->CompareTag("Player") || Within(g, player_.get())) continue;
    // Obstacles in the last 0.3 units are tolerated, since the end point may lie on or just inside
    // a surface. For a point 10 away, a hit at 9.5 blocks and one at 9.8 does not.
    if (h.distance < len - 0.3f) return false;
  }
  return true;
}

// Anything but an enemy is tested at the point stored by Refresh, and that point is written out
// even when hidden. An enemy is measured afresh, and the output is set only when a part can be
// seen.
bool Eyes::ShowingPart(const Thing& t, vec3& at) const {
  GameObject* g = t.object.get();
  if (!g) return false;
  if (t.mark != Mark::Enemy) {
    at = t.point;
    return Clear(eye(), t.point, g);
  }
  float radius = 0;
  const vec3 middle = BodyPoint(*g, &radius);
  std::vector<engine::Collider*>& cols = Scratch<engine::Collider>();
  g->GetComponentsInChildren<engine::Collider>(cols);
  float top = middle.y + 0.6f;
  for (engine::Collider* c : cols)
    if (c->enabled() && !c->isTrigger) {
      top = c->bounds().max.y;
      break;
    }
  // Chest, head, then middle, and the first clear one is taken. A collider from height 0 to 1.8 is
  // tried at 1.15, 1.65 and 0.9, so a soldier behind low cover can still be found by the head.
  for (const vec3& p : {middle + vec3(0, 0.25f, 0), vec3(middle.x, top - 0.15f, middle.z), middle}) {
    if (Clear(eye(), p, g)) {
      at = p;
      return true;
    }
  }
  return false;
}

bool Eyes::InSight(const Thing& t) const {
  vec3 at;
  return ShowingPart(t, at);
}

// Rechecks an entry kept from an earlier Refresh. A destroyed or inactive object is gone; an
// active one that has lost the component in question still counts as alive, and trees and boards
// are judged by being active alone.
bool Eyes::Alive(const Thing& t) {
  GameObject* g = t.object.get();
  if (!g || !g->activeInHierarchy()) return false;
  switch (t.mark) {
    case Mark::Enemy:
      if (auto* r = g->GetComponent<engine::NpcDamageReceiver>()) return !r->dead();
      return true;
    case Mark::Figure:
      if (auto* b = g->GetComponent<game::BreakableObject>()) return !b->broken;
      return true;
    case Mark::Barrel:
      if (auto* b = g->GetComponent<game::ExplosiveObject1>()) return !b->detonated;
      return true;
    case Mark::Archery:
      if (auto* a = g->GetComponent<game::ArcheryDamage>()) return !a->isHitted;
      return true;
    default:
      return true;
  }
}

}  // namespace bot
