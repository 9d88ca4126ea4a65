// Aim assist's pull toward the enemy nearest the crosshair: only an enemy the eye can see,
// alive, within the cone and the range, and never more than the step's share.
#include "controls/aim_assist.h"

#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "platform/core/game_object.h"
#include "platform/fps/damage.h"
#include "platform/fps/npc/npc_brain.h"
#include "platform/fps/npc/npc_roster.h"
#include "platform/physics/collider.h"

namespace game::test {
namespace {

using engine::vec2;
using engine::vec3;

class AimAssistTest : public ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    roster = engine::GameObject::Create("NPC Manager")->AddComponent<engine::NpcRoster>();
    eye = engine::GameObject::Create("Eye");  // at the origin, looking along +z
    Frames(1);
  }
  engine::NpcBrain* Soldier(vec3 at, int faction) {
    engine::GameObject* g = engine::GameObject::Create("Enemy Soldier");
    g->layer = engine::FpsLayers::kCharacter;
    g->transform().SetPosition(at);
    auto* body = g->AddComponent<engine::CapsuleCollider>();
    body->center = vec3(0, 0.9f, 0);
    auto* b = g->AddComponent<engine::NpcBrain>();
    b->factionNum = faction;
    b->eyeHeight = 1.6f;
    roster->Register(b);
    return b;
  }
  engine::NpcRoster* roster = nullptr;
  engine::GameObject* eye = nullptr;
};

TEST_F(AimAssistTest, PullsOnlyTowardASeenLivingEnemyNearTheCrosshair) {
  struct Case {
    const char* what;
    vec3 at;
    int faction;
    bool dead, wall;
    bool pulls;
  } cases[] = {
      {"an enemy just right of the crosshair", {0.5f, -1.3f, 10}, 2, false, false, true},
      {"a raider of the third faction", {0.5f, -1.3f, 10}, 3, false, false, true},
      {"an ally", {0.5f, -1.3f, 10}, 1, false, false, false},
      {"a dead enemy", {0.5f, -1.3f, 10}, 2, true, false, false},
      {"an enemy behind a wall", {0.5f, -1.3f, 10}, 2, false, true, false},
      {"an enemy well off the crosshair", {4, -1.3f, 10}, 2, false, false, false},
      {"an enemy behind the player", {0.5f, -1.3f, -10}, 2, false, false, false},
      {"an enemy beyond the range", {0.5f, -1.3f, 120}, 2, false, false, false},
  };
  for (const Case& c : cases) {
    engine::NpcBrain* b = Soldier(c.at, c.faction);
    b->isDead = c.dead;
    engine::GameObject* wall = nullptr;
    if (c.wall) {
      wall = engine::GameObject::Create("Wall");
      wall->transform().SetPosition(vec3(0, 0, 5));
      wall->AddComponent<engine::BoxCollider>()->size = vec3(4, 4, 0.3f);
    }
    Frames(1);
    const vec2 pull = AimAssistPull(eye->transform(), 10);
    if (c.pulls) {
      // Toward his chest (1.28 m above his feet), to the right and a little down.
      EXPECT_GT(pull.x, 0.5f) << c.what;
      EXPECT_LT(pull.x, 5) << c.what;
      EXPECT_LT(pull.y, 0) << c.what;
      // Never more than the limit it is given.
      const vec2 small = AimAssistPull(eye->transform(), 0.25f);
      EXPECT_FLOAT_EQ(small.x, 0.25f) << c.what;
    } else {
      EXPECT_EQ(pull, vec2(0)) << c.what;
    }
    roster->Unregister(b);
    engine::Destroy(b->gameObject());
    if (wall) engine::Destroy(wall);
    Frames(1);
  }
}

}  // namespace
}  // namespace game::test
