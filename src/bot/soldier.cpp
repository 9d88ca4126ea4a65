#include "bot/soldier.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/fps/look_controller.h"
#include "platform/fps/weapon_set.h"
#include "platform/joystick/joystick.h"
#include "platform/render/camera.h"
#include "platform/thirdperson/third_person_character.h"
#include "platform/ui/button.h"
#include "ui/hud.h"
#include "world/doors.h"

namespace bot {
namespace {

using engine::GameObject;
using engine::vec2;
using engine::vec3;

constexpr float kToDeg = 57.2957795f;
constexpr int kSniperRifle = 6;

// The HUD's entries (docs/controls.md).
constexpr int kMovePad = 1, kFire = 2, kReload = 3, kGrenade = 8, kCrouch = 9, kJump = 10, kZoom = 11;
constexpr int kLookArea = 18;

float Wrap(float deg) {
  while (deg > 180) deg -= 360;
  while (deg < -180) deg += 360;
  return deg;
}

float Flat(const vec3& a, const vec3& b) { return glm::length(vec2(a.x - b.x, a.z - b.z)); }

void YawPitch(const vec3& d, float& yaw, float& pitch) {
  const float len = glm::length(d);
  yaw = std::atan2(d.x, d.z) * kToDeg;
  pitch = len > 1e-4f ? std::asin(std::clamp(d.y / len, -1.f, 1.f)) * kToDeg : 0.f;
}

double Now() { return engine::Time::time; }

// Whether the ground segment a-b passes through the box grown by `margin` (heights ignored).
bool Crosses(const vec3& a, const vec3& b, const Hazard& h, float margin) {
  float t0 = 0, t1 = 1;
  for (int axis : {0, 2}) {
    const float lo = h.min[axis] - margin, hi = h.max[axis] + margin, d = b[axis] - a[axis];
    if (std::abs(d) < 1e-6f) {
      if (a[axis] < lo || a[axis] > hi) return false;
      continue;
    }
    float u = (lo - a[axis]) / d, v = (hi - a[axis]) / d;
    if (u > v) std::swap(u, v);
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

void Soldier::Begin(uint64_t seed) {
  LetGo();
  *this = Soldier();
  rng_.seed(uint32_t(seed ^ (seed >> 32)));
  eyes_.Refresh();
}

void Soldier::LetGo() {
  fingers_.LiftAll();
  firing_ = false;
}

GameObject* Soldier::Control(int index) const {
  game::HUD* h = eyes_.hud();
  if (!h || index >= int(h->fpControls.size())) return nullptr;
  return h->fpControls[size_t(index)].get();
}

GameObject* Soldier::Pad(const char* arrow) const {
  GameObject* pad = Control(kMovePad);
  if (!pad) return nullptr;
  engine::Transform* t = pad->transform().Find(arrow);
  return t ? t->gameObject() : nullptr;
}

void Soldier::Hold(GameObject* c, bool on) {
  if (!c) return;
  if (on)
    fingers_.Hold(c);
  else if (fingers_.Holding(c))
    fingers_.Release(c);
}

void Soldier::ReleaseMoves() {
  for (const char* a : {"Forward", "Back", "Left", "Right"}) Hold(Pad(a), false);
}

void Soldier::Frame() {
  ++frame_;
  // Perception keeps its own cadence: the level is looked over five times a second.
  if (frame_ % 12 == 1) eyes_.Refresh();
  lastHealth_ = health_;
  health_ = eyes_.health();
  if (health_ < lastHealth_ - 0.001f) hurtAt_ = Now();
  int done = 0, needed = 0;
  if (eyes_.Kills(done, needed) && done != lastKills_) {
    if (lastKills_ >= 0) ++progress_;
    lastKills_ = done;
  }
  ReadShots();
  if (frame_ % 6 == 0) Perceive();

  if (ThirdPerson()) {
    thirdPerson_ = true;
    return;
  }
  if (thirdPerson_) {
    // Back in first person: the thumb comes off the character's stick.
    fingers_.Stick(nullptr, vec2(0));
    ReleaseMoves();
    thirdPerson_ = false;
  }
  if (!eyes_.InPlay()) {
    // Between waves the game hides the controls but the MOVE button and walks the player on.
    game::HUD* h = eyes_.hud();
    if (GameObject* go = Control(game::HUD::kMoveForward); go && fingers_.Reachable(go)) {
      LetGo();
      fingers_.Tap(go);
      ++progress_;
      doing_ = "walking to the next position";
    } else if (h && eyes_.Shown(h->goToNextPosition)) {
      doing_ = "walking to the next position";
    }
    if (firing_) Hold(Control(kFire), firing_ = false);
    return;
  }
  Recover();
  if (Fight() || (StopFiring(), Walk())) {
    scanStart_ = -1;
    return;
  }
  Explore();
}

// Counts the rounds fired from the magazine read-out, and whether each left with the crosshair
// on the target.
void Soldier::ReadShots() {
  int inGun = 0, spare = 0;
  if (!eyes_.Magazine(inGun, spare)) return;
  if (lastMag_ >= 0 && inGun < lastMag_) {
    const int n = lastMag_ - inGun;
    stats_.shots += n;
    // The crosshair was on the target when the finger went down (a one-shot kill has
    // already fallen by the time the read-out drops), or is on it now.
    if (aimedAtPress_ || OnTarget()) stats_.hits += n;
  }
  lastMag_ = inGun;
}

bool Soldier::OnTarget() const {
  GameObject* t = target_.thing.object.get();
  engine::RaycastHit hit;
  if (!t || !engine::Physics::Raycast(eyes_.eye(), eyes_.forward(), hit, 2000.f, engine::LayerMask::All(),
                                      engine::QueryTriggerInteraction::Ignore))
    return false;
  for (const engine::Transform* p = hit.gameObject.get() ? &hit.gameObject->transform() : nullptr; p;
       p = p->parent())
    if (p->gameObject() == t) return true;
  return false;
}

// Picks what to shoot: the nearest enemy in sight, a barrel with enemies beside it, else a
// mission object (board, archery target, tree) in sight.
void Soldier::Perceive() {
  const vec3 eye = eyes_.eye();
  const Thing* best = nullptr;
  float bestScore = 1e9f;
  for (const Thing& t : eyes_.things()) {
    if (!Eyes::Alive(t)) continue;
    const float d = glm::length(t.point - eye);
    // Enemies are noticed on screen, or (hurt, or heard close by) with a glance around.
    const bool enemy = t.mark == Mark::Enemy || t.mark == Mark::Figure;
    const bool aware = Now() - hurtAt_ < 3 || d < 12 || t.object.get() == target_.thing.object.get();
    if (enemy && !(eyes_.Visible(t) || (aware && eyes_.InSight(t)))) continue;
    float score = d;
    if (t.mark == Mark::Barrel) {
      // Worth a shot only with an enemy inside its blast and the player well outside it.
      if (d < t.radius + 2 || !eyes_.Visible(t)) continue;
      int near = 0;
      for (const Thing& e : eyes_.things())
        if (e.mark == Mark::Enemy && Eyes::Alive(e) && glm::length(e.point - t.point) < t.radius * 0.6f &&
            eyes_.InSight(e))
          ++near;
      if (!near) continue;
      score = d - 30;  // before the soldiers themselves
    } else if (!enemy) {
      if (d > 150 || !eyes_.Visible(t)) continue;
      score = d + 200;  // after any enemy
    }
    if (score < bestScore) bestScore = score, best = &t;
  }
  if (!best) {
    if (target_.thing.object.get() && Now() - target_.seenAt > 1.0) target_ = {};
    return;
  }
  if (best->object.get() != target_.thing.object.get()) {
    // A new target: the eye needs a moment to react, and the first aim is rough.
    const bool wasFighting = target_.thing.object.get() && Now() - target_.seenAt < 1;
    target_ = {};
    target_.reactAt = Now() + (wasFighting ? Rand(0.15f, 0.3f) : Rand(0.25f, 0.5f));
    target_.wobble = {Rand(-1.5f, 1.5f), Rand(-1.f, 1.f)};
  }
  target_.thing = *best;
  target_.seenAt = Now();
  if (best->mark == Mark::Enemy || best->mark == Mark::Figure) {
    lastEnemy_ = best->object;
    lastEnemyAt_ = best->point;
    lastEnemySeen_ = Now();
  }
}

bool Soldier::Fight() {
  GameObject* go = target_.thing.object.get();
  if (!go || !Eyes::Alive(target_.thing) || Now() - target_.seenAt > 1.0) {
    if (go) target_ = {};
    if (eyes_.scoped() && Now() - lastEnemySeen_ > 3) Zoom(false);
    return false;
  }
  // Follow the body as it moves, aiming at the part of it that shows.
  vec3 at;
  if (eyes_.ShowingPart(target_.thing, at)) {
    target_.thing.point = at;
    target_.seenAt = Now();
  }
  const float d = glm::length(target_.thing.point - eyes_.eye());
  doing_ = target_.thing.mark == Mark::Enemy    ? "fighting"
           : target_.thing.mark == Mark::Barrel ? "shooting a barrel"
                                                : "shooting the mission's targets";
  ReleaseMoves();
  return Shoot(target_, d);
}

bool Soldier::Shoot(const Target& t, float distance) {
  int inGun = 0, spare = 0;
  eyes_.Magazine(inGun, spare);
  if (inGun == 0 && spare > 0 && Now() > reloadAt_) {
    if (firing_) Hold(Control(kFire), firing_ = false);
    fingers_.Tap(Control(kReload));
    reloadAt_ = Now() + 2.0;
  }
  auto* weapons = GameObject::FindObjectOfType<engine::PlayerWeaponSet>();
  const bool sniper = weapons && weapons->currentWeapon == kSniperRifle;
  if (sniper && distance > 8) {
    Zoom(true);
    if (distance > 120) PushLever();
  }
  if (Now() < t.reactAt) return true;

  const vec3 to = t.thing.point - eyes_.eye();
  float yaw = 0, pitch = 0;
  YawPitch(to, yaw, pitch);
  // The hand settles with time on target: the wobble shrinks toward a steady hold.
  target_.wobble *= 0.96f;
  const float left = Turn(yaw + target_.wobble.x, pitch + target_.wobble.y, eyes_.scoped() ? 90.f : 300.f);
  const float size = std::atan2(std::max(0.25f, t.thing.radius), std::max(1.f, distance)) * kToDeg;
  // Fire on what the crosshair shows: the view itself, kicked up by the last shot or still
  // settling, not where the finger has asked it to go.
  const float off =
      std::acos(std::clamp(glm::dot(glm::normalize(eyes_.forward()), glm::normalize(to)), -1.f, 1.f)) *
      kToDeg;
  const bool onIt =
      left < std::max(0.35f, size * 0.9f) && off < std::max(eyes_.scoped() ? 0.08f : 0.35f, size * 0.9f);
  // Knife range when the gun is dry.
  if (inGun == 0 && spare == 0 && distance > 1.6f) {
    GoTo(t.thing.point, 1.2f, false);
    return true;
  }
  if (!onIt || (inGun == 0 && spare > 0)) {
    if (firing_) Hold(Control(kFire), firing_ = false);
    fireFrame_ = 0;
    return true;
  }
  // Taps of three frames out of ten: single shots from a pistol, short bursts from the rest.
  const int phase = fireFrame_++ % 10;
  if (phase == 0 && !firing_) {
    aimedAtPress_ = OnTarget();
    Hold(Control(kFire), true);
    firing_ = true;
  } else if (phase == 3 && firing_) {
    Hold(Control(kFire), false);
    firing_ = false;
    // The next shot starts from a new small error, as a hand does after the kick.
    target_.wobble += vec2(Rand(-0.4f, 0.4f), Rand(-0.3f, 0.3f));
  }
  return true;
}

// Hurt: down behind whatever is in front, and a health pack when the bar runs low.
void Soldier::StopFiring() {
  if (firing_) Hold(Control(kFire), firing_ = false);
}

void Soldier::Recover() {
  game::HUD* h = eyes_.hud();
  if (health_ < 0.35f && Now() > packAt_ && h) {
    if (GameObject* pack = GameObject::Find(h->gameObject()->Path() + "/Health Pack/Button");
        pack && fingers_.Tap(pack))
      packAt_ = Now() + 5;
  }
  const bool cover = health_ < 0.6f && Now() - hurtAt_ < 4;
  Hold(Control(kCrouch), cover);
}

// Walks to the mission's next marker, or toward a mission object it has to shoot.
bool Soldier::Walk() {
  // An enemy just lost from sight: look where he was before walking anywhere.
  if (lastEnemy_.get() && Now() - lastEnemySeen_ < 4) {
    float yaw = 0, pitch = 0;
    YawPitch(lastEnemyAt_ - eyes_.eye(), yaw, pitch);
    Turn(yaw, pitch, 200);
    ReleaseMoves();
    doing_ = "looking for the enemy";
    return true;
  }
  const vec3 feet = eyes_.feet();
  const Spot* best = nullptr;
  float bestD = 1e9f;
  bool checkpointsLeft = false;
  for (const Spot& s : eyes_.spots()) {
    GameObject* g = s.object.get();
    if (!g || std::find(reached_.begin(), reached_.end(), s.object) != reached_.end()) continue;
    if (Flat(feet, s.point) < 1.2f) {
      reached_.push_back(s.object);
      ++progress_;
      continue;
    }
    if (s.place == Place::Checkpoint) checkpointsLeft = true;
  }
  for (const Spot& s : eyes_.spots()) {
    if (!s.object.get() || std::find(reached_.begin(), reached_.end(), s.object) != reached_.end()) continue;
    if (s.place == Place::DemandingFinish && checkpointsLeft) continue;
    // Food and checkpoints before the finish; the nearest first.
    const float d =
        Flat(feet, s.point) + (s.place == Place::Finish || s.place == Place::DemandingFinish ? 500 : 0);
    if (d < bestD) bestD = d, best = &s;
  }
  if (best) {
    doing_ = best->place == Place::Food ? "going for the food" : "going to the marker";
    GoTo(best->point, 0.8f, false);
    return true;
  }
  // Mission objects out of sight: walk until they come into view.
  for (const Thing& t : eyes_.things()) {
    if (t.mark == Mark::Enemy || t.mark == Mark::Figure || t.mark == Mark::Barrel || !Eyes::Alive(t))
      continue;
    if (eyes_.InSight(t) && glm::length(t.point - eyes_.eye()) < 60) {
      float yaw = 0, pitch = 0;
      YawPitch(t.point - eyes_.eye(), yaw, pitch);
      Turn(yaw, pitch, 200);
      ReleaseMoves();
      doing_ = "turning to the mission's targets";
      return true;
    }
    doing_ = "walking to the mission's targets";
    GoTo(t.point, 6.f, false);
    return true;
  }
  return false;
}

// Nothing to do in sight: look around; after a while go where the enemies were last seen or,
// failing that, toward the fight (a player hears it).
bool Soldier::Explore() {
  if (scanStart_ < 0) scanStart_ = Now();
  int done = 0, needed = 0;
  const bool killsLeft = eyes_.Kills(done, needed) && done < needed;
  if (killsLeft && Now() - scanStart_ > 8) {
    const Thing* nearest = nullptr;
    float best = 1e9f;
    for (const Thing& t : eyes_.things())
      if ((t.mark == Mark::Enemy || t.mark == Mark::Figure) && Eyes::Alive(t)) {
        const float d = glm::length(t.point - eyes_.feet());
        if (d < best) best = d, nearest = &t;
      }
    if (nearest) {
      // Somewhere to shoot from: the nearest open ground with a clear line to him.
      if (nearest->object != vantageFor_ || Now() - vantageAt_ > 3) {
        vantageFor_ = nearest->object;
        vantageAt_ = Now();
        hasVantage_ = FindVantage(nearest->point, nearest->object.get(), vantage_);
      }
      doing_ = "going toward the fight";
      if (!GoTo(hasVantage_ ? vantage_ : nearest->point, hasVantage_ ? 1.f : 4.f, false)) {
        float yaw = 0, pitch = 0;
        YawPitch(nearest->point - eyes_.eye(), yaw, pitch);
        Turn(yaw, pitch, 120);
      }
      return true;
    }
  }
  // Nobody in sight and kills still to make: search the ground not yet walked, doors first (a
  // player checks the buildings).
  if (killsLeft && Now() - scanStart_ > 6) {
    if (!hasSearch_ || Now() - searchAt_ > 25 || Flat(eyes_.feet(), search_) < 1.5f) {
      hasSearch_ = PickSearchSpot(search_);
      searchAt_ = Now();
    }
    if (hasSearch_) {
      doing_ = "searching the area";
      GoTo(search_, 1.f, false);
      return true;
    }
  }
  doing_ = "looking around";
  ReleaseMoves();
  auto* look = GameObject::FindObjectOfType<engine::LookController>();
  if (look) Turn(look->yaw + 40, 0, 60);
  return true;
}

bool Soldier::PickSearchSpot(vec3& out) {
  const vec3 feet = eyes_.footing();
  auto unwalked = [this](const vec3& p) {
    float nearest = 1e9f;
    for (const vec3& w : walked_) nearest = std::min(nearest, Flat(w, p));
    return nearest;
  };
  static std::vector<game::DoorAnimation*> doors;
  doors.clear();
  GameObject::FindObjectsOfType(doors);
  float best = 0;
  for (game::DoorAnimation* d : doors) {
    engine::NavHit hit;
    if (!engine::NavMesh::SamplePosition(MarkerPoint(*d->gameObject()), 4.f, hit)) continue;
    const float u = unwalked(hit.position);
    if (u > 4 && u > best && engine::NavMesh::Connected(feet, hit.position))
      best = u + 100, out = hit.position;
  }
  for (int i = 0; i < 24; ++i) {
    const float a = Rand(0.f, 6.2831853f), r = Rand(8.f, 45.f);
    engine::NavHit hit;
    if (!engine::NavMesh::SamplePosition(feet + vec3(std::sin(a) * r, 0, std::cos(a) * r), 3.f, hit))
      continue;
    const float u = unwalked(hit.position);
    if (u > best && u > 4 && engine::NavMesh::Connected(feet, hit.position)) best = u, out = hit.position;
  }
  return best > 0;
}

bool Soldier::FindVantage(const vec3& target, const GameObject* who, vec3& out) {
  const vec3 feet = eyes_.footing();
  const float eyeHeight = std::clamp(eyes_.eye().y - feet.y - 0.1f, 0.8f, 1.4f);
  float best = 1e9f;
  // Close rings first: a man under a wall shows only from its edge, right above him.
  for (float r : {3.f, 5.f, 8.f, 15.f, 25.f, 40.f}) {
    for (int k = 0; k < 16; ++k) {
      const float a = float(k) * 0.3926991f;
      engine::NavHit hit;
      if (!engine::NavMesh::SamplePosition(target + vec3(std::sin(a) * r, 0, std::cos(a) * r), 4.f, hit))
        continue;
      // Tested from the bot's own eye height standing there, a little lower for safety: a
      // spot that shows him only to a taller eye is no vantage.
      if (!eyes_.Clear(hit.position + vec3(0, eyeHeight, 0), target, who)) continue;
      const float d = Flat(feet, hit.position) + r * 0.3f;
      if (d < best && engine::NavMesh::Connected(feet, hit.position)) best = d, out = hit.position;
    }
    if (best < 1e9f) return true;
  }
  return false;
}

// A spot on the mesh, within a few metres of the goal, from which the way to it is open:
// solid ground under every step of a straight line and nothing in the way at waist height.
bool Soldier::FindCrossing(const vec3& goal, vec3& out) {
  const vec3 feet = eyes_.footing();
  float best = 1e9f;
  for (float r : {2.5f, 4.f, 6.f, 8.f}) {
    for (int k = 0; k < 24; ++k) {
      const float a = float(k) * 0.2617994f;
      engine::NavHit hit;
      if (!engine::NavMesh::SamplePosition(goal + vec3(std::sin(a) * r, 0, std::cos(a) * r), 1.5f, hit))
        continue;
      const vec3 from = hit.position;
      if (!engine::NavMesh::Connected(feet, from)) continue;
      bool open = eyes_.Clear(from + vec3(0, 0.9f, 0), vec3(goal.x, from.y + 0.9f, goal.z), nullptr);
      const vec3 step = vec3(goal.x - from.x, 0, goal.z - from.z);
      const int n = int(glm::length(step) / 0.4f);
      for (int i = 1; open && i <= n; ++i) {
        const vec3 at = from + step * (float(i) / float(n));
        engine::RaycastHit ground;
        open = engine::Physics::Raycast(at + vec3(0, 1.2f, 0), vec3(0, -1, 0), ground, 2.5f,
                                        engine::LayerMask::All(), engine::QueryTriggerInteraction::Ignore) &&
               std::abs(ground.point.y - from.y) < 0.9f;
      }
      const float d = Flat(feet, from);
      if (open && d < best) best = d, out = from;
    }
  }
  return best < 1e9f;
}

// Steers the next step around ground to keep out of: a point beside the hazard from which
// neither leg of the way crosses one. A goal inside a hazard is left alone.
vec3 Soldier::AroundHazards(const vec3& feet, const vec3& next, const vec3& goal) const {
  constexpr float kMargin = 0.8f;
  // Only ground at the player's own height counts: the river far below a walkway does not.
  auto matters = [&](const Hazard& h) {
    return feet.y - 2.f <= h.max.y && feet.y + 0.5f >= h.min.y && !Crosses(goal, goal, h, 0.1f) &&
           !Crosses(feet, feet, h, 0.f);
  };
  // The nearest hazard on the way that can be walked round.
  float nearest = 1e9f;
  vec3 best = next;
  for (const Hazard& blocking : eyes_.hazards()) {
    if (!matters(blocking) || !Crosses(feet, next, blocking, kMargin)) continue;
    const vec3 centre = (blocking.min + blocking.max) * 0.5f;
    const float away = Flat(feet, centre);
    if (away >= nearest) continue;
    const float r = std::max(blocking.max.x - blocking.min.x, blocking.max.z - blocking.min.z) * 0.5f + 1.8f;
    float bestLength = 1e9f;
    vec3 around = next;
    for (int k = 0; k < 16; ++k) {
      const float a = float(k) * 0.3926991f;
      engine::NavHit hit;
      if (!engine::NavMesh::SamplePosition(centre + vec3(std::sin(a) * r, 0, std::cos(a) * r), 2.f, hit))
        continue;
      bool clear = true;
      for (const Hazard& h : eyes_.hazards())
        if (matters(h) && (Crosses(feet, hit.position, h, kMargin * 0.5f) ||
                           Crosses(hit.position, next, h, kMargin * 0.5f)))
          clear = false;
      const float length = Flat(feet, hit.position) + Flat(hit.position, next);
      if (clear && length < bestLength) bestLength = length, around = hit.position;
    }
    if (bestLength < 1e9f) nearest = away, best = around;
  }
  return best;
}

bool Soldier::GoTo(const vec3& goal, float arrive, bool crouched) {
  const vec3 feet = eyes_.feet();
  if (Flat(feet, goal) < arrive) {
    ReleaseMoves();
    return false;
  }
  if (glm::length(goal - pathGoal_) > 3.f) {
    bestGroundDistance_ = 1e9f;
    hasCrossing_ = crossingTried_ = onCrossing_ = false;
  }
  if (walked_.empty() || Flat(walked_.back(), feet) > 3.f) {
    if (walked_.size() >= 400) walked_.erase(walked_.begin());
    walked_.push_back(feet);
  }
  const vec3 footing = eyes_.footing();
  if (glm::length(goal - pathGoal_) > 1.f || Now() - pathAt_ > 0.5) {
    engine::NavMesh::CalculatePath(footing, goal, path_);
    pathGoal_ = goal;
    pathAt_ = Now();
  }
  vec3 next = goal;
  // The goal lies off the walkable mesh (over a log across a ditch, say): walk to a spot from
  // which a straight line of solid ground leads to it, then along that line.
  if (path_.status != engine::NavPathStatus::Complete && !path_.corners.empty() &&
      Flat(feet, path_.corners.back()) < 2.5f && !crossingTried_) {
    crossingTried_ = true;
    hasCrossing_ = FindCrossing(goal, crossing_);
  }
  if (hasCrossing_) {
    if (Flat(feet, crossing_) > 0.8f && !onCrossing_) {
      engine::NavMesh::CalculatePath(footing, crossing_, path_);
    } else {
      onCrossing_ = true;
      path_.Clear();
    }
  }
  if (path_.status != engine::NavPathStatus::Invalid)
    for (const vec3& c : path_.corners)
      if (Flat(feet, c) > 0.7f) {
        next = c;
        break;
      }
  next = AroundHazards(feet, next, goal);
  // New ground covered toward the goal counts as progress for the hang watch.
  const float left = Flat(feet, goal);
  if (left < bestGroundDistance_ - 2) {
    bestGroundDistance_ = left;
    ++progress_;
  }
  float yaw = 0, pitch = 0;
  YawPitch(next - eyes_.eye(), yaw, pitch);
  const float off = Turn(yaw, -8, 180);
  Hold(Pad("Forward"), off < 35);
  // Stuck against something: jump and side-step for a moment.
  if (glm::length(feet - stuckFrom_) > 0.6f) {
    stuckFrom_ = feet;
    stuckAt_ = Now();
  } else if (Now() - stuckAt_ > 1.5) {
    stuckAt_ = Now();
    fingers_.Tap(Control(kJump));
    unstickUntil_ = Now() + 0.6;
    ++stuckTries_;
  }
  const bool sideStep = Now() < unstickUntil_;
  Hold(Pad(stuckTries_ % 2 ? "Left" : "Right"), sideStep);
  if (!sideStep) Hold(Pad(stuckTries_ % 2 ? "Right" : "Left"), false);
  Hold(Control(kCrouch), crouched);
  return true;
}

float Soldier::Turn(float yaw, float pitch, float degPerSecond) {
  auto* look = GameObject::FindObjectOfType<engine::LookController>();
  GameObject* area = Control(kLookArea);
  if (!look || !area) return 180;
  const float dy = Wrap(yaw - look->yaw), dp = std::clamp(pitch, -80.f, 80.f) - look->pitch;
  const float left = std::sqrt(dy * dy + dp * dp);
  const float step = degPerSecond * float(std::max(engine::Time::unscaledDeltaTime, 1.0 / 120.0));
  const float k = left > step ? step / left : 1.f;
  const float ppd = eyes_.scoped() ? pxPerDeg_ * 10 : pxPerDeg_;
  // Dragging right turns right; dragging up tilts the view down.
  const vec2 px(dy * k * ppd, -dp * k * ppd);
  fingers_.Look(area, vec2(std::round(px.x), std::round(px.y)));
  return left;
}

void Soldier::Zoom(bool on) {
  if (eyes_.scoped() == on || Now() < zoomAt_) return;
  if (fingers_.Tap(Control(kZoom))) zoomAt_ = Now() + 1.0;
  if (!on) leverPushed_ = false;
}

// The zoom lever at the left edge: one slow stroke up, a few frames long.
void Soldier::PushLever() {
  if (leverPushed_ || !eyes_.scoped()) return;
  GameObject* lever = Control(game::HUD::kZoomSlider);
  if (!lever) return;
  if (leverStep_ < 0) {
    if (!fingers_.Hold(lever)) return;
    leverStep_ = 0;
  } else if (leverStep_ < 12) {
    fingers_.MoveHeld(lever, vec2(0, 30));
    ++leverStep_;
  } else {
    fingers_.Release(lever);
    leverStep_ = -1;
    leverPushed_ = true;
  }
}

// The third-person stretch: the joystick pushed toward the next marker, a jump where the
// ground ahead falls away.
bool Soldier::ThirdPerson() {
  auto* hero = GameObject::FindObjectOfType<engine::ThirdPersonCharacter>();
  if (!hero || !hero->isActiveAndEnabled() || hero->dead() || hero->frozen) return false;
  engine::Joystick* stick = hero->joystick.get();
  if (!stick || !eyes_.Shown(engine::Ref<GameObject>(stick->gameObject()))) return false;
  doing_ = "crossing in third person";
  const vec3 at = hero->transform().position();
  vec3 ahead = hero->transform().forward();
  ahead.y = 0;
  if (glm::length(ahead) > 1e-3f) ahead = glm::normalize(ahead);
  const bool edge =
      !engine::Physics::Raycast(at + ahead * 1.2f + vec3(0, 1, 0), vec3(0, -1, 0), 4.f,
                                engine::LayerMask::All(), engine::QueryTriggerInteraction::Ignore);
  if (edge && Now() > unstickUntil_) {
    // The jump button on screen for the character (its own controls carry one).
    static std::vector<engine::Button*> buttons;
    buttons.clear();
    GameObject::FindObjectsOfType(buttons);
    for (engine::Button* b : buttons)
      if (b->gameObject()->name == "Jump" && fingers_.Tap(b->gameObject())) {
        unstickUntil_ = Now() + 1.0;
        break;
      }
  }
  // Pushed far enough to run, short of the push that also latches the first person's sprint,
  // which would outlast the stretch and run the player on after the hand back.
  fingers_.Stick(stick->gameObject(), vec2(0, 0.76f));
  return true;
}

}  // namespace bot
