/*
 * Turns presses and drags into a value and shows it by moving the anchors of the fill and handle
 * rectangles. A pointer position becomes a 0..1 fraction in SetFromPointer and goes through
 * SetNormalizedValue to SetValue, which cleans it, stores it, moves the visuals and then notifies.
 * A value loaded as a field is stored raw and brought into range later, by OnFieldsLoaded or
 * OnEnable.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/rect_utility.h"

namespace engine {

void Slider::Reflect(TypeBuilder<Slider>& t) {
  t.Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("direction", &Slider::direction)
      .Field("interactable", &Slider::interactable)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Property("value", &Slider::ValueField, &Slider::SetValueField)
      .Method("SetValue", &Slider::SetValue)
      .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
}
KM_REFLECT(Slider)

bool Slider::OnFieldsLoaded(std::string& err) {
  if (maxValue < minValue) {
    err = "maxValue " + std::to_string(maxValue) + " is below minValue " + std::to_string(minValue);
    return false;
  }
  value_ = Clean(value_);
  return ResolveBindings(onValueChanged, "onValueChanged", err);
}

float Slider::Clean(float v) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  // Rounding can step outside fractional limits, so the result is clamped again to the whole
  // numbers inside them: with 0.5..2.5, 2.5 rounds to 3 and comes back to 2.
  if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
  return v;
}

float Slider::normalizedValue() const {
  // Equal limits would divide by zero below.
  if (maxValue == minValue) return 0;
  return std::clamp((value() - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::SetValueField(float v) {
  value_ = v;
  UpdateVisuals();
}

void Slider::SetNormalizedValue(float t) {
  SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.f, 1.f));
}

void Slider::SetValue(float v) {
  float c = Clean(v);
  // Compared with the cleaned value, so tidying a raw value_ does not count as a change.
  bool changed = c != value();
  value_ = c;
  UpdateVisuals();
  // Last, so the bindings run with the value stored and the visuals already moved.
  if (changed) InvokeBindings(onValueChanged, Json(value_));
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clean(v);
  UpdateVisuals();
}

void Slider::OnEnable() { SetValueWithoutNotify(value_); }

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  int axis = (direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom) ? 1 : 0;
  if (RectTransform* f = fillRect.get()) {
    // Both axes are reset first, so a changed direction leaves no old anchor behind. At t = 0.25,
    // RightToLeft sets anchorMin.x to 0.75 and the fill covers the right quarter.
    f->anchorMin = {0, 0};
    f->anchorMax = {1, 1};
    if (reverse)
      f->anchorMin[axis] = 1 - t;
    else
      f->anchorMax[axis] = t;
  }
  if (RectTransform* h = handleRect.get()) {
    h->anchorMin = {0, 0};
    h->anchorMax = {1, 1};
    float at = reverse ? 1 - t : t;
    // Equal anchors pin the handle to one point along the axis; across it, it still stretches with
    // its parent.
    h->anchorMin[axis] = h->anchorMax[axis] = at;
  }
}

void Slider::SetFromPointer(vec2 screen) {
  if (!interactable) return;
  // The value follows the pointer along the slider's own rectangle (the handle's travel).
  Rect r = GetComponent<RectTransform>() ? GetComponent<RectTransform>()->ScreenRect()
                                         : PlaceObject(gameObject()).ScreenRect();
  int axis = (direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom) ? 1 : 0;
  float len = r.size()[axis];
  if (len <= 0) return;
  // A pointer past either end gives that end's value. On a rectangle from 100 to 300, a press at
  // 150 gives 0.25, or 0.75 when the direction is reversed.
  float t = std::clamp((screen[axis] - r.min[axis]) / len, 0.f, 1.f);
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerData& e) {
  if (isActiveAndEnabled()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerData& e) {
  if (isActiveAndEnabled()) SetFromPointer(e.position);
}

}  // namespace engine
