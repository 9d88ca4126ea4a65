// The input mapping: button latches and axis resolution, the dead zone, joystick mode, fire and
// melee, weapon cycling, zoom, the stance cycle and the timed pulses.
#include "controls_fixture.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/joystick/joystick.h"

namespace game::test {
namespace {

using engine::Time;

using InputControlTest = ControlsFixture;

// Each row presses on-screen buttons through their handlers and named ones through the console,
// then reads both axes after one frame. Opposite on-screen buttons cancel to 0. Opposite named
// buttons do not: Left beats Right and gives -1, and Forward beats Back and gives 1.
TEST_F(InputControlTest, DirectionButtonsResolveToOneValuePerAxis) {
  struct Case {
    const char* what;
    std::vector<const char*> onScreen;  // handlers called with "Down"
    std::vector<const char*> named;     // named buttons held
    float x, y;
  } cases[] = {
      {"left alone", {"moveLeft"}, {}, -1, 0},
      {"both side buttons", {"moveLeft", "moveRight"}, {}, 0, 0},
      {"named Left against on-screen right", {"moveRight"}, {"Left"}, 1, 0},
      {"named Right against on-screen left", {"moveLeft"}, {"Right"}, -1, 0},
      {"named Left and Right", {}, {"Left", "Right"}, -1, 0},
      {"forward and back", {"moveForward", "moveBackWards"}, {}, 0, 0},
      // The held on-screen button wins over the named one on the other side.
      {"named Forward against on-screen back", {"moveBackWards"}, {"Forward"}, 0, -1},
      {"named Back against on-screen forward", {"moveForward"}, {"Back"}, 0, 1},
      {"named Forward and Back", {}, {"Forward", "Back"}, 0, 1},
      {"back alone", {}, {"Back"}, 0, -1},
  };
  for (const Case& c : cases) {
    // All rows use the same input object and the latches outlast a row, so the four handlers are
    // released first. Otherwise the left button from "both side buttons" would still be latched in
    // the next row and turn its expected 1 into 0.
    for (const char* h : {"moveLeft", "moveRight", "moveForward", "moveBackWards"})
      input->CallMethod(h, "Up");
    for (const char* h : c.onScreen) input->CallMethod(h, "Down");
    for (const char* b : c.named) Console(std::string("button ") + b + " down");
    Frames(1);
    EXPECT_EQ(input->moveX, c.x) << c.what;
    EXPECT_EQ(input->moveY, c.y) << c.what;
    // The loop at the top of a row releases on-screen latches only, so named buttons have to be
    // let go here or they would stay down in the next row.
    for (const char* b : c.named) Console(std::string("button ") + b + " up");
  }
}

// Both latches are kept while the axis reads 0. Letting go of the left one therefore gives 1 in
// the next frame without a new press on the right.
TEST_F(InputControlTest, ReleasingOneOfTwoHeldSideButtonsGivesTheOtherAtOnce) {
  input->moveLeft("Down");
  input->moveRight("Down");
  Frames(1);
  EXPECT_EQ(input->moveX, 0);
  input->moveLeft("Up");
  Frames(1);
  EXPECT_EQ(input->moveX, 1);
}

// The handlers compare the whole text, with case and spaces: "down" fails by its first letter and
// "Down " by its trailing space.
TEST_F(InputControlTest, HandlersIgnoreAnyOtherText) {
  for (const char* text : {"down", "UP", "", "Down "}) {
    input->moveLeft(text);
    input->jumpButton_State(text);
    input->sprintState(text);
  }
  EXPECT_FALSE(input->leftHold);
  EXPECT_FALSE(input->jumpHold);
  EXPECT_FALSE(input->sprintHold);
}

// The sprint release clears the forward latch even when forward was pressed on its own beforehand,
// so moveY falls to 0 although moveForward never got "Up".
TEST_F(InputControlTest, SprintImpliesForwardAndItsReleaseStopsForwardToo) {
  input->moveForward("Down");
  input->sprintState("Down");
  input->sprintState("Up");
  Frames(1);
  EXPECT_FALSE(input->forwardHold);
  EXPECT_EQ(input->moveY, 0);
}

// The button is switched on first so that the check proves the handler hid it. The forward latch
// is set all the same and does not depend on the button staying visible.
TEST_F(InputControlTest, MoveForwardHidesTheMoveForwardButton) {
  hud->fpControls[HUD::kMoveForward]->SetActive(true);
  input->moveForward("Down");
  EXPECT_FALSE(hud->fpControls[HUD::kMoveForward]->activeSelf());
  EXPECT_TRUE(input->forwardHold);
}

// The zone is measured on the length of the stick vector, and what lies beyond it is stretched
// back to the full range. The rows fit a zone of 0.25: (0.15, 0.2) has length 0.25 and gives
// nothing, 0.625 gives (0.625 - 0.25) / 0.75 = 0.5, and (0.6, 0.8) has length 1 and passes
// unchanged.
TEST_F(InputControlTest, AnalogueAxesHaveARadialDeadZone) {
  struct Case {
    float x, y, outX, outY;
  } cases[] = {
      {0, 0, 0, 0},           {0.25f, 0, 0, 0}, {0.15f, 0.2f, 0, 0},      {0.625f, 0, 0.5f, 0},
      {0, -0.625f, 0, -0.5f}, {1, 0, 1, 0},     {0.6f, 0.8f, 0.6f, 0.8f},
  };
  for (const Case& c : cases) {
    Console("axis Joystick Move X " + std::to_string(c.x));
    Console("axis Joystick Move Y " + std::to_string(c.y));
    Frames(1);
    EXPECT_NEAR(input->moveInput.x, c.outX, 1e-4) << c.x << "," << c.y;
    EXPECT_NEAR(input->moveInput.y, c.outY, 1e-4) << c.x << "," << c.y;
  }
  // Not clamped: a button and a full stick the same way add up.
  input->moveRight("Down");
  Console("axis Joystick Move X 1");
  // The last row left Y at 0.8. It goes back to 0 so that the stick's share of moveX is exactly 1,
  // and the button adds the other 1.
  Console("axis Joystick Move Y 0");
  Frames(1);
  EXPECT_NEAR(input->moveX, 2, 1e-4);
}

// Stretching the range divides by 1 minus the zone, which is 0 here. A full push must come out as
// exact zero, because a NaN would carry on into moveX.
TEST_F(InputControlTest, ADeadZoneOfOneSwallowsTheStickInsteadOfDividingByZero) {
  input->deadzone = 1;
  Console("axis Joystick Move X 1");
  Frames(1);
  EXPECT_EQ(input->moveInput, engine::vec2(0));
  EXPECT_EQ(input->moveX, 0);
}

// The steps run in order on one input, and sprint is carried from one to the next, so moving a row
// changes what the later ones should expect. Directions are worked out anew in each frame:
// sideways beyond 0.2, forward or back beyond 0.3. Sprint starts somewhere above a push of 0.5 and
// outlives both the lifted finger and a centred stick.
TEST_F(InputControlTest, JoystickThresholdsAndStickySprint) {
  engine::GameObject* padObj = engine::GameObject::Create("Pad");
  auto* pad = padObj->AddComponent<engine::Joystick>();
  input->joystickValue = pad;
  input->usingJoyStick = true;
  hud->fpControls[HUD::kMoveForward]->SetActive(true);
  struct Step {
    float h, v;
    bool released;
    bool left, right, forward, back, sprint;
  } steps[] = {
      {0, 0.5f, false, false, false, true, false, false},      // forward, no sprint
      {0, 0.9f, false, false, false, true, false, true},       // forward and sprint
      {0, 0.9f, true, false, false, false, false, true},       // lifted: directions go, sprint stays
      {0.1f, 0.25f, false, false, false, false, false, true},  // inside every zone: sprint stays
      {-0.3f, 0, false, true, false, false, false, false},     // a side push ends the sprint
      {0.21f, -0.31f, false, false, true, false, true, false},
      {0.2f, 0.3f, false, false, false, false, false, false},  // the thresholds themselves are outside
  };
  for (const Step& s : steps) {
    pad->horizontal = s.h;
    pad->vertical = s.v;
    pad->isReleased = s.released;
    Frames(1);
    std::string at = std::to_string(s.h) + "," + std::to_string(s.v) + (s.released ? " released" : "");
    EXPECT_EQ(input->leftHold, s.left) << at;
    EXPECT_EQ(input->rightHold, s.right) << at;
    EXPECT_EQ(input->forwardHold, s.forward) << at;
    EXPECT_EQ(input->backHold, s.back) << at;
    EXPECT_EQ(input->sprintHold, s.sprint) << at;
  }
  // A forward push goes through the forward handler, which hides the move-forward button.
  EXPECT_FALSE(hud->fpControls[HUD::kMoveForward]->activeSelf());
}

// While the player restarts, fire is forced off and the axes are not worked out, but the latches
// keep their state. Once the flag clears, the next frame gives fireHold true and moveX -1 without
// a new press.
TEST_F(InputControlTest, NoPlayerOrARestartingOneReleasesFireAndSkipsTheRest) {
  input->fireWeapon_now = true;
  input->moveLeft("Down");
  pc->restarting = true;
  Frames(1);
  EXPECT_FALSE(input->fireHold);
  EXPECT_EQ(input->moveX, 0);
  EXPECT_TRUE(input->leftHold);  // the latch waits for the player to be back
  pc->restarting = false;
  Frames(1);
  EXPECT_TRUE(input->fireHold);
  EXPECT_EQ(input->moveX, -1);
}

// A press fires if either the magazine or the reserve holds anything, and becomes a melee only
// when both are 0.
TEST_F(InputControlTest, FireOrMeleeByTheAmmunitionAtPressAndAtRelease) {
  SetWeapons({true, true});
  engine::WeaponHandler* w = Weapon(1);
  // The ammunition is read through the player's current handler, so changing the counts on w in
  // the loop changes what the next press or release finds.
  pc->currentWeaponHandler = w;
  struct Case {
    const char* what;
    int magazine, reserve;      // at press
    int magazineUp, reserveUp;  // at release
    bool fireAfterDown, meleeAfterDown, fireAfterUp, meleeAfterUp;
  } cases[] = {
      {"loaded", 5, 0, 5, 0, true, false, false, false},
      {"reserve only", 0, 10, 0, 10, true, false, false, false},
      {"empty", 0, 0, 0, 0, false, true, false, false},
      // Emptied during the hold: the release clears melee, and the fire latch stays.
      {"emptied while held", 1, 0, 0, 0, true, false, true, false},
  };
  for (const Case& c : cases) {
    input->fireWeapon_now = input->meleePress = false;
    w->bulletsLeft = c.magazine;
    w->ammo = c.reserve;
    input->fireWeapon("Down");
    EXPECT_EQ(input->fireWeapon_now, c.fireAfterDown) << c.what;
    EXPECT_EQ(input->meleePress, c.meleeAfterDown) << c.what;
    Frames(1);
    EXPECT_EQ(input->fireHold, c.fireAfterDown) << c.what;
    // The counts change before the release because "Up" looks at the ammunition again instead of
    // remembering which action the press started.
    w->bulletsLeft = c.magazineUp;
    w->ammo = c.reserveUp;
    input->fireWeapon("Up");
    EXPECT_EQ(input->fireWeapon_now, c.fireAfterUp) << c.what;
    EXPECT_EQ(input->meleePress, c.meleeAfterUp) << c.what;
  }
}

// The search goes upwards from the weapon after the current one and stops short of the last index,
// then falls back to 0. From 1 with 1, 3 and 4 owned it passes 2 and stops at 3. With eight
// weapons, 6 is followed by the last one, 7, so it wraps.
TEST_F(InputControlTest, WeaponCyclingSkipsUnownedWeaponsAndWrapsBeforeTheLast) {
  struct Case {
    std::vector<bool> owned;
    int from, to;
  } cases[] = {
      {{false, false, true, false, false}, 2, 0},  // 3 not owned, 4 is the last: wrap to 0
      {{false, true, false, true, true}, 1, 3},
      {{false, true, true, true, true}, 3, 0},      // 4 owned but last: never reached
      {{false, false, false, false, false}, 0, 0},  // 0 taken after the wrap, owned or not
      {{true, true, true, true, true, true, true, true}, 6, 0},
  };
  for (const Case& c : cases) {
    // The end of the list decides where cycling wraps, and the rows differ in length, so each one
    // starts from an empty order.
    set->weaponOrder.clear();
    SetWeapons(c.owned);
    input->currentWeapon = c.from;
    input->changeWeapon();
    EXPECT_EQ(input->currentWeapon, c.to) << "from " << c.from;
    EXPECT_EQ(input->SelectedWeapon(), c.to) << "from " << c.from;
    // One flag at most may be set; a flag left over from the previous weapon would ask for two
    // weapons together.
    for (int n = 0; n < engine::FpsInput::kSelectFlags; ++n)
      if (n != c.to) EXPECT_FALSE(input->SelectFlag(n));
  }
}

// Each call flips the zoom. For the sniper rifle the same call also moves the scope picture, the
// slider and the weapon camera, while zoomHold follows the latch in the next frame. The slider is
// turned off first so that its appearance can only come from the zoom.
TEST_F(InputControlTest, ZoomTogglesTheScopeAndTheWeaponCameraForTheSniperRifleOnly) {
  hud->SetZoomSlider(false);
  input->currentWeapon = InputControl::kSniperRifle;
  input->zoomWeapon();
  EXPECT_TRUE(input->zoomWeapon_now);
  EXPECT_TRUE(hud->sniperBG->activeSelf());
  EXPECT_TRUE(hud->enableZoomSlider);
  EXPECT_TRUE(hud->fpControls[HUD::kZoomSlider]->activeSelf());
  EXPECT_FALSE(weaponCam->enabled());
  Frames(1);
  EXPECT_TRUE(input->zoomHold);

  input->zoomWeapon();
  EXPECT_FALSE(input->zoomWeapon_now);
  EXPECT_FALSE(hud->sniperBG->activeSelf());
  EXPECT_FALSE(hud->enableZoomSlider);
  EXPECT_TRUE(weaponCam->enabled());

  // Another weapon zooms without the scope and keeps its model drawn.
  input->currentWeapon = 3;
  // The second call left the zoom off, so this one zooms in again.
  input->zoomWeapon();
  EXPECT_TRUE(input->zoomWeapon_now);
  EXPECT_FALSE(hud->sniperBG->activeSelf());
  EXPECT_FALSE(hud->enableZoomSlider);
  EXPECT_TRUE(weaponCam->enabled());
}

// Changing weapon has to undo the whole scoped state. If it only moved the selection, the new
// weapon would be used behind the scope picture with its camera switched off.
TEST_F(InputControlTest, SwitchingWeaponsWhileScopedPutsTheScopeAway) {
  SetWeapons({true, true, true, true, true, true, true, true});
  input->currentWeapon = InputControl::kSniperRifle;
  input->zoomWeapon();
  input->changeWeapon();
  EXPECT_FALSE(input->zoomWeapon_now);
  EXPECT_FALSE(hud->sniperBG->activeSelf());
  EXPECT_FALSE(hud->enableZoomSlider);
  EXPECT_TRUE(weaponCam->enabled());
  EXPECT_EQ(input->currentWeapon, 0);
  EXPECT_TRUE(input->selectWeap0Press);
}

// A bad index leaves the earlier selection in place instead of clearing it, so selectWeapon(-1) is
// no way to deselect. SelectedWeapon gives -1 when no flag is set.
TEST_F(InputControlTest, SelectWeaponOutsideZeroToTenChangesNothing) {
  input->selectWeapon(4);
  for (int bad : {11, -1, 100}) {
    input->selectWeapon(bad);
    EXPECT_EQ(input->SelectedWeapon(), 4) << bad;
  }
  input->deselectWeapons();
  EXPECT_EQ(input->SelectedWeapon(), -1);
  input->selectWeapon(10);
  input->unSelectAllWeapons();
  EXPECT_EQ(input->SelectedWeapon(), -1);
}

// The three calls go from standing to crouched, prone and back to standing, so the order of the
// steps matters. The last call also sets jumpHold, which a timer clears.
TEST_F(InputControlTest, StanceCycleStandsUpWithAHalfSecondJumpPulse) {
  struct Step {
    int state;
    bool crouch, prone;
  } steps[] = {{1, true, false}, {2, false, true}, {0, false, false}};
  for (const Step& s : steps) {
    input->changePlayer_State();
    EXPECT_EQ(input->playerState, s.state);
    EXPECT_EQ(input->crouchHold, s.crouch);
    EXPECT_EQ(input->proneHold, s.prone);
  }
  EXPECT_TRUE(input->jumpHold);
  // The wait gives up after 2 seconds, so a pulse that never ends fails the test instead of
  // hanging it. The flag can only change on a frame, hence the tolerance of one and a half frames
  // at 60 a second.
  double start = Time::time;
  while (input->jumpHold && Time::time < start + 2) Frames(1);
  EXPECT_NEAR(Time::time - start, 0.5, 1.5 / 60);
}

// With the default option both handlers flip the same flag. A press and its release cancel out,
// but so do two presses, so after a lost release the next press stands the player up.
TEST_F(InputControlTest, CrouchHandlersEachInvert) {
  input->crouchButton_StateDown();
  EXPECT_TRUE(input->crouchHold);
  input->crouchButton_StateUP();
  EXPECT_FALSE(input->crouchHold);
  input->crouchButton_StateDown();
  input->crouchButton_StateDown();
  EXPECT_FALSE(input->crouchHold);
}

// The grenade flag drops after about 1 second and the weapon returns after about 4. The checks
// stand on both sides of that second moment: 1.05 + 2.9 = 3.95 seconds still has no selection, and
// 4.05 has weapon 3 back.
TEST_F(InputControlTest, GrenadeRoutineHoldsNoSelectionThenRearmsTheWeapon) {
  input->currentWeapon = 3;
  input->selectWeapon(3);
  input->throwGernade();
  EXPECT_TRUE(input->grenadeHold);
  EXPECT_EQ(input->SelectedWeapon(), -1);
  Seconds(1.05);
  EXPECT_FALSE(input->grenadeHold);
  EXPECT_EQ(input->SelectedWeapon(), -1);
  Seconds(2.9);
  EXPECT_EQ(input->SelectedWeapon(), -1);
  Seconds(0.1);
  EXPECT_EQ(input->SelectedWeapon(), 3);
}

// Pulses do not extend each other. The first starts at 0 and the second at 0.5, yet the flag is
// already off at 1.05, not at 1.5.
TEST_F(InputControlTest, ReloadPulsesLastOneSecondEachAndStallWhilePaused) {
  input->reloadGun();
  EXPECT_TRUE(input->reloadPress);
  Seconds(0.5);
  input->reloadGun();  // a second pulse: the first still clears the flag at its own second
  Seconds(0.55);
  EXPECT_FALSE(input->reloadPress);
  // The pulse counts scaled time: 3 seconds at this scale add only 0.00003 to it, so the flag
  // stays set until the scale is back at 1.
  Time::timeScale = 0.00001;
  input->reloadGun();
  Seconds(3);
  EXPECT_TRUE(input->reloadPress);
  Time::timeScale = 1;
  Seconds(1.05);
  EXPECT_FALSE(input->reloadPress);
}

// Methods are found by name and take text or a number, as "Down" and 6 show. The field is read
// through its getter and needs a frame first, because the handler sets only the latch and moveY is
// worked out from it later.
TEST_F(InputControlTest, ConsoleReachesHandlersAndFields) {
  EXPECT_TRUE(input->CallMethod("moveForward", "Down"));
  EXPECT_TRUE(input->forwardHold);
  EXPECT_TRUE(input->CallMethod("selectWeapon", 6));
  EXPECT_TRUE(input->selectWeap6Press);
  // Forward is the walk axis.
  const engine::FieldInfo* f = input->GetType().FindField("moveY");
  ASSERT_NE(f, nullptr);
  Frames(1);
  EXPECT_EQ(f->get(input), 1.0);
}

}  // namespace
}  // namespace game::test
