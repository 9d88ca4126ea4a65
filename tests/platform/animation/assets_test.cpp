// The clips and controllers shipped in assets/ load and fit the rigs they are written for.
#include <gtest/gtest.h>

#include "anim_fixture.h"

namespace engine {
namespace {

// Builds the soldier's object tree by hand, with the names and nesting that the shipped clips
// address, and points the clip library at the source tree's assets. A renamed or moved part here
// would leave curves without a target, so the tree must change together with the clip files.
class ShippedAssets : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    // Has to come before a test looks up a clip or controller, because names such as "walk" are
    // resolved against this directory.
    Clips::SetAssetsDir(std::string(KM_SOURCE_DIR) + "/assets");
    // The soldier rig of docs/soldier-rig.md.
    soldier = GameObject::Create("Soldier");
    GameObject* h = Child(soldier, "Hips", {0, 0.95f, 0});
    GameObject* torso = Child(h, "Torso", {0, 0.1f, 0});
    Child(torso, "Head", {0, 0.6f, 0});
    Child(torso, "ArmL", {-0.25f, 0.5f, 0});
    Child(torso, "ArmR", {0.25f, 0.5f, 0});
    Child(h, "LegL", {-0.1f, 0, 0});
    Child(h, "LegR", {0.1f, 0, 0});
  }
  void TearDown() override {
    Clips::SetAssetsDir("");
    AnimTest::TearDown();
  }
  static GameObject* Child(GameObject* parent, const char* name, vec3 pos) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetParent(&parent->transform(), false);
    // The position is set after parenting, so it counts from the parent: Head ends up 0.95 + 0.1 +
    // 0.6 = 1.65 above the soldier's origin.
    g->transform().SetLocalPosition(pos);
    return g;
  }
  GameObject* soldier = nullptr;
};

TEST_F(ShippedAssets, SoldierClipsPlayOnTheRig) {
  auto* a = soldier->AddComponent<Animation>();
  a->clips = {"idle", "walk", "run", "shoot", "death1", "death2", "death3"};
  a->clip = "idle";
  std::string err;
  // Binding by hand returns the reason for a failure, which a clip that merely did not move the
  // rig would not give.
  ASSERT_TRUE(a->Bind(err)) << err;
  for (const std::string& name : a->clips) {
    AnimationState* s = a->GetState(name);
    ASSERT_TRUE(s) << name;
    EXPECT_GT(s->length(), 0) << name;
  }
  // The test sets no wrap modes itself, so these come from what was loaded for the clips.
  EXPECT_EQ(a->GetState("walk")->wrapMode, WrapMode::Loop);
  EXPECT_EQ(a->GetState("shoot")->wrapMode, WrapMode::Once);
  EXPECT_EQ(a->GetState("death2")->wrapMode, WrapMode::ClampForever);
  a->CrossFade("walk");
  Run(0.6);
  // Death starts over a walk that has been faded in, so the final pose also shows that walk no
  // longer has a hold on the hips.
  a->Play("death1");
  Run(3.0);
  // Lying on the ground: the hips are low and the body has turned a quarter.
  GameObject* hips = soldier->transform().Find("Hips")->gameObject();
  // The rig places the hips at 0.95, so a height under 0.4 has to come from the clip.
  EXPECT_LT(hips->transform().localPosition().y, 0.4f);
  EXPECT_TRUE(a->IsPlaying("death1"));
}

TEST_F(ShippedAssets, SoldierControllerFollowsTheMovementBools) {
  auto* an = soldier->AddComponent<Animator>();
  ASSERT_TRUE(an->SetController("soldier"));
  EXPECT_EQ(an->currentStateName(), "Idle");
  // Movement is a set of separate bools, so a change of state turns the old one off and the new
  // one on before frames run.
  an->SetBool("Idle", false);
  an->SetBool("Run", true);
  Run(0.5);
  EXPECT_EQ(an->currentStateName(), "Run");
  an->SetBool("Run", false);
  an->SetBool("Attacking", true);
  Run(0.5);
  EXPECT_EQ(an->currentStateName(), "Shoot");
  an->SetBool("Attacking", false);
  an->SetBool("Idle", true);
  Run(0.5);
  EXPECT_EQ(an->currentStateName(), "Idle");
  // The number goes in before the trigger, so it is already there when the trigger is evaluated
  // and picks Death3.
  an->SetInteger("DeathType", 3);
  an->SetTrigger("Die");
  Run(0.5);
  EXPECT_EQ(an->currentStateName(), "Death3");
  an->SetBool("Walk", true);
  Run(0.5);
  EXPECT_EQ(an->currentStateName(), "Death3");  // the dead stay down
}

TEST_F(ShippedAssets, DialogClipsTargetTheInterfaceRect) {
  for (const char* name : {"dialogSlideIn", "dialogSlideOut", "storeDialogueShow", "storeDialogueGone",
                           "notEnoughCoins", "notEnoughCoinsGone", "aboutUsAnimGone", "GoWarningBar"}) {
    std::string err;
    auto c = Clips::Find(name, err);
    ASSERT_TRUE(c) << err;
    // Without this check a clip with no curves would pass, since the loop below would have nothing
    // to look at.
    ASSERT_FALSE(c->curves.empty()) << name;
    for (auto& curve : c->curves)
      EXPECT_TRUE(curve.componentType == "RectTransform" || curve.property == CurveProperty::LocalScale)
          << name;
  }
}

}  // namespace
}  // namespace engine
