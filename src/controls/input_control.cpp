#include "controls/input_control.h"

#include <cmath>

#include "core/game_manager.h"
#include "core/player_options.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/joystick/joystick.h"
#include "platform/fps/npc/npc_brain.h"
#include "platform/fps/player_character.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/fps/weapon_handler.h"
#include "platform/fps/weapon_set.h"
#include "platform/render/camera.h"
#include "ui/hud.h"

namespace game {

using engine::Input;

void InputControl::Reflect(engine::TypeBuilder<InputControl>& t) {
  t.Field("leftHold", &InputControl::leftHold)
      .Field("rightHold", &InputControl::rightHold)
      .Field("forwardHold", &InputControl::forwardHold)
      .Field("backHold", &InputControl::backHold)
      .Field("moveXButton", &InputControl::moveXButton)
      .Field("moveYButton", &InputControl::moveYButton)
      .Field("deadzone", &InputControl::deadzone)
      .Field("moveInput", &InputControl::moveInput)
      .Field("fireWeapon_now", &InputControl::fireWeapon_now)
      .Field("zoomWeapon_now", &InputControl::zoomWeapon_now)
      .Field("currentWeapon", &InputControl::currentWeapon)
      .Field("playerState", &InputControl::playerState)
      .Field("usingJoyStick", &InputControl::usingJoyStick)
      .Field("joystickValue", &InputControl::joystickValue)
      .Field("uiHandler", &InputControl::uiHandler)
      .Field("weaponCam", &InputControl::weaponCam)
      .Method("moveForward", &InputControl::moveForward)
      .Method("moveBackWards", &InputControl::moveBackWards)
      .Method("moveLeft", &InputControl::moveLeft)
      .Method("moveRight", &InputControl::moveRight)
      .Method("sprintState", &InputControl::sprintState)
      .Method("jumpButton_State", &InputControl::jumpButton_State)
      .Method("fireWeapon", &InputControl::fireWeapon)
      .Method("crouchButton_StateDown", &InputControl::crouchButton_StateDown)
      .Method("crouchButton_StateUP", &InputControl::crouchButton_StateUP)
      .Method("changePlayer_State", &InputControl::changePlayer_State)
      .Method("changeWeapon", &InputControl::changeWeapon)
      .Method("zoomWeapon", &InputControl::zoomWeapon)
      .Method("zoomButton", &InputControl::zoomButton)
      .Method("selectWeapon", &InputControl::selectWeapon)
      .Method("unSelectAllWeapons", &InputControl::unSelectAllWeapons)
      .Method("deselectWeapons", &InputControl::deselectWeapons)
      .Method("reloadGun", &InputControl::reloadGun)
      .Method("throwGernade", &InputControl::throwGernade)
      .Method("useButton", &InputControl::useButton)
      .Field("useRange", &InputControl::useRange);
}
KM_REFLECT(InputControl)

void InputControl::Start() { player_ = GetComponent<engine::PlayerCharacter>(); }

engine::PlayerWeaponSet* InputControl::weaponSet() const {
  HUD* hud = uiHandler.get();
  GameManager* gm = hud ? hud->gameManager.get() : nullptr;
  return gm ? gm->gunHandler.get() : nullptr;
}

void InputControl::Update() {
  engine::PlayerCharacter* pc = player_.get();
  if (!pc || pc->restarting) {
    fireHold = false;
    return;
  }
  if (usingJoyStick) JoystickStep();

  // On-screen buttons win over the named buttons: both side buttons held give 0, while the
  // named "Left" against the on-screen right button gives +1.
  bool l = Input::GetButton("Left") || leftHold;
  bool r = Input::GetButton("Right") || rightHold;
  moveXButton = (l && !rightHold) ? -1.f : (r && !leftHold) ? 1.f : 0.f;
  bool f = Input::GetButton("Forward") || forwardHold;
  bool b = Input::GetButton("Back") || backHold;
  moveYButton = (f && !backHold) ? 1.f : (b && !forwardHold) ? -1.f : 0.f;

  // The stick's output starts at 0 on the edge of the dead zone and reaches 1 at full
  // deflection. A dead zone of 1 or more swallows the whole stick instead of dividing by zero.
  engine::vec2 v(Input::GetAxis("Joystick Move X"), Input::GetAxis("Joystick Move Y"));
  float len = glm::length(v);
  if (len < deadzone || len <= 0 || deadzone >= 1)
    moveInput = engine::vec2(0);
  else
    moveInput = (v / len) * ((len - deadzone) / (1 - deadzone));

  // Not clamped: a button and a full stick in the same direction give 2; the motor clamps.
  moveX = moveXButton + moveInput.x;
  moveY = moveYButton + moveInput.y;
  fireHold = Input::GetButton("Fire") || fireWeapon_now;
  zoomHold = Input::GetButton("Zoom") || zoomWeapon_now;
}

void InputControl::JoystickStep() {
  engine::Joystick* js = joystickValue.get();
  if (!js) return;
  float jx = js->horizontal, jy = js->vertical;
  bool held = !js->isReleased;
  auto dir = [](bool on) { return std::string(on ? "Down" : "Up"); };
  moveLeft(dir(held && jx < -0.2f));
  moveRight(dir(held && jx > 0.2f));
  moveForward(dir(held && jy > 0.3f));
  moveBackWards(dir(held && jy < -0.3f));
  // Sprint sticks: a lifted finger leaves it as it was until the next push.
  if (held && jy > 0.8f) {
    sprintHold = true;
    moveForward("Down");
  } else if (leftHold || rightHold || forwardHold || backHold)
    sprintHold = false;
}

void InputControl::moveForward(std::string value) {
  if (value == "Down") {
    forwardHold = true;
    // The move-forward button shown alone between waves hides itself once pressed; it never
    // sends "Up", so the player walks on until the game manager releases sprint.
    if (HUD* hud = uiHandler.get())
      if (int(hud->fpControls.size()) > HUD::kMoveForward)
        if (engine::GameObject* go = hud->fpControls[HUD::kMoveForward].get()) go->SetActive(false);
  } else if (value == "Up") {
    forwardHold = false;
  }
}

void InputControl::moveBackWards(std::string value) {
  if (value == "Down")
    backHold = true;
  else if (value == "Up")
    backHold = false;
}

void InputControl::moveLeft(std::string value) {
  if (value == "Down")
    leftHold = true;
  else if (value == "Up")
    leftHold = false;
}

void InputControl::moveRight(std::string value) {
  if (value == "Down")
    rightHold = true;
  else if (value == "Up")
    rightHold = false;
}

void InputControl::UseDirectionButtons() { usingJoyStick = false; }
void InputControl::ArmWeaponNumber(int number) { currentWeapon = number; }
void InputControl::ReleaseMovement() {
  if (engine::Joystick* stick = joystickValue.get()) stick->isReleased = true;
}
void InputControl::ReleaseFire() { fireWeapon_now = fireHold = meleePress = false; }
void InputControl::ReleaseSprint() { sprintState("Up"); }

void InputControl::ReleaseHeldButtons() {
  leftHold = rightHold = forwardHold = backHold = false;
  moveXButton = moveYButton = moveX = moveY = 0;
  sprintHold = jumpHold = jumpPress = false;
  ReleaseFire();
  ReleaseMovement();
  // Toggled crouch and zoom are a state the player chose, not a finger still down.
  if (PlayerOptions::Crouch() == PressMode::Hold) crouchHold = false;
  if (PlayerOptions::Zoom() == ZoomMode::Hold && zoomWeapon_now) zoomWeapon();
}

void InputControl::sprintState(std::string value) {
  // Toggled, a press starts the sprint and the next one stops it; the release does nothing.
  const bool toggle = PlayerOptions::Sprint() == PressMode::Toggle;
  if (value == "Down" && !(toggle && sprintHold)) {
    sprintHold = true;
    moveForward("Down");
  } else if ((value == "Up" && !toggle) || (value == "Down" && toggle)) {
    sprintHold = false;
    moveForward("Up");
  }
}

void InputControl::jumpButton_State(std::string temp) {
  if (temp == "Down")
    jumpHold = jumpPress = true;
  else if (temp == "Up")
    jumpHold = jumpPress = false;
}

void InputControl::fireWeapon(std::string value) {
  engine::PlayerCharacter* pc = player_.get();
  engine::WeaponHandler* w = pc ? pc->CurrentWeapon() : nullptr;
  if (!w) return;
  // The test is made again on release, so the flag that "Up" clears follows the ammunition
  // left at release, not the flag the press set.
  bool loaded = w->ammo != 0 || w->bulletsLeft != 0;
  if (value == "Down") {
    if (loaded)
      fireWeapon_now = true;
    else
      meleePress = true;
  } else if (value == "Up") {
    if (loaded)
      fireWeapon_now = false;
    else
      meleePress = false;
  }
}

void InputControl::crouchButton_StateDown() { crouchHold = !crouchHold; }
// Toggled, only the press flips the crouch.
void InputControl::crouchButton_StateUP() {
  if (PlayerOptions::Crouch() == PressMode::Hold) crouchHold = !crouchHold;
}

void InputControl::zoomButton(std::string value) {
  const ZoomMode mode = PlayerOptions::Zoom();
  if (value == "Down") {
    if (mode != ZoomMode::Hold || !zoomWeapon_now) zoomWeapon();
  } else if (value == "Up") {
    if (mode == ZoomMode::Hold && zoomWeapon_now) zoomWeapon();
  }
}

void InputControl::changePlayer_State() {
  switch (playerState) {
    case 0:
      crouchHold = true;
      proneHold = false;
      playerState = 1;
      break;
    case 1:
      crouchHold = false;
      proneHold = true;
      playerState = 2;
      break;
    default:  // prone (or a value out of the cycle): stand up
      crouchHold = false;
      proneHold = false;
      playerState = 0;
      StartCoroutine(StandUpPulse());
      break;
  }
}

engine::Routine InputControl::StandUpPulse() {
  jumpHold = true;
  co_await engine::WaitForSeconds(0.5);
  jumpHold = false;
}

void InputControl::changeWeapon() {
  engine::PlayerWeaponSet* set = weaponSet();
  if (!set) return;
  // The last entry (the grenades) is never reached by cycling, and entry 0 is taken after the
  // wrap without looking at its owned flag.
  int last = set->weaponCount() - 1;
  int next = currentWeapon;
  for (;;) {
    next += 1;
    if (next >= last) {
      next = 0;
      break;
    }
    engine::WeaponHandler* w = set->Weapon(next);
    if (w && w->owned) break;
  }
  // Unzoom as the weapon being put away: leaving the sniper rifle takes its scope and slider
  // down and draws the weapon model again before the next weapon comes up. Unzoomed with the
  // new number, the scope would stay over the screen and the model stay hidden.
  if (zoomWeapon_now) zoomWeapon();
  currentWeapon = next;
  selectWeapon(currentWeapon);
  if (HUD* hud = uiHandler.get()) hud->SetZoomSlider(false);
}

void InputControl::ShowScope(bool scopeOn) {
  if (HUD* hud = uiHandler.get())
    if (engine::GameObject* bg = hud->sniperBG.get()) bg->SetActive(scopeOn);
  // The weapon model would be drawn over the scope.
  if (engine::Camera* cam = weaponCam.get()) cam->SetEnabled(!scopeOn);
}

void InputControl::zoomWeapon() {
  HUD* hud = uiHandler.get();
  if (zoomWeapon_now) {
    zoomWeapon_now = false;
    if (currentWeapon == kSniperRifle) {
      if (hud) hud->SetZoomSlider(false);
      ShowScope(false);
    }
  } else {
    zoomWeapon_now = true;
    if (currentWeapon == kSniperRifle) {
      ShowScope(true);
      if (hud) hud->SetZoomSlider(true);
    } else {
      ShowScope(false);
    }
  }
}

void InputControl::selectWeapon(int temp) {
  if (temp < 0 || temp >= kSelectFlags) return;
  ClearSelectFlags();
  SetSelectFlag(temp, true);
}

void InputControl::unSelectAllWeapons() { ClearSelectFlags(); }
void InputControl::deselectWeapons() { ClearSelectFlags(); }

void InputControl::reloadGun() { StartCoroutine(ReloadPulse()); }

engine::Routine InputControl::ReloadPulse() {
  reloadPress = true;
  co_await engine::WaitForSeconds(1);
  reloadPress = false;
}

void InputControl::useButton() {
  StartCoroutine(UsePulse());
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  const engine::Transform& eye = cam->transform();
  // The player's own layer and trigger volumes are passed through: the use goes to what the
  // player sees in the middle of the screen.
  const engine::LayerMask notSelf(~(1u << uint32_t(gameObject()->layer)));
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(eye.position(), eye.forward(), hit, useRange, notSelf,
                                engine::QueryTriggerInteraction::Ignore))
    return;
  engine::GameObject* go = hit.collider ? hit.collider->gameObject() : nullptr;
  engine::NpcBrain* brain = go ? go->GetComponentInParent<engine::NpcBrain>() : nullptr;
  if (brain && brain->IsAlive()) brain->OnUsed();
}

engine::Routine InputControl::UsePulse() {
  useHold = true;
  co_await engine::WaitForSeconds(0);
  useHold = false;
}

void InputControl::throwGernade() { StartCoroutine(GrenadeRoutine()); }

engine::Routine InputControl::GrenadeRoutine() {
  // No selection during the throw, or the weapon set would re-arm a weapon mid-throw.
  ClearSelectFlags();
  grenadeHold = true;
  co_await engine::WaitForSeconds(1);
  grenadeHold = false;
  co_await engine::WaitForSeconds(3);
  selectWeapon(currentWeapon);
}

}  // namespace game
