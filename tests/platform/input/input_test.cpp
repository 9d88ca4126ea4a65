// Buttons, axes, pointers, the back key and the console injection, driven by synthetic window
// events and engine frames.
#include <algorithm>

#include "platform/input/input_fixture.h"

namespace engine::testing {
namespace {

struct Edges {
  bool held, down, up;
  bool operator==(const Edges&) const = default;
};
Edges Fire() { return {Input::GetButton("Fire"), Input::GetButtonDown("Fire"), Input::GetButtonUp("Fire")}; }
// GoogleTest finds this through the namespace of Edges and prints readable flags in failures
// instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const Edges& e) {
  return o << "{held " << e.held << ", down " << e.down << ", up " << e.up << "}";
}

std::vector<PointerEvent> FrameEvents() { return Pointers::Events(); }

TEST_F(InputTest, EdgesLastExactlyOneFrame) {
  Key(SDL_SCANCODE_F, true);
  Frame();
  EXPECT_EQ(Fire(), (Edges{true, true, false}));
  EXPECT_TRUE(Input::GetKeyDown("f"));
  Key(SDL_SCANCODE_F, true, /*repeat=*/1);  // auto-repeat is not a new press
  Frame();
  EXPECT_EQ(Fire(), (Edges{true, false, false}));
  EXPECT_TRUE(Input::GetKey("F"));
  EXPECT_FALSE(Input::GetKeyDown("f"));
  Key(SDL_SCANCODE_F, false);
  Frame();
  EXPECT_EQ(Fire(), (Edges{false, false, true}));
  EXPECT_TRUE(Input::GetKeyUp("f"));
  Frame();
  EXPECT_EQ(Fire(), (Edges{false, false, false}));
}

// Both events arrive before a frame runs. The button ends up not held, yet the frame must still
// report both edges, or a quick tap during a slow frame would be lost.
TEST_F(InputTest, PressAndReleaseInOneFrameGiveOneDownAndOneUp) {
  Key(SDL_SCANCODE_SPACE, true);
  Key(SDL_SCANCODE_SPACE, false);
  MouseButton(SDL_BUTTON_RIGHT, true);
  MouseButton(SDL_BUTTON_RIGHT, false);
  Frame();
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_TRUE(Input::GetKeyDown("space") && Input::GetKeyUp("space"));
  // Input numbers the right button 1 and the left 0, unlike SDL, where they are 3 and 1.
  EXPECT_TRUE(Input::GetMouseButtonDown(1) && Input::GetMouseButtonUp(1));
  Frame();
  EXPECT_FALSE(Input::GetButtonDown("Jump") || Input::GetButtonUp("Jump"));
}

TEST_F(InputTest, SeveralSourcesActAsOneButton) {
  Key(SDL_SCANCODE_F, true);
  Frame();
  MouseButton(SDL_BUTTON_LEFT, true);
  PadAxis(3, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.8f);
  Frame();
  EXPECT_EQ(Fire(), (Edges{true, false, false})) << "a second source is not a second press";
  Key(SDL_SCANCODE_F, false);
  MouseButton(SDL_BUTTON_LEFT, false);
  Frame();
  EXPECT_EQ(Fire(), (Edges{true, false, false})) << "the trigger still holds it";
  PadAxis(3, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.45f);  // inside the hysteresis band
  Frame();
  EXPECT_TRUE(Input::GetButton("Fire"));
  // The trigger still held at 0.45 and lets go by 0.1, so a value hovering near the press point
  // cannot make Fire flicker.
  PadAxis(3, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.1f);
  Frame();
  EXPECT_EQ(Fire(), (Edges{false, false, true}));
}

TEST_F(InputTest, PadsMergeAndUnpluggingReleases) {
  // No device-added event is sent: a pad counts from its first event, so two ids make two pads.
  PadButton(1, SDL_CONTROLLER_BUTTON_A, true);
  PadButton(2, SDL_CONTROLLER_BUTTON_A, true);
  Frame();
  EXPECT_EQ(Input::gamepadCount(), 2);
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  PadButton(1, SDL_CONTROLLER_BUTTON_A, false);
  Frame();
  EXPECT_TRUE(Input::GetButton("Jump")) << "the other pad still holds it";
  EXPECT_FALSE(Input::GetButtonUp("Jump"));
  // Pad 2 goes away with A still down and no release event, so the removal itself has to produce
  // the up edge.
  PadRemoved(2);
  Frame();
  EXPECT_EQ(Input::gamepadCount(), 1);
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_TRUE(Input::GetButtonUp("Jump"));

  // Sticks: the pad pushed furthest wins, whichever way.
  PadAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 0.3f);
  // Pads are compared by size of deflection, so -1 beats 0.3; taking the plain maximum would pick
  // the weaker push.
  PadAxis(4, SDL_CONTROLLER_AXIS_LEFTX, -1.f);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Move X"), -1.f);
}

TEST_F(InputTest, KeyAxisBothKeysHeldReadsZero) {
  Key(SDL_SCANCODE_A, true);
  Key(SDL_SCANCODE_D, true);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
  Key(SDL_SCANCODE_A, false);
  Frame();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.f) << "releasing one gives the other at once";
}

TEST_F(InputTest, KeyAxisRisesWithSensitivityFallsWithGravityAndSnapsOnReversal) {
  Key(SDL_SCANCODE_D, true);
  Frame();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 3.f / 60.f, 1e-5);
  for (int i = 0; i < 19; ++i) Frame();  // 3 per second: full after 1/3 s
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.f);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.f) << "never overshoots";

  Key(SDL_SCANCODE_D, false);
  Frame();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 1.f - 6.f / 60.f, 1e-5);
  // Ten falling frames of 0.1 in all. The comparison below is exact, so the fall must stop at zero
  // itself and leave no rounding remainder.
  for (int i = 0; i < 9; ++i) Frame();  // gravity 6 per second: back after 1/6 s
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);

  for (int i = 0; i < 20; ++i) Frame();
  Key(SDL_SCANCODE_D, true);
  for (int i = 0; i < 20; ++i) Frame();
  // Both changes land in one frame with the axis at 1. It jumps to zero and takes one step of
  // 3/60, giving -0.05; sliding back down from 1 would still read positive.
  Key(SDL_SCANCODE_D, false);
  Key(SDL_SCANCODE_A, true);
  Frame();
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -3.f / 60.f, 1e-5) << "reversal starts from the centre";
  // The pad's d-pad drives the same axis.
  Key(SDL_SCANCODE_A, false);
  PadButton(1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  Frame();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.f);
}

TEST_F(InputTest, StickDeadZoneRescalesAndYIsUp) {
  // What lies past the dead zone is stretched to the full range: (0.6 - 0.2) / (1 - 0.2) = 0.5. A
  // stick at exactly 0.2 still reads 0, so there is no jump at the edge.
  struct Case {
    float stick, expected;
  } cases[] = {{0.f, 0.f}, {0.15f, 0.f}, {0.2f, 0.f}, {0.6f, 0.5f}, {1.f, 1.f}, {-0.6f, -0.5f}};
  for (const Case& c : cases) {
    PadAxis(1, SDL_CONTROLLER_AXIS_LEFTX, c.stick);
    PadAxis(1, SDL_CONTROLLER_AXIS_LEFTY, c.stick);  // SDL: positive is down
    Frame();
    EXPECT_NEAR(Input::GetAxis("Move X"), c.expected, 1e-3) << c.stick;
    EXPECT_NEAR(Input::GetAxisRaw("Move X"), c.expected, 1e-3) << c.stick;
    EXPECT_NEAR(Input::GetAxis("Move Y"), -c.expected, 1e-3) << c.stick;
  }
}

TEST_F(InputTest, MouseMotionAxesReadThisFrameOnly) {
  MouseMotion(100, 20, 6, 4);
  MouseMotion(104, 22, 4, 2);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 5.f);   // (6 + 4) * 0.5
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -3.f);  // moving down the screen is negative
  // Relative motion adds up over the frame, but the position is that of the last event, flipped to
  // a bottom-left origin: 719 - 22 = 697.
  EXPECT_EQ(Input::mousePosition(), vec2(104, 719 - 22));
  Frame();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);

  Screen::dpiScale = 2.f;
  // One window unit is two drawable pixels here, so the axis reads 1 * 2 * 0.5 = 1, and the
  // position doubles before y is flipped: 719 - 20 = 699.
  MouseMotion(10, 10, 1, 0);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.f) << "motion is in drawable pixels";
  EXPECT_EQ(Input::mousePosition(), vec2(20, 719 - 20));
}

TEST_F(InputTest, UnknownNamesReadAsIdleAndWarnOnce) {
  auto warnings = [] {
    const auto& r = Log::Recent();
    return std::count_if(r.begin(), r.end(), [](const std::string& l) { return l.find("Nope") != l.npos; });
  };
  const auto before = warnings();
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Input::GetButton("Nope"));
    EXPECT_FALSE(Input::GetButtonDown("Nope"));
    EXPECT_EQ(Input::GetAxis("Nope"), 0.f);
    EXPECT_FALSE(Input::GetKey("Nope"));
    Frame();
  }
  // Twelve lookups give three warnings: the repeat frames add none, and GetButton and
  // GetButtonDown share the button's one.
  EXPECT_EQ(warnings() - before, 3) << "one each for the button, the axis and the key";
  EXPECT_FALSE(Input::GetMouseButton(9));
  EXPECT_FALSE(Input::GetButton("fire")) << "button names are case-sensitive";
}

TEST_F(InputTest, FingersAreTheirOwnPointersWhileTheyTouch) {
  Finger(SDL_FINGERDOWN, 100, 0.5f, 0.25f);
  Finger(SDL_FINGERDOWN, 200, 0.f, 1.f);
  Frame();
  auto ev = FrameEvents();
  ASSERT_EQ(ev.size(), 2u);
  // Pointer ids are small numbers handed out in touch order from 1, not SDL's finger ids; 0 is the
  // mouse.
  EXPECT_EQ(ev[0].id, 1);
  EXPECT_EQ(ev[1].id, 2);
  EXPECT_EQ(ev[0].phase, PointerPhase::Down);
  // The fraction is scaled by the last pixel index and y is flipped: 0.25 from the top becomes
  // 0.75 * 719 = 539.25.
  EXPECT_NEAR(ev[0].position.x, 0.5f * 1279, 1e-3);
  EXPECT_NEAR(ev[0].position.y, 0.75f * 719, 1e-3);  // origin bottom-left
  EXPECT_EQ(ev[1].position, vec2(0, 0));

  Finger(SDL_FINGERUP, 100, 0.5f, 0.25f);
  Finger(SDL_FINGERMOTION, 200, 0.1f, 1.f);
  Frame();
  ev = FrameEvents();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].id, 1);
  EXPECT_EQ(ev[0].phase, PointerPhase::Up);
  EXPECT_EQ(ev[1].id, 2);
  EXPECT_EQ(ev[1].phase, PointerPhase::Move);
  // A lifted finger still delivers its Up this frame, but has already left the list of pointers
  // that are down.
  ASSERT_EQ(Pointers::Down().size(), 1u);

  Finger(SDL_FINGERDOWN, 300, 0.9f, 0.9f);    // a new finger takes the free id
  Finger(SDL_FINGERMOTION, 999, 0.9f, 0.9f);  // a finger never seen going down is ignored
  Frame();
  ev = FrameEvents();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].id, 1);
  Frame();
  EXPECT_TRUE(FrameEvents().empty()) << "last frame's events are cleared";
}

TEST_F(InputTest, TouchAndMouseGiveOneEventEach) {
  // A finger together with the mouse click SDL may synthesise from it.
  Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
  // SDL_TOUCH_MOUSEID marks this click as made from the touch. Letting it through would press the
  // mouse button and move the mouse axis on top of the finger's own event.
  MouseButton(SDL_BUTTON_LEFT, true, 640, 360, SDL_TOUCH_MOUSEID);
  MouseMotion(641, 360, 1, 0, SDL_TOUCH_MOUSEID);
  Frame();
  auto ev = FrameEvents();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].id, 1);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);

  // A mouse click together with the touch SDL may synthesise from it.
  MouseButton(SDL_BUTTON_LEFT, true, 10, 700);
  // Here the touch is the duplicate, marked by SDL_MOUSE_TOUCHID, so the click stays and keeps
  // pointer id 0.
  Finger(SDL_FINGERDOWN, 0, 10.f / 1280, 700.f / 720, SDL_MOUSE_TOUCHID);
  Frame();
  ev = FrameEvents();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].id, 0);
  EXPECT_EQ(ev[0].phase, PointerPhase::Down);
  EXPECT_EQ(ev[0].position, vec2(10, 19));
  EXPECT_TRUE(Input::GetMouseButton(0));

  MouseMotion(20, 700, 10, 0);
  MouseButton(SDL_BUTTON_LEFT, false, 20, 700);
  Frame();
  ev = FrameEvents();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].phase, PointerPhase::Move);
  EXPECT_EQ(ev[1].phase, PointerPhase::Up);
}

TEST_F(InputTest, CapturedMouseLooksAndFiresButLeavesThePointerAlone) {
  MouseButton(SDL_BUTTON_LEFT, true, 100, 100);
  Frame();
  EXPECT_TRUE(Input::GetButton("Fire"));
  EXPECT_FALSE(Input::GetButton("Shoot")) << "with a free pointer a click is for the interface";
  Input::SetCursorLocked(true);
  Frame();
  ASSERT_EQ(FrameEvents().size(), 1u);
  EXPECT_EQ(FrameEvents()[0].phase, PointerPhase::Cancel) << "the drag under way ends";
  // The left button was already down when the lock began. Shoot listens to it only from then on,
  // so it sees a fresh press though no new event came.
  EXPECT_TRUE(Input::GetButtonDown("Shoot"));
  MouseButton(SDL_BUTTON_LEFT, false, 100, 100);
  MouseButton(SDL_BUTTON_LEFT, true, 100, 100);
  MouseMotion(100, 100, 8, 0);
  Frame();
  // While locked, clicks and motion make no pointer events, but the motion still reaches the axis:
  // 8 * 0.5 = 4.
  EXPECT_TRUE(FrameEvents().empty());
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 4.f);
  Input::SetCursorLocked(false);
  EXPECT_FALSE(Input::cursorLocked());
}

TEST_F(InputTest, BackKeySources) {
  struct Case {
    const char* what;
    // Kept as a function so the press is sent after Reset in the loop, not while the table is
    // being built.
    std::function<void()> press;
    bool back;
  } cases[] = {
      {"escape", [] { Key(SDL_SCANCODE_ESCAPE, true); }, true},
      {"phone back key", [] { Key(SDL_SCANCODE_AC_BACK, true); }, true},
      {"pad B", [] { PadButton(1, SDL_CONTROLLER_BUTTON_B, true); }, true},
      {"pad Back", [] { PadButton(1, SDL_CONTROLLER_BUTTON_BACK, true); }, true},
      {"console", [] { Console("back"); }, true},
      {"pad A", [] { PadButton(1, SDL_CONTROLLER_BUTTON_A, true); }, false},
      {"key w", [] { Key(SDL_SCANCODE_W, true); }, false},
  };
  for (const Case& c : cases) {
    // No case sends a release, so without this a key or pad button from one case would stay held
    // into the next.
    Input::Reset();
    c.press();
    Frame();
    EXPECT_EQ(Input::GetBackKeyDown(), c.back) << c.what;
    Frame();
    EXPECT_FALSE(Input::GetBackKeyDown()) << c.what << " still held is not a new press";
  }
}

TEST_F(InputTest, ConsoleInjection) {
  std::string msg;
  // Names may hold spaces and Console splits on them, so the handler has to take the last word as
  // the action and join the rest into the key's name.
  ASSERT_TRUE(Console("key left shift tap", &msg)) << msg;
  ASSERT_TRUE(Console("button Jump tap", &msg)) << msg;
  Frame();
  // A tap is held for one whole frame, unlike a press and release sent as events within one frame,
  // which never reads as held.
  EXPECT_TRUE(Input::GetKeyDown("left shift") && Input::GetKey("left shift"));
  EXPECT_TRUE(Input::GetButtonDown("Jump") && Input::GetButton("Jump"));
  Frame();
  EXPECT_TRUE(Input::GetKeyUp("left shift") && !Input::GetKey("left shift")) << "a tap is up the next frame";
  EXPECT_TRUE(Input::GetButtonUp("Jump") && !Input::GetButton("Jump"));

  ASSERT_TRUE(Console("button Fire down"));
  Frame();
  Frame();
  EXPECT_TRUE(Input::GetButton("Fire"));
  ASSERT_TRUE(Console("button Fire up"));
  Frame();
  EXPECT_TRUE(Input::GetButtonUp("Fire"));

  ASSERT_TRUE(Console("axis Move X 0.75"));
  for (int i = 0; i < 3; ++i) Frame();
  // The injected value is returned as given and stays until cleared. A real stick at 0.75 would
  // read (0.75 - 0.2) / 0.8 = 0.6875.
  EXPECT_FLOAT_EQ(Input::GetAxis("Move X"), 0.75f);
  ASSERT_TRUE(Console("axis Move X clear"));
  EXPECT_EQ(Input::GetAxis("Move X"), 0.f);

  ASSERT_TRUE(Console("mouse right down"));
  ASSERT_TRUE(Console("pointer 1 down 100 50"));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  ASSERT_EQ(FrameEvents().size(), 1u) << "mouse presses from the console do not touch the interface";
  // Console pointer positions already use the bottom-left origin, so 50 comes back unflipped,
  // where a window event would give 719 - 50.
  EXPECT_EQ(FrameEvents()[0].position, vec2(100, 50));
  ASSERT_TRUE(Console("pointer 1 up 100 50"));
  Frame();
  EXPECT_TRUE(Pointers::Down().empty());

  struct Bad {
    const char* line;
    // Only a part of the message is matched, so the wording around it can change.
    const char* error;
  } bad[] = {
      {"key nokey down", "unknown key \"nokey\""},
      {"key w press", "expected down, up or tap"},
      {"button Nope tap", "no button named \"Nope\""},
      {"axis Nope 1", "no axis named \"Nope\""},
      {"axis Move X fast", "expected a number or clear"},
      {"pointer x down 1 2", "id must be"},
      {"pointer 1 hover 1 2", "expected down, move, up or cancel"},
      {"pointer 1 down 1", "usage"},
      {"mouse 7 down", "unknown button"},
      {"back now", "usage"},
  };
  for (const Bad& b : bad) {
    EXPECT_FALSE(Console(b.line, &msg)) << b.line;
    EXPECT_NE(msg.find(b.error), std::string::npos) << b.line << " -> " << msg;
  }
}

}  // namespace
}  // namespace engine::testing
