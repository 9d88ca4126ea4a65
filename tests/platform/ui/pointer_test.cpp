// The pointer dispatcher: who takes a press, drags, clicks, and several fingers at once.
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_input.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

using Log = std::vector<std::string>;

class PointerTest : public UiFixture {
 protected:
  Recorder* Receiver(const std::string& name, GameObject* parent, vec2 pos, vec2 size) {
    return Box(name, parent, pos, size)->AddComponent<Recorder>();
  }
};

TEST_F(PointerTest, TopMostTargetTakesThePress) {
  Recorder* below = Receiver("Below", canvas, {0, 0}, {300, 300});
  Recorder* above = Receiver("Above", canvas, {0, 0}, {100, 100});  // later sibling draws on top
  EXPECT_EQ(UiInput::Raycast({640, 360}), above->gameObject());
  EXPECT_EQ(UiInput::Raycast({760, 360}), below->gameObject());
  EXPECT_EQ(UiInput::Raycast({10, 10}), nullptr);

  // A graphic that lets the pointer through, and a hidden one, take nothing.
  above->GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(UiInput::Raycast({640, 360}), below->gameObject());
  above->GetComponent<Image>()->raycastTarget = true;
  above->gameObject()->SetActive(false);
  EXPECT_EQ(UiInput::Raycast({640, 360}), below->gameObject());
  above->gameObject()->SetActive(true);

  // A canvas with a higher sorting order is on top even if it was made first; a disabled
  // canvas takes nothing.
  GameObject* overlay = GameObject::Create("Overlay");
  overlay->AddComponent<Canvas>()->sortingOrder = 5;
  Recorder* dialog = Receiver("Dialog", overlay, {0, 0}, {50, 50});
  EXPECT_EQ(UiInput::Raycast({640, 360}), dialog->gameObject());
  canvas->GetComponent<Canvas>()->sortingOrder = 10;
  EXPECT_EQ(UiInput::Raycast({640, 360}), above->gameObject());
  canvas->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(UiInput::Raycast({640, 360}), dialog->gameObject());
  // A canvas nested in a disabled one stays hidden with it.
  GameObject* nested = MakeRect("Nested", canvas, {0, 0}, {1, 1}, vec2(0.5f), {0, 0}, {0, 0});
  nested->AddComponent<Canvas>()->sortingOrder = 20;
  Receiver("Popup", nested, {0, 0}, {20, 20});
  EXPECT_EQ(UiInput::Raycast({640, 360}), dialog->gameObject());
  canvas->GetComponent<Canvas>()->SetEnabled(true);
  EXPECT_EQ(UiInput::Raycast({640, 360})->name, "Popup");
}

TEST_F(PointerTest, PressBubblesToTheFirstObjectWithAHandler) {
  Recorder* button = Receiver("Button", canvas, {0, 0}, {200, 80});
  GameObject* icon = Box("Icon", button->gameObject(), {0, 0}, {40, 40});  // an image, no handler
  Finger(1, PointerPhase::Down, Centre(icon));
  Frame();
  Finger(1, PointerPhase::Up, Centre(icon));
  Frame();
  EXPECT_EQ(button->log, (Log{"down", "up", "click"}));
}

TEST_F(PointerTest, DragBeginsAfterTheThresholdAndStaysWithThePressedObject) {
  Recorder* area = Receiver("LookArea", canvas, {-200, 0}, {400, 400});
  Recorder* other = Receiver("Other", canvas, {300, 0}, {200, 200});
  vec2 start = Centre(area->gameObject());
  Finger(1, PointerPhase::Down, start);
  Frame();
  Finger(1, PointerPhase::Move, start + vec2(3, 0));  // under the threshold: not a drag yet
  Frame();
  EXPECT_EQ(area->log, (Log{"down"}));
  // Moving over another receiver keeps the drag with the area that was pressed.
  Finger(1, PointerPhase::Move, start + vec2(40, 0));
  Finger(1, PointerPhase::Move, Centre(other->gameObject()));
  Frame();
  Finger(1, PointerPhase::Up, Centre(other->gameObject()));
  Frame();
  EXPECT_EQ(area->log, (Log{"down", "begin", "drag", "drag", "up", "end"}));  // no click: released elsewhere
  EXPECT_TRUE(other->log.empty());
  // The drag starts where the finger went down, so its steps add up to the whole movement.
  EXPECT_EQ(area->lastBegin.position, start);
  ASSERT_EQ(area->drags.size(), 2u);
  EXPECT_EQ(area->drags[0].delta, vec2(40, 0));
  EXPECT_EQ(area->drags[0].delta + area->drags[1].delta, Centre(other->gameObject()) - start);
  EXPECT_EQ(area->lastEnd.position, Centre(other->gameObject()));
  EXPECT_EQ(UiInput::heldCount(), 0);
}

TEST_F(PointerTest, TwoFingersAtOnce) {
  Recorder* fire = Receiver("Fire", canvas, {500, -250}, {120, 120});
  Recorder* look = Receiver("Look", canvas, {-200, 0}, {600, 600});
  vec2 firePos = Centre(fire->gameObject());
  vec2 lookPos = Centre(look->gameObject());

  Finger(1, PointerPhase::Down, firePos);  // held on the fire button throughout
  Frame();
  Finger(2, PointerPhase::Down, lookPos);
  Frame();
  for (int i = 1; i <= 5; ++i) {
    Finger(2, PointerPhase::Move, lookPos + vec2(20.f * i, 0));
    Frame();
  }
  EXPECT_EQ(fire->log, (Log{"down"}));
  Finger(2, PointerPhase::Up, lookPos + vec2(100, 0));
  Frame();
  EXPECT_EQ(fire->log, (Log{"down"}));  // the other finger's release is not the fire button's
  EXPECT_EQ(look->log, (Log{"down", "begin", "drag", "drag", "drag", "drag", "drag", "up", "end", "click"}));
  float dx = 0;
  for (const PointerData& d : look->drags) {
    EXPECT_EQ(d.pointerId, 2);
    dx += d.delta.x;
  }
  EXPECT_EQ(dx, 100.f);
  Finger(1, PointerPhase::Up, firePos);
  Frame();
  EXPECT_EQ(fire->log, (Log{"down", "up", "click"}));
}

TEST_F(PointerTest, CancelAndHiddenTargets) {
  Recorder* r = Receiver("Panel", canvas, {0, 0}, {200, 200});
  vec2 c = Centre(r->gameObject());
  // A cancelled touch ends the drag but never clicks.
  Finger(3, PointerPhase::Down, c);
  Finger(3, PointerPhase::Move, c + vec2(30, 0));
  Finger(3, PointerPhase::Cancel, c + vec2(30, 0));
  Frame();
  EXPECT_EQ(r->log, (Log{"down", "begin", "drag", "up", "end"}));
  // A panel hidden while held hears nothing more, and its pointer is let go on release.
  r->log.clear();
  Finger(4, PointerPhase::Down, c);
  Frame();
  r->gameObject()->SetActive(false);
  Finger(4, PointerPhase::Move, c + vec2(50, 0));
  Finger(4, PointerPhase::Up, c + vec2(50, 0));
  Frame();
  EXPECT_EQ(r->log, (Log{"down"}));
  EXPECT_EQ(UiInput::heldCount(), 0);
  // A pointer whose object was destroyed is released quietly.
  r->gameObject()->SetActive(true);
  Finger(5, PointerPhase::Down, c);
  Frame();
  Destroy(r->gameObject());
  Frame();
  Finger(5, PointerPhase::Up, c);
  Frame();
  EXPECT_EQ(UiInput::heldCount(), 0);
}

}  // namespace
}  // namespace engine::test
