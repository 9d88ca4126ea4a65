/*
 * Plays code-built clips on a small rig and judges them by the pose, receiver fields and event
 * counts after a set number of frames. A clip is registered before Bind looks it up by name. Bind
 * then resolves its paths, fields and event methods, and reports a failure through an error
 * string. Frames are stepped by hand with Run, so clip time is known exactly enough to compare.
 * Since the sliding clips move the hips along x between known values, HipsX reads back clip time
 * or, for flat clips, the blend weight.
 */
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "platform/core/console_commands.h"

namespace engine {
namespace {

using AnimationTest = AnimTest;

TEST_F(AnimationTest, SamplesBetweenKeysAsTimeAdvances) {
  Slide("slide", 1, 0, 10, WrapMode::ClampForever);
  Animation* a = MakePlayer({"slide"});
  ASSERT_TRUE(a->Play("slide"));
  Run(0.5);
  EXPECT_NEAR(HipsX(), 5, 1e-3);
  EXPECT_NEAR(a->GetState("slide")->normalizedTime(), 0.5f, 1e-3);
  Run(0.5);
  EXPECT_NEAR(HipsX(), 10, 1e-3);
}

// At 1.25 s a loop is 0.25 into its second pass, while ping-pong has turned at 1 and come back to
// 0.75. Once and ClampForever both leave the hips at 1 and differ only in whether the clip still
// counts as playing.
TEST_F(AnimationTest, WrapModes) {
  struct Case {
    WrapMode mode;
    float x;  // after 1.25 s of a 1 s clip sliding 0 to 1
    bool playing;
  } cases[] = {{WrapMode::Once, 1, false},
               {WrapMode::Loop, 0.25f, true},
               {WrapMode::PingPong, 0.75f, true},
               {WrapMode::ClampForever, 1, true}};
  for (const Case& c : cases) {
    std::string name = std::string("wrap") + WrapModeName(c.mode);
    Slide(name, 1, 0, 1, c.mode);
    Animation* a = MakePlayer({name});
    a->Play(name);
    Run(1.25);
    EXPECT_NEAR(HipsX(), c.x, 1e-3) << name;
    EXPECT_EQ(a->IsPlaying(name), c.playing) << name;
    EXPECT_EQ(a->isPlaying(), c.playing) << name;
    // The players share one root object, so the old one is destroyed and a frame run before the
    // next case adds its own.
    Destroy(a);
    Run(0.01);
  }
}

// A clip with WrapMode::Default takes the player's mode. The text field is read by Bind, whereas
// SetWrapMode changes a state that is already bound.
TEST_F(AnimationTest, PlayerWrapModeAppliesToClipsThatDefer) {
  Slide("loose", 1, 0, 1);
  auto* a = root->AddComponent<Animation>();
  a->clips = {"loose"};
  a->wrapMode = "Loop";
  std::string err;
  ASSERT_TRUE(a->Bind(err)) << err;
  EXPECT_EQ(a->GetState("loose")->wrapMode, WrapMode::Loop);
  a->SetWrapMode(WrapMode::Once);
  EXPECT_EQ(a->GetState("loose")->wrapMode, WrapMode::Once);
  a->wrapMode = "Sometimes";
  EXPECT_FALSE(a->Bind(err));
  EXPECT_NE(err.find("wrapMode \"Sometimes\""), std::string::npos) << err;
}

// An event fires when a frame's time span crosses its key, so no frame needs to land on it. With
// 0.2 s frames the key at 0.25 falls between 0.2 and 0.4. Ping-pong over 2 s passes 0.25 going out
// and again at 1.75 coming back, but touches the end at 1.0 only once.
TEST_F(AnimationTest, EventsFireOncePerPass) {
  struct Case {
    const char* name;
    WrapMode mode;
    double seconds, frame;
    int steps, hits;  // Footstep at 0.25, Hit at the very end (1.0)
  } cases[] = {
      {"once, small frames", WrapMode::Once, 2.0, 0.01, 1, 1},
      {"once, a long frame jumps over a key", WrapMode::Once, 0.4, 0.2, 1, 0},
      {"clamp forever keeps quiet after the end", WrapMode::ClampForever, 3.0, 0.01, 1, 1},
      {"loop, three passes", WrapMode::Loop, 3.1, 0.01, 3, 3},
      {"loop, long frames skip keys", WrapMode::Loop, 3.2, 0.2, 3, 3},
      {"ping-pong both ways", WrapMode::PingPong, 2.0, 0.01, 2, 1},
  };
  for (const Case& c : cases) {
    auto clip = Slide(std::string("ev") + c.name, 1, 0, 1, c.mode);
    clip->AddEvent(0.25f, "Footstep", 2);
    clip->AddEvent(1.0f, "Hit");
    receiver->steps = receiver->hits = 0;
    Animation* a = MakePlayer({clip->name});
    a->Play(clip->name);
    Run(c.seconds, c.frame);
    EXPECT_EQ(receiver->steps, c.steps) << c.name;
    EXPECT_EQ(receiver->hits, c.hits) << c.name;
    EXPECT_EQ(receiver->lastStep, 2) << c.name;
    Destroy(a);
    Run(0.01);
  }
}

// The receiver has a Hit method but no Shout. The valid event comes first so that the message must
// give the zero-based index of the bad one, 1.
TEST_F(AnimationTest, UnknownEventNameFailsTheBind) {
  auto clip = Slide("shout", 1, 0, 1);
  clip->AddEvent(0.1f, "Hit");
  clip->AddEvent(0.5f, "Shout");
  auto* a = root->AddComponent<Animation>();
  a->clips = {"shout"};
  std::string err;
  EXPECT_FALSE(a->Bind(err));
  EXPECT_NE(err.find("clip \"shout\""), std::string::npos) << err;
  EXPECT_NE(err.find("event 1"), std::string::npos) << err;
  EXPECT_NE(err.find("\"Shout\""), std::string::npos) << err;
}

// Each case breaks a different step of the lookup: the child path, the component type, the field
// name, and a real component that sits on the root and not on the Hips the path leads to.
TEST_F(AnimationTest, MissingChildOrFieldFailsTheBind) {
  struct Case {
    std::string property, path, expect;
  } cases[] = {{"localPosition", "Hips/Arm", "no child \"Hips/Arm\""},
               {"Camera.shake", "", "no component type \"Camera\""},
               {"AnimReceiver.wobble", "", "no field \"wobble\""},
               {"AnimReceiver.shake", "Hips", "has no AnimReceiver"}};
  int i = 0;
  for (const Case& c : cases) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "bad" + std::to_string(i++);
    if (c.property == "localPosition")
      clip->AddCurve(c.path, CurveProperty::LocalPosition, 3, {{0, 0, 0, 0}});
    else
      clip->AddFieldCurve(c.path, c.property, 1, {{0, 1}});
    Clips::Add(clip);
    auto* a = root->AddComponent<Animation>();
    a->clips = {clip->name};
    std::string err;
    EXPECT_FALSE(a->Bind(err)) << c.property;
    EXPECT_NE(err.find(c.expect), std::string::npos) << err;
    EXPECT_NE(err.find("curve 0"), std::string::npos) << err;
  }
}

TEST_F(AnimationTest, CrossFadeBlendsThenStopsTheOldClip) {
  Slide("idle", 1, 0, 0, WrapMode::Loop);
  Slide("walk", 1, 10, 10, WrapMode::Loop);
  Animation* a = MakePlayer({"idle", "walk"});
  a->Play("idle");
  Run(0.1);
  EXPECT_NEAR(HipsX(), 0, 1e-4);
  a->CrossFade("walk", 0.5f);
  // Halfway through the 0.5 s fade both weights are about 0.5, so the hips stand at 0.5 x 0 + 0.5
  // x 10 = 5. The 0.2 slack on x is the 0.02 weight slack times 10.
  Run(0.25);
  EXPECT_NEAR(a->GetState("walk")->weight, 0.5f, 0.02f);
  EXPECT_NEAR(a->GetState("idle")->weight, 0.5f, 0.02f);
  EXPECT_NEAR(HipsX(), 5, 0.2f);
  Run(0.3);
  EXPECT_FLOAT_EQ(a->GetState("walk")->weight, 1);
  EXPECT_FALSE(a->IsPlaying("idle"));
  EXPECT_NEAR(HipsX(), 10, 1e-4);
}

TEST_F(AnimationTest, HigherLayerOverridesLowerOne) {
  Slide("base", 1, 1, 1, WrapMode::Loop);
  Slide("over", 1, 5, 5, WrapMode::Loop);
  Animation* a = MakePlayer({"base", "over"});
  a->GetState("over")->layer = 1;
  a->Play("base");
  a->Play("over");  // another layer: base keeps playing
  EXPECT_TRUE(a->IsPlaying("base"));
  Run(0.05);
  EXPECT_NEAR(HipsX(), 5, 1e-4);
  // At half weight the upper layer mixes with the one below: 0.5 x 1 + 0.5 x 5 = 3.
  a->GetState("over")->weight = 0.5f;
  Run(0.05);
  EXPECT_NEAR(HipsX(), 3, 1e-4);
  a->Stop("over");
  Run(0.05);
  EXPECT_NEAR(HipsX(), 1, 1e-4);
}

TEST_F(AnimationTest, SpeedStopAndTimeScale) {
  Slide("slow", 2, 0, 2, WrapMode::ClampForever);
  Animation* a = MakePlayer({"slow"});
  a->GetState("slow")->speed = 2;
  a->Play("slow");
  // Half a second at speed 2 is 1 s of clip time, the middle of a 2 s slide from 0 to 2.
  Run(0.5);
  EXPECT_NEAR(HipsX(), 1, 1e-3);
  Time::timeScale = 0;
  Run(1.0);
  EXPECT_NEAR(HipsX(), 1, 1e-3);  // frozen with the game
  Time::timeScale = 1;
  a->Stop();
  EXPECT_FALSE(a->isPlaying());
  Run(0.5);
  EXPECT_NEAR(HipsX(), 1, 1e-3);  // the pose stays where it was
  EXPECT_FALSE(a->Play("nope"));
}

TEST_F(AnimationTest, UnscaledPlayerRunsWhilePaused) {
  Slide("panel", 1, 0, 1, WrapMode::ClampForever);
  auto* a = root->AddComponent<Animation>();
  a->clips = {"panel"};
  a->updateMode = "UnscaledTime";
  std::string err;
  ASSERT_TRUE(a->Bind(err)) << err;
  a->Play("panel");
  // At this scale half a second of game time is only 5 microseconds, so the hips can reach 0.5
  // only on the unscaled clock.
  Time::timeScale = 0.00001;
  Run(0.5);
  EXPECT_NEAR(HipsX(), 0.5f, 1e-3);
}

TEST_F(AnimationTest, DrivesFieldsActiveFlagsAndRotation) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "mixed";
  clip->length = 1;
  clip->wrapMode = WrapMode::ClampForever;
  clip->AddFieldCurve("", "AnimReceiver.shake", 1, {{0, 0}, {1, 2}});
  clip->AddFieldCurve("", "AnimReceiver.anchoredPosition", 2, {{0, 0, -800}, {1, 0, 0}});
  clip->AddFieldCurve("", "AnimReceiver.glowing", 1, {{0, 0}, {0.5f, 1}}, true).isBool = true;
  clip->AddCurve("Hips/LegL", CurveProperty::Active, 1, {{0, 1}, {0.5f, 0}});
  clip->AddCurve("Hips", CurveProperty::LocalRotation, 3, {{0, 0, 0, 0}, {1, 0, 90, 0}});
  Clips::Add(clip);
  Animation* a = MakePlayer({"mixed"});
  a->Play("mixed");
  // At 0.25 s the number fields are a quarter of the way, e.g. y = -800 + 0.25 x 800 = -600. The
  // two flags still hold their first key, as their second comes at 0.5 s.
  Run(0.25);
  EXPECT_NEAR(receiver->shake, 0.5f, 1e-3);
  EXPECT_NEAR(receiver->anchoredPosition.y, -600, 0.1f);
  EXPECT_FALSE(receiver->glowing);
  EXPECT_TRUE(leg->activeSelf());
  Run(0.5);
  EXPECT_TRUE(receiver->glowing);
  EXPECT_FALSE(leg->activeSelf());
  // 0.75 of the 90 degree turn.
  EXPECT_NEAR(hips->transform().localEulerAngles().y, 67.5f, 0.1f);
}

TEST_F(AnimationTest, DefaultClipPlaysWhenEnabled) {
  Slide("open", 1, 0, 1, WrapMode::Once);
  // Built by hand because MakePlayer turns playAutomatically off, and this test depends on it.
  auto* a = root->AddComponent<Animation>();
  a->clips = {};
  a->clip = "open";  // the default clip need not be listed again
  std::string err;
  ASSERT_TRUE(a->Bind(err)) << err;
  // The component was added before it had a clip, so the object is switched off and on to enable
  // it again once bound.
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_TRUE(a->IsPlaying("open"));
  Run(1.1);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(a->Play(""));  // "" is the default clip
  EXPECT_TRUE(a->IsPlaying("open"));
}

TEST_F(AnimationTest, CodeBuiltPlayerBindsAndPlaysOnItsFirstFrame) {
  Slide("auto", 1, 0, 1, WrapMode::ClampForever);
  auto* a = root->AddComponent<Animation>();  // awake already: nothing to bind yet
  a->clips = {"auto"};
  a->clip = "auto";
  Run(0.5);
  EXPECT_TRUE(a->IsPlaying("auto"));
  // The slack is wider than elsewhere, leaving room for a frame or two spent on binding before the
  // clip moves.
  EXPECT_NEAR(HipsX(), 0.5f, 0.02f);
  auto* m = hips->AddComponent<Animator>();
  m->controller = "missing_controller";
  Run(0.05);
  EXPECT_EQ(m->currentStateName(), "");  // logged, and it animates nothing
}

TEST_F(AnimationTest, BoundMethodsDriveThePlayer) {
  // Interface bindings and the console reach the player through its bindable methods.
  auto clip = Slide("selfstop", 1, 0, 1, WrapMode::Loop);
  clip->AddEvent(0.5f, "Hit");
  Animation* a = MakePlayer({"selfstop"});
  a->Play("selfstop");
  Run(0.4);
  // Stopped at 0.4 s, ahead of the event at 0.5, so the following second must bring no hit.
  a->CallMethod("Stop");
  Run(1.0);
  EXPECT_EQ(receiver->hits, 0);
  Json r;
  ASSERT_TRUE(a->CallMethod("Play", "selfstop"));
  ASSERT_TRUE(a->CallMethod("IsPlaying", "selfstop", &r));
  EXPECT_EQ(r, true);
  Run(0.6);
  EXPECT_EQ(receiver->hits, 1);

  const auto* cmd = ConsoleCommands::Find("anim");
  ASSERT_NE(cmd, nullptr);
  std::string out;
  // The argument is an object name. The output lists its clips with their state, and an unknown
  // name makes the handler return false.
  EXPECT_TRUE(cmd->handler({"Soldier"}, out));
  EXPECT_NE(out.find("selfstop(playing"), std::string::npos) << out;
  EXPECT_FALSE(cmd->handler({"Nobody"}, out));
}

}  // namespace
}  // namespace engine
