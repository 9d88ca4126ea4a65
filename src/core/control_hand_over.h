#pragma once
// Hands the level between the first-person rig and a third-person character. A control switch
// (ControlChanger) flips the level's third-person flag and activates this object; when it wakes
// it switches the one body off and the other on, hides the first-person buttons that mean
// nothing to the character and shows its joystick, and points the soldiers' roster at the body
// that is in play, so guards shoot at the character while the stretch lasts.
//
// Two of them make a stretch: one with `toThirdPerson` at its start, one without at its end,
// which also puts the first-person player down at `arrival`. Coming back, the switch's own
// re-showing of the controls (HUD.SetControls) brings the first-person buttons back.
//
// Buttons hidden under a finger never hear their release, so every hand-over lets go of the
// player's held buttons first: without it the player walked on (or kept firing) after the hand
// back with no finger on the screen.
#include <vector>

#include "platform/core/component.h"

namespace engine {
class NpcRoster;
}

namespace game {

class ControlHandOver : public engine::Component {
  KM_COMPONENT(ControlHandOver, engine::Component)
 public:
  bool toThirdPerson = true;
  engine::Ref<engine::GameObject> firstPersonRig;     // the player rig, off while in third person
  engine::Ref<engine::GameObject> firstPersonPlayer;  // the player body inside the rig
  engine::Ref<engine::GameObject> firstPersonCamera;  // takes `arrival`'s rotation on the way back
  engine::Ref<engine::GameObject> thirdPerson;        // the character's stretch (body, camera, buttons)
  engine::Ref<engine::GameObject> character;          // the body soldiers aim at in third person
  engine::Ref<engine::GameObject> arrival;            // where the first-person player comes back
  std::vector<engine::Ref<engine::GameObject>> hide;  // controls hidden at the hand-over
  std::vector<engine::Ref<engine::GameObject>> show;  // controls shown at the hand-over
  engine::Ref<engine::NpcRoster> roster;
  engine::Ref<engine::Component> controls;  // the player's touch controls (PlayerControls)
  int handOvers = 0;                        // times this hand-over ran

  void OnEnable() override;
  void HandOver();
};

}  // namespace game
