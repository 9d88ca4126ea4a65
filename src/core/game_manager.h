#pragma once
// The level controller of the gameplay scene, on the object tagged "GameManager". At scene
// start it turns the one gameplay scene into the chosen level (keeps that level's objects,
// arms and places the player, picks the sky), then counts the required kills, steers the player
// between enemy waves and owns the outcome: every completion and failure goes through its two
// handlers, and the first of the two wins.
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace engine {
class LookController;
class PlayerWeaponSet;
}  // namespace engine

namespace game {

class HUD;
class LevelWeather;
class SoundManager;

class GameManager : public engine::Component {
  KM_COMPONENT(GameManager, engine::Component)
 public:
  // Scene references.
  engine::Ref<engine::GameObject> firstPersonData, fpsPlayer, fpsCamera, firstPersonPositions, levelObject;
  std::vector<engine::Ref<engine::GameObject>> cutScenes = std::vector<engine::Ref<engine::GameObject>>(10);
  std::string dayMat = "Day", rainAndSnowMat = "Overcast";  // the two skies of the draw
  std::string nightMat = "Night";                           // only a level's weather asks for it
  engine::Ref<engine::GameObject> faderTemplate;
  engine::Ref<HUD> uiHandlerScript;
  engine::Ref<SoundManager> soundManager;
  engine::Ref<engine::PlayerWeaponSet> gunHandler;      // the player's weapon set
  engine::Ref<engine::Component> inputControlsHandler;  // the touch input mapping (PlayerControls)
  engine::Ref<engine::GameObject> mainCam;              // carries the camera controller

  // Own state.
  int currentLevel = 0;
  bool isEnemiesWaveReleased = false;
  int releasedCounter = 0;
  engine::Ref<engine::GameObject> currentDestination;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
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

  void LevelFailHandler();
  void LevelCompleteHandler();
  void setEnemiesWaveReleased(bool isReleased, engine::GameObject* destination, int currentReleasedCounter);
  void StopPlayer();
  void StopFiring();
  void TurnOffRelatedController();

  // "0 : 45", "0 : 09", "1 : 15".
  static std::string ToMinuteSeconds(float time);

  engine::Routine CompletionRoutine();

  // The events the manager listens to, subscribed while it is enabled. Emitters that are part
  // of the build register here, so the manager needs no header of theirs.
  struct Subscription {
    void (*subscribe)(GameManager* gm);
    void (*unsubscribe)(GameManager* gm);
  };
  static void RegisterEventSource(const Subscription& s);

 private:
  void BakeKeptLevel();
  // The weather the kept level sets, or none.
  const LevelWeather* KeptLevelWeather() const;
  bool levelKept_ = false;
  void FaceDestination();
  // The camera rig's look controller above the player camera, if any.
  engine::LookController* PlayerLook() const;
  void ArrivedAtDestination();
};

}  // namespace game
