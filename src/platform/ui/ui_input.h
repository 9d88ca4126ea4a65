#pragma once
// The pointer dispatcher. Each frame (Input phase, order 10, after the input module has
// filled engine::Pointers), every pointer is handled on its own: a press goes to the top-most
// raycast target under it (canvases by sortingOrder, then last drawn first) and from there to
// the first object upward with a PointerHandler; that object keeps the pointer until it is
// released. A drag begins once the pointer has moved dragThreshold pixels; a release over the
// same object is a click. So a finger held on the fire button and another dragging over the
// look area both work.
//
// Console commands (console scripts are synchronous, frames advance only with `frames`):
//   tap PATH      press and release at the centre of PATH's rectangle, at once
//   press PATH    press there and hold (a finger of its own for that path)
//   release PATH  lift the finger that `press PATH` put down
//   drag PATH x1 y1 x2 y2 STEPS   a finger from (x1, y1) to (x2, y2), pixels from the centre of
//                 PATH's rectangle: down on the next frame, one move per frame for STEPS frames,
//                 up on the frame after, so `frames STEPS+2` plays it all
//   text PATH     prints the Text on PATH
//   shown PATH    prints true when PATH is active in the hierarchy and its canvas is enabled
// A path that names no object fails with the path.
#include <cstdint>
#include <string>

#include "platform/core/math.h"
#include "platform/input/pointer.h"

namespace engine {

class GameObject;

class UiInput {
 public:
  // Pixels a pointer must move from where it went down before a drag begins.
  static inline float dragThreshold = 8;
  // Presses dispatched so far (fingers, a free mouse, a script's pointers): a count that moves
  // says the pointer is in use.
  static inline int64_t presses = 0;

  // Handles one pointer event now (the frame hook does this for every event of the frame).
  static void Dispatch(const PointerEvent& e);
  // The top-most raycast target at a screen point, or null.
  static GameObject* Raycast(vec2 screen);
  // The object that would take a press at `screen` (the raycast hit or its first ancestor
  // with a PointerHandler), or null.
  static GameObject* PressTargetAt(vec2 screen);
  // Forgets every held pointer without sending anything (a scene change).
  static void Reset();
  // Pointers currently held by the dispatcher.
  static int heldCount();
  // Queued console drag events still to play.
  static int queuedFrames();
};

}  // namespace engine
