/*
 * Turns explosions into a view shake, a dulling of all sound and a ringing in the ears. OnBlast
 * records how strong the blast was and when it came; Update fades from those records and writes
 * the results to the camera's shakeAngles and the global muffle gain. Shake and dulling keep
 * separate strengths and start times because they last for different lengths.
 */
#include "controls/blast_shake.h"

#include <algorithm>
#include <cmath>

#include "controls/camera_control.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/fps/damage.h"

namespace game {

using engine::Time;
using engine::vec3;

void BlastShake::Reflect(engine::TypeBuilder<BlastShake>& t) {
  t.Field("cameraControl", &BlastShake::cameraControl)
      .Field("ring", &BlastShake::ring)
      .Field("feltRadius", &BlastShake::feltRadius)
      .Field("shakeDegrees", &BlastShake::shakeDegrees)
      .Field("shakeSeconds", &BlastShake::shakeSeconds)
      .Field("muffleDepth", &BlastShake::muffleDepth)
      .Field("muffleSeconds", &BlastShake::muffleSeconds)
      .Field("ringVolume", &BlastShake::ringVolume)
      .Field("lastNearness", &BlastShake::lastNearness);
}
KM_REFLECT(BlastShake)

void BlastShake::OnEnable() {
  if (!cameraControl) cameraControl = GetComponent<CameraControl>();
  engine::Explosions::onBlast.Add(this, &BlastShake::OnBlast);
}

// The dulling is a gain over every sound: it must not outlive the scene that set it.
void BlastShake::OnDisable() {
  engine::Explosions::onBlast.Remove(this, &BlastShake::OnBlast);
  engine::Audio::SetMuffle(1);
  if (CameraControl* c = cameraControl.get()) c->shakeAngles = vec3(0);
  // The start times stay, but zero strength draws nothing if the component is enabled again within
  // the old fade.
  shake_ = muffle_ = 0;
}

void BlastShake::OnBlast(vec3 center, float radius) {
  // With radius 5 and feltRadius 3 the reach is 15 m, so a blast 6 m away gives k = 0.6. The floor
  // avoids dividing by zero.
  const float reach = std::max(0.1f, radius * feltRadius);
  const float d = glm::distance(transform().position(), center);
  const float k = std::clamp(1 - d / reach, 0.f, 1.f);
  lastNearness = k;
  if (k <= 0) return;
  const double now = Time::realtimeSinceStartup;
  // A second blast while the first still shakes takes over only if it is stronger.
  const auto left = [now](double start, float length) {
    return start >= 0 && length > 0 ? std::max(0.f, 1 - float((now - start) / length)) : 0.f;
  };
  if (k >= shake_ * left(shakeStart_, shakeSeconds)) {
    shake_ = k;
    shakeStart_ = now;
  }
  // Judged apart from the shake: with the default lengths, a 0.4 blast one second after a full one
  // restarts the shake, which is over, but not the dulling, still at about 0.55.
  if (k >= muffle_ * left(muffleStart_, muffleSeconds)) {
    muffle_ = k;
    muffleStart_ = now;
    if (engine::AudioSource* r = ring.get()) {
      r->volume = ringVolume * k;
      r->Play();
    }
  }
}

void BlastShake::Update() {
  const double now = Time::realtimeSinceStartup;
  if (CameraControl* c = cameraControl.get()) {
    const float t = shakeStart_ >= 0 ? float(now - shakeStart_) / std::max(0.01f, shakeSeconds) : 1;
    if (t < 1) {
      // Three unrelated wobbles, dying away quickly.
      const float a = shakeDegrees * shake_ * (1 - t) * (1 - t);
      const float s = float(now - shakeStart_);
      c->shakeAngles = vec3(std::sin(s * 47.f) * a, std::sin(s * 39.f + 1.3f) * a * 0.6f,
                            std::sin(s * 31.f + 2.1f) * a * 0.8f);
    } else {
      c->shakeAngles = vec3(0);
    }
  }
  // Halfway through a full-strength blast m is 0.5, so with the default depth the gain is 1 - 0.75
  // x 0.25, about 0.81.
  const float m = muffleStart_ >= 0 ? 1 - float(now - muffleStart_) / std::max(0.01f, muffleSeconds) : 0;
  // Eased back in, so the world's sound returns gently.
  const float depth = m > 0 ? muffleDepth * muffle_ * m * m : 0;
  engine::Audio::SetMuffle(1 - depth);
}

}  // namespace game
