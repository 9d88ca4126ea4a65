// Sounds listed at start and made after the first frame: nothing reads a half-made clip, a
// sound asked for early is made (or waited for), and the deferred clips are the same samples
// the all-at-once load makes.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "audio_fixture.h"

using namespace engine;

namespace {

// Effects and a short stereo loop, each with its own seeded noise.
const char* kRecipes = R"({"sampleRate": 16000, "clips": {
  "click": {"gain": 0.6, "layers": [{"source": "triangle", "duration": 0.05, "freq": 1500,
            "envelope": {"decay": 0.012}}]},
  "pop": {"gain": 0.7, "layers": [{"source": "noise", "duration": 0.2,
          "filter": {"type": "lowpass", "cutoff": 900}, "envelope": {"decay": 0.05}}]},
  "bark": {"gain": 0.8, "layers": [{"source": "voice", "syllables": "he:0.18:190>150 go:0.2"}]},
  "bell": {"gain": 0.5, "layers": [{"source": "sine", "duration": 0.6, "freq": "A5", "fmRatio": 3.5,
           "fmIndex": 4, "fmIndexEnd": 0, "envelope": {"decay": 0.2}}]},
  "loop": {"gain": 0.8, "music": {"bpm": 240, "bars": 1, "tracks": [
           {"instrument": "keys", "chords": "C", "octave": 4, "gain": 0.3},
           {"instrument": "drums", "kick": "x...x...x...x...", "gain": 0.5}]}}}})";

class SoundBankTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("km_sound_bank_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // Every test synthesises (a filled cache would hide the work being deferred).
    setenv("KM_NO_SOUND_CACHE", "1", 1);
    file_ = (dir_ / "sounds.json").string();
    Write(kRecipes);
    std::string err;
    ASSERT_TRUE(Audio::LoadSounds(file_, err)) << err;
    for (const char* name : kNames) made_[name] = AudioClip::Find(name)->data();
  }
  void TearDown() override {
    Audio::StopMakingSounds();
    Audio::SetVoicesWaitForClips(false);
    unsetenv("KM_NO_SOUND_CACHE");
    AudioTest::TearDown();
    std::filesystem::remove_all(dir_);
  }
  void Write(const std::string& text) { std::ofstream(file_, std::ios::trunc) << text; }
  void LoadLater() {
    std::string err;
    ASSERT_TRUE(Audio::LoadSoundsLater(file_, err)) << err;
  }
  // Frames until every sound is handed over, or false after ten seconds of real time.
  static bool FramesUntilAllMade() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Audio::pendingSounds() > 0) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  static constexpr const char* kNames[] = {"click", "pop", "bark", "bell", "loop"};
  std::filesystem::path dir_;
  std::string file_;
  std::map<std::string, std::vector<float>> made_;  // by the all-at-once load
};

TEST_F(SoundBankTest, ListedSoundsArePendingUntilTheFirstFrameEndsThenArriveWhole) {
  LoadLater();
  for (const char* name : kNames) {
    AudioClip* c = AudioClip::Find(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_FALSE(c->ready()) << name;
  }
  EXPECT_EQ(Audio::pendingSounds(), 5);
  EXPECT_EQ(AudioClip::Find("loop")->channels(), 2);  // known from the list, before it is made
  ASSERT_TRUE(FramesUntilAllMade());
  for (const char* name : kNames) {
    AudioClip* c = AudioClip::Find(name);
    EXPECT_TRUE(c->ready()) << name;
    EXPECT_EQ(c->data(), made_[name]) << name;
  }
}

TEST_F(SoundBankTest, ReadingAClipWhileTheWorkersRunGivesTheWholeClip) {
  // Each clip read right after the workers start: made here, or waited for while a worker has
  // it in hand. The sanitizer build checks the hand-over.
  for (int round = 0; round < 3; ++round) {
    LoadLater();
    Frames(1);
    for (const char* name : kNames) EXPECT_EQ(AudioClip::Find(name)->data(), made_[name]) << name;
    EXPECT_EQ(Audio::pendingSounds(), 0);
  }
}

TEST_F(SoundBankTest, OnTheVirtualClockAPlayBeforeTheClipIsMadeMakesItThere) {
  LoadLater();
  AudioClip* pop = AudioClip::Find("pop");
  AudioSource* src = MakeSource("Speaker", pop);
  src->Play();
  EXPECT_TRUE(pop->ready());
  EXPECT_TRUE(src->isPlaying());
  // It lasts its whole length, as a clip made at start does.
  const int frames = FramesUntilStopped(src);
  EXPECT_NEAR(frames * kFrame, pop->length(), 2 * kFrame);
}

TEST_F(SoundBankTest, InAWindowAVoiceWaitsForItsClipAndIsNotLost) {
  Audio::SetVoicesWaitForClips(true);
  LoadLater();
  AudioClip* bell = AudioClip::Find("bell");
  AudioSource* button = MakeSource("Button", nullptr);
  AudioSource* music = MakeSource("Music", AudioClip::Find("loop"));
  button->PlayOneShot(bell);  // a press before the sound is made
  music->Play();
  EXPECT_FALSE(bell->ready());
  EXPECT_TRUE(button->isPlaying());
  EXPECT_TRUE(music->isPlaying());
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!bell->ready() && std::chrono::steady_clock::now() < end) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(bell->ready());
  EXPECT_TRUE(button->isPlaying());
  // From the frame after it was made, it sounds for its whole length.
  const int frames = FramesUntilStopped(button);
  EXPECT_NEAR(frames * kFrame, bell->length(), 2 * kFrame);
  // The loop waited at its start until made, then plays on from there.
  ASSERT_TRUE(FramesUntilAllMade());
  Frames(1);  // a voice's clock starts the frame after it does
  const double at = music->time();
  Frames(6);
  EXPECT_NEAR(music->time(), at + 6 * kFrame, 1e-9);
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(SoundBankTest, ABadRecipeMadeLateIsLoggedWithItsPathAndStaysSilent) {
  Write(R"({"clips": {"good": {"layers": [{"source": "sine", "duration": 0.1}]},
            "bad": {"layers": [{"source": "sine", "duration": 0.1, "freq": "H9"}]}}})");
  LoadLater();
  Audio::FinishMakingSounds();
  bool logged = false;
  for (const std::string& line : Log::Recent())
    logged =
        logged || line.find("sounds.json: /clips/bad/layers/0/freq: not a note name") != std::string::npos;
  EXPECT_TRUE(logged);
  EXPECT_TRUE(AudioClip::Find("bad")->ready());
  EXPECT_EQ(AudioClip::Find("bad")->length(), 0.0);
  EXPECT_GT(AudioClip::Find("good")->length(), 0.09);
}

TEST_F(SoundBankTest, ABadListFailsAtOnceAndKeepsTheClipsThere) {
  const struct {
    const char* json;
    const char* error;
  } cases[] = {
      {R"({"clips": {"x": {"volume": 1, "layers": []}}})", "/clips/x/volume: unknown key"},
      {R"({"clips": {"x": 3}})", "/clips/x: expected an object"},
      {R"({"clips": []})", "/clips: expected an object"},
      {R"({"clips": {}, "rate": 1})", "/rate: unknown key"},
  };
  for (const auto& c : cases) {
    Write(c.json);
    std::string err;
    EXPECT_FALSE(Audio::LoadSoundsLater(file_, err)) << c.json;
    EXPECT_NE(err.find(c.error), std::string::npos) << err;
    EXPECT_TRUE(AudioClip::Find("pop")->ready()) << c.json;
  }
}

TEST_F(SoundBankTest, StoppedWithWorkLeftAClipIsStillMadeWhenAskedFor) {
  LoadLater();
  Frames(1);
  Audio::StopMakingSounds();
  for (const char* name : kNames) EXPECT_EQ(AudioClip::Find(name)->data(), made_[name]) << name;
  // A second list while the first is half made replaces it cleanly.
  LoadLater();
  Frames(1);
  LoadLater();
  ASSERT_TRUE(FramesUntilAllMade());
  EXPECT_EQ(AudioClip::Find("loop")->data(), made_["loop"]);
}

}  // namespace
