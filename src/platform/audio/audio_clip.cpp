/*
 * Owns the game's clips in a map keyed by name. Create adds a finished clip, while CreatePending
 * adds one with only a name and format, which FillClip completes later. Until then MakeReady,
 * called by the getters that need samples, has the clip made on demand.
 */
#include "platform/audio/audio_clip.h"

#include <map>

#include "platform/audio/audio_device.h"

namespace engine {
namespace {
// Never destroyed: clips are Objects, and the object table must outlive them at exit.
std::map<std::string, std::unique_ptr<AudioClip>>& Library() {
  static auto* lib = new std::map<std::string, std::unique_ptr<AudioClip>>();
  return *lib;
}

// Puts `clip` in the library in place of any clip of its name (Refs to that one read as empty).
AudioClip* AddToLibrary(std::unique_ptr<AudioClip> clip) {
  auto& lib = Library();
  auto it = lib.find(clip->name());
  if (it != lib.end()) {
    // Comes before the erase because it needs the clip alive to stop its voices and free its
    // buffer.
    audio_device::ReleaseClip(*it->second);
    lib.erase(it);
  }
  // Kept because the move below empties `clip`, while its name and address are still needed.
  AudioClip* raw = clip.get();
  lib[raw->name()] = std::move(clip);
  audio_device::UploadClip(*raw);
  return raw;
}
}  // namespace

AudioClip* AudioClip::Create(const std::string& name, int channels, int sampleRate,
                             std::vector<float> samples) {
  if (channels != 1 && channels != 2) channels = 1;
  if (sampleRate <= 0) sampleRate = 44100;
  std::unique_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = name;
  clip->channels_ = channels;
  clip->rate_ = sampleRate;
  // Drops an incomplete last frame: 88201 stereo samples become 88200, which is 44100 frames, or 1
  // second at 44100.
  samples.resize(samples.size() - samples.size() % size_t(channels));
  clip->frames_ = long(samples.size() / size_t(channels));
  clip->length_ = double(clip->frames_) / sampleRate;
  clip->data_ = std::move(samples);
  return AddToLibrary(std::move(clip));
}

AudioClip* AudioClip::CreatePending(const std::string& name, int channels, int sampleRate) {
  std::unique_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = name;
  clip->channels_ = channels == 2 ? 2 : 1;
  // The rate is settled here: FillClip is given none and works out the length from this one, so
  // the samples made later must match it.
  clip->rate_ = sampleRate > 0 ? sampleRate : 44100;
  clip->ready_ = false;
  return AddToLibrary(std::move(clip));
}

void AudioClip::MakeReady() const {
  if (!ready_) audio_device::MakeClipNow(const_cast<AudioClip&>(*this));
}

void audio_device::FillClip(AudioClip& clip, int channels, std::vector<float> samples) {
  // A clip is filled once; samples arriving for one that is already ready are dropped.
  if (clip.ready_) return;
  if (channels == 1 || channels == 2) clip.channels_ = channels;
  samples.resize(samples.size() - samples.size() % size_t(clip.channels_));
  clip.frames_ = long(samples.size() / size_t(clip.channels_));
  clip.length_ = double(clip.frames_) / clip.rate_;
  clip.data_ = std::move(samples);
  // Set before the upload, since data() on a clip that is not ready would ask for it to be made
  // again.
  clip.ready_ = true;
  UploadClip(clip);
}

AudioClip* AudioClip::Find(const std::string& name) {
  auto& lib = Library();
  auto it = lib.find(name);
  if (it == lib.end()) return nullptr;
  // Something asks for it by name: the scenes that name a clip are about to play it.
  if (!it->second->ready()) audio_device::PreferClip(*it->second);
  return it->second.get();
}

void AudioClip::List(std::vector<AudioClip*>& out) {
  // Appends to `out` without clearing it.
  for (auto& [n, c] : Library()) out.push_back(c.get());
}

void AudioClip::ClearAll() {
  for (auto& [n, c] : Library()) audio_device::ReleaseClip(*c);
  Library().clear();
}

bool FieldTraits<Ref<AudioClip>>::FromJson(Ref<AudioClip>& r, const Json& j, FieldContext&, std::string& e) {
  if (j.is_null()) {
    r.reset();
    return true;
  }
  if (!j.is_string()) return e = "expected the name of a sound (a string)", false;
  // A pending clip is accepted too, so a scene can load before its sounds are made.
  AudioClip* clip = AudioClip::Find(j.get<std::string>());
  if (!clip) return e = "no sound named \"" + j.get<std::string>() + "\" (see sounds.json)", false;
  r = clip;
  return true;
}

}  // namespace engine
