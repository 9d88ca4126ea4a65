/*
 * Bakes a navmesh from the box colliders under one root object and checks which of them end up as
 * obstacles. The fixture puts a flat ground under that root, so a test only has to add walls,
 * bake, and then query the static NavMesh. The mesh is a snapshot: changes to the scene show in
 * queries after the next bake. Both the mesh and the active scene are global state, which is why
 * tear-down clears the one and shuts down the engine that holds the other.
 */
#include <gtest/gtest.h>

#include "platform/core/console_commands.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_modifier.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace {

using namespace engine;

// The ground box is centred at y = -0.5 and is 1 high, so its top, the walkable surface, lies at y
// = 0. Boxes are parented to level_ because that is the root the tests bake from.
class NavCollidersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Engine::Get().SetActiveScene(std::make_unique<Scene>("nav", 1));
    level_ = GameObject::Create("Level");
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  }
  void TearDown() override {
    NavMesh::Clear();
    Engine::Get().Shutdown();
  }
  BoxCollider* Box(const char* name, const vec3& at, const vec3& size) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetParent(&level_->transform());
    go->transform().SetPosition(at);
    auto* b = go->AddComponent<BoxCollider>();
    b->size = size;
    return b;
  }
  // True when the ground ray along z = 0 from x = -8 to 8 is blocked near x = 0.
  static bool BlockedAtCentre() {
    // Raycast also returns true when the ray starts off the mesh, so the hit position must be
    // checked too. A 1 m thick wall has its face at x = -0.5, and the agent clearance moves the
    // hit a little further out, still within 1.5.
    NavHit hit;
    return NavMesh::Raycast({-8, 0, 0}, {8, 0, 0}, hit) && std::fabs(hit.position.x) < 1.5f;
  }
  GameObject* level_ = nullptr;
};

TEST_F(NavCollidersTest, OnlyStaticSolidSceneryIsBaked) {
  struct Case {
    const char* name;
    // Applied to a fresh wall before the bake. The lambdas capture nothing, which lets them
    // convert to this plain function pointer.
    void (*make)(BoxCollider* wall);
    bool blocks;
  } cases[] = {
      {"static wall", [](BoxCollider*) {}, true},
      {"trigger", [](BoxCollider* w) { w->isTrigger = true; }, false},
      {"disabled collider", [](BoxCollider* w) { w->SetEnabled(false); }, false},
      {"inactive object", [](BoxCollider* w) { w->gameObject()->SetActive(false); }, false},
      {"falling body", [](BoxCollider* w) { w->gameObject()->AddComponent<Rigidbody>(); }, false},
      {"kinematic body",
       [](BoxCollider* w) { w->gameObject()->AddComponent<Rigidbody>()->isKinematic = true; }, true},
      {"agent's own collider", [](BoxCollider* w) { w->gameObject()->AddComponent<NavMeshAgent>(); }, false},
      // A door: its leaves stop the player while shut, but soldiers plan through the doorway.
      {"ignoring modifier", [](BoxCollider* w) { w->gameObject()->AddComponent<NavMeshModifier>(); }, false},
      {"under an ignoring modifier",
       [](BoxCollider* w) {
         // The wall's parent is read before the wall is moved, so Doors lands under the level and
         // the wall stays inside the baked subtree. Otherwise the wall would be left out for the
         // wrong reason. A modifier ignores by default, so it needs no further setting here.
         GameObject* doors = GameObject::Create("Doors");
         doors->transform().SetParent(w->transform().parent());
         doors->AddComponent<NavMeshModifier>();
         w->transform().SetParent(&doors->transform(), true);
       },
       false},
      {"modifier that keeps it",
       [](BoxCollider* w) { w->gameObject()->AddComponent<NavMeshModifier>()->ignoreFromBuild = false; },
       true},
      {"disabled modifier",
       [](BoxCollider* w) { w->gameObject()->AddComponent<NavMeshModifier>()->SetEnabled(false); }, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Spans y from 0 to 2 and z from -3 to 3, so it stands on the ground across the ray at z = 0
    // while leaving room to walk round it.
    BoxCollider* wall = Box("Wall", {0, 1, 0}, {1, 2, 6});
    c.make(wall);
    NavBakeResult r = NavMesh::BakeFromColliders(level_);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(BlockedAtCentre(), c.blocks);
    // The wall has to be gone before the next case bakes, or it would block the ray in a case that
    // expects an open way. The frame lets the destruction take effect.
    Destroy(wall->gameObject());
    Engine::Get().Frame(1.0 / 60);
  }
}

TEST_F(NavCollidersTest, NothingToBakeIsAClearError) {
  NavBakeResult r = NavMesh::BakeFromColliders(nullptr);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("no root"), std::string::npos) << r.error;
  // An existing root without colliders is a different failure from a null root: the error must
  // name the object, so the user can tell which one was empty.
  GameObject* empty = GameObject::Create("Empty Level");
  r = NavMesh::BakeFromColliders(empty);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("Empty Level"), std::string::npos) << r.error;
  EXPECT_FALSE(NavMesh::IsBaked());
  // Only layers in the mask count: the ground is on layer 0.
  r = NavMesh::BakeFromColliders(level_, {}, 1u << 5);
  EXPECT_FALSE(r.ok);
  // The mask has one bit per layer: 1u << 5 above selects layer 5 alone and finds nothing, while
  // 1u selects layer 0 and with it the ground.
  ASSERT_TRUE(NavMesh::BakeFromColliders(level_, {}, 1u).ok);
  NavHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, 0.5f, hit));
}

TEST_F(NavCollidersTest, ConsoleBakesTheSceneOrOneObject) {
  const ConsoleCommands::Entry* cmd = ConsoleCommands::Find("navmesh");
  ASSERT_NE(cmd, nullptr);
  std::string out;
  EXPECT_TRUE(cmd->handler({"bake"}, out)) << out;
  EXPECT_TRUE(NavMesh::IsBaked());
  EXPECT_TRUE(cmd->handler({"bake", "Level"}, out)) << out;
  EXPECT_NE(out.find("polygons"), std::string::npos) << out;
  // The words after "bake" are joined with spaces into one object name, so names with spaces need
  // no quoting.
  EXPECT_FALSE(cmd->handler({"bake", "No", "Such", "Level"}, out));
  EXPECT_NE(out.find("\"No Such Level\""), std::string::npos) << out;
  // `navmesh connected`: holds while a walk joins the two objects, fails once a wall cuts them off.
  GameObject* west = GameObject::Create("West");
  west->transform().SetPosition({-6, 0, 0});
  GameObject* east = GameObject::Create("East");
  east->transform().SetPosition({6, 0, 0});
  EXPECT_TRUE(cmd->handler({"connected", "West", "East"}, out)) << out;
  // As long in z as the ground, from -10 to 10, so no way round remains. It cuts the path only
  // after the bake on the next line.
  Box("Wall", {0, 1, 0}, {1, 2, 20});
  ASSERT_TRUE(cmd->handler({"bake", "Level"}, out)) << out;
  EXPECT_FALSE(cmd->handler({"connected", "West", "East"}, out));
  EXPECT_NE(out.find("not connected"), std::string::npos) << out;
  EXPECT_FALSE(cmd->handler({"connected", "West", "Nowhere"}, out));
  EXPECT_NE(out.find("\"Nowhere\""), std::string::npos) << out;
  EXPECT_FALSE(cmd->handler({"connected", "West"}, out));
  NavMesh::Clear();
  EXPECT_FALSE(cmd->handler({"connected", "West", "East"}, out));
  GameObject::Create("Empty Level");
  EXPECT_FALSE(cmd->handler({"bake", "Empty Level"}, out));
  EXPECT_FALSE(NavMesh::IsBaked());
}

}  // namespace
