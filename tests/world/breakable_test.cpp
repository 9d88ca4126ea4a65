/*
 * Tests what happens when a breakable object runs out of hit points: the event it raises, the
 * release of arrows stuck in it, its sound and its removal. The fixture begins its own level
 * session and records enemy and friend deaths from it, and Make returns an object that has already
 * been through one frame. ApplyDamage breaks the object at once, but the object stays in the scene
 * until the frame ends, so tests read its state first and then run a frame to see it go.
 */
#include <gtest/gtest.h>

#include "core/level_session.h"
#include "core/game_manager.h"
#include "core/my_game_constants.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/globals.h"
#include "platform/core/time.h"
#include "platform/fps/arrow_projectile.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/collider.h"
#include "world/breakable_object.h"

using namespace engine;
using namespace game;

namespace {

class BreakableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    Engine::Get().SetActiveScene(std::make_unique<Scene>("GamePlay", 1));
    level.Begin(0);
    // The flag passed with an enemy death is the object's isRequiredEnemy, so the list keeps both
    // how many died and which were required.
    level.enemyDeath.Add(this, [this](bool required) { enemies.push_back(required); });
    level.friendDeath.Add(this, [this] { ++friends; });
  }
  void TearDown() override {
    level.End();
    ResetGlobals();
  }
  BreakableObject* Make(const std::string& name, float hp = 150) {
    GameObject* g = GameObject::Create(name);
    g->AddComponent<BoxCollider>();
    auto* b = g->AddComponent<BreakableObject>();
    b->hitPoints = hp;
    Engine::Get().Frame(1.0 / 60);
    return b;
  }
  LevelSession level;  // the deaths are the running level's
  std::vector<bool> enemies;
  int friends = 0;
};

TEST_F(BreakableTest, BreaksAtZeroOnceAndCountsByName) {
  // The name decides the kind of death and the match is case-sensitive: "EnemyFigure" is an enemy
  // even when not required, while "enemy crate" counts as a friend although it is marked required.
  struct Case {
    const char* name;
    bool required;
    int enemies, friends;
  } cases[] = {{"Cardboard Enemy 1", true, 1, 0},
               {"EnemyFigure", false, 1, 0},
               {"enemy crate", true, 0, 1},
               {"Good Soldier Figure", true, 0, 1}};
  for (const Case& c : cases) {
    enemies.clear();
    friends = 0;
    BreakableObject* b = Make(c.name, 100);
    b->isRequiredEnemy = c.required;
    b->ApplyDamage(60);
    EXPECT_FALSE(b->broken);
    EXPECT_TRUE(b->isBulletDetected());
    b->ApplyDamage(40);  // exactly the rest: breaks
    b->ApplyDamage(40);  // the same frame: no second event
    EXPECT_TRUE(b->broken) << c.name;
    EXPECT_FALSE(b->gameObject()->GetComponent<BoxCollider>()->enabled());
    ASSERT_EQ(int(enemies.size()), c.enemies) << c.name;
    if (c.enemies) EXPECT_EQ(enemies[0], c.required);
    EXPECT_EQ(friends, c.friends) << c.name;
    // After the next frame b points to a removed object, so the check goes through a reference
    // that turns false.
    Ref<GameObject> gone = b->gameObject();
    Engine::Get().Frame(1.0 / 60);
    EXPECT_FALSE(gone) << "removed at the end of the frame";
  }
}

// An arrow stuck in a target drops out when the target breaks, free to be picked up again.
TEST_F(BreakableTest, ArrowsStuckInABrokenTargetFall) {
  BreakableObject* b = Make("Archery Target", 50);
  GameObject* arrow = GameObject::Create("Arrow");
  arrow->transform().SetParent(&b->transform(), false);
  auto* body = arrow->AddComponent<Rigidbody>();
  body->isKinematic = true;
  arrow->AddComponent<BoxCollider>()->isTrigger = true;
  auto* projectile = arrow->AddComponent<ArrowProjectile>();
  projectile->stuck = true;
  Ref<GameObject> kept = arrow;
  b->ApplyDamage(50);
  ASSERT_TRUE(b->broken);
  EXPECT_TRUE(projectile->falling);
  EXPECT_FALSE(projectile->stuck);
  EXPECT_EQ(arrow->tag, "Usable");
  EXPECT_FALSE(body->isKinematic);
  EXPECT_EQ(arrow->transform().parent(), nullptr);
  Engine::Get().Frame(1.0 / 60);
  EXPECT_TRUE(kept) << "the arrow outlives the target";
}

TEST_F(BreakableTest, TheBreakSoundOutlivesTheObjectAndFollowsSlowMotion) {
  BreakableObject* b = Make("Bottle", 10);
  auto* src = b->gameObject()->AddComponent<AudioSource>();
  src->playOnAwake = false;
  src->clip = AudioClip::Create("test crack", 1, 22050, std::vector<float>(11025, 0.2f));
  Time::timeScale = 0.4;
  b->ApplyDamage(10);
  Engine::Get().Frame(1.0 / 60);
  // The sound plays on a separate object, since the bottle itself is removed at the end of the
  // frame.
  GameObject* fx = GameObject::Find("Bottle (broken)");
  ASSERT_TRUE(fx);
  auto* sound = fx->GetComponent<AudioSource>();
  ASSERT_TRUE(sound);
  EXPECT_TRUE(sound->isPlaying());
  // The pitch stays within 95 to 100 percent of the time scale: 0.95 * 0.4 = 0.38.
  EXPECT_GE(sound->pitch, 0.38f);
  EXPECT_LE(sound->pitch, 0.4f);
  // The clip has 11025 samples at 22050 Hz, half a second. At a pitch of 0.38 to 0.4 it lasts
  // about 1.25 to 1.32 s, so 120 frames, two seconds, see it finish and its object go.
  for (int i = 0; i < 120; ++i) Engine::Get().Frame(1.0 / 60);
  EXPECT_FALSE(GameObject::Find("Bottle (broken)"));
}

TEST_F(BreakableTest, TheGameManagerCountsBrokenEnemiesWhileEnabled) {
  MyGameConstants::currentLevel = 1;  // three required kills
  GameObject* g = GameObject::Create("GameManager");
  auto* gm = g->AddComponent<GameManager>();
  // The manager's session has replaced the fixture's as the running one, so the deaths below go to
  // it and the fixture's enemies list stays empty.
  ASSERT_EQ(LevelSession::Running(), &gm->session());
  Make("Enemy Figure A", 1)->ApplyDamage(1);
  EXPECT_EQ(gm->session().kills(), 1);
  gm->SetEnabled(false);
  Make("Enemy Figure B", 1)->ApplyDamage(1);
  EXPECT_EQ(gm->session().kills(), 1);
  // Its level's deaths are its own: the fixture's level saw neither.
  EXPECT_TRUE(enemies.empty());
}

}  // namespace
