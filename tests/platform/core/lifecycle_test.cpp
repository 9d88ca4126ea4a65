// The lifecycle contract: how many times each callback runs across every mix of active and
// inactive objects (and parents), enabled and disabled components, and the order of toggles.
#include <ostream>
#include <string>

#include "core_fixture.h"

using namespace engine;

namespace {

// The table fills this by position, so the field order has to stay in step with its column
// heading.
struct Counts {
  int awake = 0, enable = 0, start = 0, update = 0, disable = 0, destroy = 0;
  bool operator==(const Counts&) const = default;
};
// Lets a failed comparison print named counts for both the expected and the actual side.
std::ostream& operator<<(std::ostream& os, const Counts& c) {
  return os << "{awake " << c.awake << ", enable " << c.enable << ", start " << c.start << ", update "
            << c.update << ", disable " << c.disable << ", destroy " << c.destroy << "}";
}

// The tallies live outside the component so they can still be read after it has been destroyed.
// Every Probe adds to them, so a test resets them before it creates one.
Counts g_counts;
std::string g_order;

// Each callback adds to its count and appends one letter to the order. Destroy is logged as X
// because D already stands for disable.
class Probe : public Component {
  KM_COMPONENT(Probe, Component)
 public:
  void Awake() override { ++g_counts.awake, g_order += "A"; }
  void OnEnable() override { ++g_counts.enable, g_order += "E"; }
  void Start() override { ++g_counts.start, g_order += "S"; }
  void Update() override { ++g_counts.update, g_order += "U"; }
  void OnDisable() override { ++g_counts.disable, g_order += "D"; }
  void OnDestroy() override { ++g_counts.destroy, g_order += "X"; }
};
void Probe::Reflect(TypeBuilder<Probe>&) {}
KM_REFLECT(Probe)

struct LifecycleCase {
  // Becomes part of the generated test's name, so it has to be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  bool parentActive, childActive, enabled;
  // The two ways differ for a disabled component: built beforehand it gets Awake alone, while
  // added live it is enabled at once and then disabled, giving one enable and one disable.
  bool addedLive;  // added to a running scene instead of built before the scene starts
  // F frame; p/P parent off/on; c/C child off/on; e/E component disable/enable;
  // x destroy child; X destroy parent; k destroy the component
  const char* steps;
  // The totals once the last step has run; callbacks from the fixture's later shutdown are not
  // included.
  Counts want;
};
// Makes the test framework print the case's name instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const LifecycleCase& c) { return os << c.name; }

// Start runs once at most, however often the object is toggled: "cCF" gives two enables but one
// start. Destruction waits for the frame's end, so in "FxF" the second frame still updates (2 in
// all) before disable and destroy. A component that never awoke gets no OnDestroy, as in
// NeverActiveDestroyed, whereas one that awoke and is now inactive does, with no second disable.
// Switching an object back on while it waits to be destroyed brings no new enable.
const LifecycleCase kCases[] = {
    // name                         parent child  enabled live   steps    awake en st upd dis des
    {"ActiveOneFrame", true, true, true, false, "F", {1, 1, 1, 1, 0, 0}},
    {"ActiveThreeFrames", true, true, true, false, "FFF", {1, 1, 1, 3, 0, 0}},
    {"DisabledAwakesOnly", true, true, false, false, "FF", {1, 0, 0, 0, 0, 0}},
    {"DisabledThenEnabled", true, true, false, false, "FEF", {1, 1, 1, 1, 0, 0}},
    {"InactiveChildGetsNothing", true, false, true, false, "FF", {0, 0, 0, 0, 0, 0}},
    {"InactiveChildActivated", true, false, true, false, "FCF", {1, 1, 1, 1, 0, 0}},
    {"InactiveParentGetsNothing", false, true, true, false, "FF", {0, 0, 0, 0, 0, 0}},
    {"InactiveParentActivated", false, true, true, false, "FPF", {1, 1, 1, 1, 0, 0}},
    {"BothInactiveParentOnly", false, false, true, false, "PF", {0, 0, 0, 0, 0, 0}},
    {"BothInactiveBothOn", false, false, true, false, "PCF", {1, 1, 1, 1, 0, 0}},
    {"InactiveAndDisabledActivated", true, false, false, false, "CF", {1, 0, 0, 0, 0, 0}},
    {"ChildDeactivated", true, true, true, false, "FcF", {1, 1, 1, 1, 1, 0}},
    {"ChildToggled", true, true, true, false, "FcCF", {1, 2, 1, 2, 1, 0}},
    {"ParentToggled", true, true, true, false, "FpPF", {1, 2, 1, 2, 1, 0}},
    {"ComponentToggled", true, true, true, false, "FeEF", {1, 2, 1, 2, 1, 0}},
    {"ToggledBeforeFirstFrame", true, true, true, false, "cCF", {1, 2, 1, 1, 1, 0}},
    {"DisabledBeforeFirstFrameNeverStarts", true, true, true, false, "eFF", {1, 1, 0, 0, 1, 0}},
    {"StartsLateAfterReenable", true, true, true, false, "eFEF", {1, 2, 1, 1, 1, 0}},
    {"DisabledThenDeactivated", true, true, true, false, "FecF", {1, 1, 1, 1, 1, 0}},
    {"DeactivatedThenDisabledThenActivated", true, true, true, false, "FceCF", {1, 1, 1, 1, 1, 0}},
    {"ParentToggledWhileChildOff", true, true, true, false, "FcpPF", {1, 1, 1, 1, 1, 0}},
    {"ChildDestroyed", true, true, true, false, "FxF", {1, 1, 1, 2, 1, 1}},
    {"ParentDestroyed", true, true, true, false, "FXF", {1, 1, 1, 2, 1, 1}},
    {"ComponentDestroyed", true, true, true, false, "FkF", {1, 1, 1, 2, 1, 1}},
    {"DisabledDestroyed", true, true, false, false, "FxF", {1, 0, 0, 0, 0, 1}},
    {"NeverActiveDestroyed", true, false, true, false, "FxF", {0, 0, 0, 0, 0, 0}},
    {"DestroyedWhileInactive", true, true, true, false, "FcxF", {1, 1, 1, 1, 1, 1}},
    {"ReactivatedWhileBeingDestroyed", true, true, true, false, "FcxCF", {1, 1, 1, 1, 1, 1}},
    {"ReenabledWhileBeingDestroyed", true, true, true, false, "FekEF", {1, 1, 1, 1, 1, 1}},
    {"DestroyedTwice", true, true, true, false, "FxxXF", {1, 1, 1, 2, 1, 1}},
    {"LiveAdd", true, true, true, true, "F", {1, 1, 1, 1, 0, 0}},
    {"LiveAddBeforeAnyFrame", true, true, true, true, "", {1, 1, 0, 0, 0, 0}},
    {"LiveAddToInactiveChild", true, false, true, true, "FF", {0, 0, 0, 0, 0, 0}},
    {"LiveAddToInactiveChildActivated", true, false, true, true, "FCF", {1, 1, 1, 1, 0, 0}},
    {"LiveAddUnderInactiveParentActivated", false, true, true, true, "PF", {1, 1, 1, 1, 0, 0}},
    {"LiveAddDisabled", true, true, false, true, "FF", {1, 1, 0, 0, 1, 0}},
    {"LiveAddDestroyed", true, true, true, true, "FkF", {1, 1, 1, 2, 1, 1}},
};

// The base fixture supplies the running empty scene that live cases add to; the other cases
// replace it with their own.
class LifecycleTest : public CoreTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleTest, CallbackCounts) {
  const LifecycleCase& c = GetParam();
  // Cleared before anything is built, because adding to a running scene fires Awake and OnEnable
  // at once.
  g_counts = {};
  g_order.clear();
  GameObject *parent, *child;
  Probe* probe;
  if (c.addedLive) {
    parent = Make("Parent");
    child = Make("Child", parent);
    // Activity is set before the component is added, so an inactive child never sees Awake.
    // Enabled can only be set afterwards, by which time an active child has already had Awake and
    // OnEnable.
    parent->SetActive(c.parentActive);
    child->SetActive(c.childActive);
    probe = child->AddComponent<Probe>();
    probe->SetEnabled(c.enabled);
  } else {
    // Built like a scene file: the whole hierarchy first, callbacks when the scene starts.
    auto scene = std::make_unique<Scene>("Built", 0);
    // The scene is passed explicitly because it is not the active one yet, which is what holds the
    // callbacks back.
    parent = GameObject::Create("Parent", scene.get());
    child = GameObject::Create("Child", scene.get());
    child->transform().SetParent(&parent->transform(), false);
    probe = child->AddComponent<Probe>();
    // Disabled before the scene starts, so the start brings Awake without OnEnable.
    probe->SetEnabled(c.enabled);
    parent->SetActive(c.parentActive);
    child->SetActive(c.childActive);
    EXPECT_EQ(g_counts, Counts{}) << "no callback before the scene starts";
    // Ownership passes to the engine, but the scene itself does not move in memory, so the raw
    // pointers to parent, child and probe stay good.
    Engine::Get().SetActiveScene(std::move(scene));
  }
  // An empty string runs no steps and checks the state straight after setup. A letter with no case
  // below is silently skipped, so a typo in the table shows up only through wrong counts.
  for (const char* s = c.steps; *s; ++s) {
    switch (*s) {
      case 'F':
        Frames(1);
        break;
      case 'p':
        parent->SetActive(false);
        break;
      case 'P':
        parent->SetActive(true);
        break;
      case 'c':
        child->SetActive(false);
        break;
      case 'C':
        child->SetActive(true);
        break;
      case 'e':
        probe->SetEnabled(false);
        break;
      case 'E':
        probe->SetEnabled(true);
        break;
      // The object lives on until the end of the next frame, which is why "FcxCF" may still
      // activate it and "FxxXF" may destroy it again. After that frame the pointers dangle, so a
      // new case must not use the object's letters past it.
      case 'x':
        Destroy(child);
        break;
      case 'X':
        Destroy(parent);
        break;
      case 'k':
        Destroy(probe);
        break;
    }
  }
  // The order string is printed only as a help; the counts alone decide the result.
  EXPECT_EQ(g_counts, c.want) << "steps \"" << c.steps << "\", order " << g_order;
}

INSTANTIATE_TEST_SUITE_P(Mixes, LifecycleTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks sequence where the table checks totals, with both kinds of toggle on one object.
TEST_F(CoreTest, LifecycleCallbacksComeInContractOrder) {
  g_counts = {};
  g_order.clear();
  GameObject* go = Make("Soldier");
  Probe* p = go->AddComponent<Probe>();
  Frames(2);
  go->SetActive(false);
  go->SetActive(true);
  p->SetEnabled(false);
  p->SetEnabled(true);
  Frames(1);
  Destroy(go);
  Frames(1);
  // Adding the component gives AE at once and two frames give SUU. Each toggle gives DE without a
  // new S, and one more frame gives U. After Destroy the last frame still updates, then disables
  // and destroys: UDX.
  EXPECT_EQ(g_order,
            "AESUU"
            "DE"
            "DE"
            "U"
            "UDX");
}

// A component that stops or removes things from inside its own callbacks must not upset the
// frame: common in game code (a pickup destroying itself in Update, a trigger turning itself off).
class SelfDestroyer : public Component {
  KM_COMPONENT(SelfDestroyer, Component)
 public:
  int updates = 0;
  void Update() override {
    ++updates;
    // The object stays valid until this frame ends, so returning from Update after this call is
    // still fine.
    if (updates == 2) Destroy(gameObject());
  }
};
void SelfDestroyer::Reflect(TypeBuilder<SelfDestroyer>&) {}
KM_REFLECT(SelfDestroyer)

class Deactivator : public Component {
  KM_COMPONENT(Deactivator, Component)
 public:
  // A Ref tests false once its object has been destroyed, so the check in Update also covers a
  // target that is gone, not just one never set.
  Ref<GameObject> other;
  void Update() override {
    if (other) other->SetActive(false);
  }
};
void Deactivator::Reflect(TypeBuilder<Deactivator>&) {}
KM_REFLECT(Deactivator)

TEST_F(CoreTest, CallbacksMayDestroyAndDeactivateDuringTheFrame) {
  g_counts = {};
  GameObject* a = Make("A");
  auto* d = a->AddComponent<SelfDestroyer>();
  // Held as a Ref because a raw pointer could not tell that the component was destroyed.
  Ref<SelfDestroyer> ref = d;
  GameObject* b = Make("B");
  // B's component is added before C's Probe and has to update first: if C went first, its Probe
  // would count one update and the last check would fail.
  b->AddComponent<Deactivator>()->other = Make("C");
  GameObject* c = GameObject::Find("C");
  c->AddComponent<Probe>();
  Frames(1);
  EXPECT_FALSE(c->activeSelf());
  // The Probe was enabled when it was added, so switching C off disables it once although it never
  // started.
  EXPECT_EQ(g_counts.disable, 1);
  // The second update is the one that asks for destruction.
  Frames(1);
  EXPECT_FALSE(ref) << "destroyed at the end of the frame it asked in";
  Frames(2);
  EXPECT_EQ(g_counts.update, 0) << "deactivated before its first Update ran";
}

// Keeps its own order string instead of the shared one and also records fixed steps, which Probe
// does not.
class Stepper : public Component {
  KM_COMPONENT(Stepper, Component)
 public:
  std::string order;
  void Start() override { order += "S"; }
  void FixedUpdate() override { order += "F"; }
  void Update() override { order += "U"; }
};
void Stepper::Reflect(TypeBuilder<Stepper>&) {}
KM_REFLECT(Stepper)

TEST_F(CoreTest, NoFixedStepReachesAComponentBeforeItsStart) {
  // A long first frame runs two fixed steps before Start and Update; a component that sets
  // itself up in Start must not be stepped before that.
  Stepper* s = Make("Body")->AddComponent<Stepper>();
  // Two steps of 0.02 s fit into 0.05 s, yet no F is recorded because the component has not
  // started; they are dropped for it, not run later.
  Frames(1, 0.05);
  EXPECT_EQ(s->order, "SU");
  Frames(1, 0.05);  // 0.01 s left over plus 0.05 s: three steps
  // The three steps all come before the frame's single Update.
  EXPECT_EQ(s->order, "SUFFFU");
}

}  // namespace
