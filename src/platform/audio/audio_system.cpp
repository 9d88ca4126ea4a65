// The voice pool and the device behind it. Every voice keeps its own clock (seconds into its
// clip, advanced by real frame time × pitch), so sources behave the same with or without a
// sound card; when there is one, each voice drives one device source that follows it.
//
// All device sources are placed relative to the listener: we compute distance roll-off and the
// 2D/3D blend ourselves (the device's own distance model is off), and hand the device only the
// direction. A partly positional sound is panned part of the way from the centre to its side.
#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#define KM_AUDIO_EXTENSIONS 1
#if __has_include(<AL/efx.h>)
#include <AL/efx.h>
#endif
#else
// The browser's sound library has no extensions: no loopback device and no device pause; the
// pointers below then stay empty.
#define KM_AUDIO_EXTENSIONS 0
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
typedef void (*LPALCDEVICEPAUSESOFT)(ALCdevice*);
typedef void (*LPALCDEVICERESUMESOFT)(ALCdevice*);
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/named_clip.h"
#include "platform/core/application.h"
#include "platform/core/check.h"
#include "platform/core/console_commands.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace engine {
namespace {

// A moving source faster than this is a teleport, not a sound to bend in pitch.
constexpr float kMaxDopplerSpeed = 60.0f;

struct Voice {
  bool busy = false;
  bool paused = false;
  bool oneShot = false;
  bool fresh = false;    // started this frame: its clock starts next frame
  bool restart = false;  // the device source must start over
  bool seek = false;     // the device source must jump to `pos`
  bool waiting = false;  // its clip is still being made: it starts, from `pos`, once it is
  Ref<AudioSource> owner;
  Ref<AudioClip> clip;
  float scale = 1;
  double pos = 0;
  uint64_t serial = 0;  // start order, for stealing the oldest
  // device side
  ALuint al = 0;
  bool alStarted = false;
  bool alPaused = false;
  vec3 lastPos{0};
  bool hasLastPos = false;
};

struct State {
  std::array<Voice, Audio::kVoices> voices;
  uint64_t serial = 0;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  bool pauseExt = false;
  int hook = 0;
  int madeHook = 0;
  // A window's run keeps real time: a voice whose clip is not made yet waits for it there
  // instead of stalling the frame. Runs on the virtual clock make the clip on the spot, so
  // they repeat exactly.
  bool voicesWaitForClips = false;
  vec3 lastListenerPos{0};
  bool hasListenerPos = false;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  LPALCDEVICEPAUSESOFT devicePause = nullptr;
  LPALCDEVICERESUMESOFT deviceResume = nullptr;
};

State& S() {
  static State s;
  return s;
}

bool DeviceLive() { return S().context != nullptr; }

void ReleaseDeviceSource(Voice& v) {
  if (!v.alStarted || !DeviceLive()) {
    v.alStarted = false;
    return;
  }
  alSourceStop(v.al);
  alSourcei(v.al, AL_BUFFER, 0);
  v.alStarted = false;
  v.alPaused = false;
}

void FreeVoice(int i) {
  KM_CHECK(i >= 0 && i < Audio::kVoices);
  Voice& v = S().voices[size_t(i)];
  if (!v.busy) return;
  if (!v.oneShot)
    if (AudioSource* o = v.owner.get()) AudioMixer::Forget(*o, i);
  ReleaseDeviceSource(v);
  v.busy = false;
  v.owner.reset();
  v.clip.reset();
}

int TakeVoice() {
  auto& vs = S().voices;
  for (size_t i = 0; i < vs.size(); ++i)
    if (!vs[i].busy) return int(i);
  // Full: the oldest one-shot gives way first, then the oldest clip that does not loop, then
  // the oldest voice of all.
  int best = -1;
  int bestRank = 3;
  for (size_t i = 0; i < vs.size(); ++i) {
    const Voice& v = vs[i];
    AudioSource* o = v.owner.get();
    int rank = v.oneShot ? 0 : (o && o->loop) ? 2 : 1;
    if (rank < bestRank || (rank == bestRank && v.serial < vs[size_t(best)].serial)) {
      best = int(i);
      bestRank = rank;
    }
  }
  FreeVoice(best);
  return best;
}

struct ListenerPose {
  vec3 pos{0};
  quat rot{1, 0, 0, 0};
  vec3 vel{0};
};

ListenerPose CurrentListener(double dt) {
  ListenerPose p;
  if (AudioListener* l = AudioListener::Active()) {
    p.pos = l->transform().position();
    p.rot = l->transform().rotation();
  }
  State& s = S();
  if (s.hasListenerPos && dt > 0) p.vel = (p.pos - s.lastListenerPos) / float(dt);
  if (glm::length(p.vel) > kMaxDopplerSpeed) p.vel = vec3(0);
  s.lastListenerPos = p.pos;
  s.hasListenerPos = true;
  return p;
}

// Our axes are +X right, +Y up, +Z forward; the device looks down -Z.
void SetVec(ALuint src, ALenum param, const vec3& v) { alSource3f(src, param, v.x, v.y, -v.z); }

// The direction the device pans a sound to: its true direction when fully positional, drawn
// toward straight ahead as the blend falls, and the centre at 0. Only the direction matters to
// the device; the distance gain is ours.
vec3 PannedDirection(const vec3& rel, float dist, float blend) {
  if (blend <= 0 || dist < 1e-4f) return vec3(0);
  vec3 d = rel / dist;
  if (blend >= 1) return d;
  float azimuth = std::atan2(d.x, d.z) * blend;
  float elevation = std::asin(std::clamp(d.y, -1.0f, 1.0f)) * blend;
  return vec3(std::sin(azimuth) * std::cos(elevation), std::sin(elevation),
              std::cos(azimuth) * std::cos(elevation));
}

// The device refuses an offset at or past the end of the buffer.
float DeviceOffset(double pos, const AudioClip& clip) {
  return float(std::clamp(pos, 0.0, std::max(0.0, clip.length() - 1.0 / clip.frequency())));
}

// `held`: paused by the source or by the listener's pause.
void SyncDevice(Voice& v, const AudioSource& src, AudioClip& clip, const ListenerPose& lp, double dt,
                bool held) {
  vec3 world = src.transform().position();
  vec3 rel = glm::inverse(lp.rot) * (world - lp.pos);
  float dist = glm::length(rel);
  float blend = std::clamp(src.spatialBlend, 0.0f, 1.0f);

  float gain = src.mute ? 0.0f
                        : std::clamp(src.volume, 0.0f, 1.0f) * v.scale * Audio::groupGain(src.group) *
                              Audio::muffle() * src.DistanceGain(dist);
  alSourcef(v.al, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
  alSourcef(v.al, AL_PITCH, std::max(src.pitch, 0.0f));
  alSourcei(v.al, AL_LOOPING, (!v.oneShot && src.loop) ? AL_TRUE : AL_FALSE);

  vec3 vel{0};
  if (v.hasLastPos && dt > 0 && src.dopplerLevel > 0 && blend > 0) {
    vec3 sv = (world - v.lastPos) / float(dt);
    if (glm::length(sv) > kMaxDopplerSpeed) sv = vec3(0);
    vel = glm::inverse(lp.rot) * (sv - lp.vel) * (src.dopplerLevel * blend);
  }
  v.lastPos = world;
  v.hasLastPos = true;

  SetVec(v.al, AL_POSITION, PannedDirection(rel, dist, blend));
  SetVec(v.al, AL_VELOCITY, vel);

  if (!v.alStarted || v.restart) {
    if (!v.alStarted) alSourcei(v.al, AL_BUFFER, ALint(clip.deviceBuffer));
#ifdef __EMSCRIPTEN__
    // The browser's sound library marks a stopped source's buffer as used up and then cannot
    // seek in it; rewinding leaves the buffer ready.
    alSourceRewind(v.al);
#else
    alSourceStop(v.al);
#endif
    alSourcef(v.al, AL_SEC_OFFSET, DeviceOffset(v.pos, clip));
    v.alStarted = true;
    v.alPaused = false;
    v.restart = v.seek = false;
    if (held) {
      alSourcePause(v.al);
      v.alPaused = true;
    } else {
      alSourcePlay(v.al);
    }
    return;
  }
  if (v.seek) {
    alSourcef(v.al, AL_SEC_OFFSET, DeviceOffset(v.pos, clip));
    v.seek = false;
  }
  if (held != v.alPaused) {
    ALint state = AL_STOPPED;
    alGetSourcei(v.al, AL_SOURCE_STATE, &state);
    // A clip that ran out on the device just before its pause must not start over on resume.
    if (held)
      alSourcePause(v.al);
    else if (state == AL_PAUSED)
      alSourcePlay(v.al);
    v.alPaused = held;
  }
}

void OnFocus(bool focused) {
  State& s = S();
  if (!s.device || s.loopback || !s.devicePause) return;
  // A phone sends the game to the background: the sound goes quiet with it.
  if (focused)
    s.deviceResume(s.device);
  else
    s.devicePause(s.device);
}

bool SetUpContext(const ALCint* attrs) {
  State& s = S();
  s.context = alcCreateContext(s.device, attrs);
  if (!s.context || !alcMakeContextCurrent(s.context)) {
    if (s.context) alcDestroyContext(s.context);
    s.context = nullptr;
    alcCloseDevice(s.device);
    s.device = nullptr;
    return false;
  }
  alDistanceModel(AL_NONE);
  alDopplerFactor(1.0f);
  s.pauseExt = alcIsExtensionPresent(s.device, "ALC_SOFT_pause_device");
  if (s.pauseExt) {
    s.devicePause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(s.device, "alcDevicePauseSOFT"));
    s.deviceResume =
        reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(s.device, "alcDeviceResumeSOFT"));
  }
  for (Voice& v : s.voices) {
    alGetError();
    alGenSources(1, &v.al);
    if (alGetError() != AL_NO_ERROR) v.al = 0;
    if (v.al) alSourcei(v.al, AL_SOURCE_RELATIVE, AL_TRUE);
    v.alStarted = v.alPaused = false;
  }
  std::vector<AudioClip*> clips;
  AudioClip::List(clips);
  for (AudioClip* c : clips) audio_device::UploadClip(*c);
  Audio::Begin();
  return true;
}

}  // namespace

// ----- clips on the device ------------------------------------------------------------------

void audio_device::UploadClip(AudioClip& clip) {
  if (!DeviceLive() || clip.deviceBuffer || !clip.ready()) return;  // a pending clip goes up when made
  if (clip.released()) {
    KM_WARN("audio: sound \"" << clip.name() << "\" went to an earlier device only; it stays silent");
    return;
  }
  // 16-bit buffers are the one format every device takes.
  std::vector<int16_t> pcm(clip.data().size());
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = int16_t(std::lround(std::clamp(clip.data()[i], -1.0f, 1.0f) * 32767.0f));
  ALuint b = 0;
  alGetError();
  alGenBuffers(1, &b);
  if (alGetError() != AL_NO_ERROR) return;
  alBufferData(b, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
               ALsizei(pcm.size() * sizeof(int16_t)), clip.frequency());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &b);
    KM_WARN("audio: could not load sound \"" << clip.name() << "\" onto the device");
    return;
  }
  clip.deviceBuffer = b;
  if (!S().loopback) clip.ReleaseSamples();
}

void audio_device::ReleaseClip(AudioClip& clip) {
  auto& vs = S().voices;
  for (size_t i = 0; i < vs.size(); ++i)
    if (vs[i].busy && vs[i].clip.get() == &clip) FreeVoice(int(i));
  if (clip.deviceBuffer && DeviceLive()) alDeleteBuffers(1, &clip.deviceBuffer);
  clip.deviceBuffer = 0;
}

// ----- voices -------------------------------------------------------------------------------

namespace {
// True when the voice can start at once; false when it is to wait for its clip to be made.
bool ClipUsable(AudioClip& clip) {
  if (clip.ready()) return true;
  if (!S().voicesWaitForClips) {
    audio_device::MakeClipNow(clip);
    return true;
  }
  audio_device::PreferClip(clip);
  return false;
}
}  // namespace

int AudioMixer::Start(AudioSource& owner, AudioClip& clip, bool oneShot, float volumeScale, double at) {
  const bool usable = ClipUsable(clip);
  int i = TakeVoice();
  Voice& v = S().voices[size_t(i)];
  v.busy = true;
  v.paused = false;
  v.oneShot = oneShot;
  v.fresh = true;
  v.restart = false;
  v.seek = false;
  v.owner = &owner;
  v.clip = &clip;
  v.scale = std::clamp(volumeScale, 0.0f, 1.0f);
  v.waiting = !usable;
  v.pos = usable ? std::clamp(at, 0.0, clip.length()) : std::max(at, 0.0);
  v.serial = ++S().serial;
  v.hasLastPos = false;
  return i;
}

void AudioMixer::Restart(int i, AudioClip& clip, double at) {
  Voice& v = S().voices[size_t(i)];
  if (v.clip.get() != &clip) {
    ReleaseDeviceSource(v);
    v.clip = &clip;
  }
  const bool usable = ClipUsable(clip);
  v.waiting = !usable;
  v.pos = usable ? std::clamp(at, 0.0, clip.length()) : std::max(at, 0.0);
  v.paused = false;
  v.fresh = true;
  v.restart = true;
  v.serial = ++S().serial;
}

void AudioMixer::Stop(int i) {
  if (i >= 0 && i < Audio::kVoices) FreeVoice(i);
}

void AudioMixer::StopAllOf(const AudioSource& owner) {
  auto& vs = S().voices;
  for (size_t i = 0; i < vs.size(); ++i)
    if (vs[i].busy && vs[i].owner.get() == &owner) FreeVoice(int(i));
}

void AudioMixer::PauseAllOf(const AudioSource& owner, bool paused) {
  for (Voice& v : S().voices)
    if (v.busy && v.owner.get() == &owner) v.paused = paused;
}

bool AudioMixer::IsPaused(int i) { return S().voices[size_t(i)].paused; }

bool AudioMixer::AnyOneShotSounding(const AudioSource& owner) {
  for (const Voice& v : S().voices)
    if (v.busy && v.oneShot && !v.paused && v.owner.get() == &owner) return true;
  return false;
}

double AudioMixer::Time(int i) { return S().voices[size_t(i)].pos; }

void AudioMixer::Seek(int i, double seconds) {
  Voice& v = S().voices[size_t(i)];
  AudioClip* c = v.clip.get();
  v.pos = std::clamp(seconds, 0.0, c ? c->length() : 0.0);
  v.seek = true;
}

bool AudioMixer::Owns(int i, const AudioSource& owner) {
  if (i < 0 || i >= Audio::kVoices) return false;
  const Voice& v = S().voices[size_t(i)];
  return v.busy && !v.oneShot && v.owner.get() == &owner;
}

void AudioMixer::Forget(AudioSource& owner, int voice) {
  if (owner.voice_ == voice) owner.voice_ = -1;
}

// ----- the module ---------------------------------------------------------------------------

namespace {
// Kept apart from the voice state: gains outlive devices and Begin/End, as the stored volumes do.
std::array<float, kAudioGroups> groupGains{1.0f, 1.0f};
float muffleGain = 1.0f;
}  // namespace

void Audio::SetMuffle(float gain) { muffleGain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 1.0f; }
float Audio::muffle() { return muffleGain; }

void Audio::SetGroupGain(AudioGroup group, float gain) {
  int i = int(group);
  if (i < 0 || i >= kAudioGroups) return;
  groupGains[size_t(i)] = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 1.0f;
}

float Audio::groupGain(AudioGroup group) {
  int i = int(group);
  return i >= 0 && i < kAudioGroups ? groupGains[size_t(i)] : 1.0f;
}

void Audio::Update(double dt) {
  State& s = S();
  bool live = DeviceLive();
  ListenerPose lp = CurrentListener(dt);
  if (live) alListenerf(AL_GAIN, std::clamp(AudioListener::volume, 0.0f, 1.0f));
  for (size_t i = 0; i < s.voices.size(); ++i) {
    Voice& v = s.voices[i];
    if (!v.busy) continue;
    AudioSource* src = v.owner.get();
    AudioClip* clip = v.clip.get();
    if (!src || !clip || src->IsDestroying()) {
      FreeVoice(int(i));
      continue;
    }
    if (v.waiting) {
      if (!clip->ready()) continue;
      // Made at last: the voice starts now, where it was asked to.
      v.waiting = false;
      v.fresh = true;
      v.pos = std::clamp(v.pos, 0.0, clip->length());
    }
    bool held = v.paused || (AudioListener::pause && !src->ignoreListenerPause);
    if (v.fresh) {
      v.fresh = false;
    } else if (!held) {
      v.pos += dt * std::max(src->pitch, 0.0f);
      double len = clip->length();
      if (v.pos >= len) {
        if (!v.oneShot && src->loop && len > 0) {
          v.pos = std::fmod(v.pos, len);
        } else {
          FreeVoice(int(i));
          continue;
        }
      }
    }
    if (!live || !v.al || !clip->deviceBuffer) continue;
    SyncDevice(v, *src, *clip, lp, dt, held);
  }
}

int Audio::busyVoices() {
  int n = 0;
  for (const Voice& v : S().voices) n += v.busy ? 1 : 0;
  return n;
}

void Audio::Begin() {
  State& s = S();
  if (s.hook) return;
  s.hook = Engine::Get().AddHook(
      Phase::Render, [] { Audio::Update(Time::unscaledDeltaTime); }, 50);
  // After the frame is on screen: the sounds made since are handed to their clips, and the
  // first frame sets the bank's workers going.
  s.madeHook = Engine::Get().AddHook(
      Phase::EndOfFrame, [] { Audio::AfterFrame(); }, 0);
  Application::focusChanged().Add(&S(), [](bool f) { OnFocus(f); });
}

void Audio::End() {
  State& s = S();
  for (int i = 0; i < kVoices; ++i) FreeVoice(i);
  if (s.hook) Engine::Get().RemoveHook(s.hook);
  if (s.madeHook) Engine::Get().RemoveHook(s.madeHook);
  s.hook = s.madeHook = 0;
  Application::focusChanged().Remove(&S());
  s.hasListenerPos = false;
}

bool Audio::OpenDefaultDevice() {
  State& s = S();
  if (s.device) return true;
  s.device = alcOpenDevice(nullptr);
  if (!s.device) {
    KM_LOG("audio: no output device, the game runs silent");
    Begin();
    return false;
  }
  s.loopback = false;
  // The game has no effect sends; without them every voice the sound library sets up is
  // smaller (0.75 MB over its 256).
  const ALCint attrs[] = {ALC_MONO_SOURCES, kVoices + 8,
#ifdef ALC_MAX_AUXILIARY_SENDS
                          ALC_MAX_AUXILIARY_SENDS, 0,
#endif
                          0};
  if (!SetUpContext(attrs)) {
    KM_WARN("audio: the output device would not start, the game runs silent");
    Begin();
    return false;
  }
  const ALCchar* name = alcGetString(s.device, ALC_DEVICE_SPECIFIER);
  KM_LOG("audio: playing through " << (name ? name : "the default device"));
  return true;
}

bool Audio::OpenLoopback(int sampleRate) {
  State& s = S();
  if (s.device) CloseDevice();
#if !KM_AUDIO_EXTENSIONS
  (void)sampleRate;
  return false;
#else
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
  auto open =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  s.renderSamples =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !s.renderSamples) return false;
  s.device = open(nullptr);
  if (!s.device) return false;
  s.loopback = true;
  // Plain stereo with no limiter or head-related filtering, so levels measured in tests are
  // exactly what the game asked for.
  const ALCint attrs[] = {ALC_FREQUENCY,
                          sampleRate,
                          ALC_FORMAT_CHANNELS_SOFT,
                          ALC_STEREO_SOFT,
                          ALC_FORMAT_TYPE_SOFT,
                          ALC_FLOAT_SOFT,
                          ALC_HRTF_SOFT,
                          ALC_FALSE,
                          ALC_OUTPUT_LIMITER_SOFT,
                          ALC_FALSE,
                          ALC_MONO_SOURCES,
                          kVoices + 8,
                          0};
  return SetUpContext(attrs);
#endif
}

void Audio::RenderLoopback(float* out, int frames) {
  State& s = S();
  if (!s.loopback || !s.device || !s.renderSamples) {
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    return;
  }
  s.renderSamples(s.device, out, frames);
}

void Audio::CloseDevice() {
  State& s = S();
  if (!s.device) return;
  for (Voice& v : s.voices) {
    ReleaseDeviceSource(v);
    if (v.al) alDeleteSources(1, &v.al);
    v.al = 0;
  }
  std::vector<AudioClip*> clips;
  AudioClip::List(clips);
  for (AudioClip* c : clips) {
    if (c->deviceBuffer) alDeleteBuffers(1, &c->deviceBuffer);
    c->deviceBuffer = 0;
  }
  alcMakeContextCurrent(nullptr);
  if (s.context) alcDestroyContext(s.context);
  alcCloseDevice(s.device);
  s.context = nullptr;
  s.device = nullptr;
  s.loopback = false;
  s.devicePause = nullptr;
  s.deviceResume = nullptr;
}

bool Audio::hasDevice() { return DeviceLive(); }

void Audio::SetVoicesWaitForClips(bool wait) { S().voicesWaitForClips = wait; }

namespace {
bool StartModule(const PlatformContext& ctx) {
  std::string err;
  // The sounds are listed now and made after the first frame (the menu's own first).
  if (!Audio::LoadSoundsLater(ctx.assetsDir + "/sounds.json", err)) {
    KM_ERROR(err);
    return false;
  }
  // Every clip the code names is in the list now (pending until it is made), so a name the
  // list lacks is found here.
  for (const std::string& missing : NamedClip::CheckAll())
    KM_ERROR(ctx.assetsDir << "/sounds.json: no sound " << missing << ": it would play silence");
  Audio::SetVoicesWaitForClips(ctx.mode == RunMode::Window);
  if (ctx.mode != RunMode::Headless) Audio::OpenDefaultDevice();
  Audio::Begin();
  return true;
}
void StopModule() {
  Audio::StopMakingSounds();
  Audio::SetVoicesWaitForClips(false);
  Audio::End();
  Audio::CloseDevice();
}
[[maybe_unused]] const bool kRegistered = Modules::Add({"audio", 30, &StartModule, &StopModule});
// Console: list the sounds, and hear one without a scene object to play it (playtests).
bool ListSounds(const std::vector<std::string>&, std::string& out) {
  std::vector<AudioClip*> clips;
  AudioClip::List(clips);
  std::ostringstream os;
  for (AudioClip* c : clips)
    os << c->name() << " " << std::fixed << std::setprecision(2) << c->length() << "s"
       << (c->channels() == 2 ? " stereo" : "") << "\n";
  out = os.str();
  return true;
}

bool PlaySoundCommand(const std::vector<std::string>& args, std::string& out) {
  if (args.empty() || args.size() > 2) return out = "usage: playsound NAME [VOLUME]", false;
  AudioClip* clip = AudioClip::Find(args[0]);
  if (!clip) return out = "no sound named \"" + args[0] + "\" (see `sounds`)", false;
  float volume = 1;
  if (args.size() == 2) {
    std::string err;
    if (!ParseConsoleNumber(args[1], volume, err) || !(volume >= 0 && volume <= 1))
      return out = "volume must be a number from 0 to 1", false;
  }
  static Ref<AudioSource> speaker;
  if (!speaker) {
    GameObject* g = GameObject::Create("Console Speaker", Scene::Persistent());
    auto* src = g->AddComponent<AudioSource>();
    src->playOnAwake = false;
    src->ignoreListenerPause = true;
    speaker = src;
  }
  speaker->PlayOneShot(clip, volume);
  out = "playing " + clip->name();
  return true;
}

[[maybe_unused]] const bool kCommands =
    ConsoleCommands::Add("sounds", "sounds", &ListSounds) &&
    ConsoleCommands::Add("playsound", "playsound NAME [VOLUME]", &PlaySoundCommand);

[[maybe_unused]] const bool kStaticRegistered = [] {
  // The group gains read like fields in the console: `expect Audio.effectsGain == 0.5`.
  StaticTypeBuilder("Audio")
      .Field("volume", &AudioListener::volume)
      .Field("pause", &AudioListener::pause)
      .Method(
          "effectsGain", +[] { return Audio::groupGain(AudioGroup::Effects); })
      .Method(
          "musicGain", +[] { return Audio::groupGain(AudioGroup::Music); })
      .Method(
          "muffle", +[] { return Audio::muffle(); });
  return true;
}();
}  // namespace

}  // namespace engine
