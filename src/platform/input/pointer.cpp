/*
 * Keeps two lists behind static functions: this frame's pointer events in arrival order, and the
 * pointers still down. Push feeds both, ClearFrame empties only the first so a held pointer
 * outlives the frame, and Reset empties both.
 */
#include "platform/input/pointer.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<PointerEvent>& FrameEvents() {
  static std::vector<PointerEvent> v;
  return v;
}
std::vector<PointerEvent>& DownList() {
  static std::vector<PointerEvent> v;
  return v;
}
}  // namespace

const std::vector<PointerEvent>& Pointers::Events() { return FrameEvents(); }

void Pointers::Push(const PointerEvent& e) {
  FrameEvents().push_back(e);
  auto& down = DownList();
  auto it = std::find_if(down.begin(), down.end(), [&](const PointerEvent& d) { return d.id == e.id; });
  switch (e.phase) {
    case PointerPhase::Down:
    case PointerPhase::Move:
      // A Move for a pointer that is not down, such as a hovering mouse, adds no entry; a repeated
      // Down only updates the position.
      if (it != down.end())
        it->position = e.position;
      else if (e.phase == PointerPhase::Down)
        down.push_back(e);
      break;
    case PointerPhase::Up:
    case PointerPhase::Cancel:
      if (it != down.end()) down.erase(it);
      break;
  }
}

void Pointers::ClearFrame() { FrameEvents().clear(); }

void Pointers::Reset() {
  FrameEvents().clear();
  DownList().clear();
}

const std::vector<PointerEvent>& Pointers::Down() { return DownList(); }

}  // namespace engine
