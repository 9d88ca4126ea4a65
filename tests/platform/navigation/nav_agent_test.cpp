#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/navigation/nav_fixtures.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace {

using namespace engine;
using navtest::AddBox;
using navtest::AddFloor;

constexpr double kFrame = 1.0 / 60;

class NavAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Engine::Get().SetActiveScene(std::make_unique<Scene>("nav", 1));
    NavBuildInput in;
    AddFloor(in, -10, -10, 10, 10);
    AddBox(in, {-6, 0, -0.2f}, {6, 2, 0.2f});  // a wall across the middle
    AddFloor(in, 20, -5, 30, 5);               // an island out of reach
    NavBakeResult r = NavMesh::Bake(in);
    ASSERT_TRUE(r.ok) << r.error;
  }
  void TearDown() override {
    NavMesh::Clear();
    Engine::Get().Shutdown();
  }
  NavMeshAgent* MakeAgent(const vec3& at, float speed = 4, float accel = 40) {
    GameObject* go = GameObject::Create("Soldier");
    go->transform().SetPosition(at);
    auto* a = go->AddComponent<NavMeshAgent>();
    a->speed = speed;
    a->acceleration = accel;
    return a;
  }
  static void Run(double seconds) {
    for (int i = 0; i < int(std::lround(seconds / kFrame)); ++i) Engine::Get().Frame(kFrame);
  }
  // Runs until `done` or the time runs out; returns whether `done` became true.
  template <class F>
  static bool RunUntil(double seconds, F&& done) {
    for (int i = 0; i < int(seconds / kFrame); ++i) {
      Engine::Get().Frame(kFrame);
      if (done()) return true;
    }
    return false;
  }
  static float Flat(const vec3& a, const vec3& b) { return glm::distance(vec2(a.x, a.z), vec2(b.x, b.z)); }
};

TEST_F(NavAgentTest, WalksAroundTheWallAndStopsWithinStoppingDistance) {
  NavMeshAgent* a = MakeAgent({0, 0, -5});
  a->stoppingDistance = 1.0f;
  ASSERT_TRUE(a->isOnNavMesh());
  const vec3 goal{0, 0, 5};
  EXPECT_TRUE(a->SetDestination(goal));
  EXPECT_TRUE(a->hasPath());
  EXPECT_EQ(a->pathStatus(), NavPathStatus::Complete);
  Transform& t = a->transform();
  bool crossedWall = false;
  vec3 prev = t.position();
  bool arrived = RunUntil(20, [&] {
    vec3 p = t.position();
    if ((prev.z < 0) != (p.z < 0) && std::fabs(p.x) < 6.f) crossedWall = true;
    prev = p;
    return Flat(p, goal) <= 1.05f && glm::length(a->velocity()) < 0.05f;
  });
  ASSERT_TRUE(arrived) << "ended at " << t.position().x << ", " << t.position().z;
  EXPECT_FALSE(crossedWall);
  EXPECT_GT(Flat(t.position(), goal), 0.6f);  // stopped short, not on top of the goal
  EXPECT_NEAR(a->remainingDistance(), 1.0f, 0.3f);
  EXPECT_TRUE(a->hasPath());
  EXPECT_FALSE(a->pathPending());
  // It faces the way it was walking: toward the goal.
  EXPECT_GT(glm::dot(t.forward(), glm::normalize(goal - t.position())), 0.8f);
}

TEST_F(NavAgentTest, StopBrakesAndKeepsThePathResumeWalksOn) {
  NavMeshAgent* a = MakeAgent({-8, 0, -5});
  ASSERT_TRUE(a->SetDestination({-8, 0, 5}));
  Run(0.5);
  a->Stop();
  EXPECT_TRUE(a->isStopped());
  Run(0.5);
  const vec3 held = a->transform().position();
  EXPECT_LT(glm::length(a->velocity()), 0.01f);
  Run(1);
  EXPECT_LT(Flat(a->transform().position(), held), 0.01f);
  EXPECT_TRUE(a->hasPath());
  a->Resume();
  EXPECT_TRUE(RunUntil(10, [&] { return Flat(a->transform().position(), {-8, 0, 5}) < 0.2f; }));
}

TEST_F(NavAgentTest, SpeedAndAccelerationLimitTheMotion) {
  struct Case {
    float speed, accel;
    double after;     // seconds after setting off
    float wantSpeed;  // m/s expected then
  } cases[] = {
      {2.f, 100.f, 1.0, 2.f},  // quickly at top speed
      {6.f, 100.f, 1.0, 6.f},
      {5.f, 2.f, 1.0, 2.f},  // still speeding up at 2 m/s^2
  };
  float x = -9;
  for (auto& c : cases) {
    SCOPED_TRACE(c.speed);
    NavMeshAgent* a = MakeAgent({x, 0, -9.5f}, c.speed, c.accel);
    ASSERT_TRUE(a->SetDestination({x, 0, -1}));
    Run(c.after);
    EXPECT_NEAR(glm::length(a->velocity()), c.wantSpeed, 0.25f);
    Destroy(a->gameObject());
    x += 3;
  }
}

TEST_F(NavAgentTest, OffTheMeshSaysSoAndStays) {
  NavMeshAgent* a = MakeAgent({0, 0, 40});
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->SetDestination({0, 0, 5}));
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(a->pathStatus(), NavPathStatus::Invalid);
  Run(0.5);
  EXPECT_EQ(a->transform().position(), vec3(0, 0, 40));
  EXPECT_EQ(NavMesh::Info().waitingAgents, 1);

  // High above the floor counts as off it too.
  NavMeshAgent* b = MakeAgent({0, 8, -5});
  EXPECT_FALSE(b->isOnNavMesh());
  // Moved onto the mesh, an agent joins it.
  b->transform().SetPosition({0, 0, -5});
  Run(kFrame);
  EXPECT_TRUE(b->isOnNavMesh());
}

TEST_F(NavAgentTest, TargetOnAnotherIslandIsPartial) {
  NavMeshAgent* a = MakeAgent({8, 0, 0});
  EXPECT_FALSE(a->SetDestination({25, 0, 0}));  // no whole way there
  EXPECT_TRUE(a->hasPath());
  EXPECT_EQ(a->pathStatus(), NavPathStatus::Partial);
  EXPECT_FALSE(a->SetDestination({60, 0, 0}));  // nowhere near any navmesh
  Run(6);
  // It went as close as it could: the edge of its own floor.
  EXPECT_GT(a->transform().position().x, 9.f);
}

TEST_F(NavAgentTest, WarpMovesAtOnceAndKeepsTheDestination) {
  NavMeshAgent* a = MakeAgent({-8, 0, -8});
  ASSERT_TRUE(a->SetDestination({8, 0, -8}));
  EXPECT_TRUE(a->Warp({5, 0.3f, 5}));
  EXPECT_LT(glm::distance(a->transform().position(), vec3(5, 0, 5)), 0.2f);
  EXPECT_FALSE(a->Warp({0, 0, 60}));  // no navmesh there: stays put
  EXPECT_LT(glm::distance(a->transform().position(), vec3(5, 0, 5)), 0.2f);
  EXPECT_TRUE(a->isOnNavMesh());
  // From its new place it still heads for the old destination, around the wall.
  EXPECT_TRUE(RunUntil(15, [&] { return Flat(a->transform().position(), {8, 0, -8}) < 0.2f; }));
}

TEST_F(NavAgentTest, MovingTheObjectMovesTheAgent) {
  NavMeshAgent* a = MakeAgent({-8, 0, -8});
  Run(0.1);
  a->transform().SetPosition({4, 0, 6});
  Run(0.5);
  EXPECT_LT(Flat(a->transform().position(), {4, 0, 6}), 0.05f);
  // Put off the mesh, it leaves the crowd.
  a->transform().SetPosition({0, 0, 70});
  Run(kFrame);
  EXPECT_FALSE(a->isOnNavMesh());
}

TEST_F(NavAgentTest, DisablingOrDestroyingTakesTheAgentOut) {
  NavMeshAgent* a = MakeAgent({-8, 0, -8});
  NavMeshAgent* b = MakeAgent({-8, 0, 8});
  EXPECT_EQ(NavMesh::Info().agents, 2);
  a->SetEnabled(false);
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_EQ(NavMesh::Info().agents, 1);
  a->SetEnabled(true);
  EXPECT_TRUE(a->isOnNavMesh());
  Destroy(b->gameObject());
  Run(kFrame);
  EXPECT_EQ(NavMesh::Info().agents, 1);
  a->gameObject()->SetActive(false);
  EXPECT_EQ(NavMesh::Info().agents, 0);
  EXPECT_EQ(NavMesh::Info().waitingAgents, 0);
  Run(0.2);  // the crowd keeps running with nobody in it
}

TEST_F(NavAgentTest, AgentsMadeBeforeTheBakeJoinWhenItIsDone) {
  NavMesh::Clear();
  NavMeshAgent* a = MakeAgent({-8, 0, -8});
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->SetDestination({-8, 0, 8}));
  Run(0.2);
  NavBuildInput in;
  AddFloor(in, -10, -10, 10, 10);
  ASSERT_TRUE(NavMesh::Bake(in).ok);
  EXPECT_TRUE(a->isOnNavMesh());
  // The destination set while waiting is walked to once on the mesh.
  EXPECT_TRUE(RunUntil(10, [&] { return Flat(a->transform().position(), {-8, 0, 8}) < 0.2f; }));
  NavMesh::Clear();
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->hasPath());
}

TEST_F(NavAgentTest, ManyAgentsAllJoinAndArrive) {
  // One agent walks off the mesh first; making room for the others must not put it back.
  NavMeshAgent* away = MakeAgent({0, 0, -9});
  away->transform().SetPosition({0, 0, 80});
  Run(kFrame);
  ASSERT_FALSE(away->isOnNavMesh());
  // More agents than the crowd first makes room for.
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 80; ++i)
    agents.push_back(MakeAgent({-9.f + float(i % 10) * 2.f, 0, -9.f + float(i / 10)}));
  for (NavMeshAgent* a : agents) ASSERT_TRUE(a->isOnNavMesh());
  EXPECT_EQ(NavMesh::Info().agents, 80);
  EXPECT_FALSE(away->isOnNavMesh());
  EXPECT_EQ(away->transform().position(), vec3(0, 0, 80));
  for (NavMeshAgent* a : agents) a->SetDestination(a->transform().position() + vec3(0, 0, 0.5f));
  Run(3);
  for (NavMeshAgent* a : agents) EXPECT_TRUE(a->hasPath());
}

TEST_F(NavAgentTest, ChasesATargetThatMovesEveryFrame) {
  // A hunter re-targets its quarry every frame; re-planning is spaced out, but the chase must
  // still follow the quarry, not the spot where it first stood.
  NavMeshAgent* a = MakeAgent({-8, 0, -8}, 6, 60);
  a->stoppingDistance = 1.5f;
  vec3 quarry{-8, 0, 8};
  bool caught = RunUntil(15, [&] {
    quarry.x = std::min(quarry.x + 0.03f, 8.f);  // walks along the far side at 1.8 m/s
    a->SetDestination(quarry);
    return Flat(a->transform().position(), quarry) < 1.7f && quarry.x >= 8.f;
  });
  EXPECT_TRUE(caught) << "hunter at " << a->transform().position().x << ", " << a->transform().position().z;

  // A change of mind straight after an order is not lost while it waits for its planning slot.
  a->ResetPath();
  ASSERT_TRUE(a->SetDestination({-8, 0, 8}));
  Run(kFrame);
  ASSERT_TRUE(a->SetDestination({8, 0, -8}));
  EXPECT_TRUE(a->pathPending());
  EXPECT_TRUE(RunUntil(15, [&] { return Flat(a->transform().position(), {8, 0, -8}) < 1.6f; }));
}

TEST_F(NavAgentTest, AgentsPassingHeadOnKeepApart) {
  NavMeshAgent* a = MakeAgent({-8, 0, -5});
  NavMeshAgent* b = MakeAgent({8, 0, -5});
  ASSERT_TRUE(a->SetDestination({8, 0, -5}));
  ASSERT_TRUE(b->SetDestination({-8, 0, -5}));
  float closest = 100;
  bool swapped = RunUntil(15, [&] {
    closest = std::min(closest, Flat(a->transform().position(), b->transform().position()));
    return Flat(a->transform().position(), {8, 0, -5}) < 0.3f &&
           Flat(b->transform().position(), {-8, 0, -5}) < 0.3f;
  });
  EXPECT_TRUE(swapped);
  EXPECT_GT(closest, 0.6f);  // two radii of 0.4, allowing a little squeeze
}

TEST_F(NavAgentTest, PausedTimeFreezesAgents) {
  NavMeshAgent* a = MakeAgent({-8, 0, -5});
  ASSERT_TRUE(a->SetDestination({-8, 0, 5}));
  Run(0.3);
  const double scale = Time::timeScale;
  Time::timeScale = 0;
  const vec3 p = a->transform().position();
  Run(1);
  Time::timeScale = scale;
  EXPECT_EQ(a->transform().position(), p);
}

}  // namespace
