/*
 * Releases enemies onto the player in timed steps, wakes or alerts soldiers when the player enters
 * a trigger, and places a group of soldiers at level start. Both controllers run a chain of
 * one-step routines in which each step waits, releases and then starts the next. At a wave's end
 * the chain stops, the game manager gets a destination, and nextWaveActivated starts the chain
 * again. The index, the wave number and the hold flag carry the state between steps. Released
 * soldiers are set to hunt the player, while ActivateEnemy only switches its soldiers on.
 */
#include "npc/enemy_activation.h"

#include "core/game_manager.h"
#include "core/my_game_constants.h"
#include "core/progress.h"
#include "npc/ai.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "ui/hud.h"

namespace game {

using namespace engine;

namespace {

bool IsPlayer(Collider& other) { return other.gameObject() && other.gameObject()->tag == "Player"; }

// Nobody is released while a mission cut scene plays.
bool CutScenePlays() {
  // With no running level session this counts as no cut scene, so releases go on.
  const LevelSession* level = LevelSession::Running();
  return level && level->cutScenePlaying();
}

}  // namespace

// ----- first controller: one enemy per step --------------------------------------------------------

void EnemyActivationController::Reflect(TypeBuilder<EnemyActivationController>& t) {
  t.Field("gameManager", &EnemyActivationController::gameManager)
      .Field("destinations", &EnemyActivationController::destinations)
      .Field("totalWave", &EnemyActivationController::totalWave)
      .Field("DelayTime", &EnemyActivationController::DelayTime)
      .Field("enemies", &EnemyActivationController::enemies)
      .Field("delay", &EnemyActivationController::delay)
      .Field("currentEnemyIndex", &EnemyActivationController::currentEnemyIndex)
      .Field("currentWave", &EnemyActivationController::currentWave)
      .Field("isPostionCovered", &EnemyActivationController::isPostionCovered)
      .Method("nextWaveActivated", &EnemyActivationController::nextWaveActivated);
}
KM_REFLECT(EnemyActivationController)

void EnemyActivationController::Start() {
  currentEnemyIndex = -1;
  currentWave = 1;
  isPostionCovered = false;
  // Must be set before the routine starts, since its first wait reads delay. A delay value from
  // the scene is overwritten here.
  delay = DelayTime;
  StartCoroutine(ActivateEnemies());
}

// The caller checks for null. An object without an AI is switched on but given no hunt order.
void EnemyActivationController::Release(GameObject* enemy) {
  enemy->SetActive(true);
  // The soldier first wakes as its level placed it; its next look round (0.3 s) starts the hunt.
  if (AI* ai = enemy->GetComponent<AI>()) ai->huntPlayer = true;
}

// Null stands for an index outside the list as well as for an empty entry; both controllers then
// go on releasing without a hold.
GameObject* EnemyActivationController::WaveDestination() const {
  const int k = currentWave - 2;  // counted after the wave number moved on: the first end uses entry 0
  return k >= 0 && k < static_cast<int>(destinations.size()) ? destinations[k].get() : nullptr;
}

// Runs a single step and starts its successor, so at most one enemy comes out per delay. The cut
// scene exit comes before the index moves, so a retry skips nobody but waits the full delay again.
Routine EnemyActivationController::ActivateEnemies() {
  co_await WaitForSeconds(delay);
  // Nobody comes out while a cut scene plays; the step is tried again.
  if (CutScenePlays()) {
    StartCoroutine(ActivateEnemies());
    co_return;
  }
  currentEnemyIndex += 1;
  const int count = static_cast<int>(enemies.size());
  if (currentEnemyIndex >= count) co_return;  // all released

  if (GameObject* enemy = enemies[currentEnemyIndex].get()) {
    Release(enemy);
    // Ten enemies in two waves give 10 * 1 / 2 = 5, so index 5, the sixth enemy, ends wave 1 and
    // the manager is told 6. The last wave's limit is 10, which no index reaches, so it ends
    // without a hold. The float keeps fractions: five enemies give 2.5, met at index 3. An empty
    // entry at the limit only defers the end to the next enemy, because the test is <=.
    if (totalWave > 1 && static_cast<float>(count) * currentWave / totalWave <= currentEnemyIndex) {
      currentWave += 1;
      // Without a position to walk the player to, holding would never end: the level keeps
      // releasing instead.
      if (GameObject* dest = WaveDestination()) {
        isPostionCovered = true;
        if (GameManager* gm = gameManager.get())
          gm->setEnemiesWaveReleased(true, dest, currentEnemyIndex + 1);
      } else {
        KM_WARN("EnemyActivationController on \"" << gameObject()->Path() << "\": no destinations entry "
                                                  << currentWave - 2 << " for the end of wave "
                                                  << currentWave - 1);
      }
    }
  }
  // A hold breaks the chain here; nextWaveActivated picks it up again.
  if (!isPostionCovered) StartCoroutine(ActivateEnemies());
}

// Call it only during a hold: while the chain runs, this would start a second one on the same
// index. The flag is cleared first, or the new chain would stop after a single step.
void EnemyActivationController::nextWaveActivated() {
  isPostionCovered = false;
  if (GameManager* gm = gameManager.get())
    if (HUD* hud = HUD::Of(gm)) hud->SetControls(true);
  StartCoroutine(ActivateEnemies());
}

// ----- second controller: two enemies per step, checkpoint markers ----------------------------------

void EnemyActivationController2::Reflect(TypeBuilder<EnemyActivationController2>& t) {
  t.Field("checkPoints", &EnemyActivationController2::checkPoints).Field("i", &EnemyActivationController2::i);
}
KM_REFLECT(EnemyActivationController2)

void EnemyActivationController2::Start() {
  currentEnemyIndex = -1;
  delay = DelayTime;
  // Started ahead of the marker code, whose early return must not keep a level without markers
  // from releasing enemies.
  StartCoroutine(ActivateEnemies());
  if (checkPoints.empty()) return;
  // The marker of the player's stored progress in this level is the only one shown.
  const int n = Progress::Checkpoint(MyGameConstants::currentLevel);
  // All markers go off before one goes on, so a stored number outside the list leaves none shown.
  for (const Ref<GameObject>& m : checkPoints)
    if (GameObject* go = m.get()) go->SetActive(false);
  if (n >= 0 && n < static_cast<int>(checkPoints.size()))
    if (GameObject* go = checkPoints[n].get()) go->SetActive(true);
}

Routine EnemyActivationController2::ActivateEnemies() {
  co_await WaitForSeconds(delay);
  if (CutScenePlays()) {
    StartCoroutine(ActivateEnemies());
    co_return;
  }
  const int count = static_cast<int>(enemies.size());
  if (totalWave > 0) {
    // The index may run past the list: five enemies take it to 1, 3, then 5, and the check inside
    // the loop still lets the fifth out alone.
    for (i = 0; i < 2; ++i) {
      currentEnemyIndex += 1;
      if (currentEnemyIndex < count)
        if (GameObject* enemy = enemies[currentEnemyIndex].get()) Release(enemy);
    }
  }
  // Tested once per pair. Ten enemies in two waves hold at index 5 with destinations entry 0.
  // After the resume the index reaches 11, which passes the final limit of 10; the flag then ends
  // the chain without a call to the manager, as nobody is left.
  if (totalWave > 1 && static_cast<float>(count) * currentWave / totalWave <= currentEnemyIndex) {
    currentWave += 1;
    isPostionCovered = true;
    if (currentEnemyIndex < count) {
      GameObject* dest = WaveDestination();
      if (!dest) {
        // Same rule as the first controller: no destination, no hold.
        KM_WARN("EnemyActivationController2 on \"" << gameObject()->Path() << "\": no destinations entry "
                                                   << currentWave - 2);
        isPostionCovered = false;
      } else if (GameManager* gm = gameManager.get()) {
        gm->setEnemiesWaveReleased(true, dest, currentEnemyIndex + 1);
      }
    }
  }
  if (!isPostionCovered) StartCoroutine(ActivateEnemies());
}

// ----- trigger volumes -------------------------------------------------------------------------------

void ActivateEnemy::Reflect(TypeBuilder<ActivateEnemy>& t) { t.Field("enemies", &ActivateEnemy::enemies); }
KM_REFLECT(ActivateEnemy)

void ActivateEnemy::OnTriggerEnter(Collider& other) {
  if (!IsPlayer(other)) return;
  // The collider goes off first and the whole object last, so the trigger works once.
  if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
  for (const Ref<GameObject>& e : enemies)
    if (GameObject* go = e.get()) go->SetActive(true);
  gameObject()->SetActive(false);
}

void EnemyActivated::Reflect(TypeBuilder<EnemyActivated>& t) {
  t.Field("currentEnemy", &EnemyActivated::currentEnemy).Field("gameManager", &EnemyActivated::gameManager);
}
KM_REFLECT(EnemyActivated)

void EnemyActivated::OnTriggerEnter(Collider& other) {
  if (!IsPlayer(other)) return;
  // Only the collider and the mesh are switched off, which makes this a one-time trigger while its
  // object stays active.
  if (auto* mc = GetComponent<MeshCollider>()) mc->SetEnabled(false);
  if (auto* mr = GetComponent<MeshRenderer>()) mr->SetEnabled(false);
  if (GameObject* enemy = currentEnemy.get())
    if (AI* ai = enemy->GetComponent<AI>()) ai->huntPlayer = true;

  // The nearest armed soldiers come for the player: at most five of them.
  std::vector<GameObject*> flesh;
  GameObject::FindGameObjectsWithTag("Flesh", flesh);
  int hunters = 0;
  for (GameObject* go : flesh) {
    AI* ai = go->GetComponent<AI>();
    // Soldiers with factionNum 1 or lower are passed over and don't use up one of the five places.
    // The rest are taken in the order the tag search returns them, and currentEnemy can be among
    // them.
    if (!ai || ai->factionNum <= 1) continue;
    ai->huntPlayer = true;
    ai->attackRange = 40;
    ai->listenRange = 40;
    if (++hunters == 5) break;
  }
  if (GameManager* gm = gameManager.get()) gm->session().Fail("Oh! You've been caught.");
}

void HasFriends::Reflect(TypeBuilder<HasFriends>& t) {
  t.Field("friends", &HasFriends::friends).Field("friendsPos", &HasFriends::friendsPos);
}
KM_REFLECT(HasFriends)

void HasFriends::Start() {
  GameObject* f = friends.get();
  GameObject* p = friendsPos.get();
  if (!f || !p) return;
  Transform& ft = f->transform();
  Transform& pt = p->transform();
  // Pairs soldiers and places by child index, so the order of children under both parents matters.
  // Local values are copied, so each soldier stands relative to the friends parent, not to
  // friendsPos. With five soldiers and three places, the loop ends at k = 3.
  for (int k = 0; k < ft.childCount(); ++k) {
    Transform* slot = pt.GetChild(k);
    if (!slot) break;  // fewer places than soldiers: the rest stay where they are
    Transform* soldier = ft.GetChild(k);
    soldier->SetLocalPosition(slot->localPosition());
    soldier->SetLocalEulerAngles(slot->localEulerAngles());
  }
}

}  // namespace game
