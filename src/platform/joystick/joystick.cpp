#include "platform/joystick/joystick.h"

#include <algorithm>

#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_utility.h"

namespace engine {

void Joystick::Reflect(TypeBuilder<Joystick>& t) {
  t.Field("knob", &Joystick::knob)
      .Field("radius", &Joystick::radius)
      .Field("isReleased", &Joystick::isReleased)
      .Field("horizontal", &Joystick::horizontal)
      .Field("vertical", &Joystick::vertical)
      .Method("DragTo", &Joystick::DragTo);
}
KM_REFLECT(Joystick)

void Joystick::OnEnable() { PlaceKnob(vec2(0)); }

// A pad that is hidden mid-drag never hears the finger lift, so it lets go by itself.
void Joystick::OnDisable() {
  if (finger_ >= 0) isReleased = true;
  finger_ = -1;
  PlaceKnob(vec2(0));
}

float Joystick::travel() const {
  if (radius > 0) return radius;
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return 1;
  Rect r = rt->rect();
  float half = 0.5f * std::min(r.width(), r.height());
  return half > 0 ? half : 1;
}

void Joystick::OnPointerDown(const PointerData& e) {
  if (finger_ >= 0 && finger_ != e.pointerId) return;  // a second finger on the pad is ignored
  finger_ = e.pointerId;
  DragTo(e.position);
}

void Joystick::OnDrag(const PointerData& e) {
  if (e.pointerId != finger_) return;
  DragTo(e.position);
}

void Joystick::OnPointerUp(const PointerData& e) {
  if (e.pointerId != finger_) return;
  finger_ = -1;
  isReleased = true;
  PlaceKnob(vec2(0));
}

void Joystick::DragTo(vec2 screenPoint) {
  const RectTransform* rt = GetComponent<RectTransform>();
  vec2 local(0);
  if (!rt || !RectUtility::ScreenPointToLocalPointInRectangle(rt, screenPoint, &local)) return;
  // Measured from the pad's centre, which need not be its pivot.
  vec2 d = (local - rt->rect().center()) / travel();
  horizontal = std::clamp(d.x, -1.f, 1.f);
  vertical = std::clamp(d.y, -1.f, 1.f);
  isReleased = false;
  PlaceKnob(vec2(horizontal, vertical));
}

void Joystick::PlaceKnob(vec2 deflection) {
  RectTransform* k = knob.get();
  if (!k) return;
  // The knob stays on the pad's disc even when both axes are at their stops.
  float len = glm::length(deflection);
  if (len > 1) deflection /= len;
  k->anchoredPosition = deflection * travel();
}

}  // namespace engine
