// Hold against toggle for crouch, sprint and zoom, and the player's options across a restart.
#include <filesystem>

#include "controls/controls_fixture.h"
#include <nlohmann/json.hpp>

#include <SDL.h>

#include "core/key_bindings.h"
#include "platform/core/engine.h"
#include "core/player_options.h"
#include "platform/input/input.h"
#include "platform/settings/settings.h"

using engine::Settings;
using game::InputControl;
using game::PlayerOptions;
using game::test::ControlsFixture;

namespace {

// Adds nothing to the shared fixture; the separate class gives these tests a suite name of their
// own.
class PlayerOptionsTest : public ControlsFixture {};

// Press, release, press, release of one control: what it holds after each step.
TEST_F(PlayerOptionsTest, HoldAgainstToggle) {
  struct Case {
    const char* what;
    const std::string& key;
    int mode;
    // These are plain function pointers, so the lambdas passed in may not capture anything and get
    // the input as an argument instead.
    void (*press)(InputControl*);
    void (*release)(InputControl*);
    bool (*held)(InputControl*);
    bool expect[4];
  };
  auto crouchDown = [](InputControl* in) { in->crouchButton_StateDown(); };
  auto crouchUp = [](InputControl* in) { in->crouchButton_StateUP(); };
  auto crouched = [](InputControl* in) { return in->crouchHold; };
  auto sprintDown = [](InputControl* in) { in->sprintState("Down"); };
  auto sprintUp = [](InputControl* in) { in->sprintState("Up"); };
  // Sprint counts as held only together with forward, because sprintState sets and clears both.
  auto sprinting = [](InputControl* in) { return in->sprintHold && in->forwardHold; };
  auto zoomDown = [](InputControl* in) { in->zoomButton("Down"); };
  auto zoomUp = [](InputControl* in) { in->zoomButton("Up"); };
  auto zoomed = [](InputControl* in) { return in->zoomWeapon_now; };
  const Case cases[] = {
      {"crouch held",
       PlayerOptions::kCrouchMode,
       0,
       crouchDown,
       crouchUp,
       crouched,
       {true, false, true, false}},
      {"crouch toggled",
       PlayerOptions::kCrouchMode,
       1,
       crouchDown,
       crouchUp,
       crouched,
       {true, true, false, false}},
      {"sprint held",
       PlayerOptions::kSprintMode,
       0,
       sprintDown,
       sprintUp,
       sprinting,
       {true, false, true, false}},
      {"sprint toggled",
       PlayerOptions::kSprintMode,
       1,
       sprintDown,
       sprintUp,
       sprinting,
       {true, true, false, false}},
      // The game's own zoom button toggles on the press.
      {"zoom standard", PlayerOptions::kZoomMode, 0, zoomDown, zoomUp, zoomed, {true, true, false, false}},
      {"zoom held", PlayerOptions::kZoomMode, 1, zoomDown, zoomUp, zoomed, {true, false, true, false}},
      {"zoom toggled", PlayerOptions::kZoomMode, 2, zoomDown, zoomUp, zoomed, {true, true, false, false}},
  };
  // Mode numbers differ between options: for crouch and sprint 0 is hold and 1 is toggle, while
  // for zoom 0 is standard, 1 hold and 2 toggle. The rows share one input, so each sequence has to
  // end with the control off, as the last expected value in every row says. A row that ended
  // switched on would reverse the toggles after it.
  for (const Case& c : cases) {
    // The mode is written straight to the settings and nothing is reloaded, so the handlers must
    // look it up when they are called.
    Settings::SetInt(c.key, c.mode);
    c.press(input);
    EXPECT_EQ(c.held(input), c.expect[0]) << c.what << ": first press";
    c.release(input);
    EXPECT_EQ(c.held(input), c.expect[1]) << c.what << ": first release";
    c.press(input);
    EXPECT_EQ(c.held(input), c.expect[2]) << c.what << ": second press";
    c.release(input);
    EXPECT_EQ(c.held(input), c.expect[3]) << c.what << ": second release";
    Settings::DeleteKey(c.key);
  }
}

TEST_F(PlayerOptionsTest, EveryOptionSurvivesARestartAndBadValuesReadAsDefaults) {
  const auto dir = std::filesystem::temp_directory_path() / ("km_options_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(Settings::Open(dir.string()));
  // A fresh store gives the game's own behaviour.
  EXPECT_FLOAT_EQ(PlayerOptions::LookSensitivity(game::LookSource::Touch), 1);
  EXPECT_FALSE(PlayerOptions::InvertLook());
  EXPECT_TRUE(PlayerOptions::AimAssist());
  EXPECT_TRUE(PlayerOptions::PadRumble());
  EXPECT_EQ(PlayerOptions::Crouch(), game::PressMode::Hold);
  EXPECT_EQ(PlayerOptions::Zoom(), game::ZoomMode::Standard);
  EXPECT_FLOAT_EQ(PlayerOptions::ControlOpacity(), 1);
  Settings::SetFloat(PlayerOptions::kLookTouch, 2.5f);
  Settings::SetFloat(PlayerOptions::kLookMouse, 0.5f);
  Settings::SetFloat(PlayerOptions::kLookPad, 1.5f);
  Settings::SetInt(PlayerOptions::kInvertLook, 1);
  Settings::SetInt(PlayerOptions::kAimAssist, 0);
  Settings::SetInt(PlayerOptions::kPadRumble, 0);
  Settings::SetInt(PlayerOptions::kCrouchMode, 1);
  Settings::SetInt(PlayerOptions::kSprintMode, 1);
  Settings::SetInt(PlayerOptions::kZoomMode, 2);
  Settings::SetFloat(PlayerOptions::kControlOpacity, 0.5f);
  Settings::SetInt(PlayerOptions::kLeftHanded, 1);
  Settings::Close();  // the game ends; the next run opens the same folder
  ASSERT_TRUE(Settings::Open(dir.string()));
  EXPECT_FLOAT_EQ(PlayerOptions::LookSensitivity(game::LookSource::Touch), 2.5f);
  EXPECT_FLOAT_EQ(PlayerOptions::LookSensitivity(game::LookSource::Mouse), 0.5f);
  EXPECT_FLOAT_EQ(PlayerOptions::LookSensitivity(game::LookSource::Gamepad), 1.5f);
  EXPECT_TRUE(PlayerOptions::InvertLook());
  EXPECT_FALSE(PlayerOptions::AimAssist());
  EXPECT_FALSE(PlayerOptions::PadRumble());
  EXPECT_EQ(PlayerOptions::Crouch(), game::PressMode::Toggle);
  EXPECT_EQ(PlayerOptions::Sprint(), game::PressMode::Toggle);
  EXPECT_EQ(PlayerOptions::Zoom(), game::ZoomMode::Toggle);
  EXPECT_FLOAT_EQ(PlayerOptions::ControlOpacity(), 0.5f);
  EXPECT_TRUE(PlayerOptions::LeftHanded());
  // A hand-edited file: out-of-range values read as the defaults or the nearest limit.
  Settings::SetInt(PlayerOptions::kZoomMode, 7);
  Settings::SetFloat(PlayerOptions::kLookTouch, 100);
  Settings::SetFloat(PlayerOptions::kControlOpacity, 0);
  EXPECT_EQ(PlayerOptions::Zoom(), game::ZoomMode::Standard);
  EXPECT_FLOAT_EQ(PlayerOptions::LookSensitivity(game::LookSource::Touch), PlayerOptions::kMaxSensitivity);
  EXPECT_FLOAT_EQ(PlayerOptions::ControlOpacity(), PlayerOptions::kMinOpacity);
  Settings::Close();
  std::filesystem::remove_all(dir);
}

// The player's keys, by scancode (USB HID numbers: C is 6, Space 44, F 9), across a restart.
TEST_F(PlayerOptionsTest, ReboundKeysSwapAndComeBackAfterARestart) {
  // A folder of its own again, so that keys stored here cannot reach another test.
  const auto dir = std::filesystem::temp_directory_path() / ("km_keys_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(Settings::Open(dir.string()));
  const auto bindings = nlohmann::json::parse(
      R"({"buttons": {"Jump": {"keys": ["space"]}, "Crouch": {"keys": ["c"]}, "Reload": {"keys": ["r"]}}})");
  std::string err;
  ASSERT_TRUE(engine::Input::LoadBindingsJson(bindings, "test", err)) << err;
  // Jump onto Crouch's key: Crouch takes Space, so no key does two things.
  ASSERT_TRUE(game::KeyBindings::Rebind("Jump", 6));
  // Before the rebind Jump had 44 and Crouch had 6, and the two have now changed places.
  EXPECT_EQ(engine::Input::ButtonKey("Jump"), 6);
  EXPECT_EQ(engine::Input::ButtonKey("Crouch"), 44);
  // None of the three actions uses 9, so this is a plain move without a swap.
  ASSERT_TRUE(game::KeyBindings::Rebind("Reload", 9));
  // An unknown action is refused and must not take the key away: Reload still has 9 after the
  // restart below.
  EXPECT_FALSE(game::KeyBindings::Rebind("No Such Action", 9));
  Settings::Close();
  // The next run: the bindings file's keys, then the stored ones over them.
  ASSERT_TRUE(Settings::Open(dir.string()));
  // Loading puts the file's keys back, so ApplyStored has to come after it. The other way round,
  // Jump would end on 44 again.
  ASSERT_TRUE(engine::Input::LoadBindingsJson(bindings, "test", err)) << err;
  game::KeyBindings::ApplyStored();
  EXPECT_EQ(engine::Input::ButtonKey("Jump"), 6);
  // Only Jump was rebound by name. Crouch coming back on 44 shows that the other half of the swap
  // was stored too; without it both actions would sit on 6.
  EXPECT_EQ(engine::Input::ButtonKey("Crouch"), 44);
  EXPECT_EQ(engine::Input::ButtonKey("Reload"), 9);
  // Forgotten, the file's keys come back with the next load.
  game::KeyBindings::ForgetStored();
  ASSERT_TRUE(engine::Input::LoadBindingsJson(bindings, "test", err)) << err;
  // With nothing stored this call changes nothing, so Jump keeps the file's Space, 44.
  game::KeyBindings::ApplyStored();
  EXPECT_EQ(engine::Input::ButtonKey("Jump"), 44);
  Settings::Close();
  std::filesystem::remove_all(dir);
}

// The game's own bindings file, rebound as a player would: a chosen key or pad button leaves
// every other action (so Jump on the up arrow does not also walk, Jump on Left Ctrl does not also
// fire), the commando's movement axes follow the movement keys, the window's keys stay theirs,
// and all of it, pad buttons too, comes back after a restart.
TEST_F(PlayerOptionsTest, RebindingReachesFireZoomThePadAndTheThirdPersonAxes) {
  const auto dir = std::filesystem::temp_directory_path() / ("km_rebind_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const std::string file = std::string(KM_SOURCE_DIR) + "/assets/input.json";
  using engine::Input;
  const int up = Input::KeyFromName("up"), ctrl = Input::KeyFromName("left ctrl"),
            i = Input::KeyFromName("i"), j = Input::KeyFromName("j"), v = Input::KeyFromName("v"),
            padA = Input::PadButtonFromName("a"), padY = Input::PadButtonFromName("y"),
            padBack = Input::PadButtonFromName("back");
  auto holding = [](int scancode, auto&& check) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_Scancode(scancode);
    Input::HandleSdlEvent(&e);
    engine::Engine::Get().Frame(1.0 / 60);
    check();
    e.type = SDL_KEYUP;
    Input::HandleSdlEvent(&e);
    engine::Engine::Get().Frame(1.0 / 60);
  };
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(Settings::Open(dir.string()));
    std::string err;
    ASSERT_TRUE(Input::LoadBindings(file, err)) << err;
    game::KeyBindings::ApplyStored();
    if (run == 0) {
      ASSERT_TRUE(game::KeyBindings::Rebind("Jump", up));
      ASSERT_TRUE(game::KeyBindings::Rebind("Forward", i));
      ASSERT_TRUE(game::KeyBindings::Rebind("Grenade", ctrl));  // Fire's key: Fire gets G
      ASSERT_TRUE(game::KeyBindings::Rebind("Zoom", v));        // Zoom had only the mouse
      ASSERT_TRUE(game::KeyBindings::RebindPad("Jump", padY));  // Next Weapon's: it gets A
      EXPECT_FALSE(game::KeyBindings::Rebind("Jump", Input::KeyFromName("f12")));
      EXPECT_FALSE(game::KeyBindings::Rebind("Jump", Input::KeyFromName("f11")));
      EXPECT_FALSE(game::KeyBindings::Rebind("Jump", Input::KeyFromName("f3")));
      EXPECT_FALSE(game::KeyBindings::RebindPad("Jump", padBack));
      Settings::Close();
      continue;
    }
    const std::string when = "after a restart";
    EXPECT_EQ(Input::ButtonKey("Jump"), up) << when;
    EXPECT_EQ(Input::ButtonKey("Fire"), Input::KeyFromName("g")) << when;
    EXPECT_EQ(Input::ButtonKey("Grenade"), ctrl) << when;
    EXPECT_EQ(Input::ButtonKey("Zoom"), v) << when;
    EXPECT_EQ(Input::ButtonPad("Jump"), padY) << when;
    EXPECT_EQ(Input::ButtonPad("Next Weapon"), padA) << when;
    holding(up, [] {
      EXPECT_TRUE(Input::GetButton("Jump"));
      EXPECT_FALSE(Input::GetButton("Forward")) << "the up arrow is Jump's now";
      EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.f) << "nor does it walk the commando";
    });
    holding(ctrl, [] {
      EXPECT_TRUE(Input::GetButton("Grenade"));
      EXPECT_FALSE(Input::GetButton("Fire")) << "a rebound key must not also fire";
    });
    holding(i, [] {
      EXPECT_TRUE(Input::GetButton("Forward"));
      EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.f) << "the commando walks on the player's Forward key";
    });
    holding(j, [] { EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.f); });
    holding(Input::KeyFromName("w"),
            [] { EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.f) << "W is free now"; });
    holding(Input::KeyFromName("a"), [] { EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.f); });
    holding(v, [] { EXPECT_TRUE(Input::GetButton("Zoom")); });
    game::KeyBindings::ForgetStored();
    Settings::Close();
  }
  // A settings file from before pad buttons were stored loads as it did.
  ASSERT_TRUE(Settings::Open(dir.string()));
  Settings::SetInt(game::KeyBindings::StoredKey("Reload"), Input::KeyFromName("t"));
  std::string err;
  ASSERT_TRUE(Input::LoadBindings(file, err)) << err;
  game::KeyBindings::ApplyStored();
  EXPECT_EQ(Input::ButtonKey("Reload"), Input::KeyFromName("t"));
  EXPECT_EQ(Input::ButtonPad("Reload"), Input::PadButtonFromName("x"));
  EXPECT_EQ(Input::ButtonKey("Forward"), Input::KeyFromName("w"));
  game::KeyBindings::ForgetStored();
  Settings::Close();
  std::filesystem::remove_all(dir);
}

// The pause dialog's key line names the keys bound now: the file's, then rebound ones.
TEST_F(PlayerOptionsTest, KeyboardHintNamesTheKeysBoundNow) {
  const auto dir = std::filesystem::temp_directory_path() / ("km_hint_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(Settings::Open(dir.string()));
  std::string err;
  // This loads the game's real bindings file, so a changed default key there also needs a change
  // in the texts expected below.
  ASSERT_TRUE(engine::Input::LoadBindings(std::string(KM_SOURCE_DIR) + "/assets/input.json", err)) << err;
  const std::string hint = game::KeyBindings::KeyboardHint();
  // The parts are looked for one by one, which leaves their order and the words between them open.
  for (const char* part : {"Keyboard: WASD move,", "Space jump", "C crouch", "R reload", "H health pack",
                           "M: look with the mouse"})
    EXPECT_NE(hint.find(part), std::string::npos) << part << " in " << hint;
  // Forward onto the up arrow (scancode 82) and Jump onto J (13).
  ASSERT_TRUE(game::KeyBindings::Rebind("Forward", 82));
  ASSERT_TRUE(game::KeyBindings::Rebind("Jump", 13));
  const std::string rebound = game::KeyBindings::KeyboardHint();
  // Single letters are run together as WASD, but once Forward is called Up the four names are
  // separated by slashes.
  EXPECT_NE(rebound.find("Keyboard: Up/A/S/D move,"), std::string::npos) << rebound;
  EXPECT_NE(rebound.find("J jump"), std::string::npos) << rebound;
  // The old name must be gone as well, or the line would offer two keys for one jump.
  EXPECT_EQ(rebound.find("Space jump"), std::string::npos) << rebound;
  game::KeyBindings::ForgetStored();
  Settings::Close();
  std::filesystem::remove_all(dir);
}

}  // namespace
