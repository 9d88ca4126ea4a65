/*
 * Tests animation data apart from playback: sampling a single curve, reading a clip from JSON, the
 * errors for malformed clips, and looking clips up by name. The parsing tests call
 * AnimationClip::FromJson on text held in the test, so they need no clip files. It also holds the
 * reflection table of AnimReceiver, the component type that the fixture header brings in.
 */
#include <gtest/gtest.h>

#include "anim_fixture.h"

namespace engine {

// The strings are the names by which fields and methods are found at run time, so renaming a C++
// member alone leaves the lookup name unchanged. The definition stands outside the unnamed
// namespace because a member must be defined in a namespace that encloses its class.
void AnimReceiver::Reflect(TypeBuilder<AnimReceiver>& t) {
  t.Field("shake", &AnimReceiver::shake)
      .Field("anchoredPosition", &AnimReceiver::anchoredPosition)
      .Field("glowing", &AnimReceiver::glowing)
      .Field("steps", &AnimReceiver::steps)
      .Method("Footstep", &AnimReceiver::Footstep)
      .Method("Hit", &AnimReceiver::Hit);
}
KM_REFLECT(AnimReceiver)

namespace {

TEST(ClipCurve, SamplesAtKeysBetweenAndBeyond) {
  AnimationCurve c;
  c.dim = 1;
  c.times = {0, 1, 2};
  c.values = {0, 10, 4};
  struct Case {
    float t, linear, step;
  } cases[] = {{-1, 0, 0}, {0, 0, 0}, {0.25f, 2.5f, 0}, {1, 10, 10}, {1.5f, 7, 10}, {2, 4, 4}, {9, 4, 4}};
  // Linear at 0.25 is 0 + 0.25 * 10 = 2.5, and at 1.5 it is 10 + 0.5 * (4 - 10) = 7. Step keeps
  // the value of the last key reached, so 1.5 gives 10. Times before the first key or after the
  // last hold the end values. With dim 1 a sample fills one float.
  for (const Case& k : cases) {
    float v;
    c.step = false;
    c.Sample(k.t, &v);
    EXPECT_FLOAT_EQ(v, k.linear) << "linear at " << k.t;
    c.step = true;
    c.Sample(k.t, &v);
    EXPECT_FLOAT_EQ(v, k.step) << "step at " << k.t;
  }
}

TEST(ClipFile, ReadsCurvesEventsAndDefaults) {
  std::string err;
  // The last keys lie at 0.8, 0.4 and 0.5, so the length must be the largest over all curves and
  // not that of the last one read. The events are listed out of order on purpose, and the second
  // property splits at the dot into component type and field.
  auto clip = AnimationClip::FromJson(Json::parse(R"({
      "wrapMode": "Loop",
      "curves": [{"path": "Hips/LegL", "property": "localRotation", "keys": [[0, [-25, 0, 0]], [0.8, [25, 0, 0]]]},
                 {"property": "Panel.anchoredPosition", "interpolation": "step", "keys": [[0, [0, -800]], [0.4, [0, 0]]]},
                 {"path": "Hips", "property": "active", "keys": [[0, true], [0.5, false]]}],
      "events": [{"time": 0.6, "function": "Hit"}, {"time": 0.2, "function": "Footstep", "arg": 1}]})"),
                                      "walk", "clips/walk.json", err);
  ASSERT_TRUE(clip) << err;
  EXPECT_EQ(clip->wrapMode, WrapMode::Loop);
  EXPECT_FLOAT_EQ(clip->length, 0.8f);  // no length given: the last key
  ASSERT_EQ(clip->curves.size(), 3u);
  EXPECT_EQ(clip->curves[1].componentType, "Panel");
  EXPECT_EQ(clip->curves[1].field, "anchoredPosition");
  EXPECT_EQ(clip->curves[1].dim, 2);
  EXPECT_TRUE(clip->curves[1].step);
  EXPECT_TRUE(clip->curves[2].isBool);
  ASSERT_EQ(clip->events.size(), 2u);
  EXPECT_EQ(clip->events[0].function, "Footstep");  // sorted by time
  EXPECT_EQ(clip->events[0].arg, 1);
}

// A path ends in positions: /curves/0/keys/1/0 is the time of the second key, and a final 1 would
// be its value. For a fault at the top level the path is empty, which gives the two colons in the
// first case. The misspelt "lenght" is intended and shows that unknown keys are refused. Here the
// expected text may stand anywhere in the message.
TEST(ClipFile, BadFilesNameTheFileAndPath) {
  struct Case {
    const char* json;
    const char* where;
  } cases[] = {
      {R"([])", "clips/bad.json: : expected an object"},
      {R"({"lenght": 1})", "/lenght: unknown key"},
      {R"({"length": -1})", "/length"},
      {R"({"wrapMode": "Forever"})", "/wrapMode"},
      {R"({"curves": [{"property": "colour", "keys": [[0, 1]]}]})", "/curves/0/property"},
      {R"({"curves": [{"property": "localPosition", "keys": [[0, 1]]}]})", "/curves/0/keys/0/1: expected 3"},
      {R"({"curves": [{"property": "localScale", "keys": []}]})", "/curves/0/keys"},
      {R"({"curves": [{"property": "A.b", "keys": [[1, 0], [0.5, 1]]}]})", "/curves/0/keys/1/0: key times"},
      {R"({"curves": [{"property": "A.b", "keys": [[0, 0], [1, [1, 2]]]}]})", "/curves/0/keys/1/1"},
      {R"({"curves": [{"property": "active", "keys": [[0, 1]]}]})", "/curves/0/keys: active keys"},
      {R"({"curves": [{"property": "A.b", "interpolation": "cubic", "keys": [[0, 1]]}]})",
       "/curves/0/interpolation"},
      {R"({"events": [{"time": 0.5}]})", "/events/0/function"},
      {R"({"length": 1, "events": [{"time": 2, "function": "Hit"}]})", "/events/0/time: past"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(AnimationClip::FromJson(Json::parse(c.json), "bad", "clips/bad.json", err)) << c.json;
    EXPECT_NE(err.find(c.where), std::string::npos) << c.json << " gave: " << err;
  }
}

TEST(ClipLibrary, MissingAndUnsafeNames) {
  std::string err;
  EXPECT_FALSE(Clips::Find("no_such_clip_here", err));
  EXPECT_NE(err.find("no_such_clip_here"), std::string::npos);
  for (const char* name : {"../secrets", "/etc/passwd", "a//b", "", "clips/./x"}) {
    // Cleared for each name, so that a message left by the one before cannot satisfy the search
    // below.
    err.clear();
    EXPECT_FALSE(Clips::Find(name, err)) << name;
    EXPECT_NE(err.find("not a valid clip name"), std::string::npos) << name << ": " << err;
  }
}

}  // namespace
}  // namespace engine
