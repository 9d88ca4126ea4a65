// Bringing enemies into play: the two release controllers' waves, the cut-scene hold, the
// activation trigger and the detection volume.
#include "core/game_manager.h"
#include "npc/enemy_activation.h"
#include <unistd.h>

#include <filesystem>

#include "ai_fixture.h"
#include "platform/settings/settings.h"

namespace game::test {

// A release is read off `activeSelf`: six soldiers start switched off, and the controllers,
// triggers and helpers work on these same objects. The raw pointers only refer to objects created
// in the world and own nothing.
class Activation : public AiFixture {
 protected:
  void SetUp() override {
    AiFixture::SetUp();
    MakePlayer(vec3(0, 0, -20));
    GameObject* g = GameObject::Create("GameManager");
    g->tag = "GameManager";
    gm = g->AddComponent<GameManager>();
    for (int k = 0; k < 6; ++k) {
      // Two metres apart and facing -Z, toward the player at z = -20. Without a navmesh agent they
      // run no routines, so nothing but the code under test gives them orders.
      AI* ai = MakeSoldier("Enemy " + std::to_string(k), vec3(float(k) * 2, 0, 10), 2, 180, {}, false);
      // MakeSoldier ends by activating the soldier, so it has to be switched off again here;
      // otherwise Released() would start at 6.
      ai->gameObject()->SetActive(false);
      enemies.push_back(ai);
    }
    for (int k = 0; k < 2; ++k) {
      GameObject* d = GameObject::Create("Destination " + std::to_string(k));
      d->transform().SetPosition(vec3(0, 0, float(k) * 5));
      destinations.push_back(d);
    }
  }

  template <class C>
  C* Controller(float totalWave) {
    // Each call puts the controller on its own "Level" object but hands it the same manager,
    // enemies and destinations. A test can still change fields such as DelayTime afterwards, as
    // long as it does so before the first Step().
    C* c = GameObject::Create("Level")->AddComponent<C>();
    c->gameManager = gm;
    c->totalWave = totalWave;
    for (AI* e : enemies) c->enemies.emplace_back(e->gameObject());
    for (GameObject* d : destinations) c->destinations.emplace_back(d);
    return c;
  }

  int Released() const {
    int n = 0;
    for (AI* e : enemies) n += e->gameObject()->activeSelf();
    return n;
  }
  // The indices of the enemies out, each hunting, as a string ("012").
  std::string Out() const {
    std::string s;
    for (size_t k = 0; k < enemies.size(); ++k)
      if (enemies[k]->gameObject()->activeSelf()) {
        // One digit per enemy, which holds for indices 0 to 9. Out() also checks the hunt order,
        // so it suits only enemies released by a controller; the activation trigger's test counts
        // with Released() instead.
        s += char('0' + k);
        EXPECT_TRUE(enemies[k]->huntPlayer) << k;
      }
    return s;
  }
  // Steps until the release count changes or `limit` seconds pass; returns the time waited.
  double NextRelease(double limit) {
    // Any change in the count ends the wait, so two enemies let out in the same frame are one
    // release. If nothing comes out, the result is about `limit`, which fails a check for 2.0 s
    // when the limit is 3.
    const int before = Released();
    const double start = Time::time;
    StepUntil([&] { return Released() != before; }, limit);
    return Time::time - start;
  }
  void Held(int count, GameObject* dest) {
    EXPECT_TRUE(gm->isEnemiesWaveReleased);
    EXPECT_EQ(gm->releasedCounter, count);
    EXPECT_EQ(gm->currentDestination.get(), dest);
    // Flag and destination are cleared after the check, so a later Held() passes only if the
    // controller has set them afresh.
    gm->isEnemiesWaveReleased = false;
    gm->currentDestination.reset();
  }

  GameManager* gm = nullptr;
  std::vector<AI*> enemies;
  std::vector<GameObject*> destinations;
};

TEST_F(Activation, FirstControllerSixEnemiesInThreeWaves) {
  // Six enemies over three waves do not come out in even twos here: the holds are expected after
  // three and after five, and the last wave brings the one that is left.
  auto* c = Controller<EnemyActivationController>(3);
  Step();
  for (const char* want : {"0", "01", "012"}) {
    EXPECT_NEAR(NextRelease(3), 2.0, 0.05);
    EXPECT_EQ(Out(), want);
  }
  EXPECT_TRUE(c->isPostionCovered);
  Held(3, destinations[0]);
  // Long enough for three more 2 s releases, none of which may happen while the controller holds.
  StepSeconds(6);
  EXPECT_EQ(Out(), "012");  // holding

  // The next release is measured from this call and must again take the full 2 s, however long the
  // hold lasted.
  c->nextWaveActivated();
  for (const char* want : {"0123", "01234"}) {
    EXPECT_NEAR(NextRelease(3), 2.0, 0.05);
    EXPECT_EQ(Out(), want);
  }
  Held(5, destinations[1]);
  StepSeconds(6);
  EXPECT_EQ(Released(), 5);

  c->nextWaveActivated();
  EXPECT_NEAR(NextRelease(3), 2.0, 0.05);
  EXPECT_EQ(Out(), "012345");
  EXPECT_FALSE(c->isPostionCovered);
  // One more 2 s step moves the index from 5, the last enemy, to 6, just past the list. That step
  // must not report a wave to the manager.
  StepSeconds(3);
  EXPECT_EQ(c->currentEnemyIndex, 6);
  EXPECT_FALSE(gm->isEnemiesWaveReleased);
  StepSeconds(4);
  EXPECT_EQ(c->currentEnemyIndex, 6);  // done: no further steps
}

TEST_F(Activation, SecondControllerSixEnemiesTwoAtATime) {
  // This controller's index moves by two from -1: 1 after the first pair, 3 at the first hold, 5
  // at the second.
  auto* c = Controller<EnemyActivationController2>(3);
  Step();
  EXPECT_NEAR(NextRelease(3), 2.0, 0.05);
  EXPECT_EQ(Out(), "01");
  EXPECT_FALSE(c->isPostionCovered);
  EXPECT_NEAR(NextRelease(3), 2.0, 0.05);
  EXPECT_EQ(Out(), "0123");
  EXPECT_TRUE(c->isPostionCovered);
  Held(4, destinations[0]);
  StepSeconds(5);
  EXPECT_EQ(Released(), 4);

  c->nextWaveActivated();
  EXPECT_NEAR(NextRelease(3), 2.0, 0.05);
  EXPECT_EQ(Out(), "012345");
  Held(6, destinations[1]);

  c->nextWaveActivated();
  // Just over one 2 s step: the index goes from 5 to 7, beyond the last enemy, and the manager is
  // told nothing.
  StepSeconds(2.1);
  EXPECT_TRUE(c->isPostionCovered);  // a wave end past the list: it stops
  EXPECT_FALSE(gm->isEnemiesWaveReleased);
  EXPECT_EQ(c->currentEnemyIndex, 7);
  StepSeconds(5);
  EXPECT_EQ(c->currentEnemyIndex, 7);
}

TEST_F(Activation, OneWaveReleasesEveryEnemyAStepApartWithoutHolding) {
  auto* c = Controller<EnemyActivationController>(1);
  c->DelayTime = 0.5f;
  Step();
  // Six releases 0.5 s apart end at about 3.0 s; 3.2 s takes them all in and stops short of a
  // seventh step at 3.5 s.
  StepSeconds(3.2);
  EXPECT_EQ(Out(), "012345");
  EXPECT_FALSE(c->isPostionCovered);
  EXPECT_FALSE(gm->isEnemiesWaveReleased);
}

TEST_F(Activation, ACutSceneHoldsEveryRelease) {
  auto* first = Controller<EnemyActivationController>(1);
  auto* second = Controller<EnemyActivationController2>(1);
  // Both controllers were given the same six enemies. With this list emptied, whatever comes out
  // is the first one's doing, and the second is followed through its index alone.
  second->enemies.clear();
  LevelSession::Running()->SetCutScenePlaying(true);
  Step();
  // More than four release periods. The indices must stay at -1, so the steps themselves wait, not
  // just the activation.
  StepSeconds(9);
  EXPECT_EQ(Released(), 0);
  EXPECT_EQ(first->currentEnemyIndex, -1);
  EXPECT_EQ(second->currentEnemyIndex, -1);
  LevelSession::Running()->SetCutScenePlaying(false);
  StepSeconds(2.1);
  // Only one enemy is out: the releases held back during the scene are not made up in a burst.
  EXPECT_EQ(Out(), "0");
  EXPECT_EQ(second->currentEnemyIndex, 1);
}

TEST_F(Activation, AnUnsetEnemyIsSkipped) {
  auto* c = Controller<EnemyActivationController>(1);
  // The slot stays in the list but refers to nothing, so the later enemies keep their indices.
  c->enemies[1].reset();
  c->DelayTime = 0.5f;
  Step();
  StepSeconds(3.2);
  EXPECT_EQ(Out(), "02345");
}

TEST_F(Activation, TheActivationTriggerBringsItsEnemiesOutOnceForThePlayerOnly) {
  GameObject* vol = GameObject::Create("Ambush");
  vol->AddComponent<BoxCollider>()->isTrigger = true;
  auto* t = vol->AddComponent<ActivateEnemy>();
  t->enemies = {enemies[2]->gameObject(), enemies[4]->gameObject()};
  // The handler is called directly, with no physics contact involved. A soldier's collider comes
  // first, to show that it neither releases anyone nor uses up the trigger.
  t->OnTriggerEnter(*enemies[0]->GetComponent<Collider>());
  EXPECT_EQ(Released(), 0);
  t->OnTriggerEnter(*player->GetComponent<Collider>());
  EXPECT_EQ(Released(), 2);
  EXPECT_TRUE(enemies[2]->gameObject()->activeSelf());
  EXPECT_FALSE(enemies[2]->huntPlayer);  // activated as placed, not set hunting
  EXPECT_FALSE(vol->activeSelf());
  EXPECT_FALSE(vol->GetComponent<BoxCollider>()->enabled());
}

TEST_F(Activation, TheDetectionVolumeFailsTheMissionWithAtMostFiveHunters) {
  // Nine soldiers: two allies and seven armed enemies, all awake.
  for (AI* e : enemies) e->gameObject()->SetActive(true);
  // With this change the factions above 1 are enemies 0, 2, 3, 4 and 5, the raider (3) and the
  // extra (2): seven candidates, two more than the limit.
  enemies[1]->factionNum = 1;
  AI* raider = MakeSoldier("Raider", vec3(20, 0, 0), 3, 0, {}, false);
  AI* ally = MakeSoldier("Good Soldier", vec3(22, 0, 0), 1, 0, {}, false);
  AI* extra = MakeSoldier("Enemy Extra", vec3(24, 0, 0), 2, 0, {}, false);
  (void)raider;
  (void)ally;
  (void)extra;
  // Shares the soldiers' tag but has no AI, so a search by tag also meets an object that cannot be
  // set hunting.
  GameObject* plain = GameObject::Create("Flesh Without Brain");
  plain->tag = "Flesh";

  GameObject* vol = GameObject::Create("Watch Zone");
  auto* mc = vol->AddComponent<MeshCollider>();
  mc->isTrigger = true;
  auto* watch = vol->AddComponent<EnemyActivated>();
  watch->currentEnemy = enemies[3]->gameObject();
  watch->gameManager = gm;
  ASSERT_FALSE(gm->session().failed());
  watch->OnTriggerEnter(*player->GetComponent<Collider>());

  EXPECT_TRUE(gm->session().failed());
  EXPECT_EQ(gm->session().reason(), "Oh! You've been caught.");
  EXPECT_FALSE(mc->enabled());
  EXPECT_TRUE(enemies[3]->huntPlayer);
  std::vector<AI*> all;
  GameObject::FindObjectsOfType(all);
  int hunters = 0;
  for (AI* a : all) {
    if (a->factionNum <= 1) {
      EXPECT_FALSE(a->huntPlayer) << a->gameObject()->name;
      continue;
    }
    // Counts those called in by the volume, recognised by a hunt order together with an attack
    // range of 40.
    if (a->huntPlayer && a->attackRange == 40) {
      EXPECT_FLOAT_EQ(a->listenRange, 40);
      ++hunters;
    }
  }
  EXPECT_EQ(hunters, 5);
}

TEST_F(Activation, FriendsAreLaidOutAfterTheTemplate) {
  GameObject* friends = GameObject::Create("Squad");
  GameObject* places = GameObject::Create("Formation");
  for (int k = 0; k < 3; ++k) {
    GameObject* f = GameObject::Create("Good " + std::to_string(k));
    // Friends and places are matched by child index, so both are parented in the same order. Place
    // 2, for example, is at (2, 0, -2) and turned 60 degrees.
    f->transform().SetParent(&friends->transform());
    GameObject* p = GameObject::Create("Place " + std::to_string(k));
    p->transform().SetParent(&places->transform());
    p->transform().SetLocalPosition(vec3(float(k), 0, -float(k)));
    p->transform().SetLocalEulerAngles(vec3(0, 30.f * float(k), 0));
  }
  auto* hf = GameObject::Create("Layout")->AddComponent<HasFriends>();
  hf->friends = friends;
  hf->friendsPos = places;
  Step();
  for (int k = 0; k < 3; ++k) {
    Transform* f = friends->transform().GetChild(k);
    EXPECT_EQ(f->localPosition(), vec3(float(k), 0, -float(k)));
    EXPECT_NEAR(f->localEulerAngles().y, 30.f * float(k), 1e-3f);
  }
}

}  // namespace game::test

namespace game::test {

// The second controller shows the marker of the player's stored checkpoint in this level.
struct MarkerCase {
  const char* what;
  int level;
  int stored;  // < 0: nothing stored
  int shown;   // index of the marker shown, -1: none
};

class CheckpointMarkers : public Activation, public ::testing::WithParamInterface<MarkerCase> {
 protected:
  void SetUp() override {
    Activation::SetUp();
    // The process id keeps test runs going on at the same time out of each other's settings;
    // removing leftovers makes "nothing stored" really empty.
    dir_ = std::filesystem::temp_directory_path() / ("km_npc_markers_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(Settings::Open(dir_.string()));
  }
  void TearDown() override {
    Activation::TearDown();
    // The store is closed before its directory is deleted. The current level is a global, so it is
    // put back to 0 for the tests that follow.
    Settings::Close();
    std::filesystem::remove_all(dir_);
    MyGameConstants::currentLevel = 0;
  }
  std::filesystem::path dir_;
};

TEST_P(CheckpointMarkers, OnlyTheStoredCheckpointsMarkerShows) {
  const MarkerCase& c = GetParam();
  MyGameConstants::currentLevel = c.level;
  // A negative value leaves the key unwritten, which is different from storing 0.
  if (c.stored >= 0) Settings::SetInt(MyGameConstants::UnlockCheckPointKey(c.level), c.stored);
  // For level 3 with 1 stored, level 4 holds 2: reading the wrong key would show marker 2 instead
  // of marker 1.
  Settings::SetInt(MyGameConstants::UnlockCheckPointKey(c.level + 1), 2);  // another level's progress
  auto* ctl = Controller<EnemyActivationController2>(2);
  std::vector<GameObject*> markers;
  for (int k = 0; k < 3; ++k) {
    markers.push_back(GameObject::Create("Marker " + std::to_string(k)));
    // Marker 0 starts hidden and the others shown, so the first case passes only if the controller
    // both switches one on and switches the rest off.
    markers.back()->SetActive(k != 0);  // the scene's own state must not matter
    ctl->checkPoints.emplace_back(markers.back());
  }
  Step();
  // No index equals -1, so the case with 3 stored and markers 0 to 2 requires all of them to be
  // hidden.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(markers[size_t(k)]->activeSelf(), k == c.shown) << c.what << " " << k;
}

INSTANTIATE_TEST_SUITE_P(Table, CheckpointMarkers,
                         ::testing::Values(MarkerCase{"nothing stored: the first", 3, -1, 0},
                                           MarkerCase{"the stored one", 3, 1, 1},
                                           MarkerCase{"the last one", 5, 2, 2},
                                           MarkerCase{"a number with no marker: none", 3, 3, -1}));

}  // namespace game::test
