// The zoom lever: the handle follows the finger's movement between its stops, the value jumps to
// 1 at the top stop, the notifications, the factor texts, and a hidden slider.
#include "controls/zoom_slider.h"

#include "controls/crosshair.h"
#include "controls_fixture.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/rect_transform.h"

namespace game::test {
namespace {

using engine::vec2;

// A lever 200 units high with a 20-unit handle, standing at x 100 from y 100 to 300 on a
// 1280 x 720 screen (canvas scale 1).
class ZoomSliderTest : public ControlsFixture {
 protected:
  // The listeners go in before the single frame at the end, because the slider publishes its first
  // factor text while starting. Added later, they would miss the "1x" that the first test expects.
  void SetUp() override {
    ControlsFixture::SetUp();
    engine::GameObject* canvas = engine::GameObject::Create("Slider Canvas");
    canvas->AddComponent<engine::Canvas>();
    sliderObj = engine::GameObject::Create("Zoom Slider");
    sliderObj->transform().SetParent(&canvas->transform(), false);
    auto* rt = sliderObj->AddComponent<engine::RectTransform>();
    // Anchored to the canvas corner with the pivot at the bottom centre, the lever spans y 100 to
    // 300 and x 80 to 120, so the finger at x 100 used by DragBy is on its centre line.
    rt->anchorMin = rt->anchorMax = vec2(0, 0);
    rt->pivot = vec2(0.5f, 0);
    rt->anchoredPosition = vec2(100, 100);
    rt->sizeDelta = vec2(40, 200);
    leverRT = rt;
    engine::GameObject* h = engine::GameObject::Create("Handle");
    h->transform().SetParent(&sliderObj->transform(), false);
    handle = h->AddComponent<engine::RectTransform>();
    // With anchor and pivot both at the bottom centre, anchoredPosition.y is the gap between the
    // lever's bottom and the handle's own bottom edge. Its range is therefore 0 to 200 - 20 = 180,
    // not 0 to 200.
    handle->anchorMin = handle->anchorMax = vec2(0.5f, 0);
    handle->pivot = vec2(0.5f, 0);
    handle->anchoredPosition = vec2(0, 55);  // the slider puts it at the bottom when it starts
    handle->sizeDelta = vec2(40, 20);
    slider = sliderObj->AddComponent<SliderController>();
    slider->handleRT = handle;
    slider->handleLeverRT = leverRT;
    zone = sliderObj->AddComponent<TouchesHandler>();
    // These events are static and outlive the fixture. The lambdas capture `this`, so each Add
    // needs its Remove in TearDown, with `this` as the key.
    SliderController::onSliderValueChange.Add(this, [this](float v) { values.push_back(v); });
    SliderController::OnSetZoomBG.Add(this, [this](bool on) { zoomBG.push_back(on); });
    SliderController::OnTutorialSliderDelegate.Add(this, [this] { ++tutorial; });
    SliderController::OnUpdateXFactor.Add(this, [this](const std::string& s) { factors.push_back(s); });
    Frames(1);
  }
  void TearDown() override {
    SliderController::onSliderValueChange.Remove(this);
    SliderController::OnSetZoomBG.Remove(this);
    SliderController::OnTutorialSliderDelegate.Remove(this);
    SliderController::OnUpdateXFactor.Remove(this);
    ControlsFixture::TearDown();
  }
  // A drag on the touch zone by `dy` screen pixels, in `steps` moves.
  void DragBy(float dy, int steps = 1, float fromY = 150) {
    // The handlers are called directly, with no hit test and no end-of-drag call. Moves are evenly
    // spaced: DragBy(-300, 3) starts at 150 and sends 50, -50 and -150. At canvas scale 1 a pixel
    // is one lever unit.
    engine::PointerData d;
    d.position = {100, fromY};
    zone->OnBeginDrag(d);
    for (int i = 1; i <= steps; ++i) {
      d.position = {100, fromY + dy * float(i) / float(steps)};
      zone->OnDrag(d);
    }
  }
  engine::GameObject* sliderObj = nullptr;
  engine::RectTransform* leverRT = nullptr;
  engine::RectTransform* handle = nullptr;
  SliderController* slider = nullptr;
  TouchesHandler* zone = nullptr;
  std::vector<float> values;
  std::vector<bool> zoomBG;
  std::vector<std::string> factors;
  int tutorial = 0;
};

TEST_F(ZoomSliderTest, StartsAtTheBottomAndPublishesTheFactorOnce) {
  EXPECT_EQ(handle->anchoredPosition.y, 0);
  EXPECT_EQ(slider->maxYRect, 200);
  EXPECT_EQ(factors, std::vector<std::string>{"1x"});
}

// The first drag gives 90 / 200 = 0.45. The second goes on from 90, would reach 590 and is held at
// 180, where the plain ratio would be 0.9. The tutorial event is raised at the top stop and not on
// the way there.
TEST_F(ZoomSliderTest, HandlePositionGivesTheValueAndTheTopStopGivesOne) {
  DragBy(90);
  EXPECT_NEAR(slider->sliderValue, 0.45f, 1e-5);
  EXPECT_EQ(handle->anchoredPosition.y, 90);
  EXPECT_EQ(zoomBG.back(), true);
  EXPECT_EQ(tutorial, 0);
  DragBy(500);
  EXPECT_EQ(handle->anchoredPosition.y, 180);
  EXPECT_EQ(slider->sliderValue, 1);  // not 180 / 200
  EXPECT_EQ(values.back(), 1);
  EXPECT_EQ(tutorial, 1);
  EXPECT_EQ(factors.back(), "6x");
}

// From 40, the first move of -100 already hits the stop, and the two after it must leave the
// handle at 0 instead of building up a negative position.
TEST_F(ZoomSliderTest, DraggingPastTheBottomStopsAtZero) {
  DragBy(40);
  DragBy(-300, 3);
  EXPECT_EQ(handle->anchoredPosition.y, 0);
  EXPECT_EQ(slider->sliderValue, 0);
  EXPECT_EQ(zoomBG.back(), false);
  EXPECT_EQ(factors.back(), "1x");
}

TEST_F(ZoomSliderTest, ANewDragContinuesFromTheHandleInsteadOfSnappingToTheFinger) {
  DragBy(30);
  // The finger lands 180 units above the lever's bottom, while the handle is at 30. Only the 30
  // units of movement count, giving 60; a handle that jumped to the finger would end near the top.
  DragBy(30, 2, 280);  // starts far above the handle
  EXPECT_EQ(handle->anchoredPosition.y, 60);
}

TEST_F(ZoomSliderTest, AHiddenSliderIgnoresDragsAndKeepsItsValue) {
  DragBy(50);
  sliderObj->SetActive(false);
  // Counted after hiding, so a notification sent by the hiding itself would not disturb the
  // comparison.
  size_t before = values.size();
  DragBy(50);
  EXPECT_EQ(values.size(), before);
  EXPECT_NEAR(slider->sliderValue, 0.25f, 1e-5);
  sliderObj->SetActive(true);
  // The handle resumes from 50: (50 + 50) / 200 = 0.5. Had the hidden drag been stored, this would
  // read 0.75.
  DragBy(50);
  EXPECT_NEAR(slider->sliderValue, 0.5f, 1e-5);
}

TEST_F(ZoomSliderTest, TheReadOutShowsTheValueInItsShortestForm) {
  engine::GameObject* labelObj = engine::GameObject::Create("Value");
  labelObj->AddComponent<engine::RectTransform>();
  auto* label = labelObj->AddComponent<engine::Text>();
  auto* demo = labelObj->AddComponent<DemoSlider>();
  demo->sliderValueLabel = label;
  Frames(1);
  // 100 / 200 must print as "0.5" and the top stop as "1", with no padding zeros.
  DragBy(100);
  EXPECT_EQ(label->text, "0.5");
  const std::vector<std::string>& log = engine::Log::Recent();
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("DemoSlider onSliderValueChange 0.5"), std::string::npos) << log.back();
  DragBy(500);
  EXPECT_EQ(label->text, "1");
}

TEST_F(ZoomSliderTest, ASceneChangeLeavesNoListenerOfTheOldScene) {
  engine::GameObject* labelObj = engine::GameObject::Create("Value");
  labelObj->AddComponent<DemoSlider>();
  engine::GameObject* rifle = engine::GameObject::Create("Sniper Rifle");
  rifle->AddComponent<engine::WeaponHandler>();
  rifle->AddComponent<WeaponBehaviourExtention>()->zoomFOVUPGArr = {10};
  Frames(1);
  EXPECT_EQ(TouchesHandler::THonDrag.Count(), 1u);
  EXPECT_EQ(SliderController::onSliderValueChange.Count(), 3u);  // this test, the read-out, the rifle
  // Replacing the scene destroys its objects, and their static subscriptions have to go with them.
  // The one listener left is this fixture's, which belongs to no scene.
  engine::Engine::Get().SetActiveScene(std::make_unique<engine::Scene>("GamePlay", 1));
  EXPECT_EQ(TouchesHandler::THonDragBegin.Count(), 0u);
  EXPECT_EQ(TouchesHandler::THonDrag.Count(), 0u);
  EXPECT_EQ(SliderController::onSliderValueChange.Count(), 1u);
  SliderController::onSliderValueChange.Raise(0.5f);  // nothing of the old scene is called
}

// 6 x 0.51 = 3.06 rounds up to 4, while 6 x 0.5 is exactly 3. Value 0 is lifted to 1x, and 1.5 is
// capped at the factor, 6x instead of 9x.
TEST(ZoomFactorText, IsTheCeilingOfTheFactorTimesTheValueAtLeastOne) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {{0, "1x"}, {0.1f, "1x"}, {0.5f, "3x"}, {0.51f, "4x"}, {1, "6x"}, {1.5f, "6x"}};
  for (const Case& c : cases) EXPECT_EQ(SliderController::XFactorText(6, c.value), c.text) << c.value;
}

}  // namespace
}  // namespace game::test
