// The interface console commands, as scenario scripts use them.
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_input.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

using Calls = std::vector<std::string>;

// Sets up a HUD with a button that reports to a Target and a separate area that records pointer
// events. The commands address objects by their path from the canvas, such as Canvas/HUD/Pause, so
// the names and parents given in SetUp are part of every test.
class ConsoleTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    receiver = GameObject::Create("Receiver");
    target = receiver->AddComponent<Target>();
    hud = MakeRect("HUD", canvas, {0, 0}, {1, 1}, vec2(0.5f), {0, 0}, {0, 0});
    button = Box("Pause", hud, {500, 250}, {100, 100})->AddComponent<Button>();
    // The three lists write different entries to target->calls: "Say:Down" on press, "Say:Up" on
    // release and "Hit" on click. Their order there shows the order of dispatch.
    button->onClick.push_back({receiver, "Hit", nullptr});
    button->onPress.push_back({receiver, "Say", "Down"});
    button->onRelease.push_back({receiver, "Say", "Up"});
    // The icon is a child lying over the middle of the button, and a tap on the button must still
    // work with it there.
    Box("Icon", button->gameObject(), {0, 0}, {60, 60});
    look = Box("Look", hud, {-300, 0}, {500, 500})->AddComponent<Recorder>();
  }
  std::string out;
  GameObject* receiver = nullptr;
  GameObject* hud = nullptr;
  Target* target = nullptr;
  Button* button = nullptr;
  Recorder* look = nullptr;
};

TEST_F(ConsoleTest, TapPressAndReleaseGoThroughTheDispatcherAtOnce) {
  ASSERT_TRUE(Console("tap Canvas/HUD/Pause", out)) << out;
  // No frame runs between the command and this check, so the calls must have been made before
  // Console returned.
  EXPECT_EQ(target->calls, (Calls{"Say:Down", "Say:Up", "Hit"}));

  target->calls.clear();
  ASSERT_TRUE(Console("press Canvas/HUD/Pause", out)) << out;
  EXPECT_TRUE(button->isPressed());
  // A second press on a button already held is refused, and so is a second release below.
  EXPECT_FALSE(Console("press Canvas/HUD/Pause", out));
  ASSERT_TRUE(Console("release Canvas/HUD/Pause", out)) << out;
  // Press followed by release gives the same three calls as one tap.
  EXPECT_EQ(target->calls, (Calls{"Say:Down", "Say:Up", "Hit"}));
  EXPECT_FALSE(Console("release Canvas/HUD/Pause", out));
  EXPECT_NE(out.find("not pressed"), std::string::npos) << out;
}

TEST_F(ConsoleTest, BadPathsAndCoveredTargetsFail) {
  struct Case {
    const char* line;
    const char* expect;
  } cases[] = {
      {"tap Canvas/HUD/Paws", "no object \"Canvas/HUD/Paws\""},
      {"press Nowhere", "no object \"Nowhere\""},
      {"release Nowhere", "no object \"Nowhere\""},
      {"text Nowhere", "no object \"Nowhere\""},
      {"shown Nowhere", "no object \"Nowhere\""},
      {"drag Nowhere 0 0 10 0 5", "no object \"Nowhere\""},
      {"drag Canvas/HUD/Look 0 0 ten 0 5", "not a number: ten"},
      {"drag Canvas/HUD/Look 0 0 10 0 0", "STEPS"},
      {"drag Canvas/HUD/Look 0 0 10 0 1000000000", "STEPS must be a whole number from 1 to 3600"},
      {"drag Canvas/HUD/Look 0 0 10 0 3e9", "STEPS"},
      {"drag Canvas/HUD/Look 0 0 10 0 2.5", "STEPS"},
      {"text Canvas/HUD/Pause", "has no Text"},
  };
  // Each line must both fail and name its cause. STEPS is tried at zero, above 3600, as a fraction
  // and as 3e9, which is too large for a 32-bit int.
  for (const Case& c : cases) {
    EXPECT_FALSE(Console(c.line, out)) << c.line;
    EXPECT_NE(out.find(c.expect), std::string::npos) << c.line << " -> " << out;
  }
  // A dialog over the button takes the finger, as it would from a player.
  Box("Dialog", canvas, {500, 250}, {300, 300});
  EXPECT_FALSE(Console("tap Canvas/HUD/Pause", out));
  EXPECT_NE(out.find("covered by \"Canvas/Dialog\""), std::string::npos) << out;
  // Still empty after the whole table and the covered tap, so no refused command reached the
  // button's receiver.
  EXPECT_TRUE(target->calls.empty());
  // Hidden objects cannot be tapped.
  hud->SetActive(false);
  EXPECT_FALSE(Console("tap Canvas/HUD/Pause", out));
  EXPECT_NE(out.find("not shown"), std::string::npos) << out;
}

TEST_F(ConsoleTest, DragPlaysOneMovePerFrame) {
  ASSERT_TRUE(Console("drag Canvas/HUD/Look -100 0 100 50 4", out)) << out;
  EXPECT_TRUE(look->log.empty());  // nothing until frames run
  // Four steps take six frames: one for the press, one for each move and one for the release.
  EXPECT_EQ(UiInput::queuedFrames(), 6);
  for (int i = 0; i < 6; ++i) Frame();
  // The first move brings both begin and drag. The release brings up, end and then click, as the
  // finger is still over the object it pressed.
  EXPECT_EQ(look->log, (Calls{"down", "begin", "drag", "drag", "drag", "drag", "up", "end", "click"}));
  // The command's coordinates are offsets from the object's centre. The drag begins at the press
  // point, not at the first move.
  vec2 c = Centre(look->gameObject());
  EXPECT_EQ(look->lastBegin.position, c + vec2(-100, 0));
  EXPECT_EQ(look->lastEnd.position, c + vec2(100, 50));
  ASSERT_EQ(look->drags.size(), 4u);
  // From (-100, 0) to (100, 50) is (200, 50), and a quarter of that is (50, 12.5) per step.
  EXPECT_EQ(look->drags[0].delta, vec2(50, 12.5f));
}

TEST_F(ConsoleTest, TextAndShown) {
  auto* label =
      MakeRect("Count", hud, vec2(0.5f), vec2(0.5f), vec2(0.5f), {0, 0}, {100, 40})->AddComponent<Text>();
  label->text = "3/8";
  ASSERT_TRUE(Console("text Canvas/HUD/Count", out)) << out;
  EXPECT_EQ(out, "3/8");
  ASSERT_TRUE(Console("shown Canvas/HUD/Count", out));
  EXPECT_EQ(out, "true");
  // Switching off the Canvas component hides the label although its object stays active, so shown
  // must look at more than the active state.
  canvas->GetComponent<Canvas>()->SetEnabled(false);
  ASSERT_TRUE(Console("shown Canvas/HUD/Count", out));
  EXPECT_EQ(out, "false");
  // Switched on again so that the next "false" can come from the inactive HUD alone.
  canvas->GetComponent<Canvas>()->SetEnabled(true);
  hud->SetActive(false);
  ASSERT_TRUE(Console("shown Canvas/HUD/Count", out));  // inactive objects are still found
  EXPECT_EQ(out, "false");
  // Text can be read while hidden, unlike a tap, which needs the object to be shown.
  ASSERT_TRUE(Console("text Canvas/HUD/Count", out));
  EXPECT_EQ(out, "3/8");
}

}  // namespace
}  // namespace engine::test
