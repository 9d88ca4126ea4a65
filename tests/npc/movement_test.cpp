// How a soldier moves when it is not fighting: routes, following, the use command, turning,
// holding still after a shot and taking up a hunt order.
#include "platform/fps/volumes/volumes.h"
#include "ai_fixture.h"

namespace game::test {

class Movement : public AiFixture {
 protected:
  // A route of waypoints along +X, `gap` metres apart, starting at x = 0, z = 0.
  WaypointGroup* Route(const std::vector<const char*>& names, float gap) {
    GameObject* route = GameObject::Create("Route");
    float x = 0;
    for (const char* n : names) {
      GameObject* w = GameObject::Create(n);
      w->transform().SetParent(&route->transform());
      w->transform().SetPosition(vec3(x, 0, 0));
      x += gap;
    }
    return route->AddComponent<WaypointGroup>();
  }
  // The names of the waypoints a soldier heads for, in order, over `seconds`.
  static std::string Walk(AI* ai, double seconds) {
    std::string walk;
    GameObject* last = nullptr;
    for (int i = 0; i < int(seconds / kDt); ++i) {
      GameObject* w = ai->curWayPoint.get();
      if (w && w != last) walk += w->name;
      last = w;
      Step();
    }
    return walk;
  }
};

TEST_F(Movement, PickNextWaypointGoesBackAndForth) {
  WaypointGroup* g = Route({"A", "B", "C"}, 4);
  AI* ai = Watcher(vec3(0), 2, 0, [&](AI& a) { a.waypointGroup = g; });
  std::string walk = "A";
  int n = 0;
  for (int i = 0; i < 8; ++i) {
    GameObject* next = ai->PickNextWaypoint(nullptr, n);
    ASSERT_TRUE(next);
    walk += next->name;
    n = g->IndexOf(next);
  }
  EXPECT_EQ(walk, "ABCBABCBA");
}

TEST_F(Movement, APatrolWalksTheRouteBackAndForth) {
  Bake();
  WaypointGroup* g = Route({"A", "B", "C"}, 6);
  AI* ai = MakeSoldier("Enemy Guard", vec3(-6, 0, 2), 2, 0, [&](AI& a) {
    a.waypointGroup = g;
    a.walkSpeed = 4;
  });
  EXPECT_EQ(ai->curWayPoint.get(), g->Get(0));
  EXPECT_EQ(Walk(ai, 24).substr(0, 7), "ABCBABC");
  EXPECT_FLOAT_EQ(ai->speedAmt, 4);  // walking, not running, between the waypoints
}

TEST_F(Movement, PatrolOnceStandsWatchAtTheLastWaypoint) {
  Bake();
  WaypointGroup* g = Route({"A", "B", "C"}, 6);
  AI* ai = MakeSoldier("Enemy Guard", vec3(-6, 0, 2), 2, 0, [&](AI& a) {
    a.waypointGroup = g;
    a.walkSpeed = 4;
    a.patrolOnce = true;
  });
  EXPECT_EQ(Walk(ai, 12), "ABC");
  const vec3 c = g->Get(2)->transform().position();
  EXPECT_EQ(ai->startPosition, c);
  EXPECT_FLOAT_EQ(ai->speedAmt, 0);
  StepSeconds(6);
  EXPECT_EQ(ai->curWayPoint.get(), g->Get(2));
  EXPECT_LT(Flat(ai->transform().position(), c), 2.5f);
}

TEST_F(Movement, AOneWaypointRouteEndsInStandingWatchThere) {
  Bake();
  WaypointGroup* g = Route({"Post"}, 0);
  g->Get(0)->transform().SetPosition(vec3(8, 0, 8));
  AI* ai = MakeSoldier("Enemy Guard", vec3(0), 2, 0, [&](AI& a) {
    a.waypointGroup = g;
    a.walkSpeed = 3;
  });
  EXPECT_EQ(ai->curWayPoint.get(), g->Get(0));
  StepSeconds(8);
  EXPECT_EQ(ai->startPosition, vec3(8, 0, 8));
  EXPECT_LT(Flat(ai->transform().position(), vec3(8, 0, 8)), 2.5f);
  EXPECT_FLOAT_EQ(ai->speedAmt, 0);
}

TEST_F(Movement, AMissingRouteOrFirstWaypointOutsideItMeansStandingWatch) {
  Bake();
  WaypointGroup* g = Route({"A", "B"}, 6);
  AI* ai = MakeSoldier("Enemy Guard", vec3(0, 0, 5), 2, 0, [&](AI& a) {
    a.waypointGroup = g;
    a.firstWaypoint = 3;
  });
  StepSeconds(2);
  EXPECT_FALSE(ai->curWayPoint);
  EXPECT_LT(Flat(ai->transform().position(), vec3(0, 0, 5)), 0.5f);
}

// An ally following the player; the player stands `distance` metres away on +Z (measured to the
// player object, the eye, 1.35 m above the ground).
struct FollowCase {
  const char* what;
  float distance;
  double ranAgo;    // seconds since it last ran
  float wantSpeed;  // < 0: the run speed
};

class Follow : public AiFixture, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(Follow, TheAllyStopsWalksOrRunsByDistance) {
  const FollowCase& c = GetParam();
  Bake();
  MakePlayer(vec3(0, 0, c.distance));
  StepSeconds(5);
  AI* ai = MakeSoldier("Good Buddy", vec3(0), 1, 0, [&](AI& a) {
    a.standWatch = true;
    a.followPlayer = true;
    a.lastRunTime = Time::time - c.ranAgo;
    if (c.ranAgo < 2) a.speedAmt = a.runSpeed;  // it was running a moment ago
  });
  const float want = c.wantSpeed < 0 ? ai->runSpeed : c.wantSpeed;
  EXPECT_FLOAT_EQ(ai->speedAmt, want) << c.what;
  if (want > 0) {
    EXPECT_TRUE(ai->agent->hasPath()) << c.what;
    EXPECT_NEAR(ai->agent->destination().z, c.distance, 0.5f) << c.what;
  }
  // Only beyond 5 m does it count as having run just now.
  EXPECT_EQ(ai->lastRunTime == Time::time, c.distance > 5) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, Follow,
                         ::testing::Values(FollowCase{"within 2.5 m it stands", 1.8f, 10, 0},
                                           FollowCase{"between 2.5 and 5 m it walks", 4, 10, 1},
                                           FollowCase{"soon after running it keeps running", 4, 1, -1},
                                           FollowCase{"beyond 5 m it runs", 7, 10, -1}));

class UseCommand : public AiFixture {
 protected:
  void SetUp() override {
    AiFixture::SetUp();
    MakePlayer(vec3(0, 0, 3));
    StepSeconds(5);
    ally = Watcher(vec3(0), 1, 0, [&](AI& a) {
      a.followOnUse = true;
      a.stayFx1 = Clip("stay", 0.5f);
      a.followFx1 = Clip("follow", 0.5f);
      a.jokeFx = Clip("joke", 3);
    });
  }
  AI* ally = nullptr;
};

TEST_F(UseCommand, UsingAnAllyTogglesFollowAtMostTwiceASecond) {
  ally->CommandNPC();
  EXPECT_TRUE(ally->followPlayer);
  EXPECT_EQ(ally->vocalFx->clip.get(), ally->followFx1.get());
  StepSeconds(0.3);
  ally->CommandNPC();  // too soon: ignored
  EXPECT_TRUE(ally->followPlayer);
  StepSeconds(0.3);
  ally->CommandNPC();
  EXPECT_FALSE(ally->followPlayer);
  EXPECT_EQ(ally->vocalFx->clip.get(), ally->stayFx1.get());
  EXPECT_EQ(ally->startPosition, ally->transform().position());

  // Enemies and allies that do not take orders ignore the player's use.
  AI* enemy = Watcher(vec3(5, 0, 0), 2, 0, [](AI& a) { a.followOnUse = true; });
  enemy->CommandNPC();
  EXPECT_FALSE(enemy->followPlayer);
}

TEST_F(UseCommand, TheThirtyFourthQuickUsePlaysAJokeAndTheStayLineWaitsForIt) {
  for (int i = 1; i <= 33; ++i) {
    ally->CommandNPC();
    StepSeconds(0.1);
  }
  EXPECT_EQ(ally->jokeCount, 33);
  EXPECT_NE(ally->vocalFx->clip.get(), ally->jokeFx.get());
  ally->CommandNPC();  // the 34th within 0.5 s of the one before
  EXPECT_EQ(ally->vocalFx->clip.get(), ally->jokeFx.get());
  EXPECT_DOUBLE_EQ(ally->jokePlaying, Time::time);
  EXPECT_EQ(ally->jokeCount, 0);

  // While the 3 s joke plays, toggling still works but says nothing.
  StepSeconds(0.6);
  const bool following = ally->followPlayer;
  ally->CommandNPC();
  EXPECT_NE(ally->followPlayer, following);
  EXPECT_EQ(ally->vocalFx->clip.get(), ally->jokeFx.get());

  // A pause of half a second or more starts the count again.
  StepSeconds(0.6);
  ally->CommandNPC();
  EXPECT_EQ(ally->jokeCount, 0);
  ally->CommandNPC();
  EXPECT_EQ(ally->jokeCount, 1);
}

TEST_F(UseCommand, UsingTurnsTheAllyTowardThePlayer) {
  player->transform().SetPosition(vec3(3, 1.35f, 3));
  ally->CommandNPC();
  EXPECT_TRUE(ally->turning);
  StepSeconds(2.1);
  EXPECT_FALSE(ally->turning);
  EXPECT_NEAR(Yaw(ally->gameObject()), 45, 1);
}

TEST_F(Movement, ATurnTowardAnAxisAlignedPointEndsAtOnce) {
  MakePlayer(vec3(20, 0, 20));
  AI* ai = Watcher(vec3(1, 0, 1), 2, 30);
  for (const vec3& p : {vec3(1, 0, 9), vec3(1, 0, -9), vec3(9, 0, 1), vec3(-9, 0, 1)}) {
    ai->StartTurn(p, 20, 2, false);
    Step(2);
    EXPECT_FALSE(ai->turning);
    EXPECT_NEAR(Yaw(ai->gameObject()), 30, 0.01f);
  }
  // Any other point is turned to, pitch and roll kept at zero.
  ai->StartTurn(vec3(-4, 3, -4), 20, 2, false);
  Step(2);
  EXPECT_TRUE(ai->turning);
  StepSeconds(2);
  EXPECT_FALSE(ai->turning);
  EXPECT_NEAR(Yaw(ai->gameObject()), -135, 1);
  EXPECT_NEAR(ai->transform().forward().y, 0, 1e-4f);
}

TEST_F(Movement, AnOrderEndsARunningTurnAndSendsTheSoldierThere) {
  Bake();
  MakePlayer(vec3(20, 0, 20));
  AI* ai = MakeSoldier("Good Buddy", vec3(0), 1, 0, [](AI& a) { a.standWatch = true; });
  ai->StartTurn(vec3(5, 0, 5), 1, 10, false);
  Step(2);
  ASSERT_TRUE(ai->turning);
  ai->GoToPosition(vec3(-8, 0, 6), true);
  Step(2);
  EXPECT_FALSE(ai->turning);
  StepSeconds(0.4);
  EXPECT_FLOAT_EQ(ai->speedAmt, ai->runSpeed);
  StepSeconds(4);
  EXPECT_LT(Flat(ai->transform().position(), vec3(-8, 0, 6)), 2.5f);
}

TEST_F(Movement, NothingMovesTheSoldierForTwoSecondsAfterAShot) {
  Bake();
  MakePlayer(vec3(25, 0, 25));
  AI* ai = MakeSoldier("Enemy Guard", vec3(0), 2, 0, [](AI& a) { a.standWatch = true; });
  StepSeconds(1);
  ai->startPosition = vec3(0, 0, 10);  // home is 10 m away
  ai->attackTime = Time::time + 2.0;   // as a shot sets it
  const vec3 at = ai->transform().position();
  StepSeconds(1.8);
  EXPECT_LT(Flat(ai->transform().position(), at), 0.05f);
  StepSeconds(1.5);
  EXPECT_GT(Flat(ai->transform().position(), at), 0.3f);
  EXPECT_FLOAT_EQ(ai->speedAmt, ai->walkSpeed);
}

TEST_F(Movement, AHuntOrderTakesOverAPatrolWithinOneCycle) {
  Bake();
  MakePlayer(vec3(25, 0, 25));
  WaypointGroup* g = Route({"A", "B"}, 8);
  AI* ai = MakeSoldier("Enemy Guard", vec3(0), 3, 0, [&](AI& a) { a.waypointGroup = g; });
  StepSeconds(1.1);
  ai->huntPlayer = true;
  const double ordered = Time::time;
  ASSERT_TRUE(StepUntil([&] { return ai->factionNum == 2; }, 1));
  EXPECT_LE(Time::time - ordered, 0.3 + kDt);
  EXPECT_EQ(ai->target.get(), player);
  EXPECT_FLOAT_EQ(ai->attackRange, 2048);
  EXPECT_FLOAT_EQ(ai->speedAmt, ai->runSpeed);
  EXPECT_NEAR(ai->agent->destination().x, 25, 0.5f);
}

}  // namespace game::test

namespace game::test {

TEST_F(Movement, AnOrderedPatrolRunsThereAndStandsWatch) {
  Bake();
  MakePlayer(vec3(25, 0, 25));
  WaypointGroup* g = Route({"A", "B", "C"}, 6);
  AI* ai = MakeSoldier("Good Guard", vec3(-6, 0, 2), 1, 0, [&](AI& a) { a.waypointGroup = g; });
  StepSeconds(1);
  ai->GoToPosition(vec3(-5, 0, 12), true);
  StepSeconds(0.35);
  EXPECT_FLOAT_EQ(ai->speedAmt, ai->runSpeed);
  EXPECT_NEAR(ai->agent->destination().z, 12, 0.5f);
  StepSeconds(5);
  const vec3 at = ai->transform().position();
  EXPECT_LT(Flat(at, vec3(-5, 0, 12)), 2.5f);
  ai->orderedMove = false;  // the order is done: a patrol would walk its route again, a watch stays
  StepSeconds(4);
  EXPECT_LT(Flat(ai->transform().position(), vec3(-5, 0, 12)), 2.5f);
}

}  // namespace game::test
