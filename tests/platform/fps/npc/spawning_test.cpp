/*
 * Checks how soldiers enter a level and what moves them there: patrol routes, timed spawning, and
 * trigger volumes the player walks into. Every test builds its own small scene from the shared
 * fixture, runs the simulation forward where time or contact matters, and then reads state off the
 * components. The fixture's DummyBrain counts the spawns and orders it is given, so a repeated
 * order shows up as a wrong number.
 */
#include "platform/fps/npc/npc_spawning.h"
#include "platform/fps/volumes/volumes.h"
#include "npc_fixture.h"

namespace engine::test {

using SpawningTest = NpcFixture;

TEST_F(SpawningTest, WaypointsWalkBackAndForthOrLoop) {
  GameObject* route = GameObject::Create("Route");
  for (const char* n : {"A", "B", "C"}) GameObject::Create(n)->transform().SetParent(&route->transform());
  auto* g = route->AddComponent<WaypointGroup>();
  ASSERT_EQ(g->Count(), 3);
  EXPECT_EQ(g->Get(1)->name, "B");
  EXPECT_EQ(g->IndexOf(g->Get(2)), 2);
  EXPECT_EQ(g->Get(3), nullptr);

  bool back = false;
  std::string walk = "A";
  // At B the walk goes on to C the first time and back to A the second. The index alone cannot
  // decide that, so Next has to keep the direction in `back` between calls. The indices run 1, 2,
  // 1, 0, 1, 2.
  for (int i = 0, n = 0; i < 6; ++i) walk += g->Get(n = g->Next(n, back))->name;
  EXPECT_EQ(walk, "ABCBABC");

  g->loop = true;
  // The first walk may leave the direction reversed, so it is cleared. With loop set the indices
  // wrap instead: 1, 2, 0, 1.
  back = false;
  walk = "A";
  for (int i = 0, n = 0; i < 4; ++i) walk += g->Get(n = g->Next(n, back))->name;
  EXPECT_EQ(walk, "ABCAB");

  WaypointGroup* one = GameObject::Create("Single")->AddComponent<WaypointGroup>();
  EXPECT_EQ(one->Next(0, back), -1);  // no children: an empty route
}

TEST_F(SpawningTest, GeneratorMakesSoldiersMarkedSpawnedUpToItsLimits) {
  MakeRoster();
  GameObject* tpl = MakeSoldier("Enemy Grunt", vec3(0));
  tpl->SetActive(false);
  GameObject* p1 = GameObject::Create("P1");
  p1->transform().SetPosition(vec3(5, 0, 0));
  GameObject* p2 = GameObject::Create("P2");
  p2->transform().SetPosition(vec3(-5, 0, 0));

  auto* gen = GameObject::Create("Gen")->AddComponent<NpcGenerator>();
  gen->npcTemplate = tpl;
  gen->spawnPoints = {p1, p2};
  gen->count = 4;
  gen->maxAlive = 2;
  // The two seconds stepped below span four intervals, enough for the whole count, so stopping at
  // two can only come from maxAlive.
  gen->interval = 0.5f;
  Step();  // Start: the first soldier at once
  EXPECT_EQ(gen->spawnedCount(), 1);
  StepSeconds(2);
  EXPECT_EQ(gen->spawnedCount(), 2);  // held at two alive

  std::vector<DummyBrain*> made;
  GameObject::FindObjectsOfType(made);
  // The template carries a DummyBrain too, but it is inactive and must not be found, or this would
  // be three.
  ASSERT_EQ(made.size(), 2u);
  for (DummyBrain* b : made) {
    EXPECT_TRUE(b->spawned);
    EXPECT_EQ(b->spawns, 1);
    EXPECT_EQ(b->gameObject()->name, "Enemy Grunt");
  }
  EXPECT_NE(made[0]->transform().position(), made[1]->transform().position());  // points in turn

  // One death opens one place. The third soldier fills it, and the fourth has to wait although
  // count still allows it.
  made[0]->GetComponent<NpcDamageReceiver>()->ApplyDamage(500);
  StepSeconds(1);
  EXPECT_EQ(gen->spawnedCount(), 3);
}

TEST_F(SpawningTest, MoveVolumeOrdersOnlyFollowersOnce) {
  MakeRoster();
  auto* follower = MakeSoldier("Good Buddy", vec3(0), 1)->GetComponent<DummyBrain>();
  follower->followPlayer = true;
  // The control case: same faction, but followPlayer is not set, so no order may reach it.
  auto* other = MakeSoldier("Good Guard", vec3(2, 0, 0), 1)->GetComponent<DummyBrain>();

  GameObject* target = GameObject::Create("Rally");
  target->transform().SetPosition(vec3(10, 0, 4));
  GameObject* vol = Box("Move Volume", vec3(0, 0, 20), vec3(4, 4, 4), FpsLayers::kVolume);
  vol->GetComponent<BoxCollider>()->isTrigger = true;
  auto* move = vol->AddComponent<MoveTriggerVolume>();
  move->destination = target;

  MakePlayer(vec3(0, 1.5f, 0));
  Step();
  EXPECT_EQ(follower->orders, 0);
  GameObject::Find("Player")->transform().SetPosition(vec3(0, 1, 20));
  Step(3);
  EXPECT_EQ(follower->orders, 1);
  EXPECT_EQ(follower->startPosition, vec3(10, 0, 4));
  EXPECT_TRUE(follower->orderedMove);
  EXPECT_EQ(other->orders, 0);

  // Leaving and entering again must not repeat the order.
  GameObject::Find("Player")->transform().SetPosition(vec3(0, 1.5f, 0));
  Step(3);
  GameObject::Find("Player")->transform().SetPosition(vec3(0, 1, 20));
  Step(3);
  EXPECT_EQ(follower->orders, 1);
}

TEST_F(SpawningTest, WaterTellsThePlayerInAndOutAndAnswersDepth) {
  // Centred at -1 and 2 high, the water has its surface at y = 0, so a point at -0.5 is 0.5 deep.
  GameObject* lake = Box("Lake", vec3(0, -1, 0), vec3(10, 2, 10), FpsLayers::kVolume);
  lake->GetComponent<BoxCollider>()->isTrigger = true;
  auto* water = lake->AddComponent<WaterVolume>();
  EXPECT_FLOAT_EQ(WaterVolume::DepthAt(vec3(0, -0.5f, 0)), 0.5f);
  EXPECT_FLOAT_EQ(WaterVolume::DepthAt(vec3(20, -0.5f, 0)), 0.f);

  GameObject* p = MakePlayer(vec3(20, 1.5f, 0));
  Step();
  EXPECT_FALSE(water->playerInside());
  p->transform().SetPosition(vec3(0, 0.5f, 0));
  Step(2);
  EXPECT_TRUE(water->playerInside());
  p->transform().SetPosition(vec3(20, 1.5f, 0));
  Step(2);
  EXPECT_FALSE(water->playerInside());
}

}  // namespace engine::test
