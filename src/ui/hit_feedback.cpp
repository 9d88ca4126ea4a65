#include "ui/hit_feedback.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/fps/npc/npc_damage_receiver.h"
#include "platform/fps/player_character.h"

namespace game {

using engine::Time;
using engine::vec3;

void HitFeedback::Reflect(engine::TypeBuilder<HitFeedback>& t) {
  t.Field("player", &HitFeedback::player)
      .Field("view", &HitFeedback::view)
      .Field("hitMarker", &HitFeedback::hitMarker)
      .Field("killMarker", &HitFeedback::killMarker)
      .Field("damageArrow", &HitFeedback::damageArrow)
      .Field("edgeFlash", &HitFeedback::edgeFlash)
      .Field("friendlyFire", &HitFeedback::friendlyFire)
      .Field("hitSound", &HitFeedback::hitSound)
      .Field("killSound", &HitFeedback::killSound)
      .Field("hitMarkerSeconds", &HitFeedback::hitMarkerSeconds)
      .Field("killMarkerSeconds", &HitFeedback::killMarkerSeconds)
      .Field("friendlyFireSeconds", &HitFeedback::friendlyFireSeconds)
      .Field("arrowSeconds", &HitFeedback::arrowSeconds)
      .Field("arrowDegrees", &HitFeedback::arrowDegrees)
      .Field("lowHealthShare", &HitFeedback::lowHealthShare)
      .Field("lowHealthAlpha", &HitFeedback::lowHealthAlpha)
      .Field("blowAlpha", &HitFeedback::blowAlpha)
      .Field("blowFadePerSecond", &HitFeedback::blowFadePerSecond)
      .Field("hitsShown", &HitFeedback::hitsShown)
      .Field("killsShown", &HitFeedback::killsShown)
      .Field("friendlyWarnings", &HitFeedback::friendlyWarnings)
      .Field("blowsShown", &HitFeedback::blowsShown)
      .Field("arrowAngle", &HitFeedback::arrowAngle);
}
KM_REFLECT(HitFeedback)

// The lists are static and outlive the scene: subscribed only while enabled.
void HitFeedback::OnEnable() {
  engine::PlayerHits::onHit.Add(this, &HitFeedback::OnPlayerHit);
  engine::PlayerCharacter::onPlayerHurt.Add(this, &HitFeedback::OnPlayerHurt);
}

void HitFeedback::OnDisable() {
  engine::PlayerHits::onHit.Remove(this, &HitFeedback::OnPlayerHit);
  engine::PlayerCharacter::onPlayerHurt.Remove(this, &HitFeedback::OnPlayerHurt);
}

void HitFeedback::OnPlayerHit(engine::PlayerHit hit) {
  const double now = Time::realtimeSinceStartup;
  if (hit.friendly) {
    // A friend is never a reward: no marker, the warning instead.
    ++friendlyWarnings;
    friendlyUntil_ = now + friendlyFireSeconds;
    return;
  }
  if (hit.killed) {
    ++killsShown;
    killUntil_ = now + killMarkerSeconds;
    hitUntil_ = -1;
    if (engine::AudioSource* s = killSound.get()) s->Play();
  } else {
    ++hitsShown;
    hitUntil_ = now + hitMarkerSeconds;
    if (engine::AudioSource* s = hitSound.get()) s->Play();
  }
}

void HitFeedback::OnPlayerHurt(const engine::DamageInfo& info) {
  blow_ = std::min(1.f, blow_ + 0.35f + info.amount / 100.f);
  engine::PlayerCharacter* pc = player.get();
  if (!pc) return;
  // Where it came from: the attacker if known, else back along the way the blow travelled.
  const vec3 at = pc->transform().position();
  hurtFromKnown_ = false;
  if (engine::GameObject* a = info.attacker.get(); a && !engine::IsPlayerObject(a)) {
    hurtFrom_ = a->transform().position();
    hurtFromKnown_ = true;
  } else if (glm::length(info.direction) > 1e-4f) {
    hurtFrom_ = at - glm::normalize(info.direction) * 10.f;
    hurtFromKnown_ = true;
  }
  if (hurtFromKnown_) {
    arrowUntil_ = Time::realtimeSinceStartup + arrowSeconds;
    ++blowsShown;
  }
}

namespace {
void SetAlpha(engine::Image* img, float a) {
  if (!img) return;
  const bool on = a > 0.004f;
  if (img->gameObject()->activeSelf() != on) img->gameObject()->SetActive(on);
  engine::Color c = img->color;
  c.a = a;
  img->color = c;
}
// 1 at the start of a show of `length` seconds ending at `until`, 0 at its end.
float Left(double until, double now, float length) {
  return until > now && length > 0 ? float((until - now) / length) : 0.f;
}
}  // namespace

void HitFeedback::Update() {
  const double now = Time::realtimeSinceStartup;
  const float dt = float(Time::unscaledDeltaTime);

  // Markers: full at the hit, gone after their time; the kill marker starts a little large.
  const float hit = Left(hitUntil_, now, hitMarkerSeconds);
  SetAlpha(hitMarker.get(), hit > 0 ? 0.35f + 0.65f * hit : 0.f);
  const float kill = Left(killUntil_, now, killMarkerSeconds);
  SetAlpha(killMarker.get(), kill > 0 ? std::min(1.f, 2.f * kill) : 0.f);
  if (engine::Image* k = killMarker.get()) {
    const float s = 1 + 0.35f * kill * kill;
    k->transform().SetLocalScale(vec3(s, s, 1));
  }

  if (engine::Text* t = friendlyFire.get()) {
    const float f = Left(friendlyUntil_, now, friendlyFireSeconds);
    const bool on = f > 0;
    if (t->gameObject()->activeSelf() != on) t->gameObject()->SetActive(on);
    engine::Color c = t->color;
    c.a = std::min(1.f, f * 4);  // holds, then fades over its last quarter
    t->color = c;
  }

  // The edge: deeper as the hit points drop, a pulse on each blow.
  engine::PlayerCharacter* pc = player.get();
  blow_ = std::max(0.f, blow_ - dt * blowFadePerSecond);
  float low = 0;
  if (pc && pc->maxHitPoints > 0) {
    const float share = std::clamp(pc->hitPoints / pc->maxHitPoints, 0.f, 1.f);
    if (share < lowHealthShare && lowHealthShare > 0) low = (lowHealthShare - share) / lowHealthShare;
  }
  SetAlpha(edgeFlash.get(), std::min(0.9f, low * lowHealthAlpha + blow_ * blowAlpha));

  // The wedge toward the last attacker follows the view as the player turns to face him.
  const float arrow = Left(arrowUntil_, now, arrowSeconds);
  engine::Image* wedge = damageArrow.get();
  engine::GameObject* eye = view.get();
  if (wedge && eye && pc && hurtFromKnown_ && arrow > 0) {
    const vec3 local = glm::inverse(eye->transform().rotation()) * (hurtFrom_ - eye->transform().position());
    arrowAngle = glm::degrees(std::atan2(local.x, local.z));
    wedge->fillMethod = engine::FillMethod::Radial360;
    wedge->fillOrigin = 2;  // from the top, clockwise
    wedge->fillClockwise = true;
    wedge->fillAmount = std::clamp(arrowDegrees / 360.f, 0.f, 1.f);
    wedge->fillOffsetDegrees = arrowAngle - arrowDegrees / 2;
    SetAlpha(wedge, std::min(1.f, arrow * 2) * 0.85f);
  } else {
    SetAlpha(wedge, 0);
  }
}

}  // namespace game
