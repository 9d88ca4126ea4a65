/*
 * Sets off barrels and mines and knocks fruit from a tree in the camp scene of the soldier tests,
 * then reads what happened from spies, static events and rigid bodies. Damage enters through
 * DeliverDamage, ApplyDamage or a direct Explode, and frames must be stepped for a fuse to burn or
 * a body to move. The spies count blows and keep the last one, so both the size of a blast and its
 * credited attacker can be checked.
 */
#include "platform/fps/hazards/hazards.h"
#include "platform/physics/rigidbody.h"
#include "platform/fps/npc/npc_fixture.h"

namespace engine::test {

class HazardsTest : public NpcFixture {
 protected:
  void SetUp() override {
    NpcFixture::SetUp();
    // The event is static and outlives a test; a leftover listener would write to captured locals
    // of a test that has ended.
    ExplosiveProp::onEnemyDeath.Clear();
  }
  void TearDown() override {
    // Cleared before the base class shuts the engine down, so nothing raised during shutdown can
    // reach a listener whose locals are gone.
    ExplosiveProp::onEnemyDeath.Clear();
    NpcFixture::TearDown();
  }
  ExplosiveProp* Barrel(const std::string& name, const vec3& pos) {
    GameObject* b = Box(name, pos, vec3(0.6f, 1, 0.6f), FpsLayers::kExplosive);
    auto* p = b->AddComponent<ExplosiveProp>();
    // The expected damage is worked out from ground distances, so the blast may not be lifted
    // above the barrel's position.
    p->explosionHeight = 0;
    p->explosionSound = "";
    return p;
  }
  // A small body whose nearest point is `d` metres from the origin along +X.
  SpyReceiver* Spy(const std::string& name, float d) {
    GameObject* g = GameObject::Create(name);
    g->layer = FpsLayers::kCharacter;
    // The radius is added to the distance: for d = 2 the centre sits at 2.25 and the near surface
    // at 2.
    g->transform().SetPosition(vec3(d + 0.25f, 0, 0));
    g->AddComponent<SphereCollider>()->radius = 0.25f;
    return g->AddComponent<SpyReceiver>();
  }
};

TEST_F(HazardsTest, BlastFallsOffWithDistanceAndWallsShield) {
  ExplosiveProp* barrel = Barrel("Barrel", vec3(0));
  struct Row {
    float d;
    float expect;
  };
  // Expected damage is 200 * (1 - d / 7): 3.5 m gives 100 and 6.5 m about 14.3. At 6.99 m the
  // formula gives about 0.29, which is too little to count as a blow, hence 0.
  const Row rows[] = {{1.f, 200 * (1 - 1 / 7.f)}, {3.5f, 100}, {6.5f, 200 * (0.5f / 7.f)}, {6.99f, 0}};
  std::vector<SpyReceiver*> spies;
  for (const Row& r : rows) {
    spies.push_back(Spy("Spy", r.d));
    spies.back()->transform().SetPosition(vec3(r.d + 0.25f, 0, spies.size() * 0.0f));
  }
  // Spread them round the barrel so they do not shield one another.
  for (size_t i = 0; i < spies.size(); ++i) {
    // The four spies stand at 0, 90, 180 and 270 degrees; adding 0.25 to the ring radius keeps the
    // nearest surface at the row's distance.
    float a = glm::radians(90.f * float(i));
    float r = rows[i].d + 0.25f;
    spies[i]->transform().SetPosition(vec3(std::cos(a) * r, 0, std::sin(a) * r));
  }
  SpyReceiver* hidden = Spy("Hidden", 2);
  // Its near surface is about 1.87 m from the barrel, where the formula would give about 146.5, so
  // zero blows can only come from the wall that stands on the line between them.
  hidden->transform().SetPosition(vec3(1.5f, 0, 1.5f));
  Box("Wall", vec3(1, 0, 1), vec3(1.5f, 3, 0.2f), FpsLayers::kStructure)
      ->transform()
      .SetEulerAngles(vec3(0, -45, 0));

  // Stands 20 m off, well beyond the 7 m of the falloff, and serves only as the attacker to be
  // credited.
  GameObject* shooter = MakePlayer(vec3(0, 1.6f, -20));
  DamageInfo shot;
  shot.amount = 100;
  shot.attacker = shooter;
  // A Ref turns false once its object is destroyed, which the raw pointer can't show.
  Ref<ExplosiveProp> kept(barrel);
  DeliverDamage(barrel->gameObject(), shot);
  EXPECT_EQ(hidden->blows + spies[0]->blows, 0);  // the fuse is still burning
  // The delay is read before the first frame runs, while the barrel still exists; the extra 0.05 s
  // carries the steps past the fuse.
  StepSeconds(barrel->fuseDelay + 0.05);
  ASSERT_FALSE(kept);  // blown up and gone
  for (size_t i = 0; i < spies.size(); ++i) {
    SCOPED_TRACE(rows[i].d);
    EXPECT_NEAR(spies[i]->total, rows[i].expect, 0.05f);
    // A spy without a blow still holds a default DamageInfo, so its last blow is not looked at.
    if (spies[i]->blows) {
      EXPECT_TRUE(spies[i]->last.explosion);
      EXPECT_EQ(spies[i]->last.attacker.get(), shooter);  // the barrel's kills are the shooter's
    }
  }
  EXPECT_EQ(hidden->blows, 0);
  EXPECT_EQ(spies[3]->blows, 0);  // under one point is no blow
}

TEST_F(HazardsTest, RaisesItsDeathOnceAndBlowsUpAfterTheFuse) {
  ExplosiveProp* barrel = Barrel("Enemy Fuel", vec3(0));
  barrel->isRequiredEnemy = true;
  barrel->fuseDelay = 0.2f;
  SpyReceiver* spy = Spy("Spy", 2);
  int deaths = 0;
  bool flag = false;
  ExplosiveProp::onEnemyDeath.Add(this, [&](bool r) { ++deaths, flag = r; });

  // 25 of 40 hit points leaves 15, so the next blow lands on exactly 0 and the one after it hits a
  // barrel that is already dead.
  barrel->ApplyDamage(25);
  EXPECT_EQ(deaths, 0);
  barrel->ApplyDamage(15);  // exactly 0
  barrel->ApplyDamage(15);  // the rest of the burst
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(flag);
  // Five frames make 0.1 s, half the fuse; the ten after them bring the total to 0.3 s, past its
  // end.
  StepSeconds(0.1);
  EXPECT_FALSE(barrel->exploded());
  EXPECT_EQ(spy->blows, 0);
  StepSeconds(0.2);
  EXPECT_EQ(spy->blows, 1);
  StepSeconds(1);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(spy->blows, 1);
  EXPECT_EQ(GameObject::Find("Enemy Fuel"), nullptr);
}

TEST_F(HazardsTest, ChainsToNeighboursAndThrowsBodies) {
  ExplosiveProp* a = Barrel("Barrel A", vec3(0));
  ExplosiveProp* b = Barrel("Barrel B", vec3(2, 0, 0));
  // Without fuses the whole chain runs inside a->Explode(), so b is checked before any frame is
  // stepped.
  a->fuseDelay = b->fuseDelay = 0;
  GameObject* crate = Box("Crate", vec3(-2, 0, 0), vec3(0.5f), FpsLayers::kBreakable);
  auto* rb = crate->AddComponent<Rigidbody>();
  // Nothing holds the crate up, and without gravity its motion comes from the blasts alone. Both
  // barrels lie on its +X side, so both push it towards -X.
  rb->useGravity = false;
  int deaths = 0;
  ExplosiveProp::onEnemyDeath.Add(this, [&](bool) { ++deaths; });
  a->Explode();
  EXPECT_TRUE(b->exploded());
  EXPECT_EQ(deaths, 1);  // only b reached 0 hit points; a was set off by hand
  Step();
  EXPECT_LT(rb->velocity().x, -0.5f);
}

TEST_F(HazardsTest, MineGoesOffOnContactOrWhenShot) {
  GameObject* m = GameObject::Create("Mine");
  m->layer = FpsLayers::kExplosive;
  auto* trig = m->AddComponent<SphereCollider>();
  trig->isTrigger = true;
  trig->radius = 0.5f;
  auto* mine = m->AddComponent<MineCharge>();
  mine->explosionSound = "";
  Ref<MineCharge> kept(mine);
  // The spy's near surface is at 1 m, outside the 0.5 m trigger, so it can't set the mine off
  // itself.
  SpyReceiver* spy = Spy("Spy", 1);
  GameObject* walker = MakeSoldier("Walker", vec3(0, 0, 5), 2);
  Step(2);
  EXPECT_FALSE(mine->triggered());
  // Lowered by 0.5 m, the 1.8 m capsule spans y from -0.5 to 1.3 and covers the centre of the
  // trigger.
  walker->transform().SetPosition(vec3(0, -0.5f, 0));
  Step(3);
  EXPECT_TRUE(mine->triggered());
  StepSeconds(0.2);
  EXPECT_FALSE(kept);  // blown up and gone
  EXPECT_EQ(spy->blows, 1);

  GameObject* m2 = GameObject::Create("Mine 2");
  m2->transform().SetPosition(vec3(30, 0, 0));
  auto* mine2 = m2->AddComponent<MineCharge>();
  // This mine has no collider and 30 m of space around it, so damage alone must set it off, and
  // within the same call.
  mine2->ApplyDamage(5);
  EXPECT_TRUE(mine2->exploded());
}

TEST_F(HazardsTest, FruitLeavesItsTreeAndFalls) {
  GameObject* tree = Box("Tree", vec3(0, 2, 0), vec3(0.3f, 4, 0.3f), FpsLayers::kFoliage);
  GameObject* apple = GameObject::Create("Apple");
  apple->layer = FpsLayers::kFoliage;
  apple->transform().SetParent(&tree->transform(), false);
  apple->transform().SetPosition(vec3(1, 3, 0));
  apple->AddComponent<SphereCollider>()->radius = 0.08f;
  auto* fruit = apple->AddComponent<FallingFruit>();
  // Five frames of free fall would already drop it about 5 cm, far more than the tolerance, so
  // this proves that it hangs still.
  Step(5);
  EXPECT_NEAR(apple->transform().position().y, 3, 1e-4f);

  DamageInfo hit;
  hit.amount = 10;
  hit.direction = vec3(1, 0, 0);
  DeliverDamage(apple, hit);
  EXPECT_TRUE(fruit->fallen);
  EXPECT_EQ(apple->transform().parent(), nullptr);
  // Half a second of free fall from rest is about 1.23 m, from 3 down to about 1.77; the blow
  // along +X must also carry it sideways past 1.
  StepSeconds(0.5);
  EXPECT_LT(apple->transform().position().y, 2.f);
  EXPECT_GT(apple->transform().position().x, 1.f);
}

}  // namespace engine::test
