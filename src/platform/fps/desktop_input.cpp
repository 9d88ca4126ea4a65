/*
 * Turns keyboard, mouse and game pad state into the FpsInput fields once a frame, and sends look
 * movement straight to the LookController. Update first settles whether the player can act and who
 * holds the mouse, then fills movement, stance, firing and weapon selection in turn. Stance and
 * the chosen weapon are remembered between frames, because their keys are steps or single presses
 * while the fields they feed are standing levels.
 */
#include "platform/fps/desktop_input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/fps/look_controller.h"
#include "platform/fps/player_character.h"
#include "platform/fps/weapon_handler.h"
#include "platform/fps/weapon_set.h"
#include "platform/input/input.h"

namespace engine {

void DesktopFpsInput::Reflect(TypeBuilder<DesktopFpsInput>& t) {
  t.Field("mouseSensitivity", &DesktopFpsInput::mouseSensitivity)
      .Field("stickLookSpeed", &DesktopFpsInput::stickLookSpeed)
      .Field("zoomedLookFactor", &DesktopFpsInput::zoomedLookFactor)
      .Field("captureMouse", &DesktopFpsInput::captureMouse)
      .Field("look", &DesktopFpsInput::look);
}
KM_REFLECT(DesktopFpsInput)

void DesktopFpsInput::Start() {
  if (!look) look = GameObject::FindObjectOfType<LookController>();
}

void DesktopFpsInput::Update() {
  PlayerCharacter* pc = GetComponent<PlayerCharacter>();
  // Only the two attack fields are cleared here; the others keep their last values until the
  // player is back.
  if (!pc || pc->restarting) {
    fireHold = false;
    meleePress = false;
    return;
  }
  // Mouse capture: a click into the window takes the mouse, M or Escape gives it back.
  if (captureMouse && !Input::cursorLocked() && Input::GetMouseButtonDown(0)) Input::SetCursorLocked(true);
  if (Input::cursorLocked() && (Input::GetButtonDown("Mouse Look") || Input::GetKeyDown("escape")))
    Input::SetCursorLocked(false);

  float x = (Input::GetButton("Right") ? 1.f : 0.f) - (Input::GetButton("Left") ? 1.f : 0.f);
  float y = (Input::GetButton("Forward") ? 1.f : 0.f) - (Input::GetButton("Back") ? 1.f : 0.f);
  vec2 stick(Input::GetAxis("Joystick Move X"), Input::GetAxis("Joystick Move Y"));
  // The dead zone is measured on the stick's length, so (0.1, 0.1), about 0.14 long, is ignored.
  // Keys and stick add up, hence the clamp below: 1 + 0.5 becomes 1.
  if (glm::length(stick) > 0.2f) {
    x += stick.x;
    y += stick.y;
  }
  moveX = std::clamp(x, -1.f, 1.f);
  moveY = std::clamp(y, -1.f, 1.f);
  sprintHold = Input::GetButton("Sprint");
  jumpHold = jumpPress = Input::GetButton("Jump");

  // Crouch is held; the stance key steps stand, crouch, prone, stand.
  bool stance = Input::GetButton("Stance");
  // Steps only on the rising edge; a held key would otherwise run through the stances every frame.
  if (stance && !stanceWasDown_) stance_ = (stance_ + 1) % 3;
  stanceWasDown_ = stance;
  // Runs before the holds are derived, so a jump reports standing in the same frame.
  if (jumpPress && stance_ != 0) stance_ = 0;
  proneHold = stance_ == 2;
  crouchHold = stance_ == 1 || Input::GetButton("Crouch");

  zoomHold = Input::GetButton("Zoom");
  reloadPress = Input::GetButton("Reload");

  // Fire, or a melee blow when the weapon in hand has nothing left to fire.
  bool fire = Input::GetButton("Fire") && (Input::cursorLocked() || !captureMouse);
  WeaponHandler* w = pc->CurrentWeapon();
  // Both the magazine and the reserve must be empty. With rounds left in reserve the trigger still
  // counts as fire, not as a melee blow.
  bool dry = w && w->kind == WeaponKind::HitScan && w->bulletsLeft <= 0 && w->ammo <= 0;
  fireHold = fire && !dry;
  meleePress = fire && dry;

  // Weapons: number keys 1..7 pick knife..sniper rifle, Q (or the wheel) the next one.
  PlayerWeaponSet* set = pc->weaponSet();
  // Below zero means no choice of our own, so the set's current weapon is adopted and requested
  // again each frame.
  if (set && currentWeapon_ < 0) currentWeapon_ = set->currentWeapon;
  static const char* kKeys[] = {"1", "2", "3", "4", "5", "6", "7"};
  // Key "1" is slot 0 and "7" is slot 6; a missing or unowned weapon leaves the choice unchanged.
  for (int i = 0; i < 7; ++i)
    if (Input::GetKeyDown(kKeys[i]) && set && set->Weapon(i) && set->Weapon(i)->owned) currentWeapon_ = i;
  selectNextPress = Input::GetButton("Next Weapon");
  mouseWheel = Input::mouseScrollDelta().y;
  // With -1 no selection flag is raised this frame, so no standing request competes with the
  // cycling.
  if (set && (selectNextPress || std::fabs(mouseWheel) > 0.5f)) currentWeapon_ = -1;  // the set cycles
  ClearSelectFlags();
  if (currentWeapon_ >= 0) SetSelectFlag(currentWeapon_, true);
  grenadeHold = Input::GetButton("Grenade");

  // Looking around.
  if (LookController* l = look.get()) {
    float k = pc->zoomed ? zoomedLookFactor : 1.f;
    // Unscaled, so slow motion does not slow the stick. The stick gives a rate and needs dt, at
    // most 140 * 0.4 = 56 degrees a second while zoomed; the mouse axis is applied as an angle
    // directly.
    float dt = float(Time::unscaledDeltaTime);
    if (Input::cursorLocked())
      l->AddLook(Input::GetAxis("Mouse X") * mouseSensitivity * k,
                 Input::GetAxis("Mouse Y") * mouseSensitivity * k);
    vec2 r(Input::GetAxis("Look X"), Input::GetAxis("Look Y"));
    if (glm::length(r) > 0.1f) l->AddLook(r.x * stickLookSpeed * k * dt, r.y * stickLookSpeed * k * dt);
  }
}

}  // namespace engine
