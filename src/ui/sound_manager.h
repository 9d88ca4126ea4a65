#pragma once
// The game's music and interface sounds, and the two volumes. One per scene, with its own
// sources placed by the scene's author: the menu and level-selection music in the menu, one of
// three gameplay tracks in the gameplay scene. The two volumes are the gains of the audio
// groups: its tracks are the music group, every other source in the game is an effect.
#include "core/game_parts.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/thirdperson/third_person_character.h"

namespace game {

class SoundManager : public engine::Component, public engine::JumpSoundPlayer, public GameSounds {
  KM_COMPONENT(SoundManager, engine::Component)
 public:
  float musicValue = 0.4f;  // 0..1
  float soundValue = 0.8f;  // 0..1
  engine::Ref<engine::AudioSource> MainMenuMusic, SelectionScreenMusic;
  engine::Ref<engine::AudioSource> gp1, gp2, gp3;
  engine::Ref<engine::AudioSource> buttonClicked, levelComplete, levelFail, coinSound, dialogueSound,
      applePick, meatPick, jump;
  int gpVal = -1;  // gameplay track in use, 1..3; -1 none

  void Awake() override;
  void Start() override;

  void PlayGP();
  void PauseGP();
  void ResumeGP();
  void StopGP();
  void PlayMainMenuMusic();
  void PlaySelectionScreenMusic();
  void StopMainMenuMusic();
  void StopSelectionScreenMusic();
  void MusicValueChanged(float val);
  void SoundValueChanged(float val);
  void PlayButtonClickedSound() override;
  void DialogueBoxSound();
  void PlayLevelComplete();
  void PlayLevelFail();
  void PlayCoinsIncrementSoundLevelComplete();
  void PlayApplePick() override;
  void PlayMeatPick() override;
  void PlayJump() override;

  // The track for a level: 1 for levels 0 to 2, 2 for 3 to 6, 3 for 7 to 9.
  static int TrackForLevel(int level);

 private:
  engine::AudioSource* Track(int n) const;
  void PlayEffect(const engine::Ref<engine::AudioSource>& s);
  void PlayMusic(const engine::Ref<engine::AudioSource>& s);
  bool InGameplayScene() const;
};

}  // namespace game
