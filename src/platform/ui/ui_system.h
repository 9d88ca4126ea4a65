#pragma once
// The interface pass: which graphics are shown, where, and in what order. Canvases draw by
// sortingOrder (then in the order they were enabled), and each canvas in hierarchy order, a
// parent before its children. The pointer takes the same list from the top.
#include <vector>

#include "platform/ui/rect_transform.h"

namespace engine {

class Graphic;
class UiMesh;

struct UiDrawItem {
  Graphic* graphic;
  RectPlacement place;
};

class UiSystem {
 public:
  // Fills `out` (cleared first, storage kept) with the shown graphics in drawing order.
  static void Collect(std::vector<UiDrawItem>& out);
  // Builds the whole pass into `mesh` (cleared first). Collects into the shared list.
  static void BuildMesh(UiMesh& mesh);
  // The list of the last Collect through BuildMesh or the pointer dispatcher.
  static std::vector<UiDrawItem>& SharedList();

  // Whether an object is on screen: active in the hierarchy and its canvas (if any) enabled.
  static bool IsShown(const GameObject* go);
};

}  // namespace engine
