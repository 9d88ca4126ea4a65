#include "core/game_manager.h"

#include <cmath>

#include "core/cut_scene_hooks.h"
#include "core/game_parts.h"
#include "core/level_weather.h"
#include "core/my_game_constants.h"
#include "core/progress.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/fps/camera_view.h"
#include "platform/fps/hazards/hazards.h"
#include "platform/fps/look_controller.h"
#include "platform/fps/npc/npc_damage_receiver.h"
#include "platform/fps/player_character.h"
#include "platform/fps/weapon_set.h"
#include "platform/input/input.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"

namespace game {

using engine::GameObject;
using engine::Json;
using engine::Time;

void GameManager::Reflect(engine::TypeBuilder<GameManager>& t) {
  t.Field("firstPersonData", &GameManager::firstPersonData)
      .Field("fpsPlayer", &GameManager::fpsPlayer)
      .Field("fpsCamera", &GameManager::fpsCamera)
      .Field("firstPersonPositions", &GameManager::firstPersonPositions)
      .Field("levelObject", &GameManager::levelObject)
      .Field("cutScenes", &GameManager::cutScenes)
      .Field("dayMat", &GameManager::dayMat)
      .Field("rainAndSnowMat", &GameManager::rainAndSnowMat)
      .Field("nightMat", &GameManager::nightMat)
      .Field("faderTemplate", &GameManager::faderTemplate)
      .Field("uiHandlerScript", &GameManager::uiHandlerScript)
      .Field("soundManager", &GameManager::soundManager)
      .Field("gunHandler", &GameManager::gunHandler)
      .Field("inputControlsHandler", &GameManager::inputControlsHandler)
      .Field("mainCam", &GameManager::mainCam)
      .Field("currentLevel", &GameManager::currentLevel)
      .Field("isEnemiesWaveReleased", &GameManager::isEnemiesWaveReleased)
      .Field("releasedCounter", &GameManager::releasedCounter)
      .Field("currentDestination", &GameManager::currentDestination)
      .Method("Select1stPersonController", &GameManager::Select1stPersonController)
      .Method("SetWeapon", &GameManager::SetWeapon)
      .Method("SpawnAtStartPosition1stPerson", &GameManager::SpawnAtStartPosition1stPerson)
      .Method("SetLevel", &GameManager::SetLevel)
      .Method("SetEnvironmentEffects", &GameManager::SetEnvironmentEffects)
      .Method("OnEnemyDeath", &GameManager::OnEnemyDeath)
      .Method("OnFriendDeath", &GameManager::OnFriendDeath)
      .Method("OnFoodEaten", &GameManager::OnFoodEaten)
      .Method("OnArcheryHit", &GameManager::OnArcheryHit)
      .Method("OnPlayerDeath", &GameManager::OnPlayerDeath)
      .Method("StartLevelTimer", &GameManager::StartLevelTimer)
      .Method("StopPlayer", &GameManager::StopPlayer)
      .Method("StopFiring", &GameManager::StopFiring)
      .Method("TurnOffRelatedController", &GameManager::TurnOffRelatedController);
}
KM_REFLECT(GameManager)

namespace {
// Console and scene bindings take one argument: ToMinuteSeconds as a static function.
std::string ToMinuteSecondsBinding(float t) { return GameManager::ToMinuteSeconds(t); }
[[maybe_unused]] const bool kStatics = [] {
  engine::StaticTypeBuilder("GameManagerStatics").Method("ToMinuteSeconds", &ToMinuteSecondsBinding);
  return true;
}();
}  // namespace

// ----- level set-up -------------------------------------------------------------------------

LevelScreen* GameManager::Screen() const { return Implementing<LevelScreen>(uiHandlerScript); }

void GameManager::Awake() {
  currentLevel = MyGameConstants::currentLevel;
  KM_LOG("CL" << currentLevel);
  session_.Begin(currentLevel);
  session_.ArmWeapon(engine::Random::RangeInclusive(1, 4));
  const auto& guns = MyGameConstants::gunUsedPerLvl;
  if (currentLevel >= 0 && currentLevel < int(guns.size()) && guns[currentLevel] > 0)
    session_.ArmWeapon(guns[currentLevel]);
  // The sniper's levels follow the eye slowly; every other weapon closely.
  if (GameObject* cam = mainCam.get())
    if (auto* view = cam->GetComponent<engine::FpsCameraView>())
      view->camSmoothSpeed = session_.weapon() == 6 ? 1.0f : 0.075f;
  if (auto* controls = Implementing<PlayerControls>(inputControlsHandler)) controls->UseDirectionButtons();
  // A level that opens with a conversation keeps the player rig off and the objective back:
  // the conversation hands over to both when it ends.
  GameObject* levels = levelObject.get();
  const bool opening = levels && currentLevel >= 0 && currentLevel < int(levels->transform().childCount()) &&
                       FindLevelOpening(levels->transform().GetChild(currentLevel)->gameObject());
  if (opening)
    TurnOffRelatedController();
  else
    Select1stPersonController();
  SetLevel();
  BakeKeptLevel();
  if (LevelScreen* screen = Screen(); screen && !opening) screen->ShowObjectiveDialogue();
  SetEnvironmentEffects();
  currentDestination.reset();
}

void GameManager::Select1stPersonController() {
  SetWeapon();
  SpawnAtStartPosition1stPerson();
  if (GameObject* fp = firstPersonData.get()) fp->SetActive(true);
}

void GameManager::SetWeapon() {
  if (engine::PlayerWeaponSet* guns = gunHandler.get()) guns->firstWeapon = session_.weapon();
  if (auto* controls = Implementing<PlayerControls>(inputControlsHandler))
    controls->ArmWeaponNumber(session_.weapon());
}

void GameManager::SpawnAtStartPosition1stPerson() {
  GameObject* markers = firstPersonPositions.get();
  GameObject* player = fpsPlayer.get();
  if (!markers || !player) return;
  engine::Transform& parent = markers->transform();
  if (currentLevel < 0 || currentLevel >= int(parent.childCount())) return;
  engine::Transform* marker = parent.GetChild(currentLevel);
  player->transform().SetLocalPosition(marker->localPosition());
  if (GameObject* cam = fpsCamera.get()) cam->transform().SetRotation(marker->rotation());
}

void GameManager::SetLevel() {
  GameObject* levels = levelObject.get();
  // Once the level is kept it is child 0: running the choice again (the opening conversation's
  // hand-over does) would destroy it on any level but the first.
  if (!levels || levelKept_) return;
  levelKept_ = true;
  engine::Transform& parent = levels->transform();
  // Destroying is deferred to the end of the frame, so the indices hold during the loop.
  const int count = int(parent.childCount());
  for (int i = 0; i < count; ++i) {
    GameObject* child = parent.GetChild(i)->gameObject();
    if (i == currentLevel)
      child->SetActive(true);
    else
      engine::Destroy(child);
  }
}

void GameManager::BakeKeptLevel() {
  // Before the level's soldiers wake: they look for the navmesh when they are enabled. Only the
  // kept level is baked; the others are still there until the end of the frame.
  GameObject* levels = levelObject.get();
  if (!levels || currentLevel < 0 || currentLevel >= levels->transform().childCount()) return;
  GameObject* level = levels->transform().GetChild(currentLevel)->gameObject();
  engine::NavBakeResult baked = engine::NavMesh::BakeFromColliders(level);
  if (!baked.ok) KM_LOG("no navmesh for " << level->name << ": " << baked.error);
}

void GameManager::SetEnvironmentEffects() {
  // Drawn whatever the level sets, so that every number drawn after it stays the same.
  const int r = engine::Random::RangeInclusive(0, 8);
  const bool rainy = r == 0 || r == 2 || r == 6 || r == 8;  // four draws in nine
  const LevelWeather* weather = KeptLevelWeather();
  if (!weather || weather->drawSky) {
    engine::RenderSettings::skybox = rainy ? rainAndSnowMat : dayMat;
    engine::RenderSettings::precipitation = rainy ? engine::Precipitation::Rain : engine::Precipitation::None;
    engine::RenderSettings::ambientLight = rainy ? engine::Color{0.5058824f, 0.4705882f, 0.4078431f, 1}
                                                 : engine::Color{0.8941177f, 0.8313726f, 0.7176471f, 1};
  } else {
    engine::RenderSettings::skybox = weather->sky == "Overcast" ? rainAndSnowMat
                                     : weather->sky == "Night"  ? nightMat
                                                                : dayMat;
    engine::RenderSettings::precipitation = weather->precipitation;
    engine::RenderSettings::ambientLight = weather->ambientLight;
  }
  // The camera's exposure and tone curve: the level's, else plain.
  engine::RenderSettings::exposure = weather ? weather->exposure : 1.f;
  engine::RenderSettings::toneMapping = weather ? weather->toneMapping : engine::ToneMapping::None;
  if (!weather) return;
  engine::RenderSettings::fog = weather->fog;
  engine::RenderSettings::fogColor = weather->fogColor;
  engine::RenderSettings::fogDensity = weather->fogDensity;
  // Found in the scene, not through Light::sun(): at level set-up the island's sun may not have
  // been enabled yet.
  if (auto* sun = GameObject::FindObjectOfType<engine::Light>()) {
    sun->transform().SetRotation(engine::EulerToQuat(weather->sunRotation));
    sun->color = weather->sunColor;
    sun->intensity = weather->sunIntensity;
  }
}

const LevelWeather* GameManager::KeptLevelWeather() const {
  GameObject* levels = levelObject.get();
  if (!levels || currentLevel < 0) return nullptr;
  engine::Transform& parent = levels->transform();
  // Before the end of the set-up frame the kept level is still at its own index; after it, the
  // only child left.
  GameObject* kept = nullptr;
  if (currentLevel < int(parent.childCount()) && !parent.GetChild(currentLevel)->gameObject()->IsDestroying())
    kept = parent.GetChild(currentLevel)->gameObject();
  else if (parent.childCount() == 1)
    kept = parent.GetChild(0)->gameObject();
  return kept ? kept->GetComponent<LevelWeather>() : nullptr;
}

// ----- events -------------------------------------------------------------------------------

// The shooter framework's deaths first (soldiers, then explosive props), then the level's own
// (breakable figures, food, archery), then the player's death.
void GameManager::OnEnable() {
  engine::NpcDamageReceiver::onEnemyDeath.Add(this, &GameManager::OnEnemyDeath);
  engine::NpcDamageReceiver::onFriendDeath.Add(this, &GameManager::OnFriendDeath);
  engine::ExplosiveProp::onEnemyDeath.Add(this, &GameManager::OnEnemyDeath);
  session_.enemyDeath.Add(this, &GameManager::OnEnemyDeath);
  session_.friendDeath.Add(this, &GameManager::OnFriendDeath);
  session_.foodEaten.Add(this, &GameManager::OnFoodEaten);
  session_.archeryHit.Add(this, &GameManager::OnArcheryHit);
  engine::PlayerCharacter::onPlayerDeath.Add(this, &GameManager::OnPlayerDeath);
  session_.phaseChanged.Add(this, &GameManager::OnPhase);
}

void GameManager::OnDisable() {
  engine::NpcDamageReceiver::onEnemyDeath.Remove(this, &GameManager::OnEnemyDeath);
  engine::NpcDamageReceiver::onFriendDeath.Remove(this, &GameManager::OnFriendDeath);
  engine::ExplosiveProp::onEnemyDeath.Remove(this, &GameManager::OnEnemyDeath);
  session_.enemyDeath.RemoveAll(this);
  session_.friendDeath.RemoveAll(this);
  session_.foodEaten.RemoveAll(this);
  session_.archeryHit.RemoveAll(this);
  engine::PlayerCharacter::onPlayerDeath.Remove(this, &GameManager::OnPlayerDeath);
  session_.phaseChanged.RemoveAll(this);
}

void GameManager::OnDestroy() { session_.End(); }

void GameManager::OnEnemyDeath(bool isRequiredEnemy) {
  KM_LOG("OnEnemyDeath (" << (isRequiredEnemy ? "True" : "False") << ")");
  if (session_.EnemyKilled(isRequiredEnemy) != KillResult::Counted) return;
  // A wave of released enemies wiped out: the player walks to the next position.
  if (!isEnemiesWaveReleased || session_.kills() != releasedCounter) return;
  StopFiring();
  isEnemiesWaveReleased = false;
  releasedCounter = 0;
  if (LevelScreen* screen = Screen()) screen->ShowWalkToNextPosition(true);
  FaceDestination();
}

void GameManager::OnFriendDeath() { KM_LOG("OnFriendDeath ()"); }
void GameManager::OnArcheryHit() { KM_LOG("OnArcheryHit ()"); }

void GameManager::OnFoodEaten() {
  KM_LOG("OnFoodEaten ()");
  if (auto* s = Implementing<GameSounds>(soundManager)) {
    if (currentLevel == 6)
      s->PlayMeatPick();
    else
      s->PlayApplePick();
  }
}

void GameManager::OnPlayerDeath() {
  KM_LOG("OnPlayerDeath ()");
  session_.Fail("You ran out of Health! Come Back and Try again.");
}

// ----- outcome ------------------------------------------------------------------------------

// The player stops where he stands when the level ends (a third-person stretch is left alone);
// a completion plays its slow motion first.
void GameManager::OnPhase(LevelPhase from, LevelPhase to) {
  if (to == LevelPhase::Play && (from == LevelPhase::Objective || from == LevelPhase::CutScene)) {
    if (session_.timeLimit() > 0) StartLevelTimer();
  } else if (to == LevelPhase::Failed) {
    KM_LOG("level failed: " << session_.reason());
    if (!session_.thirdPerson()) {
      StopPlayer();
      StopFiring();
    }
  } else if (to == LevelPhase::Completing) {
    KM_LOG("level completed");
    StartCoroutine(CompletionRoutine());
  }
}

void GameManager::StartLevelTimer() {
  StopCoroutine(levelTimer_);
  levelTimer_ = StartCoroutine(LevelTimerRoutine());
}

engine::Routine GameManager::LevelTimerRoutine() {
  for (float left = float(session_.timeLimit()); left >= 0; left -= 1) {
    session_.SetTimeLeft(left);
    co_await engine::WaitForSeconds(1);
  }
  session_.Fail("Times Up! Try to complete the task in the provided time.");
}

engine::Routine GameManager::CompletionRoutine() {
  if (!session_.thirdPerson()) {
    StopFiring();
    StopPlayer();
  }
  co_await engine::WaitForSeconds(2);  // 5 s of real time in the slow motion after the last kill
  // The completion pays and opens the next mission as its dialog comes up.
  if (session_.phase() == LevelPhase::Completing)
    session_.FinishCompletion(Progress::CompleteLevel(session_.level()));
}

void GameManager::setEnemiesWaveReleased(bool isReleased, GameObject* destination,
                                         int currentReleasedCounter) {
  isEnemiesWaveReleased = isReleased;
  currentDestination = destination;
  releasedCounter = currentReleasedCounter;
}

void GameManager::StopPlayer() {
  if (auto* controls = Implementing<PlayerControls>(inputControlsHandler)) controls->ReleaseMovement();
}

void GameManager::StopFiring() {
  if (auto* controls = Implementing<PlayerControls>(inputControlsHandler)) controls->ReleaseFire();
  GameObject* dest = currentDestination.get();
  if (!dest) return;
  FaceDestination();
  // Destinations sit inside a level placed somewhere on the island: its world facing counts.
  const engine::quat facing = dest->transform().rotation();
  if (engine::LookController* look = PlayerLook()) {
    const engine::vec3 f = facing * engine::vec3(0, 0, 1);
    look->SnapTo(glm::degrees(std::atan2(f.x, f.z)), glm::degrees(std::asin(glm::clamp(f.y, -1.f, 1.f))));
  }
  if (GameObject* cam = fpsCamera.get()) cam->transform().SetRotation(facing);
}

void GameManager::TurnOffRelatedController() {
  if (GameObject* fp = firstPersonData.get()) fp->SetActive(false);
}

void GameManager::FaceDestination() {
  GameObject* player = fpsPlayer.get();
  GameObject* dest = currentDestination.get();
  if (!player || !dest) return;
  // Turn about the vertical axis only, so the player stays upright.
  engine::vec3 to = dest->transform().position() - player->transform().position();
  to.y = 0;
  if (glm::length(to) < 1e-4f) return;
  to = glm::normalize(to);
  player->transform().SetRotation(engine::LookRotation(to, engine::vec3(0, 1, 0)));
  // The walk follows the view: the camera rig's look is turned too, keeping its pitch.
  if (engine::LookController* look = PlayerLook())
    look->SnapTo(glm::degrees(std::atan2(to.x, to.z)), look->pitch);
}

engine::LookController* GameManager::PlayerLook() const {
  GameObject* cam = fpsCamera.get();
  return cam ? cam->GetComponentInParent<engine::LookController>() : nullptr;
}

std::string GameManager::ToMinuteSeconds(float time) {
  const int minutes = int(time / 60);
  const int seconds = int(std::fmod(time, 60.f));
  return std::to_string(minutes) + (seconds > 9 ? " : " : " : 0") + std::to_string(seconds);
}

// ----- frame steps ----------------------------------------------------------------------------

void GameManager::Update() {
  if (!engine::Input::GetBackKeyDown()) return;
  LevelScreen* screen = Screen();
  if (!screen || screen->LoadingShown()) return;
  screen->BackKeyPressed();  // pauses in play, resumes from the pause dialog, else nothing
}

void GameManager::LateUpdate() {
  GameObject* dest = currentDestination.get();
  GameObject* player = fpsPlayer.get();
  // While a wave is still out the player fights where he stands: the walk, and the facing that
  // keeps him on it, start once the wave is wiped out.
  if (!dest || !player || isEnemiesWaveReleased) return;
  // World positions: the destination is a child of its level, which sits away from the origin.
  if (glm::distance(player->transform().position(), dest->transform().position()) <= 1.0f)
    ArrivedAtDestination();
  else
    FaceDestination();
}

void GameManager::ArrivedAtDestination() {
  currentDestination.reset();
  auto* controls = Implementing<PlayerControls>(inputControlsHandler);
  if (controls) controls->ReleaseSprint();
  if (LevelScreen* screen = Screen()) screen->ShowWalkToNextPosition(false);
  if (GameObject* levels = levelObject.get()) {
    if (levels->transform().childCount() > 0) {
      GameObject* level = levels->transform().GetChild(0)->gameObject();
      if (auto* waves = level->GetInterface<WaveRelease>()) waves->NextWave();
    }
  }
  if (controls) controls->ReleaseSprint();
}

}  // namespace game
