// The player's keys by scancode, and which device was used last.
#include "input_fixture.h"

namespace engine::testing {
namespace {

// A key event as a keyboard of some layout sends it: the physical key and the symbol on it.
void TypedKey(SDL_Scancode sc, SDL_Keycode sym, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = sym;
  PlatformEvents::Dispatch(&e);
}

TEST_F(InputTest, ABindingByScancodeStaysOnItsKeyUnderAnotherLayout) {
  ASSERT_TRUE(Input::SetButtonKey("Jump", SDL_SCANCODE_Q));
  EXPECT_EQ(Input::ButtonKey("Jump"), int(SDL_SCANCODE_Q));
  // The same physical key on a layout that prints "A" on it still jumps...
  TypedKey(SDL_SCANCODE_Q, SDLK_a, true);
  Frame();
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_EQ(Input::AnyKeyDown(), int(SDL_SCANCODE_Q));
  TypedKey(SDL_SCANCODE_Q, SDLK_a, false);
  Frame();
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_EQ(Input::AnyKeyDown(), -1);
  // ...and the key that prints "Q" there, elsewhere on the board, does not.
  TypedKey(SDL_SCANCODE_A, SDLK_q, true);
  Frame();
  EXPECT_FALSE(Input::GetButton("Jump"));
  TypedKey(SDL_SCANCODE_A, SDLK_q, false);
  Frame();
  // Space, the button's old key, no longer jumps.
  Key(SDL_SCANCODE_SPACE, true);
  Frame();
  EXPECT_FALSE(Input::GetButton("Jump"));
  Key(SDL_SCANCODE_SPACE, false);
  Frame();
}

TEST_F(InputTest, RebindingRefusesWhatItCannotHold) {
  EXPECT_FALSE(Input::SetButtonKey("Nothing", SDL_SCANCODE_Q));
  EXPECT_FALSE(Input::SetButtonKey("Jump", 0));
  EXPECT_FALSE(Input::SetButtonKey("Jump", 100000));
  EXPECT_EQ(Input::ButtonKey("Jump"), int(SDL_SCANCODE_SPACE));
  EXPECT_EQ(Input::ButtonKey("Shoot"), -1);  // mouse only
  // A mouse-only button takes a key beside its mouse binding.
  EXPECT_TRUE(Input::SetButtonKey("Shoot", SDL_SCANCODE_K));
  EXPECT_EQ(Input::ButtonKey("Shoot"), int(SDL_SCANCODE_K));
  EXPECT_EQ(Input::ButtonNames(), (std::vector<std::string>{"Fire", "Jump", "Shoot"}));
}

TEST_F(InputTest, KeysAreShownByTheirNames) {
  EXPECT_EQ(Input::KeyName(SDL_SCANCODE_SPACE), "Space");
  EXPECT_EQ(Input::KeyName(SDL_SCANCODE_LSHIFT), "Left Shift");
  EXPECT_EQ(Input::KeyName(-1), "");
}

TEST_F(InputTest, TheLastDeviceUsedFollowsThePresses) {
  EXPECT_EQ(Input::lastDevice(), InputDevice::None);
  Key(SDL_SCANCODE_F, true);
  Frame();
  EXPECT_EQ(Input::lastDevice(), InputDevice::Keyboard);
  MouseButton(SDL_BUTTON_LEFT, true, 100, 100);
  Frame();
  EXPECT_EQ(Input::lastDevice(), InputDevice::Pointer);
  SDL_Event pad{};
  pad.type = SDL_CONTROLLERAXISMOTION;
  pad.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  pad.caxis.value = 4000;  // a resting stick's drift is not a use
  Send(pad);
  Frame();
  EXPECT_EQ(Input::lastDevice(), InputDevice::Pointer);
  pad.caxis.value = 30000;
  Send(pad);
  Frame();
  EXPECT_EQ(Input::lastDevice(), InputDevice::Gamepad);
}

}  // namespace
}  // namespace engine::testing
