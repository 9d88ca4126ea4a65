#pragma once
// The layout check: what is on screen now, looked at as a player would. It takes every shown
// control and read-out of every canvas at the current screen size and reports
//   - two that overlap (a button over a counter, a label over a button),
//   - a label whose text runs out of the panel or button it sits on,
//   - anything that reaches past the edge of the screen.
// What counts, in drawing order: a graphic with a pointer handler on its object (buttons,
// sliders, drag areas), a text with something to show (measured by its laid-out lines, not its
// rectangle), and any other image that is not see-through. Skipped: whatever covers more than a
// quarter of the screen (look areas, backdrops, a dialog's card, whose own buttons and labels
// count), everything drawn before the last full-screen sheet that takes the pointer and dims
// the screen (a modal dialog's shade hides what is behind it), and objects tagged "Backdrop" with all below
// them (a letterbox bar, a medal pinned on a ribbon, markers over the crosshair: things others sit on, or
// that sit on others, on purpose). An object tagged "Picture" (a portrait drawn from shapes) counts as one
// thing, the box around its parts. A part never clashes with what it sits on, nor with another part of the
// same control.
//
// The console's `layoutcheck [NOTE]` runs it and fails with the list; tools/layout_check walks
// every screen of the game with it at each screen size the game supports.
#include <string>
#include <vector>

#include "platform/ui/rect.h"

namespace engine {

class GameObject;

struct LayoutProblem {
  std::string what;  // "\"Canvas/HUD/Fire\" overlaps \"Canvas/HUD/Reload\" by 12 x 30 px"
};

// The problems of the interface as it stands (positions of this frame).
std::vector<LayoutProblem> CheckLayout();

}  // namespace engine
