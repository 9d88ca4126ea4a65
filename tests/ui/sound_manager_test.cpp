/*
 * Checks how the sound manager picks music, applies stored volumes and controls playback, in a
 * menu scene and in gameplay scenes. The fixture opens a settings store in a temporary directory,
 * and Build wires a manager to silent-until-asked sources, hands the scene to the engine and runs
 * one frame. The tests then read the results from the manager's fields, the sources, the settings
 * and the mixer's group gains. Settings, group gains and the current level are global, so a test
 * must store its values before calling Build, and TearDown puts the shared state back.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/my_game_constants.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/settings/settings.h"
#include "ui/sound_manager.h"

using namespace engine;
using game::MyGameConstants;
using game::SoundManager;

namespace {

// A scene of the given name holding a sound manager with every source wired to a short clip.
class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's settings.
    dir_ = std::filesystem::temp_directory_path() / ("km_sound_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(Settings::Open(dir_.string()));
    // 22050 * 4 samples at 22050 Hz in one channel last 4 seconds, far longer than the single
    // frame Build runs, so a track does not reach its end before the playback checks.
    clip_ = AudioClip::Create("test tone", 1, 22050, std::vector<float>(22050 * 4, 0.1f));
  }
  void TearDown() override {
    // The scene goes first, while settings are still open, and the store is closed before its
    // directory is deleted.
    Engine::Get().Shutdown();
    Settings::Close();
    std::filesystem::remove_all(dir_);
    MyGameConstants::currentLevel = 0;
    Audio::SetGroupGain(AudioGroup::Music, 1);
    Audio::SetGroupGain(AudioGroup::Effects, 1);
  }
  SoundManager* Build(const std::string& sceneName) {
    auto scene = std::make_unique<Scene>(sceneName, sceneName == "GamePlay" ? 1 : 0);
    scene->activated_ = false;
    GameObject* go = GameObject::Create("SoundManager", scene.get());
    auto* sm = go->AddComponent<SoundManager>();
    // The list holds the addresses of the manager's own fields, so the assignment through ref at
    // the end of the loop wires the manager itself.
    for (auto* ref : {&sm->MainMenuMusic, &sm->SelectionScreenMusic, &sm->gp1, &sm->gp2, &sm->gp3,
                      &sm->buttonClicked, &sm->levelComplete, &sm->levelFail, &sm->coinSound,
                      &sm->dialogueSound, &sm->applePick, &sm->meatPick, &sm->jump}) {
      GameObject* s = GameObject::Create("source", scene.get());
      s->transform().SetParent(&go->transform(), false);
      auto* src = s->AddComponent<AudioSource>();
      // With this off, a source found playing was started by the manager and not by its own
      // awakening.
      src->playOnAwake = false;
      src->clip = clip_;
      *ref = src;
    }
    // The engine takes ownership here; the returned manager is a borrowed pointer that must not be
    // used once its scene is gone.
    Engine::Get().SetActiveScene(std::move(scene));
    Engine::Get().Frame(1.0 / 60);  // Start
    return sm;
  }
  std::filesystem::path dir_;
  AudioClip* clip_ = nullptr;
};

TEST_F(SoundManagerTest, FirstRunVolumesAndMenuMusic) {
  // A gain unlike the expected 0.8 shows that the manager applies its volume at start-up.
  Audio::SetGroupGain(AudioGroup::Effects, 0.1f);
  SoundManager* sm = Build("Menu");
  // The store is empty, so these two are the defaults used when no volume has been saved.
  EXPECT_FLOAT_EQ(sm->musicValue, 0.4f);
  EXPECT_FLOAT_EQ(sm->soundValue, 0.8f);
  EXPECT_FLOAT_EQ(Audio::groupGain(AudioGroup::Effects), 0.8f);
  EXPECT_FLOAT_EQ(Audio::groupGain(AudioGroup::Music), 0.4f);
  EXPECT_TRUE(sm->MainMenuMusic->isPlaying());
  for (AudioSource* track : {sm->MainMenuMusic.get(), sm->SelectionScreenMusic.get(), sm->gp1.get()})
    EXPECT_EQ(track->group, AudioGroup::Music);
  EXPECT_EQ(sm->buttonClicked->group, AudioGroup::Effects);
  EXPECT_EQ(sm->gpVal, -1);

  sm->MusicValueChanged(0.7f);  // the music group: both menu tracks, also the silent one
  EXPECT_FLOAT_EQ(Audio::groupGain(AudioGroup::Music), 0.7f);
  EXPECT_FLOAT_EQ(Settings::GetFloat("MusicValue"), 0.7f);

  sm->PauseGP();  // no gameplay track in the menu: nothing happens
  sm->StopGP();
  sm->ResumeGP();
  EXPECT_TRUE(sm->MainMenuMusic->isPlaying());

  sm->SoundValueChanged(0.25f);
  EXPECT_FLOAT_EQ(Audio::groupGain(AudioGroup::Effects), 0.25f);
  EXPECT_FLOAT_EQ(Settings::GetFloat("FXValue"), 0.25f);
  sm->PlayButtonClickedSound();
  EXPECT_TRUE(sm->buttonClicked->isPlaying());
}

TEST_F(SoundManagerTest, GameplayTrackByLevelAndStoredVolumes) {
  Settings::SetFloat("MusicValue", 0.6f);
  Settings::SetFloat("FXValue", 0.3f);
  struct Case {
    int level, track;
  } cases[] = {{0, 1}, {2, 1}, {3, 2}, {6, 2}, {7, 3}, {9, 3}};
  // The levels sit at the edges of the ranges: 2 still gives track 1, 3 and 6 give track 2, and 7
  // starts track 3.
  for (auto c : cases) {
    MyGameConstants::currentLevel = c.level;
    SoundManager* sm = Build("GamePlay");
    EXPECT_EQ(sm->gpVal, c.track) << c.level;
    AudioSource* track = c.track == 1 ? sm->gp1.get() : c.track == 2 ? sm->gp2.get() : sm->gp3.get();
    EXPECT_TRUE(track->isPlaying());
    EXPECT_FLOAT_EQ(Audio::groupGain(AudioGroup::Music), 0.6f);
    EXPECT_FALSE(sm->MainMenuMusic->isPlaying());
    EXPECT_FLOAT_EQ(Audio::groupGain(AudioGroup::Effects), 0.3f);
    sm->PauseGP();
    EXPECT_FALSE(track->isPlaying());
    sm->ResumeGP();
    EXPECT_TRUE(track->isPlaying());
    sm->MusicValueChanged(0.2f);
    EXPECT_FLOAT_EQ(Audio::groupGain(AudioGroup::Music), 0.2f);
    sm->StopGP();
    EXPECT_FALSE(track->isPlaying());
    // MusicValueChanged stored 0.2, which the next Build would load, failing the 0.6 check; the
    // effects volume was not touched and needs no reset.
    Settings::SetFloat("MusicValue", 0.6f);
  }
}

}  // namespace
