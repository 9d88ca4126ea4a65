/*
 * Turns hits into a fall and a recovery. TakeDamage drains hit points and, at zero, sets down and
 * its time; Update eases the tilt from that flag and later clears it, which starts the rise. Start
 * must run first, since each tilt builds on the rotation it saves.
 */
#include "platform/fps/target_dummy.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace engine {

void TargetDummy::Reflect(TypeBuilder<TargetDummy>& t) {
  t.Field("hitPoints", &TargetDummy::hitPoints)
      .Field("maxHitPoints", &TargetDummy::maxHitPoints)
      .Field("resetDelay", &TargetDummy::resetDelay)
      .Field("fallTime", &TargetDummy::fallTime)
      .Field("hitsTaken", &TargetDummy::hitsTaken)
      .Field("timesDowned", &TargetDummy::timesDowned)
      .Field("down", &TargetDummy::down)
      .Field("body", &TargetDummy::body)
      .Method("ResetDummy", &TargetDummy::ResetDummy);
}
KM_REFLECT(TargetDummy)

void TargetDummy::Start() {
  GameObject* b = body ? body.get() : gameObject();
  upright_ = b->transform().localRotation();
}

void TargetDummy::TakeDamage(const DamageInfo& info) {
  if (down || !(info.amount > 0)) return;
  ++hitsTaken;
  hitPoints = std::max(0.f, hitPoints - info.amount);
  if (hitPoints > 0) return;
  down = true;
  ++timesDowned;
  downAt_ = Time::time;
  // Falls away from the shot.
  vec3 away = info.direction;
  vec3 fwd = transform().forward();
  // A shot travelling along forward gives 1, one against it -1; a sideways or zero direction
  // counts as 1.
  fallSide_ = glm::dot(away, fwd) >= 0 ? 1.f : -1.f;
}

void TargetDummy::ResetDummy() {
  down = false;
  hitPoints = maxHitPoints;
  fall_ = 0;
  GameObject* b = body ? body.get() : gameObject();
  b->transform().SetLocalRotation(upright_);
}

void TargetDummy::Update() {
  float dt = float(Time::deltaTime);
  if (dt <= 0) return;
  float want = down ? 1.f : 0.f;
  // Idle once upright. While down it carries on even when flat, or the reset timer below would not
  // run.
  if (fall_ == want && !down) return;
  // Rising takes twice as long as falling, 0.7 s by default.
  fall_ = MoveTowards(fall_, want, dt / std::max(0.05f, down ? fallTime : fallTime * 2.f));
  GameObject* b = body ? body.get() : gameObject();
  float eased = fall_ * fall_;
  b->transform().SetLocalRotation(upright_ * EulerToQuat(vec3(85.f * eased * fallSide_, 0, 0)));
  if (down && Time::time >= downAt_ + fallTime + resetDelay) {
    down = false;
    hitPoints = maxHitPoints;
  }
}

}  // namespace engine
