// Drag-to-look: the divisors zoomed and not, the slider's divisor mapping, the relay of the
// events to the look controller, and the static lists after a scene change.
#include "controls/touch_look.h"

#include "controls/crosshair.h"
#include "controls_fixture.h"
#include "core/player_options.h"
#include "platform/settings/settings.h"
#include "platform/fps/look_controller.h"

namespace game::test {
namespace {

using engine::vec2;

// The fixture links the whole chain that a drag takes: the area raises its static touch events,
// the relay on the rig turns pixels into degrees, and the look controller on the same rig holds
// the resulting yaw and pitch.
class TouchLookTest : public ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    rig = engine::GameObject::Create("Camera Rig");
    look = rig->AddComponent<engine::LookController>();
    // The yaw range is widened so that no angle a test expects can be clamped.
    look->minYaw = -1000;
    look->maxYaw = 1000;
    relay = rig->AddComponent<TouchScriptVela>();
    relay->playerCharacter = pc;
    area = engine::GameObject::Create("Look Area")->AddComponent<RQFPSTouchesHandler>();
    // A frame runs before the angles are zeroed, so anything start-up does to them cannot leak
    // into a measured turn.
    Frames(1);
    look->yaw = look->pitch = 0;
  }
  // Sends one begin, one move and one end, so the whole turn comes from a single step of `to -
  // from`.
  void Drag(vec2 from, vec2 to) {
    engine::PointerData d;
    d.position = from;
    area->OnBeginDrag(d);
    d.position = to;
    area->OnDrag(d);
    area->OnEndDrag(d);
  }
  engine::GameObject* rig = nullptr;
  engine::LookController* look = nullptr;
  TouchScriptVela* relay = nullptr;
  RQFPSTouchesHandler* area = nullptr;
};

// Unzoomed, 5 pixels make a degree and zoomed, 50 do: 100 pixels turn 100 / 5 = 20 or 100 / 50 =
// 2. The vertical sign flips, so a drag of +50 gives a pitch of -10.
TEST_F(TouchLookTest, DragStepsTurnByPixelsOverTheDivisor) {
  struct Case {
    bool zoomed;
    vec2 drag;
    float yaw, pitch;
  } cases[] = {
      {false, {100, 0}, 20, 0},   {true, {100, 0}, 2, 0},  {false, {0, 50}, 0, -10},
      {false, {-30, -20}, -6, 4}, {true, {0, -100}, 0, 2},
  };
  for (const Case& c : cases) {
    // Each step adds to the angles, so every case has to start from zero.
    look->yaw = look->pitch = 0;
    pc->zoomed = c.zoomed;
    Drag({400, 300}, vec2(400, 300) + c.drag);
    EXPECT_NEAR(look->yaw, c.yaw, 1e-4) << c.drag.x << "," << c.drag.y << (c.zoomed ? " zoomed" : "");
    EXPECT_NEAR(look->pitch, c.pitch, 1e-4) << c.drag.x << "," << c.drag.y << (c.zoomed ? " zoomed" : "");
  }
}

// The divisor is chosen at every step and not kept from the begin: the first 50 pixels give 50 / 5
// = 10 degrees, the next 50 give 50 / 50 = 1.
TEST_F(TouchLookTest, ZoomingMidDragChangesTheNextStep) {
  engine::PointerData d;
  d.position = {0, 0};
  area->OnBeginDrag(d);
  d.position = {50, 0};
  area->OnDrag(d);
  pc->zoomed = true;
  d.position = {100, 0};
  area->OnDrag(d);
  EXPECT_NEAR(look->yaw, 10 + 1, 1e-4);
}

TEST_F(TouchLookTest, TheLookControllerHearsTheRelayedMoveAndEnd) {
  engine::PointerData d;
  area->OnBeginDrag(d);
  d.position = {10, 0};
  area->OnDrag(d);
  EXPECT_TRUE(look->touchMoving);
  area->OnEndDrag(d);
  EXPECT_FALSE(look->touchMoving);
}

// The mapping is linear, 5 + 45 * value, so 0.25 gives 5 + 11.25 = 16.25. Each call replaces the
// divisor, so the order of the cases does not matter.
TEST_F(TouchLookTest, SliderValueMapsTheZoomedDivisorBetweenTheTwoDefaults) {
  struct Case {
    float value, divisor;
  } cases[] = {{0.5f, 27.5f}, {1, 50}, {0, 5}, {0.25f, 16.25f}};
  for (const Case& c : cases) {
    relay->updateTouchDragWithSlider(c.value);
    EXPECT_NEAR(relay->ZoomedTouchDrag, c.divisor, 1e-4) << c.value;
  }
}

TEST_F(TouchLookTest, ARelayThatIsGoneChangesNothing) {
  // Only the rig with the relay goes. The area is a separate object and can still raise its
  // events, which the last drag relies on.
  engine::Destroy(rig);
  Frames(1);
  for (TouchEvent* e : {&RQFPSTouchesHandler::onTouchBeginEvent, &RQFPSTouchesHandler::onTouchMovEvent,
                        &RQFPSTouchesHandler::onTouchEndEvent})
    EXPECT_EQ(e->Count(), 0u);
  Drag({0, 0}, {100, 0});  // nobody listens: nothing to crash into
}

TEST_F(TouchLookTest, TwoFingersShareOneLastPosition) {
  // No per-finger tracking: the second finger's step is measured from the first one's last
  // position, as the relay hears every drag on the area alike.
  engine::PointerData a, b;
  a.pointerId = 1;
  b.pointerId = 2;
  a.position = {100, 100};
  area->OnBeginDrag(a);
  a.position = {110, 100};
  area->OnDrag(a);
  EXPECT_NEAR(look->yaw, 2, 1e-4);
  // This finger never began a drag. Its step runs from the first finger's 110 to 300, which is 190
  // pixels or 38 degrees on top of the 2 already turned.
  b.position = {300, 100};
  area->OnDrag(b);
  EXPECT_NEAR(look->yaw, 2 + 190.f / 5, 1e-4);
}

TEST_F(TouchLookTest, ASceneChangeLeavesNoListenerOfTheOldScene) {
  // The counts of one come first, so the zeros after the change prove a removal and not a listener
  // that never subscribed.
  EXPECT_EQ(RQFPSTouchesHandler::onTouchBeginEvent.Count(), 1u);
  EXPECT_EQ(TouchScriptVela::onTouchMovEvent.Count(), 1u);  // the look controller
  engine::Engine::Get().SetActiveScene(std::make_unique<engine::Scene>("GamePlay", 1));
  for (TouchEvent* e : {&RQFPSTouchesHandler::onTouchBeginEvent, &RQFPSTouchesHandler::onTouchMovEvent,
                        &RQFPSTouchesHandler::onTouchEndEvent, &TouchScriptVela::onTouchBeginEvent,
                        &TouchScriptVela::onTouchMovEvent, &TouchScriptVela::onTouchEndEvent})
    EXPECT_EQ(e->Count(), 0u);
}

// The player's options on the look: a sensitivity per input, the inverted look for all of
// them, and aim assist slowing a finger and a pad, never the mouse, only over an enemy.
TEST_F(TouchLookTest, SensitivityInversionAndAimAssistPerInput) {
  auto* cross = rig->AddComponent<ChangeCrossHair>();
  relay->crosshair = cross;
  engine::Settings::SetFloat(PlayerOptions::kLookTouch, 2);
  engine::Settings::SetFloat(PlayerOptions::kLookMouse, 0.5f);
  engine::Settings::SetFloat(PlayerOptions::kLookPad, 3);
  // A step is pixels / 5 * sensitivity, times 0.6 when aim assist applies: touch over an enemy
  // gives 100 / 5 * 2 * 0.6 = 24. Inversion flips the pitch alone.
  struct Case {
    const char* what;
    LookSource source;
    bool invert, assist, overEnemy;
    float yaw, pitch;  // for a step of (100, 50) pixels at 5 pixels a degree
  } cases[] = {
      {"touch", LookSource::Touch, false, false, false, 40, -20},
      {"mouse", LookSource::Mouse, false, false, false, 10, -5},
      {"pad", LookSource::Gamepad, false, false, false, 60, -30},
      {"touch inverted", LookSource::Touch, true, false, false, 40, 20},
      {"pad inverted", LookSource::Gamepad, true, false, false, 60, 30},
      {"touch, aim assist, open ground", LookSource::Touch, false, true, false, 40, -20},
      {"touch, aim assist, over an enemy", LookSource::Touch, false, true, true, 24, -12},
      {"pad, aim assist, over an enemy", LookSource::Gamepad, false, true, true, 36, -18},
      {"mouse, aim assist, over an enemy", LookSource::Mouse, false, true, true, 10, -5},
  };
  for (const Case& c : cases) {
    engine::Settings::SetInt(PlayerOptions::kInvertLook, c.invert ? 1 : 0);
    engine::Settings::SetInt(PlayerOptions::kAimAssist, c.assist ? 1 : 0);
    look->yaw = look->pitch = 0;
    // This sets the position the next move is measured from: (500, 350) less (400, 300) is the
    // step of (100, 50).
    relay->OnTouchDown({400, 300});
    // The flag is set by hand and no frame runs before the move, so the crosshair's own update has
    // no chance to change it.
    cross->isEnemyDetected = c.overEnemy;
    relay->MoveFrom({500, 350}, c.source);
    EXPECT_NEAR(look->yaw, c.yaw, 1e-4) << c.what;
    EXPECT_NEAR(look->pitch, c.pitch, 1e-4) << c.what;
  }
  // The settings outlive this test, so the keys are deleted to give later tests the defaults
  // again.
  for (const std::string* k :
       {&PlayerOptions::kLookTouch, &PlayerOptions::kLookMouse, &PlayerOptions::kLookPad,
        &PlayerOptions::kInvertLook, &PlayerOptions::kAimAssist})
    engine::Settings::DeleteKey(*k);
}

}  // namespace
}  // namespace game::test
