/*
 * Turns vertical drags on a touch area into a zoom value from 0 to 1 and a magnification label.
 * TouchesHandler raises the pointer's screen position, SliderController converts it to local
 * height, moves the handle by the difference from the previous step and raises the new value, and
 * DemoSlider shows and logs that value. The parts meet only through static event lists, so each
 * listener must remove itself from the lists it joined.
 */
#include "controls/zoom_slider.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/core/log.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_utility.h"
#include "platform/ui/text.h"

namespace game {

void TouchesHandler::Reflect(engine::TypeBuilder<TouchesHandler>&) {}
KM_REFLECT(TouchesHandler)

void TouchesHandler::OnBeginDrag(const engine::PointerData& e) { THonDragBegin.Raise(e.position); }
void TouchesHandler::OnDrag(const engine::PointerData& e) { THonDrag.Raise(e.position); }

void SliderController::Reflect(engine::TypeBuilder<SliderController>& t) {
  t.Field("handleRT", &SliderController::handleRT)
      .Field("handleLeverRT", &SliderController::handleLeverRT)
      .Field("sliderXFactorValue", &SliderController::sliderXFactorValue)
      .Field("maxYRect", &SliderController::maxYRect)
      .Field("sliderValue", &SliderController::sliderValue)
      .Field("prevPosY", &SliderController::prevPosY)
      .Method("updateSliderXFactorText", &SliderController::updateSliderXFactorText);
}
KM_REFLECT(SliderController)

void SliderController::Start() {
  // Only the handle and the track height are set here; sliderValue keeps its value until the first
  // drag step recomputes it from the handle.
  if (engine::RectTransform* h = handleRT.get()) h->anchoredPosition.y = 0;
  if (engine::RectTransform* lever = handleLeverRT.get()) maxYRect = lever->rect().height();
  updateSliderXFactorText();
}

// Hidden, the slider stops listening; its value and handle stay where they were.
void SliderController::OnEnable() {
  TouchesHandler::THonDragBegin.Add(this, &SliderController::onDragBegin);
  TouchesHandler::THonDrag.Add(this, &SliderController::onDrag);
}

void SliderController::OnDisable() {
  TouchesHandler::THonDragBegin.Remove(this, &SliderController::onDragBegin);
  TouchesHandler::THonDrag.Remove(this, &SliderController::onDrag);
}

// On failure y is left unwritten, so callers must test the result before reading it.
bool SliderController::LocalY(engine::vec2 screenPos, float& y) const {
  const engine::RectTransform* rt = GetComponent<engine::RectTransform>();
  engine::vec2 local(0);
  if (!rt || !engine::RectUtility::ScreenPointToLocalPointInRectangle(rt, screenPos, &local)) return false;
  y = local.y;
  return true;
}

// Records the grab point without moving the handle; otherwise the first step would jump by the
// distance from where the last drag ended.
void SliderController::onDragBegin(engine::vec2 screenPos) {
  float y;
  if (LocalY(screenPos, y)) prevPosY = y;
}

void SliderController::onDrag(engine::vec2 screenPos) {
  float y;
  if (!LocalY(screenPos, y)) return;
  float delta = y - prevPosY;
  // Stored even when the handle is stopped at an end, so a finger that overshot moves the handle
  // back as soon as it reverses.
  prevPosY = y;
  engine::RectTransform* handle = handleRT.get();
  if (!handle) return;
  // The handle follows the finger's movement, not its absolute position. A handle taller than
  // the track has no travel: it sits at the top stop.
  float top = std::max(0.f, maxYRect - handle->rect().height());
  float h = std::clamp(handle->anchoredPosition.y + delta, 0.f, top);
  handle->anchoredPosition.y = h;
  // With a track of 200 and a handle of 40, top is 160: a height of 80 gives 0.4, and 160 gives 1
  // through the next line.
  sliderValue = maxYRect > 0 ? h / maxYRect : 0.f;
  if (h >= top) sliderValue = 1;  // the top stop is a full zoom, not top / travel
  onSliderValueChange.Raise(sliderValue);
  OnSetZoomBG.Raise(sliderValue != 0);
  // Raised on every drag step that ends at the top, not just on arrival, so listeners must accept
  // repeats.
  if (sliderValue >= 1) OnTutorialSliderDelegate.Raise();
  updateSliderXFactorText();
}

// Rounds up, then clamps: with a maximum of 8, 0.4 gives 3.2 and shows 4x, while 0 shows 1x. The
// outer max keeps 1x even for a maximum below 1.
std::string SliderController::XFactorText(int maxFactor, float value) {
  int n = int(std::ceil(float(maxFactor) * value));
  n = std::max(1, std::min(n, maxFactor));
  return std::to_string(n) + "x";
}

void SliderController::updateSliderXFactorText() {
  if (OnUpdateXFactor.Count() == 0) return;  // nobody shows it: no text to build
  factorText_ = XFactorText(sliderXFactorValue, sliderValue);
  OnUpdateXFactor.Raise(factorText_);
}

void DemoSlider::Reflect(engine::TypeBuilder<DemoSlider>& t) {
  t.Field("sliderValueLabel", &DemoSlider::sliderValueLabel)
      .Method("onSliderValueChange", &DemoSlider::onSliderValueChange);
}
KM_REFLECT(DemoSlider)

void DemoSlider::Start() {
  // Held until destruction rather than until disabled, so a hidden label still follows the value.
  SliderController::onSliderValueChange.Add(this, &DemoSlider::onSliderValueChange);
}

void DemoSlider::OnDestroy() {
  SliderController::onSliderValueChange.Remove(this, &DemoSlider::onSliderValueChange);
}

void DemoSlider::onSliderValueChange(float value) {
  std::ostringstream s;
  s << value;  // the shortest plain form: 0.5, 1, 0.45
  KM_LOG("DemoSlider onSliderValueChange " << s.str());
  if (engine::Text* label = sliderValueLabel.get()) label->text = s.str();
}

}  // namespace game
