#pragma once
// The sniper rifle's zoom lever: a vertical slider at the side of the screen, shown while the
// rifle is zoomed. TouchesHandler on the lever's touch zone passes its drags on; SliderController
// on the slider moves the handle with the finger's movement and publishes the value, 0 at the
// bottom to 1 at the top stop; DemoSlider shows the value in a label.
//
// Layout the controller expects: the handle is anchored and pivoted at the bottom of the lever
// track, so its anchored y is its height above the bottom (0 at the bottom), and the touch zone
// lies over the slider's own rectangle.
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/ui/pointer_handler.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class TouchesHandler : public engine::Component, public engine::PointerHandler {
  KM_COMPONENT(TouchesHandler, engine::Component)
 public:
  // The pointer's screen position, pixels, origin bottom-left.
  static inline engine::Event<engine::vec2> THonDragBegin;  // a drag starts on the touch zone
  static inline engine::Event<engine::vec2> THonDrag;       // the pointer moves during that drag

  void OnBeginDrag(const engine::PointerData& e) override;
  void OnDrag(const engine::PointerData& e) override;
};

class SliderController : public engine::Component {
  KM_COMPONENT(SliderController, engine::Component)
 public:
  static inline engine::Event<float> onSliderValueChange;           // the value, 0..1, on every drag step
  static inline engine::Event<bool> OnSetZoomBG;                    // value != 0, on every drag step
  static inline engine::Event<> OnTutorialSliderDelegate;           // a drag step left the value at 1
  static inline engine::Event<const std::string&> OnUpdateXFactor;  // "1x" .. "6x"

  engine::Ref<engine::RectTransform> handleRT;       // the handle
  engine::Ref<engine::RectTransform> handleLeverRT;  // the lever track; its height is the travel
  int sliderXFactorValue = 6;                        // largest zoom factor shown
  float maxYRect = 0;                                // lever height, canvas units (taken at start)
  float sliderValue = 0;                             // 0..1
  float prevPosY = 0;  // pointer height at the previous drag step, slider-local units

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void onDragBegin(engine::vec2 screenPos);
  void onDrag(engine::vec2 screenPos);
  void updateSliderXFactorText();
  // The factor text for a value: the ceiling of factor x value, at least 1 ("1x" .. "6x").
  static std::string XFactorText(int maxFactor, float value);

 private:
  bool LocalY(engine::vec2 screenPos, float& y) const;
  std::string factorText_;
};

class DemoSlider : public engine::Component {
  KM_COMPONENT(DemoSlider, engine::Component)
 public:
  engine::Ref<engine::Text> sliderValueLabel;

  void Start() override;
  void OnDestroy() override;
  void onSliderValueChange(float value);
};

}  // namespace game
