#pragma once
// Inside the audio module: the voice pool that sources play on, and clip buffers on the
// device. Not for game code.
#include <cstdint>
#include <vector>

namespace engine {

class AudioClip;
class AudioSource;

namespace audio_device {
// Puts the clip's samples on the device (no-op without one).
void UploadClip(AudioClip& clip);
// Stops voices playing the clip and frees its device buffer.
void ReleaseClip(AudioClip& clip);
// Gives a pending clip its samples (the sound bank, once they are made) and uploads them.
void FillClip(AudioClip& clip, int channels, std::vector<float> samples);
// Makes a pending clip now on this (the main) thread, or waits for the worker making it.
void MakeClipNow(AudioClip& clip);
// A voice is waiting for this clip: the bank makes it next.
void PreferClip(const AudioClip& clip);
}  // namespace audio_device

class AudioMixer {
 public:
  // Takes a voice for `clip` on `owner` starting `at` seconds in; returns its index (never fails:
  // the oldest one-shot, or the oldest voice, gives way when the pool is full).
  static int Start(AudioSource& owner, AudioClip& clip, bool oneShot, float volumeScale, double at);
  // Plays the owner's main voice again from `at`.
  static void Restart(int voice, AudioClip& clip, double at);
  static void Stop(int voice);
  static void StopAllOf(const AudioSource& owner);
  static void PauseAllOf(const AudioSource& owner, bool paused);
  static bool IsPaused(int voice);
  static bool AnyOneShotSounding(const AudioSource& owner);
  static double Time(int voice);
  static void Seek(int voice, double seconds);
  // True while `voice` is still the owner's (a stolen voice is not).
  static bool Owns(int voice, const AudioSource& owner);
  // Clears the owner's hold on `voice` once it has stopped or been taken.
  static void Forget(AudioSource& owner, int voice);
};

}  // namespace engine
