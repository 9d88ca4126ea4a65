/*
 * Asks the roster for targets and checks its choice by faction, distance, stance and state, then
 * checks the order to followers. FindClosestTarget goes through the registered soldiers and the
 * player, writes the winner into the asking brain and returns whether it wrote anything. A false
 * result therefore leaves an earlier target in place. The roster has to exist before the soldiers,
 * because MakeSoldier registers a brain only when there is one.
 */
#include "npc_fixture.h"

namespace engine::test {

enum class Stance2 { Stand, Crouch, Prone };
// The expected winner; None means that the search must write nothing at all.
enum class Want { None, Player, Npc };

// The asking soldier stands at the origin with a 30 m range; the player stands on +X, the other
// soldier on -X.
struct SearchCase {
  // Shown in no test name, since names are built from the index; it only describes the row to the
  // reader.
  const char* what;
  int faction;
  float playerDist;  // < 0: no player in the level
  Stance2 stance;
  int otherFaction;  // 0: no other soldier
  float otherDist;
  Want want;
  // The flags from here on are given by position and default to false, so rows name them only up
  // to the last one they need.
  bool heard = false;
  bool hunting = false;
  bool otherDead = false;
};

class RosterSearch : public NpcFixture, public ::testing::WithParamInterface<SearchCase> {};

// Builds the scene that the row describes, asks once without stepping a frame, and compares all
// that the search writes into the brain.
TEST_P(RosterSearch, PicksTheClosestTargetByFactionRangeAndStance) {
  const SearchCase& c = GetParam();
  MakeRoster();
  // The asker is in the roster as well, at distance 0, and must never come out as its own target.
  GameObject* me = MakeSoldier("Asker", vec3(0), c.faction);
  auto* brain = me->GetComponent<DummyBrain>();
  brain->heardPlayer = c.heard;
  brain->huntPlayer = c.hunting;
  GameObject* player = nullptr;
  if (c.playerDist >= 0) {
    // With the eye at height 0 the distance to the asker is exactly playerDist, which matters for
    // the rows close to a limit.
    player = MakePlayer(vec3(c.playerDist, 0, 0));
    // The motor is set by MakePlayer, so the stance has to come after it. Standing leaves both
    // flags false.
    motor->crouched = c.stance == Stance2::Crouch;
    motor->prone = c.stance == Stance2::Prone;
  }
  GameObject* other = nullptr;
  if (c.otherFaction) {
    other = MakeSoldier("Other", vec3(-c.otherDist, 0, 0), c.otherFaction);
    // Far more than the 100 hit points, so it dies at once; its entry stays in the roster and the
    // search has to pass over it.
    if (c.otherDead) other->GetComponent<NpcDamageReceiver>()->ApplyDamage(1000);
  }

  bool wrote = roster->FindClosestTarget(me, brain, vec3(0), 30.f, c.faction);
  switch (c.want) {
    case Want::None:
      EXPECT_FALSE(wrote);
      EXPECT_FALSE(brain->target);
      break;
    case Want::Player:
      EXPECT_TRUE(wrote);
      EXPECT_EQ(brain->target.get(), player);
      // The player has no brain, so this must be empty; the two kinds of target are told apart by
      // it.
      EXPECT_FALSE(brain->TargetAIComponent);
      EXPECT_FLOAT_EQ(brain->targetEyeHeight, motor->capsuleHeight() / 4);
      break;
    case Want::Npc:
      EXPECT_TRUE(wrote);
      EXPECT_EQ(brain->target.get(), other);
      EXPECT_EQ(brain->TargetAIComponent.get(), other->GetComponent<DummyBrain>());
      EXPECT_FLOAT_EQ(brain->targetEyeHeight, 1.6f);
      // The remembered point is the other soldier's eye, 1.6 m above its feet, not its origin.
      EXPECT_EQ(brain->lastVisibleTargetPosition, vec3(-c.otherDist, 1.6f, 0));
      break;
  }
}

// With a range of 30 a crouching player is noticed within 0.4 * 30 = 12 m, so 11 is in and 13 is
// out; a prone one within 0.3 * 30 = 9 m, so 8.5 is in and 9.5 is out. Having heard the player
// lifts that cut: crouching at 20 m is noticed. Faction 1 never picks the player, 2 and 3 fight it
// and each other, and 7 fights only the player. In the hunter row the player at 40 m is out of
// range and the soldier at 5 m is still ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, RosterSearch,
    ::testing::Values(
        SearchCase{"enemy sees a standing player in range", 2, 20, Stance2::Stand, 0, 0, Want::Player},
        SearchCase{"standing player just out of range", 2, 30.5f, Stance2::Stand, 0, 0, Want::None},
        SearchCase{"crouching player beyond 0.4 x range", 2, 13, Stance2::Crouch, 0, 0, Want::None},
        SearchCase{"crouching player within 0.4 x range", 2, 11, Stance2::Crouch, 0, 0, Want::Player},
        SearchCase{"prone player beyond 0.3 x range", 2, 9.5f, Stance2::Prone, 0, 0, Want::None},
        SearchCase{"prone player within 0.3 x range", 2, 8.5f, Stance2::Prone, 0, 0, Want::Player},
        SearchCase{"a heard player is noticed at full range", 2, 20, Stance2::Crouch, 0, 0, Want::Player,
                   true},
        SearchCase{"faction 3 attacks the player", 3, 10, Stance2::Stand, 0, 0, Want::Player},
        SearchCase{"other factions attack only the player", 7, 10, Stance2::Stand, 2, 5, Want::Player},
        SearchCase{"other factions ignore soldiers", 7, -1, Stance2::Stand, 2, 5, Want::None},
        SearchCase{"an ally never picks the player", 1, 5, Stance2::Stand, 0, 0, Want::None},
        SearchCase{"an ally picks an enemy", 1, 5, Stance2::Stand, 2, 10, Want::Npc},
        SearchCase{"an ally picks an enemy of everyone", 1, -1, Stance2::Stand, 3, 10, Want::Npc},
        SearchCase{"allies leave allies alone", 1, -1, Stance2::Stand, 1, 10, Want::None},
        SearchCase{"enemies leave their own faction alone", 2, -1, Stance2::Stand, 2, 10, Want::None},
        SearchCase{"faction 2 fights faction 3", 2, -1, Stance2::Stand, 3, 10, Want::Npc},
        SearchCase{"faction 3 fights faction 2", 3, -1, Stance2::Stand, 2, 10, Want::Npc},
        SearchCase{"a nearer soldier wins over the player", 2, 15, Stance2::Stand, 1, 10, Want::Npc},
        SearchCase{"a nearer player wins over a soldier", 2, 10, Stance2::Stand, 1, 15, Want::Player},
        SearchCase{"soldiers out of range are ignored", 1, -1, Stance2::Stand, 2, 31, Want::None},
        SearchCase{"the dead are no targets", 2, 20, Stance2::Stand, 1, 5, Want::Player, false, false, true},
        SearchCase{"a dead soldier alone leaves nothing", 1, -1, Stance2::Stand, 2, 5, Want::None, false,
                   false, true},
        SearchCase{"hunters do not turn to soldiers", 2, 40, Stance2::Stand, 1, 5, Want::None, false, true}),
    [](const ::testing::TestParamInfo<SearchCase>& i) { return "case" + std::to_string(i.index); });

using RosterTest = NpcFixture;

TEST_F(RosterTest, ProvokedAllyKeepsThePlayerUntilAnEnemyComesNear) {
  MakeRoster();
  GameObject* player = MakePlayer(vec3(5, 0, 0));
  GameObject* me = MakeSoldier("Good Buddy", vec3(0), 1);
  auto* brain = me->GetComponent<DummyBrain>();
  // The state a provoking hit by the player leaves behind, set by hand here.
  brain->playerAttacked = true;
  brain->target = player;
  // False means that nothing new was written, not that the brain is without a target: the search
  // neither picks the player for an ally nor clears it.
  EXPECT_FALSE(roster->FindClosestTarget(me, brain, vec3(0), 30, 1));
  EXPECT_EQ(brain->target.get(), player);

  // At 10 m it is farther away than the player at 5 m, yet it wins, since for an ally the player
  // doesn't compete on distance.
  GameObject* enemy = MakeSoldier("Enemy", vec3(-10, 0, 0), 2);
  EXPECT_TRUE(roster->FindClosestTarget(me, brain, vec3(0), 30, 1));
  EXPECT_EQ(brain->target.get(), enemy);
}

TEST_F(RosterTest, SkipsDestroyedAndSwitchedOffEntriesAndTiesKeepTheEarlier) {
  MakeRoster();
  GameObject* me = MakeSoldier("Good Buddy", vec3(0), 1);
  auto* brain = me->GetComponent<DummyBrain>();
  // This one and the next stand at 3 and 4 m, nearer than the two at 6 m, so either would win if
  // it were still counted.
  GameObject* gone = MakeSoldier("Enemy A", vec3(-3, 0, 0), 2);
  GameObject* off = MakeSoldier("Enemy B", vec3(-4, 0, 0), 2);
  GameObject* first = MakeSoldier("Enemy C", vec3(0, 0, 6), 2);
  GameObject* second = MakeSoldier("Enemy D", vec3(0, 0, -6), 2);
  Destroy(gone);
  off->SetActive(false);
  // Gives the destruction a frame to take effect before the search runs.
  Step();
  // The asker and four enemies: a destroyed soldier keeps its slot, so code that walks the list
  // must check each entry before using it.
  ASSERT_EQ(roster->npcs.size(), 5u);  // entries stay
  EXPECT_TRUE(roster->FindClosestTarget(me, brain, vec3(0), 30, 1));
  // Both remaining enemies are exactly 6 m away; the one registered first is kept, so only a
  // strictly smaller distance may replace the best so far.
  EXPECT_EQ(brain->target.get(), first);
  (void)second;
}

// One follower is fit for the order, one no longer follows and one is dead, so the returned count
// must be 1.
TEST_F(RosterTest, FollowOrdersReachLivingFollowersOnly) {
  MakeRoster();
  auto* a = MakeSoldier("Good A", vec3(0), 1)->GetComponent<DummyBrain>();
  auto* b = MakeSoldier("Good B", vec3(1, 0, 0), 1)->GetComponent<DummyBrain>();
  auto* c = MakeSoldier("Good C", vec3(2, 0, 0), 1)->GetComponent<DummyBrain>();
  a->followPlayer = b->followPlayer = c->followPlayer = true;
  // Killed after it was made a follower, so its flag alone would still let it through.
  c->GetComponent<NpcDamageReceiver>()->ApplyDamage(1000);
  b->followPlayer = false;
  EXPECT_EQ(roster->OrderFollowersTo(vec3(4, 0, 4), false), 1);
  // The ordered point becomes the soldier's new start position.
  EXPECT_EQ(a->startPosition, vec3(4, 0, 4));
  EXPECT_FALSE(a->orderedMove);
  EXPECT_TRUE(a->cancelRotate);
  // DummyBrain counts its GoToPosition calls; counts can't be negative, so a sum of 0 clears both
  // soldiers.
  EXPECT_EQ(b->orders + c->orders, 0);
  EXPECT_EQ(NpcRoster::Find(), roster);
}

}  // namespace engine::test
