// The hand-over to the third-person stretch hides the first-person buttons while fingers are
// on them; their release never comes, so the hand-over itself lets go of them.
#include "controls_fixture.h"
#include "core/control_hand_over.h"

namespace game::test {
namespace {

class HandOverTest : public ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    rig = engine::GameObject::Create("FPS Rig");
    playerObj->transform().SetParent(&rig->transform());
    stretch = engine::GameObject::Create("Stretch");
    stretch->SetActive(false);
  }

  ControlHandOver* HandOver(bool toThird) {
    engine::GameObject* g = engine::GameObject::Create(toThird ? "To Third" : "To First");
    g->SetActive(false);
    auto* h = g->AddComponent<ControlHandOver>();
    h->toThirdPerson = toThird;
    h->firstPersonRig = rig;
    h->firstPersonPlayer = playerObj;
    h->thirdPerson = stretch;
    h->controls = input;
    h->hide = {hud->fpControls[1], hud->fpControls[2]};
    return h;
  }

  engine::GameObject *rig = nullptr, *stretch = nullptr;
};

TEST_F(HandOverTest, HeldButtonsAreLetGoSoThePlayerStandsStillAfterTheHandBack) {
  // Walking forward and to the left at a sprint, jump held, when the stretch begins.
  input->moveForward("Down");
  input->moveLeft("Down");
  input->sprintState("Down");
  input->jumpButton_State("Down");
  Frames(1);
  ASSERT_EQ(input->moveY, 1);
  ASSERT_EQ(input->moveX, -1);

  HandOver(true)->gameObject()->SetActive(true);
  ASSERT_FALSE(rig->activeSelf());
  Frames(10);
  HandOver(false)->gameObject()->SetActive(true);
  ASSERT_TRUE(rig->activeSelf());
  Frames(1);

  EXPECT_EQ(input->moveX, 0);
  EXPECT_EQ(input->moveY, 0);
  EXPECT_FALSE(input->forwardHold || input->leftHold || input->rightHold || input->backHold);
  EXPECT_FALSE(input->sprintHold);
  EXPECT_FALSE(input->jumpHold);
  EXPECT_FALSE(input->fireHold);
}

}  // namespace
}  // namespace game::test
