#pragma once
// A sound player on a scene object. Play() plays `clip` on the source's own voice (restarting
// it); PlayOneShot() adds overlapping voices from a shared pool that follow the source too.
//
// Playback state is kept by the engine, not the sound card: `time` advances with real (unscaled)
// frame time multiplied by `pitch`, a non-looping clip stops after its length, and all of it
// behaves the same with no audio device or in headless runs, where nothing is heard. The global
// time scale does not slow sounds; scale `pitch` for slow motion. Disabling the component or
// deactivating its object stops everything it plays.
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace engine {

// The mix a source's sound belongs to; each has one gain (the player's music and effects
// volumes), so no source needs to copy a volume.
enum class AudioGroup {
  Effects = 0,  // weapons, steps, voices, the interface's clicks: everything but music
  Music = 1,
};
constexpr int kAudioGroups = 2;

enum class AudioRolloffMode {
  Logarithmic = 0,  // volume ~ minDistance / distance, held from maxDistance on
  Linear = 1,       // full up to minDistance, falling in a straight line to silence at maxDistance
};

class AudioSource : public Component {
  KM_COMPONENT(AudioSource, Component)
 public:
  Ref<AudioClip> clip;                     // what Play() plays
  AudioGroup group = AudioGroup::Effects;  // whose gain scales it (Audio::SetGroupGain)
  float volume = 1;         // 0..1, read every frame (a slider changes a running track at once)
  float pitch = 1;          // playback rate, 1 = normal; 0 and above (0 holds the sound)
  bool loop = false;        // Play() repeats the clip seamlessly
  bool mute = false;        // silent, but the clip keeps playing
  bool playOnAwake = true;  // Play() whenever the component becomes enabled on an active object
  float spatialBlend = 0;   // 0 = heard the same everywhere (2D), 1 = fully positional (3D)
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  float minDistance = 1;    // metres: full volume inside this distance
  float maxDistance = 500;  // metres: silent beyond (linear) or no quieter beyond (logarithmic)
  float dopplerLevel = 1;   // 0 turns the pitch shift of moving sources off
  // The game has no effect chains or reverb zones; the flags are kept for scene data.
  bool bypassEffects = false;
  bool bypassListenerEffects = false;
  bool bypassReverbZones = false;
  bool ignoreListenerPause = false;  // keeps playing while AudioListener::pause is set (menus)

  // From the start (or from a `time` set while stopped); nothing without a clip or while the
  // component is not active and enabled.
  void Play();
  void Stop();  // stops the clip and every one-shot of this source; time back to 0
  void Pause();
  void UnPause();
  // An extra voice of `c` at volume × volumeScale (0..1), overlapping whatever plays. When every
  // voice of the pool is busy, the oldest one-shot anywhere gives way.
  void PlayOneShot(AudioClip* c, float volumeScale = 1);
  void PlayOneShotNamed(const std::string& clipName);  // bindings: "PlayOneShot" with a clip name

  // The clip of Play() or a one-shot is sounding (false while paused).
  bool isPlaying() const;
  bool IsPlaying() { return isPlaying(); }  // for the console and bindings
  // Seconds into the clip of Play(), 0..length; setting it seeks. Playback state is not a
  // field: a copy of a playing source starts silent, as a new one would.
  double time() const;
  void SetTime(double seconds);
  // Volume that distance and blend give at `distance` metres from the listener (0..1).
  float DistanceGain(float distance) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioMixer;
  int voice_ = -1;          // voice of Play(), or -1
  double pendingTime_ = 0;  // seek made while stopped, where the next Play() starts
};

template <>
struct FieldTraits<AudioGroup> {
  static Json ToJson(const AudioGroup& g) { return g == AudioGroup::Music ? "Music" : "Effects"; }
  static bool FromJson(AudioGroup& g, const Json& j, FieldContext&, std::string& e);
};

template <>
struct FieldTraits<AudioRolloffMode> {
  static Json ToJson(const AudioRolloffMode& m) {
    return m == AudioRolloffMode::Linear ? "Linear" : "Logarithmic";
  }
  static bool FromJson(AudioRolloffMode& m, const Json& j, FieldContext&, std::string& e);
};

}  // namespace engine
