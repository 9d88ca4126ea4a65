#pragma once
// A player built in code for the controls tests: the player object with its PlayerCharacter and
// InputControl, the in-level interface with its fifteen first-person controls and the scope
// overlay, a game manager that holds the weapon set (kept inactive, so it sets up no level), a
// weapon camera, and frames of 1/60 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/input_control.h"
#include "core/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/fps/player_character.h"
#include "platform/fps/weapon_handler.h"
#include "platform/fps/weapon_set.h"
#include "platform/render/camera.h"
#include "ui/hud.h"

namespace game::test {

class ControlsFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Weapon objects under the (inactive) weapon set, one per owned flag.
  void SetWeapons(const std::vector<bool>& owned);
  engine::WeaponHandler* Weapon(int n) const { return set->Weapon(n); }
  static void Frames(int n);
  static void Seconds(double s) { Frames(int(s * 60 + 0.5)); }
  // Runs a console line of the engine's modules ("button Left down", "axis Joystick Move X 0.5").
  static void Console(const std::string& line);

  engine::GameObject* playerObj = nullptr;
  engine::PlayerCharacter* pc = nullptr;
  InputControl* input = nullptr;
  HUD* hud = nullptr;
  GameManager* gm = nullptr;
  engine::PlayerWeaponSet* set = nullptr;
  engine::Camera* weaponCam = nullptr;
};

}  // namespace game::test
