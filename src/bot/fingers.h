#pragma once
// The bot's thumbs: presses, holds and drags on the on-screen controls, delivered as pointer
// events through the interface's own dispatch, exactly where a finger would land. A control
// that is hidden or covered by something else cannot be pressed, as for a player.
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace engine {
class GameObject;
}

namespace bot {

class Fingers {
 public:
  // Puts a finger down on the control and keeps it there. False when the control is not shown
  // or something else is on top of it. Holding a held control again does nothing.
  bool Hold(engine::GameObject* control);
  void Release(engine::GameObject* control);
  bool Holding(const engine::GameObject* control) const;
  // Slides a held finger by `pixels` (a drag on the control).
  void MoveHeld(engine::GameObject* control, engine::vec2 pixels);
  // Down and up at once: a button's click.
  bool Tap(engine::GameObject* control);
  // Drags the look finger by `pixels` this frame (right turns right, up tilts down). The finger
  // is lifted and put back near the middle of the area when it nears an edge, as a thumb does.
  bool Look(engine::GameObject* lookArea, engine::vec2 pixels);
  void LiftLook();
  // Pushes a finger on a joystick toward `direction` (unit square, +y forward); zero lifts it.
  bool Stick(engine::GameObject* joystick, engine::vec2 direction);
  // Lifts every finger (a level ended, a dialog opened).
  void LiftAll();

  // Whether a finger on the control's centre would land on it.
  static bool Reachable(engine::GameObject* control);

 private:
  struct Held {
    int id = 0;
    engine::Ref<engine::GameObject> control;
    engine::vec2 at{0};
  };
  int nextId_ = 5000;
  std::vector<Held> held_;
  Held look_, stick_;
};

}  // namespace bot
