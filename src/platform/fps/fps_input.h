#pragma once
// The player's input as the shooter framework reads it. The framework never polls a device:
// every frame the motor, the character, the weapon set, the weapons, the aiming rig and the
// sway read these plain fields from the FpsInput on the player object. The game's own input
// mapping (touch buttons, a desktop mapping) derives from FpsInput and writes them.
//
// Holds are levels (true while held); presses are levels too and are read as "asked for this
// frame". At most one of the eleven selection flags should be set: flag N arms weapon N, and
// stays a standing request until another selection or a clear replaces it.
#include <array>

#include "platform/core/component.h"

namespace engine {

class FpsInput : public Component {
  KM_COMPONENT(FpsInput, Component)
 public:
  // Driven by the game.
  bool fireHold = false;     // fire is held: the weapon fires while set
  bool meleePress = false;   // a melee blow is asked for (the weapon is out of ammunition)
  bool reloadPress = false;  // reload is asked for
  bool jumpHold = false;     // jump is held; while crouched or prone it stands the player up
  bool jumpPress = false;    // jump pressed: a rising edge jumps from standing
  bool crouchHold = false;   // crouch
  bool proneHold = false;    // lie prone (wins over crouch)
  bool sprintHold = false;   // sprint while walking forward
  bool zoomHold = false;     // aim down the sights
  bool grenadeHold = false;  // throw a grenade (a rising edge throws one)
  bool selectWeap0Press = false, selectWeap1Press = false, selectWeap2Press = false, selectWeap3Press = false,
       selectWeap4Press = false, selectWeap5Press = false, selectWeap6Press = false, selectWeap7Press = false,
       selectWeap8Press = false, selectWeap9Press = false, selectWeap10Press = false;
  float moveX = 0;  // strafe: -1 left .. +1 right (sums of sources may reach 2; the motor clamps)
  float moveY = 0;  // walk: +1 forward .. -1 back

  // Read by the framework; a mapping that has no such control leaves them at rest.
  bool firePress = false, fireModePress = false, zoomPress = false;
  bool leanLeftHold = false, leanRightHold = false;  // lean around cover
  bool useHold = false, toggleCameraHold = false, toggleCameraDown = false, deadzonePress = false;
  bool flashlightPress = false, holsterPress = false, dropPress = false, bulletTimePress = false;
  bool menuPress = false, pausePress = false;
  bool selectNextPress = false, selectPrevPress = false, selectGrenPress = false;  // weapon cycling
  float mouseWheel = 0;        // notches this frame; positive selects the next weapon
  float lookX = 0, lookY = 0;  // look sway input, -1..1 (the view itself turns through LookController)
  bool xboxDpadLeftPress = false, xboxDpadRightPress = false, xboxDpadUpPress = false,
       xboxDpadDownPress = false;

  static constexpr int kSelectFlags = 11;
  // The selection flag N (0..10); false out of range.
  bool SelectFlag(int n) const;
  void SetSelectFlag(int n, bool value);
  // The lowest selection flag that is set, or -1.
  int SelectedWeapon() const;
  void ClearSelectFlags();

 private:
  std::array<bool*, kSelectFlags> Flags();
  std::array<const bool*, kSelectFlags> Flags() const;
};

}  // namespace engine
