#pragma once
// A blast nearby, as the player feels it: the view shakes, the world goes dull for a moment and
// the ears ring, all by how near it went off (full at the centre, nothing beyond feltRadius
// times the blast's own radius). The shake goes through the camera's tilt, so the camera-tilt
// option softens it (REDUCED) or stills it (OFF); the ring and the dulling stay. Runs in real
// time, so the slow motion after the last kill does not stretch it.
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"

namespace game {

class CameraControl;

class BlastShake : public engine::Component {
  KM_COMPONENT(BlastShake, engine::Component)
 public:
  engine::Ref<CameraControl> cameraControl;  // the one on this object when empty
  engine::Ref<engine::AudioSource> ring;     // the ringing in the ears (2D), optional
  float feltRadius = 3;                      // times the blast's radius: felt out to there
  float shakeDegrees = 3.5f;                 // at the centre
  float shakeSeconds = 0.7f;
  float muffleDepth = 0.75f;  // share of the world's sound taken away at the centre
  float muffleSeconds = 2.2f;
  float ringVolume = 0.6f;  // at the centre

  // Last blast's nearness, 0 (not felt) to 1 (at the centre), for scripts.
  float lastNearness = 0;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnBlast(engine::vec3 center, float radius);

 private:
  float shake_ = 0, muffle_ = 0;
  double shakeStart_ = -1, muffleStart_ = -1;
};

}  // namespace game
