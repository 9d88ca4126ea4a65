/*
 * Works out how many pixels one canvas unit takes and keeps the list of enabled canvases.
 * ScaleFactorFor picks one of two scaling rules by the expand flag, and scaleFactor feeds it the
 * current screen size. OnEnable and OnDisable keep the shared list in step.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/screen.h"

namespace engine {

namespace {
std::vector<Canvas*>& EnabledList() {
  static std::vector<Canvas*> list;
  return list;
}
}  // namespace

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("expand", &Canvas::expand)
      .Field("sortingOrder", &Canvas::sortingOrder);
}
KM_REFLECT(Canvas)

float Canvas::scaleFactor() const { return ScaleFactorFor(Screen::width, Screen::height); }

float Canvas::ScaleFactorFor(int w, int h) const {
  return expand ? ComputeExpandScale(referenceResolution, w, h)
                : ComputeScale(referenceResolution, matchWidthOrHeight, w, h);
}

float Canvas::ComputeExpandScale(vec2 referenceResolution, int w, int h) {
  if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.f;
  // With a 1280x720 reference, a 1024x768 screen gives min(0.8, 1.07) = 0.8, so the full width
  // fits and height is left over.
  return std::min(float(w) / referenceResolution.x, float(h) / referenceResolution.y);
}

float Canvas::ComputeScale(vec2 referenceResolution, float matchWidthOrHeight, int w, int h) {
  if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.f;
  // Blending the logarithms keeps the scale fair for both portrait and landscape: a screen
  // twice as wide and half as tall as the reference keeps scale 1 at match 0.5.
  float lw = std::log2(float(w) / referenceResolution.x);
  float lh = std::log2(float(h) / referenceResolution.y);
  float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  // A 2560x720 screen against 1280x720 gives logs 1 and 0; at match 0.5 the result is 2^0.5, about
  // 1.41.
  return std::exp2(lw + (lh - lw) * m);
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c) return false;
  return true;
}

const std::vector<Canvas*>& Canvas::Enabled() { return EnabledList(); }

void Canvas::OnEnable() {
  auto& l = EnabledList();
  // The search keeps a canvas from being listed twice.
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void Canvas::OnDisable() { std::erase(EnabledList(), this); }

}  // namespace engine
