#pragma once
// The player's input mapping. The shooter framework reads the plain flags and axes of FpsInput
// from this component every frame; the on-screen buttons of the in-level interface call the
// handlers below (held buttons with "Down" on press and "Up" on release), and every frame the
// named buttons and axes of the input bindings, and in joystick mode the on-screen movement
// joystick, are merged into the same fields. Looking around does not pass through here: drags
// on the look area turn the LookController directly (touch_look.h).
//
// Weapon number 6 is the sniper rifle, the only weapon that shows the scope overlay and the
// zoom slider while zoomed.
#include <string>

#include "core/game_parts.h"
#include "platform/fps/fps_input.h"

namespace engine {
class Camera;
class Joystick;
class PlayerCharacter;
class PlayerWeaponSet;
}  // namespace engine

namespace game {

class HUD;

class InputControl : public engine::FpsInput, public PlayerControls {
  KM_COMPONENT(InputControl, engine::FpsInput)
 public:
  static constexpr int kSniperRifle = 6;

  // On-screen direction buttons currently held.
  bool leftHold = false, rightHold = false, forwardHold = false, backHold = false;
  // -1, 0 or +1: the direction buttons and named buttons resolved to one value per axis.
  float moveXButton = 0, moveYButton = 0;
  float deadzone = 0.25f;       // radial dead zone of the analogue move axes, 0..1
  engine::vec2 moveInput{0};    // analogue move axes after the dead zone
  bool fireWeapon_now = false;  // latch of the on-screen fire button
  bool zoomWeapon_now = false;  // toggle state of the on-screen zoom button
  int currentWeapon = 0;        // weapon number the player has armed (set by the game manager)
  int playerState = 0;          // stance cycle: 0 standing, 1 crouched, 2 prone
  bool usingJoyStick = false;   // move with the on-screen joystick instead of the buttons
  engine::Ref<engine::Joystick> joystickValue;  // the on-screen movement joystick
  engine::Ref<HUD> uiHandler;                   // the in-level interface
  engine::Ref<engine::Camera> weaponCam;        // draws the weapon model over the world

  void Start() override;
  void Update() override;

  // What the game manager asks of the controls.
  void UseDirectionButtons() override;
  void ArmWeaponNumber(int number) override;
  void ReleaseMovement() override;
  void ReleaseFire() override;
  void ReleaseSprint() override;
  void ReleaseHeldButtons() override;

  // Held buttons: "Down" on press, "Up" on release; any other text does nothing.
  void moveForward(std::string value);
  void moveBackWards(std::string value);
  void moveLeft(std::string value);
  void moveRight(std::string value);
  // Sprint implies forward; releasing it releases forward. With the sprint option on toggle,
  // a press starts it and the next press stops it.
  void sprintState(std::string value);
  void jumpButton_State(std::string temp);
  void fireWeapon(std::string value);  // fire, or a melee blow when the weapon is out of ammunition

  // Each inverts crouchHold: bound to press and release it crouches while held. With the
  // crouch option on toggle the release does nothing, so each press flips the crouch.
  void crouchButton_StateDown();
  void crouchButton_StateUP();
  void changePlayer_State();  // stand, crouch, prone, stand (with a 0.5 s jump pulse to get up)
  void changeWeapon();        // arm the next owned weapon
  void zoomWeapon();          // toggle the zoom (the scope and the slider for the sniper rifle)
  // The on-screen zoom button, "Down" and "Up": a press toggles, or with the zoom option on
  // hold, the zoom lasts while the button is held.
  void zoomButton(std::string value);
  void selectWeapon(int temp);  // 0..10 sets that selection flag alone; other values do nothing
  void unSelectAllWeapons();
  void deselectWeapons();
  void reloadGun();     // reloadPress for 1 s of scaled time
  void throwGernade();  // a grenade throw, then the weapon in hand is armed again
  // The use button (E, the gamepad's B): uses the soldier straight ahead within useRange (an
  // ally that follows on use follows or stays); useHold is held for one frame.
  void useButton();
  float useRange = 4.f;  // metres from the eye

  engine::Routine ReloadPulse();
  engine::Routine UsePulse();
  engine::Routine GrenadeRoutine();
  engine::Routine StandUpPulse();

  // The player's weapon set, through the interface's game manager; null when missing.
  engine::PlayerWeaponSet* weaponSet() const;
  engine::PlayerCharacter* player() const { return player_.get(); }

 private:
  void JoystickStep();
  void ShowScope(bool scopeOn);
  engine::Ref<engine::PlayerCharacter> player_;
};

}  // namespace game
