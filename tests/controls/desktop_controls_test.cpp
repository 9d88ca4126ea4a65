// Desktop play: the shipped bindings (keyboard, mouse and gamepad) reach the same handlers as
// the on-screen buttons, mouse look captures the pointer and turns the view like a drag, and
// the pointer is let go while the game is not being played.
#include "controls/desktop_controls.h"

#include <SDL.h>

#include "controls/touch_look.h"
#include "controls_fixture.h"
#include "core/level_session.h"
#include "platform/core/platform_events.h"
#include "platform/core/time.h"
#include "platform/fps/look_controller.h"
#include "platform/input/input.h"

namespace game::test {
namespace {

using engine::Input;

// Adds the look rig, the touch relay and the desktop controls to the base scene. Input is sent as
// SDL events or console lines, and results are read from the input, look and hud objects.
class DesktopControlsTest : public ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    engine::GameObject* rig = engine::GameObject::Create("Camera Rig");
    look = rig->AddComponent<engine::LookController>();
    // Wide yaw limits keep the clamp from cutting short the turns that the tests measure.
    look->minYaw = -1000;
    look->maxYaw = 1000;
    relay = rig->AddComponent<TouchScriptVela>();
    relay->playerCharacter = pc;
    desk = playerObj->AddComponent<DesktopControls>();
    // Three owned weapons and a fourth that is not, so a weapon switch has somewhere to go.
    SetWeapons({true, true, true, false});
    Frames(1);
    // Cleared after the starting frame, so each test measures its turn from zero.
    look->yaw = look->pitch = 0;
  }
  static void Send(const SDL_Event& e) { engine::PlatformEvents::Dispatch(&e); }
  static void PadButton(int button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    // Buttons and axes carry the same device number, so they read as one pad.
    e.cbutton.which = 1;
    e.cbutton.button = Uint8(button);
    Send(e);
  }
  static void PadAxis(int axis, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 1;
    e.caxis.axis = Uint8(axis);
    // Takes -1 to 1. Scaling by 32767 keeps both ends within Sint16: -1 becomes -32767, one above
    // the type's minimum.
    e.caxis.value = Sint16(value * 32767.f);
    Send(e);
  }
  static void MouseMotion(int xrel, int yrel) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    // The position stays at the middle of the 1280 by 720 screen while only the relative motion
    // varies, as the look is expected to follow the motion.
    e.motion.x = 640;
    e.motion.y = 360;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    Send(e);
  }
  engine::LookController* look = nullptr;
  TouchScriptVela* relay = nullptr;
  DesktopControls* desk = nullptr;
};

// Each row presses one pad button, checks the input state after a single frame, then releases it.
// The one-frame check matters for the press flags as well as the holds.
TEST_F(DesktopControlsTest, GamepadButtonsReachTheHandlers) {
  struct Case {
    const char* what;
    int button;
    std::function<bool(const InputControl&)> check;
  } cases[] = {
      {"A jumps", SDL_CONTROLLER_BUTTON_A,
       [](const InputControl& in) { return in.jumpHold && in.jumpPress; }},
      {"X reloads", SDL_CONTROLLER_BUTTON_X, [](const InputControl& in) { return in.reloadPress; }},
      {"left shoulder steps the stance", SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
       [](const InputControl& in) { return in.playerState == 1 && in.crouchHold; }},
      {"right shoulder throws", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
       [](const InputControl& in) { return in.grenadeHold; }},
      {"Y switches weapons", SDL_CONTROLLER_BUTTON_Y,
       [](const InputControl& in) { return in.currentWeapon == 2 && in.selectWeap2Press; }},
      {"left stick click sprints", SDL_CONTROLLER_BUTTON_LEFTSTICK,
       [](const InputControl& in) { return in.sprintHold && in.forwardHold; }},
  };
  for (const Case& c : cases) {
    // Set again for every row, so that the Y row starts from weapon 1 and its expected result,
    // weapon 2, does not depend on the rows before it.
    input->currentWeapon = 1;
    PadButton(c.button, true);
    Frames(1);
    EXPECT_TRUE(c.check(*input)) << c.what;
    PadButton(c.button, false);
    Frames(1);
  }
  // Held buttons let go with the pad's button.
  EXPECT_FALSE(input->jumpHold);
  // Sprinting also held forward in its row, so both flags have to clear on release.
  EXPECT_FALSE(input->sprintHold);
  EXPECT_FALSE(input->forwardHold);
}

TEST_F(DesktopControlsTest, GamepadSticksAndTriggersMoveFireAndLook) {
  PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -1);  // SDL: negative is up
  PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
  Frames(1);
  EXPECT_NEAR(input->moveY, 1, 1e-3);
  EXPECT_TRUE(input->fireHold);
  // Movement and fire are centred first, leaving the right stick as the only input during the
  // timed turn.
  PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 1);
  // Half a second at 120 degrees a second gives 60 degrees; the tolerance of 3 is about one and a
  // half frames of turning.
  Frames(30);
  // 600 drag pixels a second over the unzoomed divisor of 5: 120 degrees a second.
  EXPECT_NEAR(look->yaw, 60, 3);
  PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  Frames(1);
  // A centred stick has to end the drag it stands in for, or the look would still count as being
  // touched.
  EXPECT_FALSE(look->touchMoving);
  // Pushing the right stick up looks up, at the same rate.
  look->yaw = look->pitch = 0;
  PadAxis(SDL_CONTROLLER_AXIS_RIGHTY, -1);
  // A quarter of a second at the same rate gives 30 degrees. The yaw check shows that the vertical
  // axis does not leak into the horizontal one.
  Frames(15);
  PadAxis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
  Frames(1);
  EXPECT_NEAR(look->pitch, 30, 3);
  EXPECT_NEAR(look->yaw, 0, 1e-3);
}

TEST_F(DesktopControlsTest, KeyboardSprintAndZoomAreHeld) {
  Console("key left shift down");
  Frames(1);
  EXPECT_TRUE(input->sprintHold);
  // Sprint alone drives the player forward: no movement key is down, yet moveY reads 1, and it
  // returns to 0 with the key.
  EXPECT_EQ(input->moveY, 1);
  Console("key left shift up");
  Frames(1);
  EXPECT_FALSE(input->sprintHold);
  EXPECT_EQ(input->moveY, 0);

  // The scope overlay is checked along with the zoom flag, so the sniper rifle has to be the
  // current weapon.
  input->currentWeapon = InputControl::kSniperRifle;
  Console("mouse 1 down");
  Frames(1);
  EXPECT_TRUE(input->zoomWeapon_now);
  EXPECT_TRUE(hud->sniperBG->activeSelf());
  Console("mouse 1 up");
  Frames(1);
  EXPECT_FALSE(input->zoomWeapon_now);
  EXPECT_FALSE(hud->sniperBG->activeSelf());
}

TEST_F(DesktopControlsTest, MouseLookCapturesThePointerAndTurnsLikeADrag) {
  Console("button Mouse Look tap");
  Frames(1);
  EXPECT_TRUE(desk->mouseLook);
  EXPECT_TRUE(Input::cursorLocked());
  MouseMotion(50, -20);  // right and up the screen
  Frames(1);
  // 50 pixels right turn 10 degrees unzoomed; moving the mouse up looks up.
  EXPECT_NEAR(look->yaw, 10, 1e-3);
  // 20 pixels over the same divisor of 5 give 4 degrees; yrel is negative for upward motion, while
  // the pitch comes out positive.
  EXPECT_NEAR(look->pitch, 4, 1e-3);
  // The left button fires only while the pointer is captured.
  Console("mouse 0 down");
  Frames(1);
  EXPECT_TRUE(input->fireHold);
  Console("mouse 0 up");
  Frames(1);
  EXPECT_FALSE(input->fireHold);
}

// Each row puts the game into a state where it is not played, expects the pointer free a frame
// later, then undoes the state and expects it captured again without another tap.
TEST_F(DesktopControlsTest, ThePointerIsFreeWhileTheGameIsNotPlayed) {
  desk->mouseLook = true;
  Frames(1);
  ASSERT_TRUE(Input::cursorLocked());
  LevelSession level;
  // Also serves as the clear step of the failed row, since a failed level is begun afresh.
  auto play = [&] {
    level.Begin(0);
    level.StartPlay();
  };
  play();
  struct Case {
    const char* what;
    std::function<void()> set, clear;
  } cases[] = {
      {"paused", [&] { level.Pause(); }, [&] { level.FinishResume(); }},
      {"objective dialog", [] { engine::Time::timeScale = 0; }, [] { engine::Time::timeScale = 1; }},
      {"failed", [&] { level.Fail("shot"); }, play},
      {"dead", [this] { pc->restarting = true; }, [this] { pc->restarting = false; }},
  };
  // The rows share one level and one player, so each clear must restore play fully before the next
  // row starts.
  for (const Case& c : cases) {
    c.set();
    Frames(1);
    EXPECT_FALSE(Input::cursorLocked()) << c.what;
    c.clear();
    Frames(1);
    EXPECT_TRUE(Input::cursorLocked()) << c.what;
  }
  // With play running again, a tap of the same button switches mouse look off, so this release
  // comes from the player's choice.
  Console("button Mouse Look tap");
  Frames(1);
  EXPECT_FALSE(Input::cursorLocked());
}

}  // namespace
}  // namespace game::test
