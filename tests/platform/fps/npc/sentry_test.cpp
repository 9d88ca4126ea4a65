#include "platform/fps/npc/npc_sentry.h"
#include "platform/fps/npc/npc_weapon.h"
#include "npc_fixture.h"

namespace engine::test {

class SentryTest : public NpcFixture {
 protected:
  void SetUp() override {
    NpcFixture::SetUp();
    MakeRoster();
    Box("Ground", vec3(0, -0.5f, 0), vec3(200, 1, 200), FpsLayers::kGround);
  }
  // A soldier at its post facing +Z, with a rifle that never misses.
  NpcSentry* Sentry(const std::string& name, const vec3& pos, int faction) {
    GameObject* g = GameObject::Create(name);
    g->layer = FpsLayers::kCharacter;
    g->transform().SetPosition(pos);
    auto* col = g->AddComponent<CapsuleCollider>();
    col->height = 1.8f;
    col->radius = 0.35f;
    col->center = vec3(0, 0.9f, 0);
    auto* s = g->AddComponent<NpcSentry>();
    s->factionNum = faction;
    s->eyeHeight = 1.6f;
    g->AddComponent<NpcDamageReceiver>();
    auto* w = g->AddComponent<NpcWeapon>();
    w->inaccuracy = 0;
    w->damage = 5;
    w->shotSound = w->reloadSound = "";
    return s;
  }
};

TEST_F(SentryTest, TurnsOnThePlayerInSightAndShootsInBursts) {
  MakePlayer(vec3(6, 1.6f, 10));  // off to the side: the soldier has to turn
  NpcSentry* s = Sentry("Enemy Guard", vec3(0), 2);
  s->burst = 3;
  s->burstPause = 1;
  s->GetComponent<NpcWeapon>()->fireInterval = 0.25f;
  double start = Time::time;
  while (s->shotsFired == 0 && Time::time < start + 3) Step();
  ASSERT_EQ(s->shotsFired, 1);
  // It turned to face the player and took its reaction time before the first shot.
  EXPECT_GE(Time::time - start, s->reactionTime);
  EXPECT_EQ(s->target.get(), character->gameObject());
  EXPECT_TRUE(s->targetVisible);
  EXPECT_GT(glm::dot(s->transform().forward(), glm::normalize(vec3(6, 0, 10))), 0.99f);
  StepSeconds(0.6);
  EXPECT_EQ(s->shotsFired, 3);
  EXPECT_FLOAT_EQ(character->hitPoints, 100 - 3 * 5);
  StepSeconds(0.7);
  EXPECT_EQ(s->shotsFired, 3);  // the pause between bursts
  StepSeconds(0.9);
  EXPECT_EQ(s->shotsFired, 6);
}

TEST_F(SentryTest, HoldsFireWhenTheTargetIsHiddenOutOfRangeOrDead) {
  struct Case {
    const char* what;
    vec3 player;
    bool wall;
    bool dead;
  };
  const Case cases[] = {{"behind a wall", {0, 1.6f, 10}, true, false},
                        {"out of range", {0, 1.6f, 40}, false, false},
                        {"dead", {0, 1.6f, 10}, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    MakePlayer(c.player);
    if (c.wall) Box("Wall", vec3(0, 1.5f, 5), vec3(4, 3, 0.3f), FpsLayers::kStructure);
    NpcSentry* s = Sentry("Enemy Guard", vec3(0), 2);
    s->range = 30;
    if (c.dead) character->ApplyDamage(1000);
    StepSeconds(2);
    EXPECT_EQ(s->shotsFired, 0);
    EXPECT_FALSE(s->targetVisible);
  }
}

TEST_F(SentryTest, AnAllyFightsEnemiesAndTheProvokingPlayerOnly) {
  MakePlayer(vec3(-3, 1.6f, 0));
  NpcSentry* ally = Sentry("Good Buddy", vec3(0), 1);
  NpcSentry* enemy = Sentry("Enemy Guard", vec3(0, 0, 20), 2);
  enemy->range = 12;  // too short to reach anyone: the ally shoots, the enemy does not
  StepSeconds(2);
  EXPECT_EQ(ally->target.get(), enemy->gameObject());
  EXPECT_GT(ally->shotsFired, 0);
  EXPECT_EQ(character->hitPoints, 100);
  auto* enemyBody = enemy->GetComponent<NpcDamageReceiver>();
  EXPECT_LT(enemyBody->hitPoints, 100);

  // The player hurts the ally badly enough to provoke it: it turns on the player.
  auto* allyBody = ally->GetComponent<NpcDamageReceiver>();
  allyBody->hitPoints = 50;
  DamageInfo hit;
  hit.amount = 5;
  hit.attacker = character->gameObject();
  DeliverDamage(ally->gameObject(), hit);
  EXPECT_TRUE(ally->playerAttacked);
  StepSeconds(2.5);
  EXPECT_EQ(ally->target.get(), character->gameObject());
  EXPECT_LT(character->hitPoints, 100);
}

TEST_F(SentryTest, ADeadSoldierIsNoTargetAndStopsShooting) {
  MakePlayer(vec3(-30, 1.6f, 0));  // far away, out of everyone's range
  NpcSentry* ally = Sentry("Good Buddy", vec3(0), 1);
  NpcSentry* enemy = Sentry("Enemy Guard", vec3(0, 0, 10), 2);
  StepSeconds(2);
  ASSERT_GT(enemy->shotsFired, 0);
  enemy->GetComponent<NpcDamageReceiver>()->ApplyDamage(1000);
  int enemyShots = enemy->shotsFired;
  int allyShots = ally->shotsFired;
  StepSeconds(2);
  EXPECT_EQ(enemy->shotsFired, enemyShots);
  EXPECT_LE(ally->shotsFired, allyShots + 1);  // at most the shot already under way
  EXPECT_FALSE(ally->target);
}

}  // namespace engine::test

namespace engine::test {

// A body that is not the first-person player but can die (a third-person character).
class HitPointsBody : public DamageReceiver, public LivingTarget {
  KM_COMPONENT(HitPointsBody, DamageReceiver)
 public:
  void TakeDamage(const DamageInfo& info) override { hitPoints -= info.amount; }
  bool IsAlive() const override { return hitPoints > 0; }
  float hitPoints = 100;
};
void HitPointsBody::Reflect(TypeBuilder<HitPointsBody>& t) {
  t.Field("hitPoints", &HitPointsBody::hitPoints);
}
KM_REFLECT(HitPointsBody)

TEST_F(SentryTest, StopsShootingABodyThatDied) {
  GameObject* p = GameObject::Create("Commando");
  p->tag = "Player";
  p->layer = FpsLayers::kPlayer;
  p->transform().SetPosition(vec3(0, 0, 8));
  auto* col = p->AddComponent<CapsuleCollider>();
  col->height = 1.8f;
  col->center = vec3(0, 0.9f, 0);
  auto* body = p->AddComponent<HitPointsBody>();
  NpcSentry* s = Sentry("Enemy Guard", vec3(0), 2);
  StepSeconds(2);
  ASSERT_GT(s->shotsFired, 0);
  EXPECT_LT(body->hitPoints, 100);
  body->hitPoints = 0;
  StepSeconds(0.5);  // a shot may already be on its way within a think
  int shots = s->shotsFired;
  StepSeconds(2);
  EXPECT_EQ(s->shotsFired, shots);
}

}  // namespace engine::test
