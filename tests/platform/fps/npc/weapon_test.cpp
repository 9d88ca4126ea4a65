/*
 * Fires an NpcWeapon by hand and checks where the shot goes, whom it hurts and when the weapon
 * refuses. No sentry logic pulls the trigger: a test calls Fire, which returns whether a shot
 * left, and then reads the last shot's hit and direction. Time moves only when a test steps it, so
 * interval and reload waits are explicit.
 */
#include "platform/fps/npc/npc_weapon.h"
#include "npc_fixture.h"

namespace engine::test {

class WeaponTest : public NpcFixture {
 protected:
  // A shooter at the origin facing +Z with its eye at 1.6 m, aiming at `aim`.
  NpcWeapon* Shooter(const vec3& aim) {
    GameObject* s = MakeSoldier("Enemy Rifleman", vec3(0), 2);
    auto* w = s->AddComponent<NpcWeapon>();
    w->shotSound = w->reloadSound = "";
    // The weapon takes its aim point from the brain on the same object, so setting it here
    // replaces having a visible target.
    s->GetComponent<DummyBrain>()->lastVisibleTargetPosition = aim;
    return w;
  }
};

TEST_F(WeaponTest, HitsThePlayerAndNotThroughWalls) {
  MakePlayer(vec3(0, 1.6f, 10));
  NpcWeapon* w = Shooter(vec3(0, 1.2f, 10));
  w->inaccuracy = 0;
  w->damage = 12;
  ASSERT_TRUE(w->Fire());
  ASSERT_TRUE(w->lastShotHit());
  EXPECT_EQ(w->lastHit().gameObject.get(), character->gameObject());
  EXPECT_FLOAT_EQ(character->hitPoints, 88);

  Box("Wall", vec3(0, 1.5f, 5), vec3(4, 3, 0.3f), FpsLayers::kStructure);
  // Lets the fire interval pass, or the second Fire would be refused for being too soon.
  Step(20);
  ASSERT_TRUE(w->Fire());
  ASSERT_TRUE(w->lastShotHit());
  EXPECT_EQ(w->lastHit().gameObject->name, "Wall");
  EXPECT_FLOAT_EQ(character->hitPoints, 88);
}

TEST_F(WeaponTest, SpreadStaysInsideItsCone) {
  NpcWeapon* w = Shooter(vec3(0, 1.6f, 50));
  w->inaccuracy = 3;
  // With no interval, all 300 shots can be fired without stepping time.
  w->fireInterval = 0;
  w->magazineSize = 0;  // never reloads
  float widest = 0;
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(w->Fire());
    widest = std::max(widest, Angle(w->lastShotDirection(), kForward));
  }
  EXPECT_LE(widest, 3.01f);
  EXPECT_GT(widest, 2.f);  // it does scatter, out toward the rim
}

TEST_F(WeaponTest, HitsAnotherSoldierWithTheShooterAsAttacker) {
  MakeRoster();
  GameObject* target = MakeSoldier("Good Buddy", vec3(0, 0, 8), 1);
  NpcWeapon* w = Shooter(vec3(0, 1.2f, 8));
  w->inaccuracy = 0;
  auto* body = target->GetComponent<NpcDamageReceiver>();
  body->hitPoints = 50;  // low enough to be provoked
  ASSERT_TRUE(w->Fire());
  EXPECT_FLOAT_EQ(body->hitPoints, 50 - w->damage);
  // The brain learns who shot it from the attacker carried in the damage.
  EXPECT_EQ(target->GetComponent<DummyBrain>()->target.get(), w->gameObject());
}

TEST_F(WeaponTest, KeepsItsIntervalEmptiesItsMagazineAndReloads) {
  NpcWeapon* w = Shooter(vec3(0, 1.6f, 20));
  w->fireInterval = 0.1f;
  w->magazineSize = 3;
  w->ammo = -1;
  w->reloadTime = 1;
  Step();  // wakes with a full magazine
  EXPECT_EQ(w->ammo, 3);
  EXPECT_TRUE(w->Fire());
  EXPECT_FALSE(w->Fire());  // too soon
  int shots = 1;
  for (int i = 0; i < 20; ++i, Step())
    if (w->Fire()) ++shots;
  EXPECT_EQ(shots, 3);
  // The loop must end before the one-second reload does, as the magazine is still expected to be
  // empty here.
  EXPECT_EQ(w->ammo, 3 - shots);
  EXPECT_TRUE(w->reloading());
  StepSeconds(1.05);
  EXPECT_FALSE(w->reloading());
  EXPECT_EQ(w->ammo, 3);
  EXPECT_TRUE(w->Fire());

  // Two rounds remain after the last shot, so the refusal comes from being disabled and not from
  // an empty magazine.
  w->SetEnabled(false);
  Step(10);
  EXPECT_FALSE(w->Fire());
}

}  // namespace engine::test
