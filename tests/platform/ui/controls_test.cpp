// Buttons, sliders and their method bindings.
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

using Calls = std::vector<std::string>;

// Drives buttons and sliders with simulated fingers and checks which methods their bindings call.
// A binding holds a target object, a method name and an argument, or null for none. The Target
// component on the receiver writes what it is called with into its calls list as text such as
// "Say:Down", so a test compares a whole sequence, order included. Tests feed input with Finger,
// run Frame, then read the list, which keeps growing until a test clears it.
class ControlsTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    receiver = GameObject::Create("Receiver");
    target = receiver->AddComponent<Target>();
  }
  // Press and release both go to Say and differ only by argument, so the call list shows which of
  // the two fired and where the click, "Hit", falls between them.
  Button* MakeButton(const std::string& name, vec2 pos) {
    Button* b = Box(name, canvas, pos, {160, 80})->AddComponent<Button>();
    b->onClick.push_back({receiver, "Hit", nullptr});
    b->onPress.push_back({receiver, "Say", "Down"});
    b->onRelease.push_back({receiver, "Say", "Up"});
    return b;
  }
  // The frame between the two events lets the press be handled before the finger lifts. There is
  // no Move event in between, so a release elsewhere is known only from the position of the Up.
  void Tap(vec2 at, vec2 releaseAt) {
    Finger(1, PointerPhase::Down, at);
    Frame();
    Finger(1, PointerPhase::Up, releaseAt);
    Frame();
  }
  GameObject* receiver = nullptr;
  Target* target = nullptr;
};

TEST_F(ControlsTest, ClickOnlyWhenReleasedOverTheSameButton) {
  Button* a = MakeButton("A", {-200, 0});
  Button* b = MakeButton("B", {200, 0});
  // The buttons are 160 wide and 400 apart, so they cannot overlap: an offset of (30, 10) stays
  // inside A's half size of (80, 40), while B's centre is well outside A.
  vec2 pa = Centre(a->gameObject()), pb = Centre(b->gameObject());

  Tap(pa, pa + vec2(30, 10));  // moved, but still over A
  EXPECT_EQ(target->calls, (Calls{"Say:Down", "Say:Up", "Hit"}));

  target->calls.clear();
  Tap(pa, pb);  // slid off onto B: A is released, nobody clicks, B hears nothing
  EXPECT_EQ(target->calls, (Calls{"Say:Down", "Say:Up"}));

  // Slid away and back again before lifting: a click.
  target->calls.clear();
  Finger(1, PointerPhase::Down, pa);
  Frame();
  Finger(1, PointerPhase::Move, pb);
  Frame();
  // Leaving the button does not release it. "Say:Up" is called once, at the lift, which is why the
  // list below has no extra release for the slide to B.
  EXPECT_TRUE(a->isPressed());
  Finger(1, PointerPhase::Move, pa);
  // Move and Up share one frame here, so the click has to be judged by where the finger ends up,
  // not by where the last frame left it.
  Finger(1, PointerPhase::Up, pa);
  Frame();
  EXPECT_EQ(target->calls, (Calls{"Say:Down", "Say:Up", "Hit"}));
  EXPECT_FALSE(a->isPressed());
}

TEST_F(ControlsTest, TwoFingersHoldAButtonOnce) {
  Button* fire = MakeButton("Fire", {0, 0});
  vec2 c = Centre(fire->gameObject());
  Finger(1, PointerPhase::Down, c);
  Finger(2, PointerPhase::Down, c + vec2(20, 0));
  Frame();
  // Press and release follow the first finger down and the last finger up, but a click belongs to
  // each finger: lifting this one gives "Hit" without "Say:Up".
  Finger(1, PointerPhase::Up, c);
  Frame();
  EXPECT_EQ(target->calls, (Calls{"Say:Down", "Hit"}));  // still held by the second finger
  EXPECT_TRUE(fire->isPressed());
  Finger(2, PointerPhase::Up, c + vec2(20, 0));
  Frame();
  EXPECT_EQ(target->calls, (Calls{"Say:Down", "Hit", "Say:Up", "Hit"}));
}

TEST_F(ControlsTest, PressedLookAndNonInteractableButtons) {
  Button* b = MakeButton("Play", {0, 0});
  auto* img = b->GetComponent<Image>();
  vec2 c = Centre(b->gameObject());
  Finger(1, PointerPhase::Down, c);
  Frame();
  EXPECT_EQ(img->tint, b->pressedColor);
  Finger(1, PointerPhase::Up, c);
  Frame();
  EXPECT_EQ(img->tint, b->normalColor);

  // Not interactable: greyed out, calls nothing, and still covers what lies below it.
  GameObject* underneath = Box("Below", canvas, {0, 0}, {400, 400});
  // Created after the button, this box would lie on top of it and take the taps itself. Index 0
  // puts it behind, so an empty log shows that the disabled button blocked them.
  underneath->transform().SetSiblingIndex(0);
  underneath->AddComponent<Recorder>();
  // Written straight to the field, without the setter used further down; the next frame has to
  // pick up the change and recolour the image.
  b->interactable = false;
  Frame();
  EXPECT_EQ(img->tint, b->disabledColor);
  target->calls.clear();
  Tap(c, c);
  EXPECT_TRUE(target->calls.empty());
  EXPECT_TRUE(underneath->GetComponent<Recorder>()->log.empty());

  // Turned back on: works again.
  b->SetInteractable(true);
  Tap(c, c);
  EXPECT_EQ(target->calls, (Calls{"Say:Down", "Say:Up", "Hit"}));
}

TEST_F(ControlsTest, BindingCallsEveryComponentWithTheMethod) {
  auto* second = receiver->AddComponent<Recorder>();  // also has Hit and Count
  Button* b = Box("Multi", canvas, {0, 0}, {100, 100})->AddComponent<Button>();
  // Replaces the whole list. Both entries match a method on Target and on Recorder, so one tap
  // must reach the two components, in list order for each.
  b->onClick = {{receiver, "Hit", nullptr}, {receiver, "Count", 3}};
  std::string err;
  ASSERT_TRUE(b->OnFieldsLoaded(err)) << err;
  vec2 c = Centre(b->gameObject());
  Tap(c, c);
  EXPECT_EQ(target->calls, (Calls{"Hit", "Count:3"}));
  EXPECT_EQ(second->log, (Calls{"Hit", "Count:3"}));
}

TEST_F(ControlsTest, BindingErrorsNameTheProblem) {
  Button* b = Box("Bad", canvas, {0, 0}, {100, 100})->AddComponent<Button>();
  struct Case {
    UiBinding binding;
    const char* expect;
  } cases[] = {
      {{receiver, "Hti", nullptr}, "onClick/0: no component on \"Receiver\" has a method \"Hti\""},
      {{receiver, "Count", "three"}, "onClick/0: \"Count\" takes an integer"},
      {{receiver, "Say", 5}, "onClick/0: \"Say\" takes a string"},
      {{nullptr, "Hit", nullptr}, "onClick/0: the target object is missing"},
  };
  for (const Case& c : cases) {
    // The list is replaced for each case, so the faulty binding sits at index 0, as the
    // "onClick/0" in the expected messages requires.
    b->onClick = {c.binding};
    std::string err;
    EXPECT_FALSE(b->OnFieldsLoaded(err));
    EXPECT_NE(err.find(c.expect), std::string::npos) << err;
  }

  // From scene data: a target path that names nothing fails while reading, at its key.
  UiBinding parsed;
  FieldContext ctx;
  ctx.pointer = "/objects/3/components/1/onClick/0";
  std::string err;
  EXPECT_FALSE(
      FieldTraits<UiBinding>::FromJson(parsed, Json{{"target", "Nowhere"}, {"method", "Hit"}}, ctx, err));
  EXPECT_NE(err.find("Nowhere"), std::string::npos) << err;
  // Emptied so that text left from the previous failure cannot satisfy the next search.
  err.clear();
  EXPECT_FALSE(FieldTraits<UiBinding>::FromJson(parsed, Json{{"target", "Receiver"}}, ctx, err));
  EXPECT_NE(err.find("method"), std::string::npos) << err;
  ASSERT_TRUE(FieldTraits<UiBinding>::FromJson(
      parsed, Json{{"target", "Receiver"}, {"method", "Say"}, {"arg", "Up"}}, ctx, err))
      << err;
  EXPECT_EQ(parsed.target.get(), receiver);
  EXPECT_EQ(parsed.arg, "Up");
}

TEST_F(ControlsTest, SliderFollowsTheFingerWithWholeNumbersAndDirection) {
  GameObject* go = Box("Volume", canvas, {0, 0}, {400, 40});  // x 440..840 on screen
  auto* s = go->AddComponent<Slider>();
  s->wholeNumbers = true;
  s->onValueChanged.push_back({receiver, "Value", nullptr});
  // With no offsets of its own, the fill's edges lie exactly on its anchors, and the handle is
  // centred on its pivot. Their screen positions can therefore be compared exactly with the
  // slider's 440..840 span.
  GameObject* fill = MakeRect("Fill", go, {0, 0}, {1, 1}, vec2(0.5f), {0, 0}, {0, 0});
  GameObject* handle = MakeRect("Handle", go, {0, 0}, {0, 1}, vec2(0.5f), {0, 0}, {20, 0});
  s->fillRect = fill->GetComponent<RectTransform>();
  s->handleRect = handle->GetComponent<RectTransform>();
  // As a scene file may write it: the value before the range it belongs to.
  FieldContext ctx;
  std::string err;
  // The 8 must survive until OnFieldsLoaded, when maxValue is known; clamping it here could cut it
  // to a smaller maximum.
  ASSERT_TRUE(Slider::StaticType().FindField("value")->set(s, 8.f, ctx, err));
  s->maxValue = 10;
  ASSERT_TRUE(s->OnFieldsLoaded(err)) << err;
  EXPECT_EQ(s->value(), 8.f);
  // Set like the console does: read back within the range, the handle at the end.
  ASSERT_TRUE(Slider::StaticType().FindField("value")->set(s, 50.f, ctx, err));
  EXPECT_EQ(s->value(), 10.f);
  EXPECT_EQ(handle->GetComponent<RectTransform>()->ScreenRect().center().x, 840.f);
  s->SetValueWithoutNotify(0);

  Finger(1, PointerPhase::Down, {440 + 400 * 0.26f, 360});  // 2.6 rounds to 3
  Frame();
  EXPECT_EQ(s->value(), 3.f);
  // 0.71 of the 0..10 range is 7.1, which rounds to 7.
  Finger(1, PointerPhase::Move, {440 + 400 * 0.71f, 360});
  Frame();
  Finger(1, PointerPhase::Move, {2000, 360});  // past the end: clamped
  Frame();
  Finger(1, PointerPhase::Up, {2000, 360});
  Frame();
  EXPECT_EQ(s->value(), 10.f);
  // Nothing cleared this list earlier in the test, so it also shows that setting the field to 8
  // and 50 and the silent reset to 0 called nothing, and that lifting the finger at an unchanged
  // value adds no call.
  EXPECT_EQ(target->calls, (Calls{"Value:3.000000", "Value:7.000000", "Value:10.000000"}));
  EXPECT_EQ(fill->GetComponent<RectTransform>()->ScreenRect().max.x, 840.f);
  EXPECT_EQ(handle->GetComponent<RectTransform>()->ScreenRect().center().x, 840.f);

  target->calls.clear();
  // 4.4 rounds to 4 here too, so the fill ends at 4/10 of 400 px, 160 px from the left edge.
  s->SetValueWithoutNotify(4.4f);
  EXPECT_EQ(s->value(), 4.f);
  EXPECT_TRUE(target->calls.empty());
  EXPECT_EQ(fill->GetComponent<RectTransform>()->ScreenRect().max.x, 440.f + 160.f);

  // Vertical, top to bottom: the top is the minimum.
  GameObject* vgo = Box("Lever", canvas, {-400, 0}, {40, 200});  // y 260..460
  auto* v = vgo->AddComponent<Slider>();
  v->direction = SliderDirection::TopToBottom;
  v->maxValue = 1;
  vec2 c = Centre(vgo);
  Finger(2, PointerPhase::Down, {c.x, 460});
  Frame();
  EXPECT_EQ(v->value(), 0.f);
  // Measured down from the top: (460 - 310) / 200 = 0.75.
  Finger(2, PointerPhase::Move, {c.x, 310});
  Frame();
  EXPECT_NEAR(v->value(), 0.75f, 1e-5f);
  // Changed while the finger is still down; the next move is read the new way, up from the bottom:
  // (300 - 260) / 200 = 0.2.
  v->direction = SliderDirection::BottomToTop;
  Finger(2, PointerPhase::Move, {c.x, 300});
  Frame();
  EXPECT_NEAR(v->value(), 0.2f, 1e-5f);
  Finger(2, PointerPhase::Up, {c.x, 300});
  Frame();
}

}  // namespace
}  // namespace engine::test
