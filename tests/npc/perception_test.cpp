// What a soldier notices: its first second, hearing shots, the player at its back, the lean
// point, allies and the player, lost targets and the spawn roll.
#include "ai_fixture.h"

namespace game::test {

using Perception = AiFixture;

TEST_F(Perception, NothingIsSeenOrHeardInTheFirstSecondAfterSpawning) {
  Bake();
  MakePlayer(vec3(0, 0, 10));
  MakeRoster();
  AI* ai = MakeSoldier("Enemy Soldier", vec3(0), 2, 0, [](AI& a) { a.standWatch = true; });
  ASSERT_TRUE(ai->agent->isOnNavMesh());
  EXPECT_DOUBLE_EQ(ai->spawnTime, 0.0);
  gun->shootStartTime = 0.1;  // a shot right in front of it

  StepSeconds(0.9);
  EXPECT_FALSE(ai->heardPlayer);
  EXPECT_FALSE(ai->targetVisible);
  EXPECT_DOUBLE_EQ(ai->attackTime, -16);
  // The roster has pointed it at the player meanwhile; seeing waits for the second to pass.
  EXPECT_EQ(ai->target.get(), player);

  gun->shootStartTime = Time::time;
  StepSeconds(0.4);
  EXPECT_TRUE(ai->heardPlayer);
  EXPECT_NEAR(ai->timeout, ai->spawnTime + 1.0 + 6.0, 0.35);
}

// The soldier stands at the origin facing +Z; the player fires 20 m away behind a wall.
struct HearCase {
  const char* what;
  int faction;
  float distance;
  bool silent;
  double shotAgo;
  double dropAgo;
  bool heard;
};

class Hearing : public AiFixture, public ::testing::WithParamInterface<HearCase> {};

TEST_P(Hearing, UnsilencedShotsAreHeardOutOfSight) {
  const HearCase& c = GetParam();
  Wall("Wall", vec3(0, 2, 5), vec3(10, 4, 0.5f));
  MakePlayer(vec3(0, 0, c.distance));
  StepSeconds(3);  // the clock well past the drop and shot times below
  AI* ai = Watcher(vec3(0), c.faction);
  gun->silentShots = c.silent;
  gun->shootStartTime = Time::time - c.shotAgo;
  motor->dropTime = Time::time - c.dropAgo;

  ai->CanSeeTarget();
  EXPECT_EQ(ai->heardPlayer, c.heard) << c.what;
  EXPECT_FALSE(ai->targetVisible);
  if (c.heard) {
    EXPECT_EQ(ai->target.get(), player);
    EXPECT_FLOAT_EQ(ai->targetEyeHeight, motor->capsuleHeight() / 4);
    EXPECT_DOUBLE_EQ(ai->timeout, Time::time + 6.0);
    EXPECT_EQ(ai->WeaponHandlerComponent.get(), gun);
  } else {
    EXPECT_FALSE(ai->target);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Hearing,
    ::testing::Values(HearCase{"a shot out of sight", 2, 20, false, 0.5, 10, true},
                      HearCase{"faction 3 hears too", 3, 20, false, 1.9, 10, true},
                      HearCase{"a silenced shot", 2, 20, true, 0.5, 10, false},
                      HearCase{"a shot more than 2 s ago", 2, 20, false, 2.1, 10, false},
                      HearCase{"within 2.5 s of a drop", 2, 20, false, 0.5, 2.4, false},
                      HearCase{"just after 2.5 s of a drop", 2, 20, false, 0.5, 2.6, true},
                      HearCase{"beyond the listening range", 2, 31, false, 0.5, 10, false},
                      HearCase{"an unprovoked ally does not listen for the player", 1, 20, false, 0.5, 10,
                               false}),
    [](const auto& info) {
      std::string s = info.param.what;
      for (char& ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

TEST_F(Perception, AHeardLeanTargetStaysTheLeanPoint) {
  Wall("Wall", vec3(0, 2, 5), vec3(10, 4, 0.5f));
  MakePlayer(vec3(0, 0, 20));
  StepSeconds(3);
  AI* ai = Watcher(vec3(0), 2);
  ai->target = motor->leanObj.get();
  ai->targetEyeHeight = 0.3f;
  gun->shootStartTime = Time::time - 0.2;
  ai->CanSeeTarget();
  EXPECT_TRUE(ai->heardPlayer);
  EXPECT_EQ(ai->target.get(), motor->leanObj.get());
  EXPECT_TRUE(ai->pursueTarget);
  EXPECT_FLOAT_EQ(ai->targetEyeHeight, 0);
}

// The player stands 8 m from the soldier in the direction `bearing` (0 = straight ahead).
struct BackCase {
  const char* what;
  float bearing;
  bool sprint, heard, hurt, searching, hunting;
  bool seen;
};

class BehindTheBack : public AiFixture, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BehindTheBack, APlayerAtTheBackGoesUnnoticedUnlessGivenAway) {
  const BackCase& c = GetParam();
  const float r = glm::radians(c.bearing);
  MakePlayer(vec3(8 * std::sin(r), 0, 8 * std::cos(r)));
  StepSeconds(10);
  AI* ai = Watcher(vec3(0), 2, 0, [&](AI& a) { a.huntPlayer = c.hunting; });
  ai->target = player;
  ai->targetEyeHeight = motor->capsuleHeight() / 4;
  motor->sprintActive = c.sprint;
  ai->heardPlayer = c.heard;
  if (c.hurt) ai->attackedTime = Time::time - 3;
  if (c.searching) ai->timeout = Time::time + 3;

  ai->CanSeeTarget();
  EXPECT_EQ(ai->targetVisible, c.seen) << c.what;
  EXPECT_EQ(ai->playerIsBehind, !c.seen) << c.what;
  EXPECT_EQ(ai->sightBlocked, !c.seen) << c.what;
  if (c.seen) EXPECT_EQ(ai->attackHit.gameObject.get(), player);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BehindTheBack,
    ::testing::Values(BackCase{"walking behind", 180, false, false, false, false, false, false},
                      BackCase{"behind and to the side", 125, false, false, false, false, false, false},
                      BackCase{"beside it", 90, false, false, false, false, false, true},
                      BackCase{"in front", 0, false, false, false, false, false, true},
                      BackCase{"sprinting behind", 180, true, false, false, false, false, true},
                      BackCase{"heard behind", 180, false, true, false, false, false, true},
                      BackCase{"hurt it within 6 s", 180, false, false, true, false, false, true},
                      BackCase{"still searching", 180, false, false, false, true, false, true},
                      BackCase{"hunting", 180, false, false, false, false, true, true}));

TEST_F(Perception, TheLeanPointIsAimedAtBeyondTwoMetresOnly) {
  MakePlayer(vec3(0, 0, 8));
  StepSeconds(10);
  AI* ai = Watcher(vec3(0), 2);
  ai->target = player;
  ai->heardPlayer = true;
  // Leaning out round the corner: the head is clear of the body.
  motor->leanAmt = 0.6f;
  motor->leanObj->transform().SetLocalPosition(vec3(0.8f, 0, 0));
  ai->CanSeeTarget();
  EXPECT_EQ(ai->target.get(), motor->leanObj.get());
  EXPECT_FLOAT_EQ(ai->targetEyeHeight, 0);
  EXPECT_TRUE(ai->targetVisible);
  EXPECT_TRUE(ai->pursueTarget);

  motor->leanAmt = 0.05f;  // stopped leaning: back to the body
  ai->CanSeeTarget();
  EXPECT_EQ(ai->target.get(), player);
  EXPECT_FLOAT_EQ(ai->targetEyeHeight, motor->capsuleHeight() / 4);
  EXPECT_FALSE(ai->pursueTarget);

  motor->leanAmt = 0.6f;
  ai->CanSeeTarget();
  ASSERT_EQ(ai->target.get(), motor->leanObj.get());
  // Within 2 m the body again. The player's eye is 1.35 m up, so 1.5 m away is inside 2 m.
  ai->transform().SetPosition(vec3(0, 0, 6.8f));
  ai->CanSeeTarget();
  EXPECT_EQ(ai->target.get(), player);

  // A lean the soldier has no reason to look for (not heard, not hurt) is not followed.
  ai->transform().SetPosition(vec3(0));
  ai->heardPlayer = false;
  ai->CanSeeTarget();
  EXPECT_EQ(ai->target.get(), player);
}

TEST_F(Perception, AnUnprovokedAllyNeverTargetsThePlayerAndThePlayerBlocksItsSight) {
  Bake();
  MakeRoster();
  MakePlayer(vec3(0, 0, 4));
  AI* ally = MakeSoldier("Good Soldier", vec3(0), 1, 0, [](AI& a) { a.standWatch = true; });
  StepSeconds(3);
  EXPECT_FALSE(ally->target);  // the player right in front of it, in range, for three seconds

  // An enemy straight behind the player: the ally aims at it but the player is in the way.
  AI* enemy = MakeSoldier("Enemy Soldier", vec3(0, 0, 12), 2, 180, [](AI& a) { a.standWatch = true; });
  enemy->enabled();
  ally->target = enemy->gameObject();
  ally->TargetAIComponent = enemy;
  ally->targetEyeHeight = enemy->eyeHeight;
  ally->CanSeeTarget();
  EXPECT_FALSE(ally->targetVisible);
  EXPECT_TRUE(ally->sightBlocked);

  // Stepping aside clears the line of fire.
  motor->capsule()->transform().SetPosition(vec3(4, 1.35f, 4));
  Step();
  ally->target = enemy->gameObject();
  ally->TargetAIComponent = enemy;
  ally->CanSeeTarget();
  EXPECT_TRUE(ally->targetVisible);
}

TEST_F(Perception, PlayerHitsProvokeAnAllyIntoTargetingThePlayer) {
  Bake();
  MakeRoster();
  MakePlayer(vec3(0, 0, 6));
  AI* ally = MakeSoldier("Good Soldier", vec3(0), 1, 0, [](AI& a) { a.standWatch = true; });
  StepSeconds(1.5);
  auto* body = ally->GetComponent<NpcDamageReceiver>();
  DamageInfo hit;
  hit.attacker = player;
  hit.amount = 40;
  body->TakeDamage(hit);  // 60 of 100 left: not yet below 65 % before the hit
  EXPECT_FALSE(ally->playerAttacked);
  body->TakeDamage(hit);  // 60 before the hit is below 65
  EXPECT_TRUE(ally->playerAttacked);
  EXPECT_EQ(ally->target.get(), player);
  StepSeconds(1.5);
  EXPECT_EQ(ally->target.get(), player);
  EXPECT_TRUE(ally->targetVisible);
}

TEST_F(Perception, ADeadTargetIsDroppedAtTheNextTest) {
  MakePlayer(vec3(20, 0, 0));
  AI* ai = Watcher(vec3(0), 2);
  AI* other = Watcher(vec3(0, 0, 6), 1);
  ai->target = other->gameObject();
  ai->TargetAIComponent = other;
  ai->targetEyeHeight = other->eyeHeight;
  ai->CanSeeTarget();
  EXPECT_TRUE(ai->targetVisible);

  other->GetComponent<NpcDamageReceiver>()->ApplyDamage(1000);
  ASSERT_FALSE(other->enabled());
  ai->heardTarget = true;
  ai->CanSeeTarget();
  EXPECT_FALSE(ai->target);
  EXPECT_FALSE(ai->TargetAIComponent);
  EXPECT_FALSE(ai->targetVisible);
  EXPECT_FALSE(ai->heardTarget);

  // A target object taken out of play is dropped the same way.
  AI* third = Watcher(vec3(0, 0, 6), 3);
  ai->target = third->gameObject();
  ai->TargetAIComponent = third;
  third->gameObject()->SetActive(false);
  ai->CanSeeTarget();
  EXPECT_FALSE(ai->target);
}

TEST_F(Perception, AShootingTargetOutOfSightIsHeard) {
  MakePlayer(vec3(40, 0, 0));
  Wall("Wall", vec3(0, 2, 4), vec3(10, 4, 0.5f));
  StepSeconds(3);
  AI* ai = Watcher(vec3(0), 2);
  AI* other = Watcher(vec3(0, 0, 8), 1);
  ai->target = other->gameObject();
  ai->TargetAIComponent = other;
  ai->CanSeeTarget();
  EXPECT_TRUE(ai->sightBlocked);
  EXPECT_FALSE(ai->heardTarget);
  other->attackTime = Time::time + 1.5;  // fired half a second ago
  ai->CanSeeTarget();
  EXPECT_TRUE(ai->heardTarget);
  EXPECT_DOUBLE_EQ(ai->timeout, Time::time + 6.0);
}

TEST_F(Perception, TheSpawnRollKeepsAtOneAndRemovesAtZero) {
  MakeRoster();
  AI* kept = Watcher(vec3(0), 2, 0, [](AI& a) { a.randomSpawnChance = 1; });
  AI* gone = Watcher(vec3(3, 0, 0), 2, 0, [](AI& a) { a.randomSpawnChance = 0; });
  GameObject* keptObj = kept->gameObject();
  Step(2);
  EXPECT_FALSE(keptObj->IsDestroying());
  EXPECT_EQ(GameObject::Find("Enemy Watcher"), keptObj);
  std::vector<AI*> left;
  GameObject::FindObjectsOfType(left);
  EXPECT_EQ(left.size(), 1u);
  (void)gone;
  // Both registered; the removed soldier's entry stays and reads as empty.
  ASSERT_EQ(roster->npcs.size(), 2u);
  EXPECT_TRUE(roster->npcs[0]);
  EXPECT_FALSE(roster->npcs[1]);
}

TEST_F(Perception, TheRosterUsesTheRangeInForceAndThePlayersStance) {
  Bake();
  MakeRoster();
  MakePlayer(vec3(0, 0, 11));
  motor->crouched = true;
  AI* ai = MakeSoldier("Enemy Soldier", vec3(0), 2, 180, [](AI& a) { a.standWatch = true; });
  StepSeconds(0.7);
  EXPECT_EQ(ai->target.get(), player);  // 11 m crouched: within 0.4 x 30
  ai->target.reset();
  motor->crouched = false;
  motor->prone = true;  // 0.3 x 30 = 9 m
  StepSeconds(0.7);
  EXPECT_FALSE(ai->target);
  ai->attackedTime = Time::time;  // hurt: six times the range for 6 s
  StepSeconds(0.7);
  EXPECT_EQ(ai->target.get(), player);
  EXPECT_FLOAT_EQ(ai->attackRangeAmt, 180);
}

}  // namespace game::test
