#pragma once
// Drag receivers and other pointer-aware components implement this beside Component. The
// dispatcher hands each pointer's events to the handlers on the object it pressed (the first
// object, from the one hit upward, that has any handler) until that pointer is released.
#include "platform/core/math.h"

namespace engine {

struct PointerData {
  int pointerId = 0;      // 0 the mouse, fingers 1, 2, ...
  vec2 position{0};       // screen pixels, origin bottom-left
  vec2 delta{0};          // movement since this pointer's previous event, pixels
  vec2 pressPosition{0};  // where the pointer went down
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerData& e) {}
  virtual void OnPointerUp(const PointerData& e) {}
  // Released over the same object it pressed.
  virtual void OnPointerClick(const PointerData& e) {}
  // Once the pointer has moved UiInput::dragThreshold pixels. Its position is where the
  // pointer went down, and the first OnDrag follows at once with the move so far, so the drag
  // steps add up to the whole movement.
  virtual void OnBeginDrag(const PointerData& e) {}
  // Every move of the pointer while dragging, with its new position and the step.
  virtual void OnDrag(const PointerData& e) {}
  // The pointer came up (or was cancelled) after a drag, with its last position.
  virtual void OnEndDrag(const PointerData& e) {}
};

}  // namespace engine
