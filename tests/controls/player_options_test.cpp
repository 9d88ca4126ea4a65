// Hold against toggle for crouch, sprint and zoom, and the player's options across a restart.
#include <filesystem>

#include "controls/controls_fixture.h"
#include <nlohmann/json.hpp>

#include "core/key_bindings.h"
#include "core/player_options.h"
#include "platform/input/input.h"
#include "platform/settings/settings.h"

using engine::Settings;
using game::InputControl;
using game::PlayerOptions;
using game::test::ControlsFixture;

namespace {

class PlayerOptionsTest : public ControlsFixture {};

// Press, release, press, release of one control: what it holds after each step.
TEST_F(PlayerOptionsTest, HoldAgainstToggle) {
  struct Case {
    const char* what;
    const std::string& key;
    int mode;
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
  for (const Case& c : cases) {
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
  const auto dir = std::filesystem::temp_directory_path() / ("km_keys_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(Settings::Open(dir.string()));
  const auto bindings = nlohmann::json::parse(
      R"({"buttons": {"Jump": {"keys": ["space"]}, "Crouch": {"keys": ["c"]}, "Reload": {"keys": ["r"]}}})");
  std::string err;
  ASSERT_TRUE(engine::Input::LoadBindingsJson(bindings, "test", err)) << err;
  // Jump onto Crouch's key: Crouch takes Space, so no key does two things.
  ASSERT_TRUE(game::KeyBindings::Rebind("Jump", 6));
  EXPECT_EQ(engine::Input::ButtonKey("Jump"), 6);
  EXPECT_EQ(engine::Input::ButtonKey("Crouch"), 44);
  ASSERT_TRUE(game::KeyBindings::Rebind("Reload", 9));
  EXPECT_FALSE(game::KeyBindings::Rebind("No Such Action", 9));
  Settings::Close();
  // The next run: the bindings file's keys, then the stored ones over them.
  ASSERT_TRUE(Settings::Open(dir.string()));
  ASSERT_TRUE(engine::Input::LoadBindingsJson(bindings, "test", err)) << err;
  game::KeyBindings::ApplyStored();
  EXPECT_EQ(engine::Input::ButtonKey("Jump"), 6);
  EXPECT_EQ(engine::Input::ButtonKey("Crouch"), 44);
  EXPECT_EQ(engine::Input::ButtonKey("Reload"), 9);
  // Forgotten, the file's keys come back with the next load.
  game::KeyBindings::ForgetStored();
  ASSERT_TRUE(engine::Input::LoadBindingsJson(bindings, "test", err)) << err;
  game::KeyBindings::ApplyStored();
  EXPECT_EQ(engine::Input::ButtonKey("Jump"), 44);
  Settings::Close();
  std::filesystem::remove_all(dir);
}

// The pause dialog's key line names the keys bound now: the file's, then rebound ones.
TEST_F(PlayerOptionsTest, KeyboardHintNamesTheKeysBoundNow) {
  const auto dir = std::filesystem::temp_directory_path() / ("km_hint_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(Settings::Open(dir.string()));
  std::string err;
  ASSERT_TRUE(engine::Input::LoadBindings(std::string(KM_SOURCE_DIR) + "/assets/input.json", err)) << err;
  const std::string hint = game::KeyBindings::KeyboardHint();
  for (const char* part : {"Keyboard: WASD move,", "Space jump", "C crouch", "R reload", "H health pack",
                           "M: look with the mouse"})
    EXPECT_NE(hint.find(part), std::string::npos) << part << " in " << hint;
  // Forward onto the up arrow (scancode 82) and Jump onto J (13).
  ASSERT_TRUE(game::KeyBindings::Rebind("Forward", 82));
  ASSERT_TRUE(game::KeyBindings::Rebind("Jump", 13));
  const std::string rebound = game::KeyBindings::KeyboardHint();
  EXPECT_NE(rebound.find("Keyboard: Up/A/S/D move,"), std::string::npos) << rebound;
  EXPECT_NE(rebound.find("J jump"), std::string::npos) << rebound;
  EXPECT_EQ(rebound.find("Space jump"), std::string::npos) << rebound;
  game::KeyBindings::ForgetStored();
  Settings::Close();
  std::filesystem::remove_all(dir);
}

}  // namespace
