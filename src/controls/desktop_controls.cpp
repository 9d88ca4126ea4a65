#include "controls/desktop_controls.h"

#include "controls/input_control.h"
#include "controls/touch_look.h"
#include "core/key_bindings.h"
#include "core/level_session.h"
#include "core/player_options.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/fps/player_character.h"
#include "platform/input/input.h"

namespace game {

using engine::Input;

void DesktopControls::Reflect(engine::TypeBuilder<DesktopControls>& t) {
  t.Field("input", &DesktopControls::input)
      .Field("lookRelay", &DesktopControls::lookRelay)
      .Field("mouseLook", &DesktopControls::mouseLook)
      .Field("mouseDragScale", &DesktopControls::mouseDragScale)
      .Field("stickDragSpeed", &DesktopControls::stickDragSpeed)
      .Field("invertMouseY", &DesktopControls::invertMouseY)
      .Method("ToggleMouseLook", &DesktopControls::ToggleMouseLook);
}
KM_REFLECT(DesktopControls)

void DesktopControls::Start() {
  KeyBindings::ApplyStored();  // the player's own keys over the bindings file's
  if (!input) input = GetComponent<InputControl>();
  if (!lookRelay) lookRelay = engine::GameObject::FindObjectOfType<TouchScriptVela>();
  started_ = true;
}

void DesktopControls::OnEnable() {
  // After the interface's pointer dispatch (10): keys and on-screen buttons land in the same
  // place of the frame, before any Update reads the input mapping.
  if (!hook_)
    hook_ = engine::Engine::Get().AddHook(
        engine::Phase::Input,
        [this] {
          if (started_) Step();
        },
        20);
}

void DesktopControls::ToggleMouseLook() { mouseLook = !mouseLook; }

bool DesktopControls::Playing() {
  // Without a level (a practice range) the keys always play.
  const LevelSession* level = LevelSession::Running();
  if (level && (level->paused() || level->hasOutcome() || level->cutScenePlaying())) return false;
  return engine::Time::timeScale > 0;
}

void DesktopControls::Step() {
  if (Input::GetButtonDown("Mouse Look")) ToggleMouseLook();
  InputControl* in = input.get();
  engine::PlayerCharacter* pc = in ? in->player() : nullptr;
  bool playing = Playing() && !(pc && pc->restarting);

  // Only a pointer we captured is let go: another part of the game may hold it for itself.
  bool want = mouseLook && playing;
  if (want && !Input::cursorLocked()) {
    Input::SetCursorLocked(true);
    captured_ = true;
  } else if (!want && captured_) {
    Input::SetCursorLocked(false);
    captured_ = false;
  }
  if (in) Buttons(in, playing);
  Look(playing);
}

void DesktopControls::OnDisable() {
  if (hook_) engine::Engine::Get().RemoveHook(hook_);
  hook_ = 0;
  if (captured_) Input::SetCursorLocked(false);
  captured_ = false;
  EndDrag();
}

void DesktopControls::Buttons(InputControl* in, bool playing) {
  // Releases always go through, so nothing stays latched across a pause; presses only count
  // while the level is being played.
  if (playing && Input::GetButtonDown("Sprint")) in->sprintState("Down");
  if (Input::GetButtonUp("Sprint")) in->sprintState("Up");
  if (playing && Input::GetButtonDown("Jump")) in->jumpButton_State("Down");
  if (Input::GetButtonUp("Jump")) in->jumpButton_State("Up");
  if (playing && Input::GetButtonDown("Crouch")) in->crouchButton_StateDown();
  if (Input::GetButtonUp("Crouch") && in->crouchHold) in->crouchButton_StateUP();
  // "Fire" needs nothing here: InputControl merges it into fireHold, and the weapon strikes a
  // melee blow by itself when fire is pressed with no ammunition left.
  if (!playing) return;
  if (Input::GetButtonDown("Stance")) in->changePlayer_State();
  if (Input::GetButtonDown("Reload")) in->reloadGun();
  if (Input::GetButtonDown("Grenade")) in->throwGernade();
  if (Input::GetButtonDown("Next Weapon")) in->changeWeapon();
  if (Input::GetButtonDown("Use")) in->useButton();
  // Zoom is held: the first press zooms (the scope for the sniper rifle), the release unzooms;
  // with the zoom option on toggle each press flips it.
  if (PlayerOptions::Zoom() == ZoomMode::Toggle) {
    if (Input::GetButtonDown("Zoom")) in->zoomWeapon();
    zoomByKey_ = false;
    return;
  }
  if (Input::GetButtonDown("Zoom") && !in->zoomWeapon_now) {
    in->zoomWeapon();
    zoomByKey_ = true;
  }
  if (Input::GetButtonUp("Zoom") && zoomByKey_) {
    if (in->zoomWeapon_now) in->zoomWeapon();
    zoomByKey_ = false;
  }
}

void DesktopControls::EndDrag() {
  if (!dragging_) return;
  dragging_ = false;
  if (TouchScriptVela* relay = lookRelay.get()) relay->OnTouchUp(dragPos_);
}

void DesktopControls::Look(bool playing) {
  TouchScriptVela* relay = lookRelay.get();
  if (!relay || !playing) {
    EndDrag();
    return;
  }
  // As a drag: right turns right, and a drag upward tilts the view down, so the mouse's and
  // the stick's "up" become a downward drag.
  engine::vec2 mouse(0), stick(0);
  if (Input::cursorLocked() && captured_) {
    mouse.x = Input::GetAxis("Mouse X") * mouseDragScale;
    mouse.y = Input::GetAxis("Mouse Y") * mouseDragScale * (invertMouseY ? 1.f : -1.f);
  }
  float dt = float(engine::Time::deltaTime);
  stick.x = Input::GetAxis("Look X") * stickDragSpeed * dt;
  stick.y = -Input::GetAxis("Look Y") * stickDragSpeed * dt;
  if (mouse == engine::vec2(0) && stick == engine::vec2(0)) {
    EndDrag();
    return;
  }
  if (!dragging_) {
    dragging_ = true;
    dragPos_ = engine::vec2(engine::Screen::width / 2, engine::Screen::height / 2);
    relay->OnTouchDown(dragPos_);
  }
  // One step per input, so each gets its own sensitivity.
  if (mouse != engine::vec2(0)) {
    dragPos_ += mouse;
    relay->MoveFrom(dragPos_, LookSource::Mouse);
  }
  if (stick != engine::vec2(0)) {
    dragPos_ += stick;
    relay->MoveFrom(dragPos_, LookSource::Gamepad);
  }
}

}  // namespace game
