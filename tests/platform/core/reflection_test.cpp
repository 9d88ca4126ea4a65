// Fields set from JSON, as scene files and the console set them: good values land, bad ones
// fail with a message and the JSON pointer of the bad value.
#include <vector>

#include "core_fixture.h"

using namespace engine;

namespace {

// Checks how JSON values reach component fields and method arguments through reflected type
// information. Loadout has a field for each kind of value under test, and the fixture places it in
// a small hierarchy so that object paths have something to resolve to. Most tests go through Set,
// which looks up a field by name, calls its setter with a context and hands back the error text.
// The context carries the object that relative paths start from and the JSON pointer, which a
// failing setter extends to the element at fault.
class Loadout : public Component {
  KM_COMPONENT(Loadout, Component)
 public:
  float speed = 1;
  int ammo = 0;
  uint32_t mask = 0;
  bool silenced = false;
  std::string label;
  vec3 offset{0};
  Color tint;
  quat aim{1, 0, 0, 0};
  std::vector<float> weights;
  std::vector<vec3> points;
  std::vector<std::vector<int>> grid;
  Ref<GameObject> target;
  Ref<Loadout> partner;
  int lastArg = 0;
  void SetAmmo(int n) { ammo = n; }
  // Returns a value and changes nothing, so the call test can check that a result comes back as
  // JSON.
  int Doubled(int n) { return n * 2; }
};
void Loadout::Reflect(TypeBuilder<Loadout>& t) {
  t.Field("speed", &Loadout::speed)
      .Field("ammo", &Loadout::ammo)
      .Field("mask", &Loadout::mask)
      .Field("silenced", &Loadout::silenced)
      .Field("label", &Loadout::label)
      .Field("offset", &Loadout::offset)
      .Field("tint", &Loadout::tint)
      .Field("aim", &Loadout::aim)
      .Field("weights", &Loadout::weights)
      .Field("points", &Loadout::points)
      .Field("grid", &Loadout::grid)
      .Field("target", &Loadout::target)
      .Field("partner", &Loadout::partner)
      .Method("SetAmmo", &Loadout::SetAmmo)
      .Method("Doubled", &Loadout::Doubled);
}
KM_REFLECT(Loadout)

class ReflectionTest : public CoreTest {
 protected:
  // The base set-up comes first because Make needs its scene. Player has no Loadout on purpose: a
  // partner reference to it must fail, while one to Partner succeeds.
  void SetUp() override {
    CoreTest::SetUp();
    go = Make("Soldier");
    Make("Gun", go);
    Make("Player");
    partnerObj = Make("Partner");
    partner = partnerObj->AddComponent<Loadout>();
    comp = go->AddComponent<Loadout>();
  }
  // Sets `field` from `json` the way the scene loader does; returns the error, empty on success.
  std::string Set(const std::string& field, const Json& json, std::string* pointer = nullptr) {
    const FieldInfo* f = comp->GetType().FindField(field);
    if (!f) return "no field " + field;
    FieldContext ctx;
    ctx.file = "levels/level3.json";
    ctx.pointer = "/objects/0/components/0/" + field;
    ctx.self = go;
    std::string err;
    bool ok = f->set(comp, json, ctx, err);
    // Copied only after the setter has run, since a failure inside a list lengthens the pointer.
    if (pointer) *pointer = ctx.pointer;
    // A setter must return true with no message or false with one; a mismatch is reported as an
    // error, so every test using Set checks this too.
    if (ok != err.empty()) return "ok and error disagree: " + err;
    return err;
  }
  GameObject* go = nullptr;
  GameObject* partnerObj = nullptr;
  Loadout* comp = nullptr;
  Loadout* partner = nullptr;
};

TEST_F(ReflectionTest, GoodValuesAreSet) {
  EXPECT_EQ(Set("speed", 2.5), "");
  EXPECT_EQ(comp->speed, 2.5f);
  EXPECT_EQ(Set("speed", 3), "");
  EXPECT_EQ(comp->speed, 3.0f);
  EXPECT_EQ(Set("ammo", 30), "");
  EXPECT_EQ(comp->ammo, 30);
  EXPECT_EQ(Set("ammo", 12.0), "") << "a whole number written with a point is still whole";
  EXPECT_EQ(comp->ammo, 12);
  // Above the largest int, so this passes only if the value is read as unsigned.
  EXPECT_EQ(Set("mask", 0xffffffffu), "");
  EXPECT_EQ(comp->mask, 0xffffffffu);
  EXPECT_EQ(Set("silenced", true), "");
  EXPECT_TRUE(comp->silenced);
  EXPECT_EQ(Set("label", "Sniper"), "");
  EXPECT_EQ(comp->label, "Sniper");
  EXPECT_EQ(Set("offset", Json::array({1, 2, 3})), "");
  EXPECT_EQ(comp->offset, vec3(1, 2, 3));
  // Two hex digits each for red, green, blue and alpha: 80 is 128 and 40 is 64, both divided by
  // 255.
  EXPECT_EQ(Set("tint", "#ff800040"), "");
  EXPECT_NEAR(comp->tint.g, 128 / 255.0f, 1e-6);
  EXPECT_NEAR(comp->tint.a, 64 / 255.0f, 1e-6);
  EXPECT_EQ(Set("tint", Json::array({0.5, 0.25, 1})), "");
  // Alpha was 64/255 from the value before, so three numbers must set it to 1 and not leave it
  // alone.
  EXPECT_EQ(comp->tint.a, 1.0f);
  // Three numbers are angles in degrees, with yaw in the middle, though the field itself is a
  // quaternion.
  EXPECT_EQ(Set("aim", Json::array({0, 90, 0})), "");
  EXPECT_NEAR((comp->aim * kForward).x, 1, 1e-5) << "yaw 90 turns forward (+Z) to the right (+X)";
  EXPECT_EQ(Set("weights", Json::array({1, 0.5})), "");
  EXPECT_EQ(comp->weights, (std::vector<float>{1, 0.5f}));
  EXPECT_EQ(Set("grid", Json::parse("[[1,2],[3]]")), "");
  EXPECT_EQ(comp->grid, (std::vector<std::vector<int>>{{1, 2}, {3}}));
  EXPECT_EQ(Set("target", "Player"), "");
  EXPECT_EQ(comp->target.get(), GameObject::Find("Player"));
  // A leading "./" starts at the context's own object, here Soldier.
  EXPECT_EQ(Set("target", "./Gun"), "");
  EXPECT_EQ(comp->target.get(), GameObject::Find("Soldier/Gun"));
  EXPECT_EQ(Set("target", nullptr), "");
  EXPECT_FALSE(comp->target);
  EXPECT_EQ(Set("partner", Json{{"path", "Partner"}, {"component", "Loadout"}}), "");
  EXPECT_EQ(comp->partner.get(), partner);
  // A plain path is enough, as the field's type already says which component is wanted.
  EXPECT_EQ(Set("partner", "Partner"), "");
  EXPECT_EQ(comp->partner.get(), partner);
}

TEST_F(ReflectionTest, BadValuesFailWithWhatAndWhere) {
  struct Case {
    const char* field;
    const char* json;
    const char* says;
    const char* pointerSuffix;  // where the pointer ends up, after the field's own
  };
  // Each message need only contain the given part. The suffix counts from zero at each level: in
  // [[1], [2, "x"]] the bad value is the second item of the second row, so the pointer ends in
  // /1/1. The number 3000000000 is whole but above the int limit of 2147483647. The colour
  // "#-10000" has the right length, so its sign must be refused as a digit.
  const Case cases[] = {
      {"speed", "\"fast\"", "expected float", ""},
      {"ammo", "\"x\"", "expected int", ""},
      {"ammo", "30.5", "whole number", ""},
      {"ammo", "1e20", "out of range", ""},
      {"ammo", "3000000000", "out of range", ""},
      {"mask", "-1", "out of range", ""},
      {"silenced", "\"yes\"", "expected bool", ""},
      {"label", "5", "expected", ""},
      {"offset", "[1, 2]", "expected an array of 3 numbers", ""},
      {"offset", "[1, 2, \"z\"]", "expected numbers", ""},
      {"tint", "\"#zz0000\"", "bad hex digits", ""},
      {"tint", "\"#1g0000\"", "bad hex digits", ""},
      {"tint", "\"#-10000\"", "bad hex digits", ""},
      {"tint", "\"#12345\"", "expected a colour", ""},
      {"tint", "[1, 2]", "expected a colour", ""},
      {"weights", "{\"a\": 1}", "expected an array", ""},
      {"weights", "[1, \"x\", 3]", "expected float", "/1"},
      {"points", "[[1, 2, 3], [1, 2]]", "expected an array of 3 numbers", "/1"},
      {"grid", "[[1], [2, \"x\"]]", "expected int", "/1/1"},
      {"target", "\"Nobody\"", "no object \"Nobody\"", ""},
      {"target", "\"./Nothing\"", "no object \"./Nothing\"", ""},
      {"target", "5", "expected an object path", ""},
      {"partner", "\"Player\"", "has no Loadout", ""},
      {"partner", "{\"path\": \"Partner\", \"component\": \"Nope\"}", "unknown component type \"Nope\"", ""},
      {"partner", "{\"path\": \"Partner\", \"component\": \"Component\"}", "is not a Loadout", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.json);
    std::string pointer;
    std::string err = Set(c.field, Json::parse(c.json), &pointer);
    // Also fails when the bad value was accepted, because the empty error contains none of the
    // expected texts.
    EXPECT_NE(err.find(c.says), std::string::npos) << "error: \"" << err << "\"";
    EXPECT_EQ(pointer, std::string("/objects/0/components/0/") + c.field + c.pointerSuffix);
  }
  // A failed read leaves the field as it was.
  comp->weights = {9};
  Set("weights", Json::parse("[1, \"x\"]"));
  // The 1 before the bad item converts well, so a reader that wrote straight into the field would
  // have lost the 9.
  EXPECT_EQ(comp->weights, std::vector<float>{9});
}

TEST_F(ReflectionTest, MethodsAreCalledByNameWithConvertedArguments) {
  Json result;
  // A single argument is passed as it is, without an array around it.
  EXPECT_TRUE(comp->CallMethod("SetAmmo", 7));
  EXPECT_EQ(comp->ammo, 7);
  EXPECT_TRUE(comp->CallMethod("Doubled", 21, &result));
  EXPECT_EQ(result, 42);
  EXPECT_FALSE(comp->CallMethod("SetAmmo", "seven"));
  EXPECT_EQ(comp->ammo, 7);
  EXPECT_FALSE(comp->CallMethod("Reload"));
  EXPECT_TRUE(comp->CallMethod("enabled") == false) << "fields are not methods";
  // The enabled flag is a field of every component and goes through SetEnabled.
  const FieldInfo* enabled = comp->GetType().FindField("enabled");
  ASSERT_NE(enabled, nullptr);
  FieldContext ctx;
  std::string err;
  // A default context is enough here, since a bool needs neither a path nor an owner.
  EXPECT_TRUE(enabled->set(comp, false, ctx, err));
  EXPECT_FALSE(comp->enabled());
  EXPECT_FALSE(comp->isActiveAndEnabled());
  EXPECT_EQ(enabled->get(comp), false);
}

TEST_F(ReflectionTest, EngineTimeIsReachableAsStaticState) {
  const TypeInfo* t = TypeRegistry::Get().Find("Time");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->isStatic);
  const FieldInfo* scale = t->FindField("timeScale");
  ASSERT_NE(scale, nullptr);
  FieldContext ctx;
  std::string err;
  // Static state has no instance, so set and get are given a null object. This changes the real
  // Time::timeScale.
  EXPECT_TRUE(scale->set(nullptr, 0.00001, ctx, err));
  // Compared exactly: a detour through float would alter 0.00001 and fail here.
  EXPECT_EQ(Time::timeScale, 0.00001);
  EXPECT_EQ(scale->get(nullptr), 0.00001);
}

}  // namespace
