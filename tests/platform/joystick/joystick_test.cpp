// The movement joystick: deflection from the knob's drag, the stops, the released flag and the
// values kept after the finger lifts.
#include "platform/joystick/joystick.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {

class JoystickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Screen::width = 1280;
    Screen::height = 720;
    Time::Reset();
    Engine::Get().SetActiveScene(std::make_unique<Scene>("JoystickTest", 0));
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    pad = GameObject::Create("Pad");
    pad->transform().SetParent(&canvas->transform(), false);
    auto* rt = pad->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = vec2(0, 0);
    rt->anchoredPosition = vec2(200, 200);  // centre of the pad on screen at scale 1
    rt->sizeDelta = vec2(200, 200);
    GameObject* k = GameObject::Create("Knob");
    k->transform().SetParent(&pad->transform(), false);
    knob = k->AddComponent<RectTransform>();
    knob->sizeDelta = vec2(60, 60);
    stick = pad->AddComponent<Joystick>();
    stick->knob = knob;
  }
  void TearDown() override { Engine::Get().Shutdown(); }

  static PointerData At(vec2 p, int id = 1) {
    PointerData d;
    d.pointerId = id;
    d.position = p;
    return d;
  }

  GameObject* pad = nullptr;
  RectTransform* knob = nullptr;
  Joystick* stick = nullptr;
};

TEST_F(JoystickTest, DeflectionIsTheKnobOffsetOverTheRadiusClampedPerAxis) {
  struct Case {
    vec2 finger;
    float h, v;
  } cases[] = {
      {{200, 200}, 0, 0}, {{250, 200}, 0.5f, 0}, {{200, 290}, 0, 0.9f}, {{120, 170}, -0.8f, -0.3f},
      {{450, 200}, 1, 0}, {{200, -40}, 0, -1},   {{400, 400}, 1, 1},
  };
  stick->OnPointerDown(At({200, 200}));
  for (const Case& c : cases) {
    stick->OnDrag(At(c.finger));
    EXPECT_NEAR(stick->horizontal, c.h, 1e-4) << c.finger.x << "," << c.finger.y;
    EXPECT_NEAR(stick->vertical, c.v, 1e-4) << c.finger.x << "," << c.finger.y;
    EXPECT_FALSE(stick->isReleased);
  }
  // Both axes at their stops: the knob stays on the pad's rim.
  EXPECT_NEAR(glm::length(knob->anchoredPosition), 100.f, 1e-3);
}

TEST_F(JoystickTest, LiftingSetsReleasedAndKeepsTheLastDeflection) {
  stick->OnPointerDown(At({200, 200}));
  EXPECT_FALSE(stick->isReleased);
  stick->OnDrag(At({200, 280}));
  stick->OnPointerUp(At({200, 280}));
  EXPECT_TRUE(stick->isReleased);
  EXPECT_NEAR(stick->vertical, 0.8f, 1e-4);
  EXPECT_EQ(knob->anchoredPosition, vec2(0));  // the knob springs back on screen

  // Someone else stopping the player sets the flag; the next drag step clears it.
  stick->OnPointerDown(At({200, 200}));
  stick->isReleased = true;
  stick->OnDrag(At({230, 200}));
  EXPECT_FALSE(stick->isReleased);
  EXPECT_NEAR(stick->horizontal, 0.3f, 1e-4);
}

TEST_F(JoystickTest, OnlyTheFingerThatPressedDrivesTheKnob) {
  stick->OnPointerDown(At({250, 200}, 1));
  stick->OnPointerDown(At({150, 200}, 2));
  stick->OnDrag(At({100, 100}, 2));
  EXPECT_NEAR(stick->horizontal, 0.5f, 1e-4);
  stick->OnPointerUp(At({100, 100}, 2));
  EXPECT_FALSE(stick->isReleased);
  stick->OnPointerUp(At({250, 200}, 1));
  EXPECT_TRUE(stick->isReleased);
}

TEST_F(JoystickTest, HidingThePadMidDragLetsGo) {
  stick->OnPointerDown(At({260, 200}));
  pad->SetActive(false);
  EXPECT_TRUE(stick->isReleased);
  EXPECT_NEAR(stick->horizontal, 0.6f, 1e-4);
  pad->SetActive(true);
  stick->OnDrag(At({300, 200}, 1));  // the old finger no longer owns the pad
  EXPECT_TRUE(stick->isReleased);
}

}  // namespace
}  // namespace engine
