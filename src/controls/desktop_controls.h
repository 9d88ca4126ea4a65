#pragma once
// Playing on a desktop: the named buttons of the input bindings (keyboard and gamepad) call the
// same handlers of InputControl as the on-screen buttons do, and "Mouse Look" toggles looking
// with a captured mouse pointer. The captured mouse's motion and the gamepad's right stick are
// fed to the look relay as a drag, so they turn the same LookController values with the same
// zoomed and unzoomed divisors as a finger on the look area. While the pointer is captured the
// left button fires; while it is free the mouse works the on-screen controls like a finger.
// The pointer is let go whenever the game is not being played (pause, dialogs, the end of the
// level) and captured again when play resumes, as long as mouse look is on.
//
// It works in the input phase of the frame, right after the interface has dispatched the
// pointers, so a key acts in the same frame as an on-screen button would: InputControl's
// per-frame step already sees the latches it set.
//
// "Forward", "Back", "Left", "Right", "Fire", "Zoom" and the "Joystick Move X/Y" stick are
// merged by InputControl itself every frame.
#include "platform/core/component.h"

namespace game {

class InputControl;
class TouchScriptVela;

class DesktopControls : public engine::Component {
  KM_COMPONENT(DesktopControls, engine::Component)
 public:
  engine::Ref<InputControl> input;         // on this object when empty
  engine::Ref<TouchScriptVela> lookRelay;  // found in the scene when empty
  bool mouseLook = false;                  // look with the captured mouse (toggled by "Mouse Look")
  float mouseDragScale = 10;               // drag pixels per unit of the "Mouse X/Y" axes
  float stickDragSpeed = 600;              // drag pixels a second at full "Look X/Y" deflection
  bool invertMouseY = false;               // mouse up looks down

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  // Toggles mouse look (bound to "Mouse Look"; callable from a menu).
  void ToggleMouseLook();
  // Whether the level is being played: not paused, no dialog, not over.
  static bool Playing();

 private:
  void Step();
  void Buttons(InputControl* in, bool playing);
  void Look(bool playing);
  void EndDrag();

  int hook_ = 0;  // the input-phase hook while enabled
  bool started_ = false;
  bool captured_ = false;  // we captured the pointer
  bool zoomByKey_ = false;
  bool dragging_ = false;
  engine::vec2 dragPos_{0};
};

}  // namespace game
