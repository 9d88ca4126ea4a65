#pragma once
// The level controller of the gameplay scene, on the object tagged "GameManager". At scene
// start it turns the one gameplay scene into the chosen level (keeps that level's objects,
// arms and places the player, picks the sky) and begins the level's session, which it owns.
// During play it hands the game's events to the session (kills, the player's death), steers
// the player between enemy waves, and stops the player and plays the slow motion when the
// session reaches an outcome.
#include <string>
#include <vector>

#include "core/level_session.h"
#include "platform/core/component.h"

namespace engine {
class LookController;
class PlayerWeaponSet;
}  // namespace engine

namespace game {

class LevelScreen;
class LevelWeather;

class GameManager : public engine::Component {
  KM_COMPONENT(GameManager, engine::Component)
 public:
  // Scene references.
  engine::Ref<engine::GameObject> firstPersonData, fpsPlayer, fpsCamera, firstPersonPositions, levelObject;
  std::vector<engine::Ref<engine::GameObject>> cutScenes = std::vector<engine::Ref<engine::GameObject>>(10);
  std::string dayMat = "Day", rainAndSnowMat = "Overcast";  // the two skies of the draw
  std::string nightMat = "Night";                           // only a level's weather asks for it
  engine::Ref<engine::GameObject> faderTemplate;
  engine::Ref<engine::Component> uiHandlerScript;       // the in-level interface (LevelScreen)
  engine::Ref<engine::Component> soundManager;          // the sound manager (GameSounds)
  engine::Ref<engine::PlayerWeaponSet> gunHandler;      // the player's weapon set
  engine::Ref<engine::Component> inputControlsHandler;  // the touch input mapping (PlayerControls)
  engine::Ref<engine::GameObject> mainCam;              // carries the camera controller

  // Own state.
  int currentLevel = 0;
  bool isEnemiesWaveReleased = false;
  int releasedCounter = 0;
  engine::Ref<engine::GameObject> currentDestination;

  // The running level: its phase, outcome, pause and counts. Begun at Awake, ended with the
  // manager.
  LevelSession& session() { return session_; }
  const LevelSession& session() const { return session_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

  void Select1stPersonController();
  void SetWeapon();
  void SpawnAtStartPosition1stPerson();
  void SetLevel();
  void SetEnvironmentEffects();

  void OnEnemyDeath(bool isRequiredEnemy);
  void OnFriendDeath();
  void OnFoodEaten();
  void OnArcheryHit();
  void OnPlayerDeath();

  void setEnemiesWaveReleased(bool isReleased, engine::GameObject* destination, int currentReleasedCounter);
  void StopPlayer();
  void StopFiring();
  void TurnOffRelatedController();

  // "0 : 45", "0 : 09", "1 : 15".
  static std::string ToMinuteSeconds(float time);

  engine::Routine CompletionRoutine();
  // The level countdown from the level's time limit: once a second of scaled time, so it
  // stands still behind the objective and the pause; below 0 the level fails.
  void StartLevelTimer();
  engine::Routine LevelTimerRoutine();

 private:
  void BakeKeptLevel();
  // The weather the kept level sets, or none.
  const LevelWeather* KeptLevelWeather() const;
  bool levelKept_ = false;
  void FaceDestination();
  // The camera rig's look controller above the player camera, if any.
  engine::LookController* PlayerLook() const;
  void ArrivedAtDestination();
  void OnPhase(LevelPhase from, LevelPhase to);
  LevelScreen* Screen() const;

  LevelSession session_;
  engine::RoutineHandle levelTimer_;
};

}  // namespace game
