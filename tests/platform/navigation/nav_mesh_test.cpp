#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/console_commands.h"
#include "platform/core/debug_draw.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_fixtures.h"

namespace {

using namespace engine;
using navtest::AddBox;
using navtest::AddFloor;

// A 20 x 20 m floor with a 12 m wall across the middle (x from -6 to 6, at z = 0).
NavBuildInput FloorWithWall() {
  NavBuildInput in;
  AddFloor(in, -10, -10, 10, 10);
  AddBox(in, {-6, 0, -0.2f}, {6, 2, 0.2f});
  return in;
}

// Two 8 x 20 m floors with a 4 m gap between them.
NavBuildInput TwoIslands() {
  NavBuildInput in;
  AddFloor(in, -10, -10, -2, 10);
  AddFloor(in, 2, -10, 10, 10);
  return in;
}

class NavMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Engine::Get().SetActiveScene(std::make_unique<Scene>("nav", 1));
  }
  void TearDown() override {
    NavMesh::Clear();
    Engine::Get().Shutdown();
  }
  void Bake(const NavBuildInput& in) {
    NavBakeResult r = NavMesh::Bake(in);
    ASSERT_TRUE(r.ok) << r.error;
  }
};

TEST_F(NavMeshTest, BadInputFailsWithAMessageAndLeavesNoMesh) {
  NavBuildInput floor;
  AddFloor(floor, -5, -5, 5, 5);
  NavBuildInput badIndex = floor;
  badIndex.indices[4] = 99;
  NavBuildInput notFinite = floor;
  notFinite.vertices[2].y = NAN;
  NavBuildInput ragged = floor;
  ragged.indices.pop_back();
  NavBuildInput wallOnly;
  AddBox(wallOnly, {0, 0, 0}, {0.01f, 3, 5});  // sides and a sliver of top too thin to stand on
  NavBuildSettings noCells;
  noCells.cellSize = 0;
  NavBuildSettings vertical;
  vertical.agentMaxSlope = 90;
  NavBuildSettings hugeTiles;
  hugeTiles.tileSize = 1000;
  // A floor a billion metres wide: its cell count overflows int, which once slipped past the
  // size check and smashed the stack inside Recast.
  NavBuildInput vast;
  AddFloor(vast, -5e8f, -5e8f, 5e8f, 5e8f);
  NavBuildInput wide;  // within the world limit, but far more tiles than a mesh can address
  AddFloor(wide, -1e5f, -1e5f, 1e5f, 1e5f);

  struct Case {
    const char* name;
    NavBuildInput input;
    NavBuildSettings settings;
    const char* message;  // a part of the error that says what was wrong
  } cases[] = {
      {"empty", {}, {}, "no triangles"},
      {"index out of range", badIndex, {}, "uses vertex 99"},
      {"vertex not finite", notFinite, {}, "vertex 2"},
      {"ragged index list", ragged, {}, "whole number of triangles"},
      {"nothing walkable", wallOnly, {}, "walkable"},
      {"zero cell size", floor, noCells, "cellSize"},
      {"slope of 90", floor, vertical, "agentMaxSlope"},
      {"tile too big", floor, hugeTiles, "tileSize"},
      {"a billion metres wide", vast, {}, "too large"},
      {"two hundred kilometres wide", wide, {}, "too large"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bake(floor);  // a previous navmesh must not survive a failed bake
    NavBakeResult r = NavMesh::Bake(c.input, c.settings);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    EXPECT_FALSE(NavMesh::IsBaked());
    NavHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 2, hit));
  }
}

TEST_F(NavMeshTest, SamplePositionFindsTheFloorWithinReach) {
  Bake(FloorWithWall());
  NavMeshInfo info = NavMesh::Info();
  EXPECT_TRUE(info.baked);
  EXPECT_GT(info.polygons, 0);
  EXPECT_EQ(info.islands, 1);

  NavHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({3, 1, 5}, 2, hit));
  EXPECT_NEAR(hit.position.y, 0, 0.15f);
  EXPECT_NEAR(hit.position.x, 3, 0.01f);
  EXPECT_NEAR(hit.distance, 1, 0.15f);
  EXPECT_FALSE(NavMesh::SamplePosition({3, 5, 5}, 2, hit));   // too high above it
  EXPECT_FALSE(NavMesh::SamplePosition({30, 0, 0}, 2, hit));  // beyond the floor's edge
  EXPECT_FALSE(NavMesh::SamplePosition({3, 0, 5}, 0, hit));
  EXPECT_FALSE(NavMesh::SamplePosition({NAN, 0, 5}, 2, hit));
  // Walls keep the agent radius of clearance around them.
  ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0.3f}, 2, hit));
  EXPECT_GE(std::fabs(hit.position.z), 0.2f + 0.35f);
}

TEST_F(NavMeshTest, PathGoesAroundTheWall) {
  Bake(FloorWithWall());
  NavPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, path));
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().z, -5, 0.01f);
  EXPECT_NEAR(path.corners.back().z, 5, 0.01f);
  // Round the end of the wall: at least 2 x sqrt(6^2 + 5^2), and no leg crosses the wall.
  EXPECT_GT(path.Length(), 2 * std::sqrt(61.f) - 0.1f);
  EXPECT_LT(path.Length(), 2 * std::sqrt(61.f) + 2.f);
  for (size_t i = 1; i < path.corners.size(); ++i) {
    vec3 a = path.corners[i - 1], b = path.corners[i];
    if ((a.z < 0) != (b.z < 0)) {
      float x = a.x + (b.x - a.x) * (0 - a.z) / (b.z - a.z);
      EXPECT_GT(std::fabs(x), 6.f) << "leg " << i << " crosses the wall at x = " << x;
    }
  }
}

TEST_F(NavMeshTest, UnreachableTargetsGivePartialOrInvalidPaths) {
  Bake(TwoIslands());
  EXPECT_EQ(NavMesh::Info().islands, 2);
  NavPath path;
  // To the other island: the path ends at this island's edge, nearest the target.
  ASSERT_TRUE(NavMesh::CalculatePath({-8, 0, 0}, {8, 0, 0}, path));
  EXPECT_EQ(path.status, NavPathStatus::Partial);
  EXPECT_LT(path.corners.back().x, -2.f);
  EXPECT_GT(path.corners.back().x, -3.f);
  EXPECT_FALSE(NavMesh::Connected({-8, 0, 0}, {8, 0, 0}));
  EXPECT_TRUE(NavMesh::Connected({-8, 0, 0}, {-4, 0, 9}));
  // Far from any navmesh, or not a point at all: no path.
  EXPECT_FALSE(NavMesh::CalculatePath({-8, 0, 0}, {50, 0, 50}, path));
  EXPECT_EQ(path.status, NavPathStatus::Invalid);
  EXPECT_TRUE(path.corners.empty());
  EXPECT_FALSE(NavMesh::CalculatePath({NAN, 0, 0}, {-4, 0, 0}, path));
  NavMesh::Clear();
  EXPECT_FALSE(NavMesh::CalculatePath({-8, 0, 0}, {-4, 0, 0}, path));
  EXPECT_EQ(path.status, NavPathStatus::Invalid);
}

TEST_F(NavMeshTest, RaycastStopsAtTheWall) {
  Bake(FloorWithWall());
  NavHit hit;
  EXPECT_TRUE(NavMesh::Raycast({0, 0, -5}, {0, 0, 5}, hit));
  EXPECT_TRUE(hit.hit);
  EXPECT_NEAR(hit.position.z, -0.2f - 0.4f, 0.25f);
  EXPECT_NEAR(hit.distance, 5 - 0.6f, 0.25f);
  EXPECT_LT(hit.normal.z, -0.9f);  // facing back toward the start

  EXPECT_FALSE(NavMesh::Raycast({-8, 0, -5}, {-8, 0, 5}, hit));  // past the wall's end
  EXPECT_FALSE(hit.hit);
  EXPECT_NEAR(hit.position.z, 5, 0.01f);
  EXPECT_TRUE(NavMesh::Raycast({40, 0, 0}, {41, 0, 0}, hit));  // starting off the mesh
}

TEST_F(NavMeshTest, SceneChangeDropsTheNavmesh) {
  Bake(FloorWithWall());
  Engine::Get().SetActiveScene(std::make_unique<Scene>("next", 1));
  EXPECT_FALSE(NavMesh::IsBaked());
}

TEST_F(NavMeshTest, ConsoleInfoAndDebugLines) {
  const ConsoleCommands::Entry* cmd = ConsoleCommands::Find("navmesh");
  ASSERT_NE(cmd, nullptr);
  std::string out;
  EXPECT_TRUE(cmd->handler({"info"}, out));
  EXPECT_NE(out.find("not baked"), std::string::npos) << out;
  EXPECT_FALSE(cmd->handler({"bogus"}, out));
  EXPECT_NE(out.find("usage"), std::string::npos);

  Bake(TwoIslands());
  EXPECT_TRUE(cmd->handler({"info"}, out));
  EXPECT_NE(out.find("2 islands"), std::string::npos) << out;

  DebugDraw::Clear();
  DebugDraw::SetEnabled(true);
  Engine::Get().Frame(1.0 / 60);
  const size_t lines = DebugDraw::Lines().size();
  DebugDraw::SetEnabled(false);
  DebugDraw::Clear();
  EXPECT_GE(lines, 8u);  // at least the outline of both islands
}

}  // namespace
