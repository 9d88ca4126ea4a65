#pragma once
// A sound the game can play: PCM samples in memory, mono (positional) or stereo (music).
// Clips live for the whole run in one library and are found by name; components hold them
// as Ref<AudioClip>, which scene files write as the clip's name ("clip": "shot_rifle").
//
// A clip can be known by name before its samples are made (the sound bank makes most of them
// on a worker after the first frame): `ready()` is false until then. Reading its length or
// samples makes it on the spot (or waits for the worker that has it in hand), so nothing ever
// sees a half-made clip. Clips are touched on the main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/reflection.h"

namespace engine {

class AudioClip;
namespace audio_device {
void FillClip(AudioClip& clip, int channels, std::vector<float> samples);
}

class AudioClip : public Object {
 public:
  // Adds a clip made from interleaved samples (-1..1) to the library, replacing any clip of
  // the same name (Refs to the old one then read as empty). `channels` is 1 or 2.
  static AudioClip* Create(const std::string& name, int channels, int sampleRate, std::vector<float> samples);
  // Adds a clip whose samples are still to be made (by the sound bank), replacing any clip of
  // the same name as Create does.
  static AudioClip* CreatePending(const std::string& name, int channels, int sampleRate);
  // The clip of that name, or null.
  static AudioClip* Find(const std::string& name);
  // Every clip, in name order.
  static void List(std::vector<AudioClip*>& out);
  // Removes every clip (tests, shutdown).
  static void ClearAll();

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return rate_; }  // samples per second per channel
  // The samples are made: playing it starts at once.
  bool ready() const { return ready_; }
  // These make the clip first when it is not ready yet.
  long samples() const { return MakeReady(), frames_; }   // frames (samples per channel)
  double length() const { return MakeReady(), length_; }  // seconds
  // The samples, until the clip is on an output device: the device keeps its own copy and the
  // clip lets go of this one (a loopback device, which tests reopen, leaves it in place).
  const std::vector<float>& data() const { return MakeReady(), data_; }
  bool released() const { return released_; }
  void ReleaseSamples() {
    std::vector<float>().swap(data_);  // frees the storage, as clear() would not
    released_ = true;
  }

  // Device buffer handle, owned by the audio module (0 when there is no device).
  unsigned deviceBuffer = 0;

 private:
  friend void audio_device::FillClip(AudioClip& clip, int channels, std::vector<float> samples);
  AudioClip() = default;
  void MakeReady() const;
  bool ready_ = true;
  std::string name_;
  int channels_ = 1;
  int rate_ = 44100;
  long frames_ = 0;
  double length_ = 0;
  std::vector<float> data_;
  bool released_ = false;
};

// Scene files name clips: "clip": "shot_rifle". An unknown name fails the load with that name.
template <>
struct FieldTraits<Ref<AudioClip>> {
  static Json ToJson(const Ref<AudioClip>& r) { return r ? Json(r->name()) : Json(nullptr); }
  static bool FromJson(Ref<AudioClip>& r, const Json& j, FieldContext& c, std::string& e);
};

}  // namespace engine
