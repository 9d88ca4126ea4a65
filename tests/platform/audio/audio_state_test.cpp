// Playback state with no sound card: what scripts, headless runs and game logic rely on.
#include "audio_fixture.h"
#include "platform/audio/named_clip.h"
#include "platform/core/console_commands.h"

#include <algorithm>

using namespace engine;

// Clip position is counted in frames: 0.25 s is 15 frames of 1/60 s, and the steps below add up to
// just past that.
TEST_F(AudioTest, TimeAdvancesWithRealTimeAndPitchAndTheClipEnds) {
  AudioSource* src = MakeSource("Speaker", shortTone);  // 0.25 s
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  Time::timeScale = 0;  // a frozen game does not freeze sound
  Frames(7);            // the first frame only starts it
  EXPECT_NEAR(src->time(), 6 * kFrame, 1e-9);
  src->pitch = 0.5f;
  // Half pitch moves the position half a frame each time, so six frames add three to the six
  // already played.
  Frames(6);
  EXPECT_NEAR(src->time(), 9 * kFrame, 1e-9);
  EXPECT_TRUE(src->isPlaying());
  src->pitch = 1;
  // 9 + 7 = 16 frames is past the clip's 15, so the source stops by itself, rewinds to 0 and gives
  // its voice back.
  Frames(7);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->time(), 0);
  EXPECT_EQ(Audio::busyVoices(), 0);
}

TEST_F(AudioTest, LoopsWrapPauseHoldsStopRewinds) {
  AudioSource* src = MakeSource("Speaker", shortTone);
  src->loop = true;
  src->Play();
  // The extra 1 is the starting frame, which adds no time; the 18 others make 0.3 s, and 0.3 -
  // 0.25 leaves 0.05 after the wrap.
  Frames(1 + 18);  // 0.3 s into a 0.25 s clip
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.05, 1e-6);
  src->Pause();
  Frames(10);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.05, 1e-6);
  src->UnPause();
  // Resuming costs no starting frame: all three frames count, 0.05 + 3/60 = 0.1.
  Frames(3);
  EXPECT_NEAR(src->time(), 0.1, 1e-6);
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->time(), 0);
  // A seek while stopped is where the next Play starts.
  src->SetTime(0.2);
  src->Play();
  EXPECT_NEAR(src->time(), 0.2, 1e-9);
  src->Play();  // playing again restarts
  EXPECT_EQ(src->time(), 0);
}

TEST_F(AudioTest, EnableDisableAndDestroy) {
  GameObject* g = GameObject::Create("Radio");
  g->SetActive(false);
  auto* src = g->AddComponent<AudioSource>();
  src->clip = tone;
  src->playOnAwake = true;
  src->Play();  // not active: nothing
  EXPECT_FALSE(src->isPlaying());
  g->SetActive(true);  // play on awake
  EXPECT_TRUE(src->isPlaying());
  src->PlayOneShot(tone);
  // The clip and the one-shot each hold a voice, so switching the object off has to free both.
  EXPECT_EQ(Audio::busyVoices(), 2);
  g->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(Audio::busyVoices(), 0);
  g->SetActive(true);
  // Play on awake applies to each activation, not just the first.
  EXPECT_TRUE(src->isPlaying());
  Destroy(g);
  Frames(2);
  EXPECT_EQ(Audio::busyVoices(), 0);
  // Without a clip, Play does nothing.
  AudioSource* empty = MakeSource("Empty", nullptr);
  empty->Play();
  EXPECT_FALSE(empty->isPlaying());
}

TEST_F(AudioTest, ListenerPauseHoldsAllButThoseThatIgnoreIt) {
  AudioSource* game = MakeSource("Game", tone);
  AudioSource* menu = MakeSource("Menu", tone);
  menu->ignoreListenerPause = true;
  game->Play();
  menu->Play();
  // Both sources spend their starting frame here, before the pause, so the six-frame counts below
  // come out exact for each.
  Frames(1);
  AudioListener::pause = true;
  Frames(6);
  EXPECT_EQ(game->time(), 0);
  EXPECT_NEAR(menu->time(), 6 * kFrame, 1e-9);
  AudioListener::pause = false;
  Frames(6);
  EXPECT_NEAR(game->time(), 6 * kFrame, 1e-9);
}

TEST_F(AudioTest, AFullPoolGivesUpOneShotsBeforeClips) {
  std::vector<AudioSource*> music;
  for (int i = 0; i < 4; ++i) {
    music.push_back(MakeSource("Music", tone));
    music.back()->loop = true;
    music.back()->Play();
  }
  AudioSource* gun = MakeSource("Gun", tone);
  // Twice as many one-shots as there are voices: the surplus must replace other one-shots, never
  // the four loops, and the busy count stops at the pool's size.
  for (int i = 0; i < Audio::kVoices * 2; ++i) gun->PlayOneShot(shortTone);
  EXPECT_EQ(Audio::busyVoices(), Audio::kVoices);
  for (AudioSource* m : music) EXPECT_TRUE(m->isPlaying());
  // With no one-shots left, the oldest clip that does not loop gives way; loops keep playing.
  gun->Stop();
  std::vector<AudioSource*> many;
  // With the four loops this asks for four voices more than the pool has, so the earliest of these
  // clips lose theirs and the newest keeps playing.
  for (int i = 0; i < Audio::kVoices; ++i) {
    many.push_back(MakeSource("Many", tone));
    many.back()->Play();
  }
  for (AudioSource* m : music) EXPECT_TRUE(m->isPlaying());
  EXPECT_FALSE(many.front()->isPlaying());
  EXPECT_TRUE(many.back()->isPlaying());
  EXPECT_EQ(Audio::busyVoices(), Audio::kVoices);
}

TEST_F(AudioTest, ClipsInSceneDataByName) {
  AudioSource* src = MakeSource("Speaker", nullptr);
  // Fields are set and read back as text through the type's reflection data, the clip by its name
  // and the enum by its value's name.
  const FieldInfo* f = AudioSource::StaticType().FindField("clip");
  ASSERT_NE(f, nullptr);
  FieldContext ctx;
  std::string err;
  ASSERT_TRUE(f->set(src, "test_tone", ctx, err)) << err;
  EXPECT_EQ(src->clip.get(), tone);
  EXPECT_EQ(f->get(src), "test_tone");
  EXPECT_FALSE(f->set(src, "no_such_sound", ctx, err));
  EXPECT_NE(err.find("no_such_sound"), std::string::npos);
  const FieldInfo* mode = AudioSource::StaticType().FindField("rolloffMode");
  ASSERT_TRUE(mode->set(src, "Linear", ctx, err));
  EXPECT_EQ(src->rolloffMode, AudioRolloffMode::Linear);
  EXPECT_FALSE(mode->set(src, "Loud", ctx, err));
  // Replacing a clip leaves old references empty rather than dangling.
  src->Play();
  // Making a clip under a name already in use replaces the old one; the source's reference empties
  // and it stops at once, with no frame run in between.
  MakeTone("test_tone", 1.0);
  EXPECT_FALSE(src->clip);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, HeadlessStartIsSilentButComplete) {
  Audio::End();
  const ModuleInfo* audio = nullptr;
  for (const ModuleInfo& m : Modules::All())
    if (m.name == "audio") audio = &m;
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->order, 30);
  PlatformContext ctx;
  ctx.mode = RunMode::Headless;
  ctx.assetsDir = ::testing::TempDir() + "/no_assets_here";
  // A failed start must leave the module able to start again, since the same entry is started
  // below with a good folder.
  EXPECT_FALSE(audio->start(ctx));  // no sound recipes: a broken install, not a silent game
  ctx.assetsDir = std::string(KM_SOURCE_DIR) + "/assets";
  ASSERT_TRUE(audio->start(ctx));
  EXPECT_FALSE(Audio::hasDevice());
  AudioSource* src = MakeSource("Speaker", AudioClip::Find("coin"));
  ASSERT_TRUE(src->clip);
  src->Play();
  Frames(2);
  EXPECT_TRUE(src->isPlaying());
  // Of the two frames already run, the first only started the clip and the second played one
  // frame. A 0.5 s clip would take 30 frames, leaving 29.
  EXPECT_EQ(FramesUntilStopped(src), int(std::ceil(src->clip->length() * 60)) - 1);
  audio->stop();
}

TEST_F(AudioTest, ConsoleListsAndPlaysSounds) {
  std::string out;
  const ConsoleCommands::Entry* list = ConsoleCommands::Find("sounds");
  const ConsoleCommands::Entry* play = ConsoleCommands::Find("playsound");
  ASSERT_TRUE(list && play);
  ASSERT_TRUE(list->handler({}, out));
  EXPECT_NE(out.find("test_short 0.25s"), std::string::npos) << out;
  EXPECT_TRUE(play->handler({"test_short", "0.5"}, out)) << out;
  // Only the successful call takes a voice; listing the sounds plays nothing.
  EXPECT_EQ(Audio::busyVoices(), 1);
  EXPECT_FALSE(play->handler({"no_such_sound"}, out));
  EXPECT_NE(out.find("no_such_sound"), std::string::npos);
  EXPECT_FALSE(play->handler({"test_short", "loud"}, out));
  EXPECT_FALSE(play->handler({}, out));
}

namespace {
// These are built before any test runs, when the fixture's clips do not exist yet, so the name has
// to be looked up on get() and not on construction.
const NamedClip kShortTone("test_short", "the named-clip test");
const NamedClip kMissing("no_such_sound", "the named-clip test");
}  // namespace

TEST_F(AudioTest, ACodeNamedClipIsFoundOnceAndAMissingOneIsReported) {
  ASSERT_EQ(kShortTone.get(), shortTone);
  EXPECT_EQ(kMissing.get(), nullptr);
  const std::vector<std::string> missing = NamedClip::CheckAll();
  EXPECT_NE(std::find(missing.begin(), missing.end(), "no_such_sound (the named-clip test)"), missing.end());
  EXPECT_EQ(std::find(missing.begin(), missing.end(), "test_short (the named-clip test)"), missing.end());
  // A clip made again under the same name is found again.
  AudioClip* again = AudioClip::Create("test_short", 1, 22050, std::vector<float>(100, 0.f));
  // The earlier get() already found the first clip, so a remembered result must not outlive that
  // clip's replacement.
  EXPECT_EQ(kShortTone.get(), again);
}
