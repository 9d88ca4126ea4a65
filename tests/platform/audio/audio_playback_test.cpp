// What reaches the mix: rendered through a loopback device and measured.
#include <AL/al.h>

#include <cstdlib>

#include "audio_fixture.h"

using namespace engine;

namespace {
// Just above zero to allow for mixer residue, yet a thousandth of the 0.1 that counts as heard.
constexpr double kSilent = 1e-4;
}

TEST_F(AudioLoopbackTest, PlayingIsHeardPausedAndStoppedAreSilent) {
  AudioSource* src = MakeSource("Speaker", tone);
  EXPECT_LT(Measure().both, kSilent);
  src->Play();
  double playing = Measure().both;
  EXPECT_GT(playing, 0.1);
  src->Pause();
  EXPECT_LT(Measure().both, kSilent);
  src->UnPause();
  // Compared with the level before the pause, so the check does not depend on the device's own
  // gain.
  EXPECT_NEAR(Measure().both, playing, playing * 0.05);
  src->Stop();
  EXPECT_LT(Measure().both, kSilent);
  src->Play();
  src->mute = true;
  EXPECT_LT(Measure().both, kSilent);
  // Mute takes away the sound but not the playback state.
  EXPECT_TRUE(src->isPlaying());
  // Seeking to the very end, pausing and resuming there is no device error.
  src->mute = false;
  src->SetTime(tone->length());
  src->Pause();
  // The level is ignored; the call is here to run frames and render while the source is paused at
  // its end.
  Measure(256);
  src->UnPause();
  Measure(256);
  // OpenAL keeps the first error until it is read, so one check covers the calls made before it.
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

// Uses the fixture without the loopback, so no device is open beforehand. The null driver makes
// the result independent of a sound card.
TEST_F(AudioTest, TheDefaultDeviceOpensWhereThereIsOne) {
  const char* drivers = std::getenv("ALSOFT_DRIVERS");
  if (!drivers || std::string(drivers) != "null") GTEST_SKIP() << "needs ALSOFT_DRIVERS=null (set by CTest)";
  ASSERT_TRUE(Audio::OpenDefaultDevice());
  EXPECT_TRUE(Audio::hasDevice());
  AudioSource* src = MakeSource("Speaker", shortTone);
  src->Play();
  src->PlayOneShot(tone);
  Frames(3);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  Audio::CloseDevice();
  EXPECT_FALSE(Audio::hasDevice());
  // Both runs together are six frames, 0.1 s, so the 0.25 s clip has not ended by itself when it
  // is checked.
  Frames(3);  // carries on silent
  EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioTest, ClipsLetGoOfTheirSamplesOnceOnTheOutputDevice) {
  const char* drivers = std::getenv("ALSOFT_DRIVERS");
  if (!drivers || std::string(drivers) != "null") GTEST_SKIP() << "needs ALSOFT_DRIVERS=null (set by CTest)";
  // Noted before the device opens, because afterwards the sample vector can no longer tell the
  // length.
  const long frames = tone->samples();
  const double seconds = tone->length();
  ASSERT_FALSE(tone->data().empty());  // no device yet: the clip keeps them
  ASSERT_TRUE(Audio::OpenDefaultDevice());
  AudioClip* later = MakeTone("test_later", 0.5);  // made while the device is open
  // Two routes to the device: tone existed when it opened, later was created while it was open.
  for (AudioClip* c : {tone, later}) {
    EXPECT_NE(c->deviceBuffer, 0u) << c->name();
    EXPECT_TRUE(c->data().empty()) << c->name();
    // An empty vector can still hold its memory; zero capacity shows that it was given back.
    EXPECT_EQ(c->data().capacity(), 0u) << c->name();
  }
  EXPECT_EQ(tone->samples(), frames);  // its length is still known
  EXPECT_EQ(tone->length(), seconds);
  AudioSource* src = MakeSource("Speaker", tone);
  src->Play();
  Frames(3);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(AudioLoopbackTest, VolumeAndMasterVolumeScaleTheLevel) {
  AudioSource* src = MakeSource("Speaker", tone);
  // Looping keeps the end of the tone out of the measurements.
  src->loop = true;
  src->Play();
  double full = Measure().both;
  ASSERT_GT(full, 0.1);
  // The expected ratio is the volume, held to at most 1, times the master: 0.5 and 0.5 give 0.25,
  // while a volume of 3 counts as 1.
  struct Case {
    float volume, master, expect;
  } cases[] = {{0.5f, 1, 0.5f},     {0.25f, 1, 0.25f}, {1, 0.5f, 0.5f},
               {0.5f, 0.5f, 0.25f}, {0, 1, 0},         {3, 1, 1}};
  for (const Case& c : cases) {
    src->volume = c.volume;
    AudioListener::volume = c.master;
    EXPECT_NEAR(Measure().both / full, c.expect, 0.03) << "volume " << c.volume << " master " << c.master;
  }
}

TEST_F(AudioLoopbackTest, DistanceAndSpatialBlendSetTheGain) {
  GameObject* ears = GameObject::Create("Ears");
  ears->AddComponent<AudioListener>();
  AudioSource* src = MakeSource("Speaker", tone);
  src->loop = true;
  src->Play();
  double full = Measure().both;
  ASSERT_GT(full, 0.1);
  // Linear gain is 1 - (distance - min) / (max - min): at 5.5 between 1 and 10 that is 1 - 4.5 / 9
  // = 0.5. Logarithmic gain is min / distance, so 1 / 4 = 0.25, and past the far end 2 / 8 = 0.25.
  // The blend mixes that gain with 1, so half of silence and half of full gives 0.5.
  struct Case {
    float blend;
    AudioRolloffMode mode;
    float minD, maxD, distance, expect;
  } cases[] = {
      {1, AudioRolloffMode::Linear, 1, 10, 12, 0},       // beyond the far end: silent
      {1, AudioRolloffMode::Linear, 1, 10, 10, 0},       // at it
      {1, AudioRolloffMode::Linear, 1, 10, 5.5f, 0.5f},  // halfway down the line
      {1, AudioRolloffMode::Linear, 1, 10, 0.5f, 1},     // inside the near distance
      {0, AudioRolloffMode::Linear, 1, 10, 12, 1},       // 2D ignores distance
      {0.5f, AudioRolloffMode::Linear, 1, 10, 12, 0.5f},
      {1, AudioRolloffMode::Logarithmic, 1, 100, 4, 0.25f},
      {1, AudioRolloffMode::Logarithmic, 2, 8, 50, 0.25f},  // held at the value at maxDistance
  };
  for (const Case& c : cases) {
    src->spatialBlend = c.blend;
    src->rolloffMode = c.mode;
    src->minDistance = c.minD;
    src->maxDistance = c.maxD;
    // On the z axis the sound favours neither ear, so the level shows distance gain without
    // panning.
    src->transform().SetPosition(vec3(0, 0, c.distance));
    EXPECT_NEAR(Measure().both / full, c.expect, 0.04) << "blend " << c.blend << " distance " << c.distance;
  }
}

TEST_F(AudioLoopbackTest, PositionalSoundsComeFromTheirSide) {
  GameObject* ears = GameObject::Create("Ears");
  ears->AddComponent<AudioListener>();
  AudioSource* src = MakeSource("Speaker", tone, vec3(3, 0, 0));
  src->loop = true;
  src->spatialBlend = 1;
  src->maxDistance = 100;
  src->Play();
  Level right = Measure();
  EXPECT_GT(right.right, right.left * 2);
  // A second listener, turned round, takes over and hears it on the left; disabling it gives
  // the sound back to the first.
  GameObject* other = GameObject::Create("Other ears");
  // A half turn about the vertical axis puts the speaker at x = 3 on the other side.
  other->transform().SetEulerAngles(vec3(0, 180, 0));
  auto* otherEars = other->AddComponent<AudioListener>();
  EXPECT_EQ(AudioListener::Active(), otherEars);
  Level turned = Measure();
  EXPECT_GT(turned.left, turned.right * 2);
  otherEars->SetEnabled(false);
  Level back = Measure();
  EXPECT_GT(back.right, back.left * 2);
  // The first listener now faces as the second did, so the half-blended level can be compared with
  // turned.
  ears->transform().SetEulerAngles(vec3(0, 180, 0));
  // Half positional: still to one side, but less.
  src->spatialBlend = 0.5f;
  Level half = Measure();
  EXPECT_GT(half.left, half.right);
  // Ratios between the ears are compared, so a change in overall loudness does not matter.
  EXPECT_LT(half.left / half.right, turned.left / turned.right);
  // 2D sits in the middle.
  src->spatialBlend = 0;
  Level flat = Measure();
  EXPECT_NEAR(flat.left, flat.right, flat.left * 0.02);
}

TEST_F(AudioLoopbackTest, OneShotsOverlapAndStopWithTheirSource) {
  AudioSource* src = MakeSource("Speaker", tone);
  src->PlayOneShot(tone);
  double one = Measure().both;
  ASSERT_GT(one, 0.05);
  src->Stop();
  src->PlayOneShot(tone);
  src->PlayOneShot(tone, 0.5f);
  // Checked before any frame has run: a one-shot takes its voice during the call.
  EXPECT_EQ(Audio::busyVoices(), 2);
  // Equal waves in step add by amplitude, 1 + 0.5 = 1.5. Out of step they would add by power, to
  // about 1.12.
  EXPECT_NEAR(Measure().both / one, 1.5, 0.05);  // started together, in phase
  src->Stop();
  EXPECT_LT(Measure().both, kSilent);
  EXPECT_EQ(Audio::busyVoices(), 0);
}

TEST_F(AudioLoopbackTest, AFinishedClipGoesQuiet) {
  AudioSource* src = MakeSource("Speaker", shortTone);
  src->Play();
  EXPECT_GT(Measure(1024).both, 0.05);
  // Half a second of frames outlasts the 0.25 s clip. The device has rendered just 2048 of its
  // 11025 samples by now, so the silence must come from the frame clock ending the voice.
  Frames(30);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_LT(Measure().both, kSilent);
}

TEST_F(AudioLoopbackTest, GameSoundsAreHeard) {
  std::string err;
  ASSERT_TRUE(Audio::LoadSounds(std::string(KM_SOURCE_DIR) + "/assets/sounds.json", err)) << err;
  for (const char* name : {"shot_rifle", "step_grass_1", "music_gameplay_1", "alert_1"}) {
    AudioClip* clip = AudioClip::Find(name);
    ASSERT_NE(clip, nullptr) << name;
    AudioSource* src = MakeSource(name, clip);
    src->Play();
    // Covers roughly the first 70 ms after the start, so a sound that opens with a long silence
    // would fail here.
    EXPECT_GT(Measure(2048).both, 0.01) << name;
    // Keeps this sound out of the next one's measurement.
    src->Stop();
  }
}
