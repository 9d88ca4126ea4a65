/*
 * Turns a source's calls into voices of the AudioMixer. The main sound is tracked by voice_, but
 * the mixer may give that voice to another source, so Owns is asked before the index is used.
 * One-shots keep no index here and are reached only through calls that cover the whole owner.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_device.h"
#include "platform/core/log.h"

namespace engine {

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  // The name "PlayOneShot" is bound to the variant that takes a clip's name instead of a pointer.
  t.Field("clip", &AudioSource::clip)
      .Field("group", &AudioSource::group)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("mute", &AudioSource::mute)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("rolloffMode", &AudioSource::rolloffMode)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance)
      .Field("dopplerLevel", &AudioSource::dopplerLevel)
      .Field("bypassEffects", &AudioSource::bypassEffects)
      .Field("bypassListenerEffects", &AudioSource::bypassListenerEffects)
      .Field("bypassReverbZones", &AudioSource::bypassReverbZones)
      .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop)
      .Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause)
      .Method("PlayOneShot", &AudioSource::PlayOneShotNamed)
      .Method("IsPlaying", &AudioSource::IsPlaying);
}
KM_REFLECT(AudioSource)

bool FieldTraits<AudioGroup>::FromJson(AudioGroup& g, const Json& j, FieldContext&, std::string& e) {
  if (j.is_string() && j.get<std::string>() == "Effects") return g = AudioGroup::Effects, true;
  if (j.is_string() && j.get<std::string>() == "Music") return g = AudioGroup::Music, true;
  e = "expected \"Effects\" or \"Music\"";
  return false;
}

bool FieldTraits<AudioRolloffMode>::FromJson(AudioRolloffMode& m, const Json& j, FieldContext&,
                                             std::string& e) {
  if (j.is_number_integer() && (j.get<int>() == 0 || j.get<int>() == 1)) {
    m = AudioRolloffMode(j.get<int>());
    return true;
  }
  if (j.is_string() && j.get<std::string>() == "Linear") return m = AudioRolloffMode::Linear, true;
  if (j.is_string() && j.get<std::string>() == "Logarithmic") return m = AudioRolloffMode::Logarithmic, true;
  e = "expected \"Linear\" or \"Logarithmic\"";
  return false;
}

void AudioSource::Play() {
  AudioClip* c = clip.get();
  if (!c || !isActiveAndEnabled()) return;
  // A start position set while no voice was held is used once; the next fresh Play begins at 0. A
  // Play refused above leaves it in place.
  double at = pendingTime_;
  pendingTime_ = 0;
  if (AudioMixer::Owns(voice_, *this))
    AudioMixer::Restart(voice_, *c, at);
  else
    voice_ = AudioMixer::Start(*this, *c, false, 1.0f, at);
}

void AudioSource::Stop() {
  // Ends the one-shots as well as the main voice.
  AudioMixer::StopAllOf(*this);
  voice_ = -1;
  pendingTime_ = 0;
}

void AudioSource::Pause() { AudioMixer::PauseAllOf(*this, true); }

void AudioSource::UnPause() { AudioMixer::PauseAllOf(*this, false); }

void AudioSource::PlayOneShot(AudioClip* c, float volumeScale) {
  if (!c || !isActiveAndEnabled()) return;
  AudioMixer::Start(*this, *c, true, volumeScale, 0);
}

void AudioSource::PlayOneShotNamed(const std::string& clipName) {
  AudioClip* c = AudioClip::Find(clipName);
  if (!c) {
    KM_WARN("PlayOneShot on " << name() << ": no sound named \"" << clipName << "\"");
    return;
  }
  PlayOneShot(c);
}

bool AudioSource::isPlaying() const {
  // A paused main voice does not count as playing, but a one-shot still sounding does.
  if (AudioMixer::Owns(voice_, *this) && !AudioMixer::IsPaused(voice_)) return true;
  return AudioMixer::AnyOneShotSounding(*this);
}

double AudioSource::time() const {
  return AudioMixer::Owns(voice_, *this) ? AudioMixer::Time(voice_) : pendingTime_;
}

void AudioSource::SetTime(double seconds) {
  if (AudioMixer::Owns(voice_, *this))
    AudioMixer::Seek(voice_, seconds);
  else
    pendingTime_ = std::max(seconds, 0.0);
}

// Gives the gain at a distance, first as full attenuation and then mixed with 1 by the blend.
// Linear with min 2 and max 10 gives 0.75 at distance 4, and a blend of 0.5 raises that to 0.875.
float AudioSource::DistanceGain(float distance) const {
  const AudioSource& src = *this;
  float blend = std::clamp(src.spatialBlend, 0.0f, 1.0f);
  if (blend <= 0) return 1;
  float minD = std::max(src.minDistance, 0.0f);
  float maxD = std::max(src.maxDistance, minD);
  float att;
  // When both distances are equal, the first two branches cover every distance, so the division
  // never sees zero.
  if (src.rolloffMode == AudioRolloffMode::Linear) {
    if (distance <= minD)
      att = 1;
    else if (distance >= maxD)
      att = 0;
    else
      att = 1 - (distance - minD) / (maxD - minD);
  } else {
    // The floor avoids 0 / 0 when minDistance is 0. With min 2 and max 10 the gain is 0.25 at
    // distance 8 and stays at 0.2 from 10 on, never reaching silence.
    float m = std::max(minD, 1e-3f);
    att = m / std::clamp(distance, m, std::max(maxD, m));
  }
  return 1 + (att - 1) * blend;
}

void AudioSource::OnEnable() {
  // Runs at every enable, not just the first, so switching a source off and on starts its clip
  // again.
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
