#pragma once
// A desktop mapping of the player's controls onto FpsInput, for the practice range and for
// playing with mouse, keyboard and game pad. It reads the named buttons and axes of
// assets/input.json: "Forward", "Back", "Left", "Right" (and the "Joystick Move X/Y" stick),
// "Sprint", "Jump", "Crouch", "Stance" (crouch, prone, stand), "Fire", "Zoom", "Reload",
// "Grenade", "Next Weapon", the number keys 1..7 for the weapons, and turns the view with the
// captured mouse ("Mouse X"/"Mouse Y") and the right stick ("Look X"/"Look Y"). Clicking into
// the window captures the mouse; "Mouse Look" (M) or Escape lets it go.
#include "platform/fps/fps_input.h"

namespace engine {

class LookController;
class PlayerCharacter;

class DesktopFpsInput : public FpsInput {
  KM_COMPONENT(DesktopFpsInput, FpsInput)
 public:
  float mouseSensitivity = 1.0f;  // degrees per unit of "Mouse X/Y"
  float stickLookSpeed = 140;     // degrees a second at full right-stick deflection
  float zoomedLookFactor = 0.4f;  // look speed while aiming down the sights
  bool captureMouse = true;       // capture on the first click into the window
  Ref<LookController> look;       // found on the scene when empty

  void Start() override;
  void Update() override;

 private:
  int stance_ = 0;
  int currentWeapon_ = -1;
  double grenadeUntil_ = -1;
  bool stanceWasDown_ = false;
};

}  // namespace engine
