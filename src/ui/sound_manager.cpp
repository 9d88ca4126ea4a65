/*
 * Plays the scene's music and effects through audio sources set on the component, and ties two
 * volume values to the gains of the audio groups. Awake loads the volumes and puts the five tracks
 * in the music group, then Start picks the music by scene name. Gameplay music goes through gpVal,
 * which PlayGP sets and the pause, resume and stop calls read. A source that is not set is skipped
 * without a sound.
 */
#include "ui/sound_manager.h"

#include "core/my_game_constants.h"
#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/settings/settings.h"

namespace game {

using engine::AudioSource;
using engine::Settings;

void SoundManager::Reflect(engine::TypeBuilder<SoundManager>& t) {
  t.Field("musicValue", &SoundManager::musicValue)
      .Field("soundValue", &SoundManager::soundValue)
      .Field("MainMenuMusic", &SoundManager::MainMenuMusic)
      .Field("SelectionScreenMusic", &SoundManager::SelectionScreenMusic)
      .Field("gp1", &SoundManager::gp1)
      .Field("gp2", &SoundManager::gp2)
      .Field("gp3", &SoundManager::gp3)
      .Field("buttonClicked", &SoundManager::buttonClicked)
      .Field("levelComplete", &SoundManager::levelComplete)
      .Field("levelFail", &SoundManager::levelFail)
      .Field("coinSound", &SoundManager::coinSound)
      .Field("dialogueSound", &SoundManager::dialogueSound)
      .Field("applePick", &SoundManager::applePick)
      .Field("meatPick", &SoundManager::meatPick)
      .Field("jump", &SoundManager::jump)
      .Field("gpVal", &SoundManager::gpVal)
      .Method("PlayGP", &SoundManager::PlayGP)
      .Method("PauseGP", &SoundManager::PauseGP)
      .Method("ResumeGP", &SoundManager::ResumeGP)
      .Method("StopGP", &SoundManager::StopGP)
      .Method("PlayMainMenuMusic", &SoundManager::PlayMainMenuMusic)
      .Method("PlaySelectionScreenMusic", &SoundManager::PlaySelectionScreenMusic)
      .Method("StopMainMenuMusic", &SoundManager::StopMainMenuMusic)
      .Method("StopSelectionScreenMusic", &SoundManager::StopSelectionScreenMusic)
      .Method("MusicValueChanged", &SoundManager::MusicValueChanged)
      .Method("SoundValueChanged", &SoundManager::SoundValueChanged)
      .Method("PlayButtonClickedSound", &SoundManager::PlayButtonClickedSound)
      .Method("DialogueBoxSound", &SoundManager::DialogueBoxSound)
      .Method("PlayLevelComplete", &SoundManager::PlayLevelComplete)
      .Method("PlayLevelFail", &SoundManager::PlayLevelFail)
      .Method("PlayCoinsIncrementSoundLevelComplete", &SoundManager::PlayCoinsIncrementSoundLevelComplete)
      .Method("PlayApplePick", &SoundManager::PlayApplePick)
      .Method("PlayMeatPick", &SoundManager::PlayMeatPick)
      .Method("PlayJump", &SoundManager::PlayJump);
}
KM_REFLECT(SoundManager)

void SoundManager::Awake() {
  // Read at every scene start, so both scenes agree with the sliders.
  musicValue = Settings::GetFloat(MyGameConstants::musicValue, 0.4f);
  soundValue = Settings::GetFloat(MyGameConstants::fxVal, 0.8f);
  // The tracks are the music group; every other source, the interface's included, is an effect.
  for (auto* track : {&MainMenuMusic, &SelectionScreenMusic, &gp1, &gp2, &gp3})
    if (AudioSource* s = track->get()) s->group = engine::AudioGroup::Music;
  // The gains are set in Awake, so the track that Start plays already has the stored volume.
  engine::Audio::SetGroupGain(engine::AudioGroup::Music, musicValue);
  engine::Audio::SetGroupGain(engine::AudioGroup::Effects, soundValue);
}

// The choice rests on InGameplayScene, so anything that is not the gameplay scene gets the menu
// music.
void SoundManager::Start() {
  if (InGameplayScene())
    PlayGP();
  else
    PlayMainMenuMusic();
}

bool SoundManager::InGameplayScene() const {
  engine::Scene* s = gameObject()->scene();
  // The match is exact and case-sensitive: a renamed scene, or an object without a scene, counts
  // as the menu.
  return s && s->name() == "GamePlay";
}

// The bounds are inclusive: level 2 gives track 1, levels 3 and 6 give track 2, and level 7 gives
// track 3. There is no upper limit, and a negative level falls into track 1.
int SoundManager::TrackForLevel(int level) {
  if (level <= 2) return 1;
  if (level <= 6) return 2;
  return 3;
}

AudioSource* SoundManager::Track(int n) const {
  switch (n) {
    case 1:
      return gp1.get();
    case 2:
      return gp2.get();
    case 3:
      return gp3.get();
    // Covers gpVal's starting value of -1, so pausing, resuming or stopping before PlayGP does
    // nothing.
    default:
      return nullptr;
  }
}

// Starts this source and leaves the others alone, so a caller changing tracks stops the old one
// itself.
void SoundManager::PlayMusic(const engine::Ref<AudioSource>& s) {
  if (AudioSource* src = s.get()) src->Play();
}

void SoundManager::PlayEffect(const engine::Ref<AudioSource>& s) {
  if (AudioSource* src = s.get()) src->Play();
}

void SoundManager::PlayGP() {
  // The track number is stored so that the later calls reach the track that was started, even if
  // currentLevel has changed since. With currentLevel at 5, gpVal becomes 2 and gp2 plays.
  gpVal = TrackForLevel(MyGameConstants::currentLevel);
  if (AudioSource* t = Track(gpVal)) t->Play();
}

void SoundManager::PauseGP() {
  if (AudioSource* t = Track(gpVal)) t->Pause();
}

// Counterpart of PauseGP: it uses UnPause where PlayGP uses Play, and does not choose the track
// again.
void SoundManager::ResumeGP() {
  if (AudioSource* t = Track(gpVal)) t->UnPause();
}

// gpVal keeps its number after the stop, so it still names the last track.
void SoundManager::StopGP() {
  if (AudioSource* t = Track(gpVal)) t->Stop();
}

void SoundManager::PlayMainMenuMusic() { PlayMusic(MainMenuMusic); }
void SoundManager::PlaySelectionScreenMusic() { PlayMusic(SelectionScreenMusic); }

void SoundManager::StopMainMenuMusic() {
  if (AudioSource* s = MainMenuMusic.get()) s->Stop();
}

void SoundManager::StopSelectionScreenMusic() {
  if (AudioSource* s = SelectionScreenMusic.get()) s->Stop();
}

// Updates the field, the stored setting and the live gain together, so the change is heard at once
// and the next scene's Awake reads the same value. The value is not clamped here; the caller keeps
// it within 0 to 1.
void SoundManager::MusicValueChanged(float val) {
  musicValue = val;
  Settings::SetFloat(MyGameConstants::musicValue, val);
  engine::Audio::SetGroupGain(engine::AudioGroup::Music, val);
}

// Works like MusicValueChanged for the effects group, which takes in effects played by other
// components too.
void SoundManager::SoundValueChanged(float val) {
  soundValue = val;
  Settings::SetFloat(MyGameConstants::fxVal, val);
  engine::Audio::SetGroupGain(engine::AudioGroup::Effects, val);
}

// This and the one-line methods below differ only in their source; their loudness follows the
// effects gain that SoundValueChanged sets.
void SoundManager::PlayButtonClickedSound() { PlayEffect(buttonClicked); }
void SoundManager::DialogueBoxSound() { PlayEffect(dialogueSound); }
void SoundManager::PlayLevelComplete() { PlayEffect(levelComplete); }
void SoundManager::PlayLevelFail() { PlayEffect(levelFail); }
void SoundManager::PlayCoinsIncrementSoundLevelComplete() { PlayEffect(coinSound); }
void SoundManager::PlayApplePick() { PlayEffect(applePick); }
void SoundManager::PlayMeatPick() { PlayEffect(meatPick); }
// Overrides engine::JumpSoundPlayer, so code that knows only that interface can ask for the jump
// sound.
void SoundManager::PlayJump() { PlayEffect(jump); }

}  // namespace game
