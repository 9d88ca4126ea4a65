/*
 * Moves its rectangle's side anchors inward on wide landscape screens and works them out again
 * only when the screen's size changes.
 */
#include "ui/safe_area.h"

#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/ui/rect_transform.h"

namespace game {

void SafeArea::Reflect(engine::TypeBuilder<SafeArea>& t) {
  t.Field("wideAspect", &SafeArea::wideAspect).Field("sideInset", &SafeArea::sideInset);
}
KM_REFLECT(SafeArea)

float SafeArea::InsetFor(int w, int h) const {
  if (w <= 0 || h <= 0 || w < h) return 0;
  // 2400x1080 is about 2.22 and gets the inset; 1920x1080 is about 1.78 and gets none.
  return float(w) / float(h) >= wideAspect ? sideInset : 0.f;
}

void SafeArea::Start() { Apply(); }

void SafeArea::Update() {
  // Only a changed screen (a resize, a rotation) moves the anchors.
  if (engine::Screen::width != seenW_ || engine::Screen::height != seenH_) Apply();
}

void SafeArea::Apply() {
  // Recorded before the rectangle is looked up, so a missing one is not retried each frame.
  seenW_ = engine::Screen::width;
  seenH_ = engine::Screen::height;
  auto* rt = GetComponent<engine::RectTransform>();
  if (!rt) return;
  const float inset = InsetFor(seenW_, seenH_);
  rt->anchorMin = engine::vec2(inset, 0);
  rt->anchorMax = engine::vec2(1 - inset, 1);
  // Zero offset and size make the rectangle match its anchors exactly.
  rt->anchoredPosition = engine::vec2(0);
  rt->sizeDelta = engine::vec2(0);
}

}  // namespace game
