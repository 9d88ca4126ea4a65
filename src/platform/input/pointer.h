#pragma once
// Pointers for the interface: every finger is its own pointer, the mouse is pointer 0. Screen
// positions are in pixels with the origin at the bottom-left of the drawable. The input module
// fills this frame's events from SDL (or from console injection); the interface toolkit reads
// them during the Input phase.
#include <vector>

#include "platform/core/math.h"

namespace engine {

enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerEvent {
  int id = 0;  // 0 = mouse; fingers get 1, 2, ... for as long as they touch
  PointerPhase phase = PointerPhase::Down;
  vec2 position{0};  // pixels, origin bottom-left
};

class Pointers {
 public:
  // Events of the current frame, in arrival order. Cleared at the start of each frame's input.
  static const std::vector<PointerEvent>& Events();
  // Adds an event for this frame (SDL translation and console injection both use this).
  static void Push(const PointerEvent& e);
  static void ClearFrame();
  // Forgets this frame's events and every pointer that is down (tests, input reset).
  static void Reset();
  // Pointers currently down, with their last positions.
  static const std::vector<PointerEvent>& Down();
};

}  // namespace engine
