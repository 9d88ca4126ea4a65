#pragma once
// A value between minValue and maxValue set by pressing or dragging along the slider's
// rectangle. The fill rectangle is stretched from the start to the value and the handle is
// anchored at the value, both within their parents. onValueChanged bindings get the new value
// (as a float) whenever it changes.
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/binding.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_enums.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
KM_NAMED_ENUM_TRAITS(SliderDirection, "leftToRight", "rightToLeft", "bottomToTop", "topToBottom")

class Slider : public Component, public PointerHandler {
  KM_COMPONENT(Slider, Component)
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;  // values snap to integers
  SliderDirection direction = SliderDirection::LeftToRight;
  bool interactable = true;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  std::vector<UiBinding> onValueChanged;

  float value() const { return Clean(value_); }
  // Clamps (and rounds with wholeNumbers), moves the visuals, and notifies when it changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // 0..1 position of the value between min and max.
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  bool OnFieldsLoaded(std::string& err) override;
  void OnEnable() override;
  void OnPointerDown(const PointerData& e) override;
  void OnDrag(const PointerData& e) override;

 private:
  float Clean(float v) const;
  void UpdateVisuals();
  void SetFromPointer(vec2 screen);
  // The "value" field (scene files, the console): kept as written, because a scene file may
  // give min and max after it, and read back within the range. No notification.
  void SetValueField(float v);
  float ValueField() const { return Clean(value_); }
  float value_ = 0;
};

}  // namespace engine
