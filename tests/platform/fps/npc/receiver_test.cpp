/*
 * Deals blows to soldiers built by the fixture and checks what the damage receiver does to the
 * brain, the body and the listening events. Blows reach a body by three ways: DeliverDamage on the
 * object, TakeDamage with a full DamageInfo, and ApplyDamage with a bare amount that carries no
 * attacker. Where a test wants a roster it makes it first, since MakeSoldier registers a soldier
 * only if one already exists. State that settles over time, such as the flinch, the fall and the
 * dropped rifle, is read after stepping frames of 0.02 s.
 */
#include "platform/render/mesh_renderer.h"
#include "platform/physics/collider.h"
#include "npc_fixture.h"

namespace engine::test {

// Nobody leaves the attacker of the blow unset.
enum class Who { Player, OtherFaction, SameFaction, Nobody };

// Rows are filled by position, so a row that sets a late flag has to spell out the false ones
// before it.
struct ProvokeCase {
  const char* what;
  float hpBefore;  // of 100
  Who attacker;
  bool provoked;
  bool explosion = false;
  bool hunting = false;
  bool ignoreFriendlyFire = false;
  bool alreadyDamaged = false;
};

class Provocation : public NpcFixture, public ::testing::WithParamInterface<ProvokeCase> {};

TEST_P(Provocation, HitsTurnTheSoldierOnItsAttacker) {
  const ProvokeCase& c = GetParam();
  MakeRoster();
  GameObject* player = MakePlayer(vec3(10, 1.6f, 0));
  GameObject* me = MakeSoldier("Good Buddy", vec3(0), 1);
  auto* brain = me->GetComponent<DummyBrain>();
  auto* body = me->GetComponent<NpcDamageReceiver>();
  brain->huntPlayer = c.hunting;
  brain->ignoreFriendlyFire = c.ignoreFriendlyFire;
  brain->damaged = c.alreadyDamaged;
  // The rival stands in the scene in every case, but strikes only in the two soldier cases. The
  // victim is of faction 1, so a rival of faction 1 is a comrade and one of faction 2 is not.
  GameObject* rival = MakeSoldier("Rival", vec3(-10, 0, 0), c.attacker == Who::SameFaction ? 1 : 2);
  // Differs from the 1.6 that MakeSoldier gives, so the later check on targetEyeHeight proves the
  // value was read from this rival.
  rival->GetComponent<DummyBrain>()->eyeHeight = 1.3f;
  Step();  // the body takes its initial hit points
  // Written after the frame, or the initial hit points would replace it.
  body->hitPoints = c.hpBefore;
  // No frame runs between this and the blow, so the clock still reads exactly 42 when the hit is
  // stamped.
  Time::time = 42;

  DamageInfo info;
  info.amount = 5;
  info.explosion = c.explosion;
  if (c.attacker == Who::Player) info.attacker = player;
  if (c.attacker == Who::OtherFaction || c.attacker == Who::SameFaction) info.attacker = rival;
  ASSERT_TRUE(DeliverDamage(me, info));

  EXPECT_EQ(brain->attackedTime, 42.0);  // every hit is stamped
  EXPECT_FLOAT_EQ(body->hitPoints, c.hpBefore - 5);
  // In the already provoked case the flag stays true although this blow sets no target.
  EXPECT_EQ(brain->damaged, c.provoked || c.alreadyDamaged);
  if (!c.provoked) {
    EXPECT_FALSE(brain->target);
    EXPECT_FALSE(brain->playerAttacked);
    return;
  }
  if (c.attacker == Who::Player) {
    EXPECT_EQ(brain->target.get(), player);
    EXPECT_TRUE(brain->playerAttacked);
    EXPECT_FALSE(brain->TargetAIComponent);
    EXPECT_FLOAT_EQ(brain->targetEyeHeight, motor->capsuleHeight() / 4);
  } else {
    EXPECT_EQ(brain->target.get(), rival);
    EXPECT_EQ(brain->TargetAIComponent.get(), rival->GetComponent<DummyBrain>());
    EXPECT_FLOAT_EQ(brain->targetEyeHeight, 1.3f);
    EXPECT_FALSE(brain->playerAttacked);
  }
}

// The row at exactly 65 expects no reaction although the blow of 5 leaves 60, so the limit is
// strict and applies to the hit points before the blow. Cases are named by index because gtest
// names may not hold the spaces and signs found in the descriptions.
INSTANTIATE_TEST_SUITE_P(
    Table, Provocation,
    ::testing::Values(ProvokeCase{"the player below 65 %", 60, Who::Player, true},
                      ProvokeCase{"the player at 65 % exactly", 65, Who::Player, false},
                      ProvokeCase{"the player above 65 %", 90, Who::Player, false},
                      ProvokeCase{"an explosion never provokes", 60, Who::Player, false, true},
                      ProvokeCase{"a hunter stays on its hunt", 60, Who::Player, false, false, true},
                      ProvokeCase{"friendly fire ignored", 60, Who::Player, false, false, false, true},
                      ProvokeCase{"already provoked", 60, Who::Player, false, false, false, false, true},
                      ProvokeCase{"a soldier of another faction", 60, Who::OtherFaction, true},
                      ProvokeCase{"a soldier of the same faction", 60, Who::SameFaction, false},
                      ProvokeCase{"no known attacker", 60, Who::Nobody, false}),
    [](const ::testing::TestParamInfo<ProvokeCase>& i) { return "case" + std::to_string(i.index); });

struct DeathCase {
  const char* name;
  bool byPlayer;
  bool required;
  int enemy;     // onEnemyDeath raises
  int friendly;  // onFriendDeath raises
};

class DeathEvents : public NpcFixture, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(DeathEvents, RaisedByNameOnce) {
  const DeathCase& c = GetParam();
  MakeRoster();
  GameObject* player = MakePlayer(vec3(10, 1.6f, 0));
  GameObject* killer = MakeSoldier("Killer", vec3(-10, 0, 0), 3);
  GameObject* me = MakeSoldier(c.name, vec3(0), 2);
  me->GetComponent<NpcDamageReceiver>()->isRequiredEnemy = c.required;
  int enemy = 0, friendly = 0;
  // Starts as the opposite of the expected value, so the final check passes only if the handler
  // ran and wrote the right one.
  bool flag = !c.required;
  // Both handlers capture locals by reference. They need no removal here, because the fixture's
  // TearDown clears these two events.
  NpcDamageReceiver::onEnemyDeath.Add(this, [&](bool req) { ++enemy, flag = req; });
  NpcDamageReceiver::onFriendDeath.Add(this, [&] { ++friendly; });

  DamageInfo info;
  info.amount = 80;
  info.attacker = c.byPlayer ? player : killer;
  // Together the blows deal 240, more than the body holds, so at least one lands on a dead soldier
  // and must raise nothing more.
  for (int i = 0; i < 3; ++i) DeliverDamage(me, info);  // two of them after the death, same frame
  EXPECT_EQ(enemy, c.enemy);
  EXPECT_EQ(friendly, c.friendly);
  if (c.enemy) EXPECT_EQ(flag, c.required);
}

// Every victim is of faction 2, so the name alone picks the event. "Enemy" counts anywhere in the
// name but with its capital, as "Camp Enemy" and "enemy scout" show. An enemy's death is raised
// whoever killed him, a "Good" soldier's only when the player did.
INSTANTIATE_TEST_SUITE_P(Table, DeathEvents,
                         ::testing::Values(DeathCase{"Enemy Soldier 3", true, true, 1, 0},
                                           DeathCase{"Camp Enemy", false, false, 1, 0},
                                           DeathCase{"General Vrask", true, true, 1, 0},
                                           DeathCase{"Good Recruit", true, true, 0, 1},
                                           DeathCase{"Good Recruit", false, true, 0, 0},
                                           DeathCase{"Guard", true, true, 0, 0},
                                           DeathCase{"enemy scout", true, true, 0, 0}),
                         [](const ::testing::TestParamInfo<DeathCase>& i) {
                           return "case" + std::to_string(i.index);
                         });

using ReceiverTest = NpcFixture;

TEST_F(ReceiverTest, DeathLaysTheSoldierDownAndSwitchesItOff) {
  MakeRoster();
  GameObject* me = MakeSoldier("Enemy", vec3(0), 2);
  auto* brain = me->GetComponent<DummyBrain>();
  auto* body = me->GetComponent<NpcDamageReceiver>();
  body->ApplyDamage(30);
  EXPECT_FALSE(body->dead());
  body->ApplyDamage(70);  // exactly the rest kills
  EXPECT_TRUE(body->dead());
  EXPECT_TRUE(brain->isDead);
  EXPECT_EQ(brain->deaths, 1);
  EXPECT_FALSE(brain->enabled());
  EXPECT_FALSE(me->GetComponent<CapsuleCollider>()->enabled());
  EXPECT_EQ(body->deathPose(), "fall");
  StepSeconds(1);
  // An up axis at right angles to the world's gives a dot product of 0.
  EXPECT_NEAR(glm::dot(me->transform().up(), kUp), 0.f, 1e-3f);  // lying on the ground
}

TEST_F(ReceiverTest, KnifeFromBehindOnAnUnawareSoldierHitsHarder) {
  MakeRoster();
  GameObject* player = MakePlayer(vec3(0, 1.6f, -1));
  GameObject* me = MakeSoldier("Enemy", vec3(0), 2);
  auto* body = me->GetComponent<NpcDamageReceiver>();
  me->GetComponent<DummyBrain>()->playerIsBehind = true;
  DamageInfo stab;
  stab.amount = 20;
  stab.melee = true;
  stab.attacker = player;
  DeliverDamage(me, stab);
  // The stab of 20 counts fourfold here: 100 - 4 * 20 = 20.
  EXPECT_FLOAT_EQ(body->hitPoints, 20);
  me->GetComponent<DummyBrain>()->playerIsBehind = false;
  DeliverDamage(me, stab);
  // Without the flag the same stab takes its plain 20, which is just what was left.
  EXPECT_FLOAT_EQ(body->hitPoints, 0);
}

}  // namespace engine::test

namespace engine::test {

// A soldier without a flinch animation jerks his chest back at a hit and straightens within a
// quarter second, without the kicks piling up; a blow of the player's is reported for the hit
// marker, a killing one as a kill, a friend's as friendly.
TEST_F(ReceiverTest, AHitFlinchesTheChestAndThePlayersBlowsAreReported) {
  MakeRoster();
  GameObject* player = MakePlayer(vec3(10, 1.6f, 0));
  GameObject* me = MakeSoldier("Enemy Soldier", vec3(0), 2);
  GameObject* hips = GameObject::Create("Hips");
  hips->transform().SetParent(&me->transform(), false);
  GameObject* torso = GameObject::Create("Torso");
  torso->transform().SetParent(&hips->transform(), false);
  auto* body = me->GetComponent<NpcDamageReceiver>();
  std::vector<PlayerHit> hits;
  PlayerHits::onHit.Add(this, [&](PlayerHit h) { hits.push_back(h); });
  Step();
  DamageInfo info;
  info.amount = 10;
  info.attacker = player;
  body->TakeDamage(info);
  Step();
  const float tipped = glm::degrees(glm::angle(torso->transform().localRotation()));
  EXPECT_GT(tipped, 8.f);
  body->TakeDamage(info);  // a second hit restarts the kick, it does not add to it
  Step();
  // Read one frame after the hit, like the first kick, so the two are at the same stage.
  EXPECT_LT(glm::degrees(glm::angle(torso->transform().localRotation())), 14.5f);
  // 15 frames, a little longer than the quarter second the kick lasts.
  StepSeconds(0.3);
  EXPECT_NEAR(glm::degrees(glm::angle(torso->transform().localRotation())), 0.f, 0.01f);
  body->ApplyDamage(5);  // no attacker: not the player's
  // The body has 100 - 10 - 10 - 5 = 75 left, so this blow kills.
  info.amount = 100;
  body->TakeDamage(info);
  GameObject* friendObj = MakeSoldier("Good Buddy", vec3(0, 0, 5), 1);
  info.amount = 10;
  friendObj->GetComponent<NpcDamageReceiver>()->TakeDamage(info);
  // The fixture does not clear this event, and the handler writes to a local vector. It is removed
  // before the ASSERT below, which would leave the function early on failure.
  PlayerHits::onHit.Remove(this);
  // Two flinching hits, the kill and the friend's hit, in that order; the blow without an attacker
  // adds none.
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_FALSE(hits[0].killed);
  EXPECT_FALSE(hits[0].friendly);
  EXPECT_TRUE(hits[2].killed);
  EXPECT_FALSE(hits[3].killed);
  EXPECT_TRUE(hits[3].friendly);
}

// The rifle in a dying soldier's hand falls on its own and lies on its side on whatever is
// below: the ground, or a crate he stood beside.
TEST_F(ReceiverTest, DeathDropsTheRifleOntoWhatIsBelow) {
  // `top` is the height of the upper face: the crate's centre at 0.4 plus half its 0.8 gives 0.8.
  struct Case {
    const char* floor;
    vec3 at, size;
    int layer;
    float top;
  } cases[] = {{"ground", {0, -0.5f, 0}, {20, 1, 20}, FpsLayers::kGround, 0.f},
               {"crate", {0.3f, 0.4f, 0.5f}, {1, 0.8f, 1}, FpsLayers::kCover, 0.8f}};
  for (const Case& c : cases) {
    // A new scene for each case, so the floor, soldier and rifle of the previous one cannot catch
    // the fall.
    Engine::Get().SetActiveScene(std::make_unique<Scene>("NpcTest", 1));
    Box(c.floor, c.at, c.size, c.layer);
    if (c.top > 0) Box("ground", {0, -0.5f, 0}, {20, 1, 20}, FpsLayers::kGround);
    GameObject* me = MakeSoldier("Enemy", vec3(0), 2);
    GameObject* hand = GameObject::Create("Hand");
    hand->transform().SetParent(&me->transform(), false);
    hand->transform().SetLocalPosition({0.3f, 1.2f, 0.4f});
    GameObject* rifle = GameObject::Create("Rifle");
    rifle->transform().SetParent(&hand->transform(), false);
    // Thinnest along x and longest along z. Lying on its side, its centre rests half of 0.05, or
    // 0.025, above the floor; upright it would be 0.06.
    rifle->AddComponent<MeshRenderer>()->SetMesh(primitives::Box({0.05f, 0.12f, 0.9f}));
    auto* body = me->GetComponent<NpcDamageReceiver>();
    body->dropOnDeath = "Rifle";
    body->ApplyDamage(100);
    ASSERT_TRUE(body->dead());
    // Checked before any frame runs: the rifle leaves the hand and changes layer within the
    // killing call itself.
    EXPECT_EQ(rifle->transform().parent(), nullptr) << c.floor;
    EXPECT_EQ(rifle->layer, FpsLayers::kWeapon) << c.floor;
    StepSeconds(2);
    EXPECT_NEAR(rifle->transform().position().y, c.top + 0.025f, 0.01f) << c.floor;
    EXPECT_NEAR(rifle->transform().forward().y, 0.f, 0.02f) << c.floor;           // long axis level
    // Either side may face up, hence the absolute value.
    EXPECT_NEAR(std::fabs(rifle->transform().right().y), 1.f, 0.02f) << c.floor;  // on its side
    StepSeconds(1);
    EXPECT_NEAR(rifle->transform().position().y, c.top + 0.025f, 0.01f) << c.floor;  // stays
  }
}

}  // namespace engine::test
