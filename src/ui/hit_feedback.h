#pragma once
// What the player feels of a fight, drawn over the view: a hit marker around the crosshair when
// one of the player's shots lands on a soldier or a figure (a bigger, red one for a kill), a
// "Friendly fire!" warning when the shot hit a friend, a red glow at the edge of the screen on
// the side the last blow came from, and a red edge that deepens as health runs low and pulses
// with each blow. It listens to the framework's hit and hurt events and reads the player's hit
// points; it decides nothing about the level. Fades run in real time, so the slow motion after
// the last kill does not hold the kill marker on screen.
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/fps/damage.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace engine {
class PlayerCharacter;
}

namespace game {

class HitFeedback : public engine::Component {
  KM_COMPONENT(HitFeedback, engine::Component)
 public:
  engine::Ref<engine::PlayerCharacter> player;
  engine::Ref<engine::GameObject> view;    // the player's camera: which way is ahead
  engine::Ref<engine::Image> hitMarker;    // around the crosshair, for a hit
  engine::Ref<engine::Image> killMarker;   // around the crosshair, for a kill
  engine::Ref<engine::Image> damageArrow;  // a full-screen edge glow shown as a wedge (radial fill)
  engine::Ref<engine::Image> edgeFlash;    // a full-screen edge glow: low health and each blow
  engine::Ref<engine::Text> friendlyFire;  // "Friendly fire!"
  engine::Ref<engine::AudioSource> hitSound, killSound;  // a tick for a hit, a chime for a kill (2D)
  float hitMarkerSeconds = 0.22f;
  float killMarkerSeconds = 0.5f;
  float friendlyFireSeconds = 1.6f;
  float arrowSeconds = 1.4f;
  float arrowDegrees = 56;       // width of the wedge toward the attacker
  float lowHealthShare = 0.75f;  // the edge starts to redden below this share of the hit points
  float lowHealthAlpha = 0.85f;  // the edge's alpha with no hit points left
  float blowAlpha = 0.45f;       // added by a blow, fading at blowFadePerSecond
  float blowFadePerSecond = 1.5f;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // The events' handlers (public for tests).
  void OnPlayerHit(engine::PlayerHit hit);
  void OnPlayerHurt(const engine::DamageInfo& info);

  // For scripts: how many hits, kills and friendly hits were marked.
  int hitsShown = 0, killsShown = 0, friendlyWarnings = 0, blowsShown = 0;
  // The last blow's direction on screen, degrees clockwise from straight up (0 ahead, 90 right).
  float arrowAngle = 0;

 private:
  double hitUntil_ = -1, killUntil_ = -1, friendlyUntil_ = -1, arrowUntil_ = -1;
  engine::vec3 hurtFrom_{0};  // world point the last blow came from
  bool hurtFromKnown_ = false;
  float blow_ = 0;
};

}  // namespace game
