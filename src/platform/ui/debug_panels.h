#pragma once
// Immediate-mode developer panels drawn with Dear ImGui over the game (Render phase, order
// 200, after the interface). Nothing of this runs headless. The developer overlay (frame time,
// draw calls, the log's tail) toggles with F3 or the console's `overlay on|off`.
#include <functional>
#include <string>

#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace engine {

class DebugPanels {
 public:
  // Registers a panel drawn every frame inside its own window titled `name`; the callback
  // uses DebugGui (or ImGui directly from a .cpp). Returns an id for Remove.
  static int Add(const std::string& name, std::function<void()> draw);
  static void Remove(int id);
  static int count();

  static void SetOverlay(bool on);
  static bool overlay();
  // True once ImGui runs (Window and Offscreen modes).
  static bool active();
  // The mouse is over a panel (or dragging one): the interface should not take its presses.
  static bool capturesMouse();
};

// Thin controls for panels, laid out top to bottom. A rectangle with zero size places the
// control at the panel's cursor; otherwise it is in screen pixels, origin bottom-left.
class DebugGui {
 public:
  // A line of text; `fontSize` in pixels (0: the panel's own size, 13).
  static void Label(const std::string& text, float fontSize = 0, const Color& color = Color{1, 1, 1, 1});
  // A scrollbar whose thumb is `thumbSize` long out of the range min..max; returns the new
  // value, which stays within min..max - thumbSize. Width 200 when auto-placed.
  static float HorizontalScrollbar(const Rect& rect, float value, float thumbSize, float min, float max);
  // A check box; returns the new value.
  static bool Toggle(const Rect& rect, bool value, const std::string& label);
};

}  // namespace engine
