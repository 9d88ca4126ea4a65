// Objects and references: deferred destroy, weak references, finding, copying templates,
// messages to every component, and static events.
#include <vector>

#include "core_fixture.h"
#include "platform/core/event.h"

using namespace engine;

namespace {

// Exercises object lifetime, references, searches, template copies, messages, frame time and
// events by building small hierarchies, stepping frames and checking what is left. The three
// components are test subjects, and their Reflect functions give the names and fields that the
// message and copy tests lean on. Object tests run on the CoreTest fixture: Make adds to the
// active scene, Frames advances the engine, and a destroy or a requested scene change shows its
// effect only after a frame has run. The event tests and the check test need no scene.
class Health : public Component {
  KM_COMPONENT(Health, Component)
 public:
  int hp = 100;
  int hits = 0;
  void Hit(int damage) {
    hp -= damage;
    ++hits;
  }
  void Heal() { hp = 100; }
};
// SendMessage finds a method by the string given here, so renaming a string breaks callers that
// the compiler cannot point out. The hits counter is left out; the tests read it directly.
void Health::Reflect(TypeBuilder<Health>& t) {
  t.Field("hp", &Health::hp).Method("Hit", &Health::Hit).Method("Heal", &Health::Heal);
}
KM_REFLECT(Health)

// A second type that answers the same message.
class Armour : public Component {
  KM_COMPONENT(Armour, Component)
 public:
  int absorbed = 0;
  void Hit(int damage) { absorbed += damage; }
};
void Armour::Reflect(TypeBuilder<Armour>& t) { t.Method("Hit", &Armour::Hit); }
KM_REFLECT(Armour)

// Holds references into its own hierarchy and out of it, as a soldier template does.
class Rig : public Component {
  KM_COMPONENT(Rig, Component)
 public:
  Ref<GameObject> muzzle;  // a child of the template
  Ref<GameObject> self;    // the template root itself
  Ref<GameObject> target;  // an object outside the template
  Ref<Health> gunHealth;   // a component on a child of the template
  Ref<Health> outsideHealth;
  Ref<GameObject> none;
  float speed = 1;
  std::vector<int> clips;
  // Written by Awake and not listed in Reflect. It tells whether muzzle was already filled in when
  // Awake ran, which is how the copy test observes the order of the two steps.
  bool sawMuzzleInAwake = false;
  void Awake() override { sawMuzzleInAwake = bool(muzzle); }
};
void Rig::Reflect(TypeBuilder<Rig>& t) {
  t.Field("muzzle", &Rig::muzzle)
      .Field("self", &Rig::self)
      .Field("target", &Rig::target)
      .Field("gunHealth", &Rig::gunHealth)
      .Field("outsideHealth", &Rig::outsideHealth)
      .Field("none", &Rig::none)
      .Field("speed", &Rig::speed)
      .Field("clips", &Rig::clips);
}
KM_REFLECT(Rig)

TEST_F(CoreTest, DestroyWaitsForTheEndOfTheFrame) {
  GameObject* go = Make("Crate");
  GameObject* child = Make("Lid", go);
  Health* h = go->AddComponent<Health>();
  // One reference each to the root, a child and a component, since a single Destroy on the root
  // has to empty all three.
  Ref<GameObject> ref = go, childRef = child;
  Ref<Health> hRef = h;
  Destroy(go);
  EXPECT_TRUE(ref) << "still there until the end of the frame";
  EXPECT_TRUE(go->IsDestroying());
  EXPECT_EQ(go->name, "Crate");
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_FALSE(hRef);
  EXPECT_EQ(hRef.get(), nullptr);
  // Both objects have left the scene, the child without a Destroy call of its own.
  EXPECT_EQ(Scene::Active()->objectCount(), 0u);
  // A new object may take the freed slot; the old reference still reads empty.
  GameObject* next = Make("Next");
  EXPECT_FALSE(ref);
  EXPECT_TRUE(Ref<GameObject>(next));
}

TEST_F(CoreTest, DestroyWithADelayCountsScaledTime) {
  GameObject* go = Make("Smoke");
  Ref<GameObject> ref = go;
  // At 60 frames a second, 30 frames use up half of the delay. The 120 frames at scale 0 add
  // nothing, and 31 more make 61 frames, just past the full second, so rounding cannot leave the
  // object alive.
  Destroy(go, 1.0);
  EXPECT_FALSE(go->IsDestroying());
  Frames(30);
  EXPECT_TRUE(ref);
  Time::timeScale = 0;
  Frames(120);
  EXPECT_TRUE(ref);
  Time::timeScale = 1;
  Frames(31);
  EXPECT_FALSE(ref);
}

TEST_F(CoreTest, ARefToADestroyedComponentIsEmptyWhileItsObjectLives) {
  GameObject* go = Make("Soldier");
  Health* h = go->AddComponent<Health>();
  Armour* a = go->AddComponent<Armour>();
  Ref<Health> hRef = h;
  Ref<Component> base = h;  // through the base type
  Destroy(h);
  EXPECT_EQ(go->GetComponent<Health>(), nullptr) << "a component being destroyed is not found";
  Frames(1);
  EXPECT_FALSE(hRef);
  EXPECT_FALSE(base);
  EXPECT_TRUE(Ref<GameObject>(go));
  EXPECT_EQ(go->GetComponent<Armour>(), a);
  // Only the Armour is counted: the transform that every object has is not part of this list.
  EXPECT_EQ(go->components().size(), 1u);
  EXPECT_FALSE(Ref<Health>(nullptr));
  EXPECT_FALSE(Ref<Health>());
}

TEST_F(CoreTest, FindsByNamePathTagAndType) {
  GameObject* level = Make("Level");
  GameObject* enemies = Make("Enemies", level);
  GameObject* e1 = Make("Enemy 1", enemies);
  GameObject* e2 = Make("Enemy 2", enemies);
  e1->tag = e2->tag = "Enemy";
  e1->AddComponent<Health>();
  Health* h2 = e2->AddComponent<Health>();
  // Enemy 1 comes first in the hierarchy and has the same tag and component as Enemy 2. Turning it
  // off means that a search which forgets to skip inactive objects returns e1 and fails below.
  e1->SetActive(false);

  // A name with slashes is followed from the root down, while a bare name matches at any depth,
  // here two levels below the root.
  EXPECT_EQ(GameObject::Find("Level/Enemies/Enemy 2"), e2);
  EXPECT_EQ(GameObject::Find("Enemy 2"), e2);
  EXPECT_EQ(GameObject::Find("Enemy 1"), nullptr) << "inactive objects are not found by default";
  EXPECT_EQ(GameObject::Find("Level/Enemies/Enemy 1"), nullptr);
  EXPECT_EQ(Scene::Active()->Find("Enemy 1", true), e1);
  EXPECT_EQ(Scene::Active()->Find("Level/Enemies/Enemy 1", true), e1);
  EXPECT_EQ(GameObject::Find("Level/Nobody"), nullptr);
  EXPECT_EQ(GameObject::Find(""), nullptr);

  EXPECT_EQ(GameObject::FindWithTag("Enemy"), e2);
  std::vector<GameObject*> tagged;
  GameObject::FindGameObjectsWithTag("Enemy", tagged);
  EXPECT_EQ(tagged, std::vector<GameObject*>{e2});

  EXPECT_EQ(GameObject::FindObjectOfType<Health>(), h2);
  std::vector<Health*> all, active;
  // The second argument asks for inactive objects too, which gives two results here against one
  // from the plain call.
  GameObject::FindObjectsOfType<Health>(all, true);
  GameObject::FindObjectsOfType<Health>(active);
  EXPECT_EQ(all.size(), 2u);
  EXPECT_EQ(active, std::vector<Health*>{h2});

  std::vector<Health*> below, belowAll;
  level->GetComponentsInChildren(below);
  level->GetComponentsInChildren(belowAll, true);
  EXPECT_EQ(below.size(), 1u);
  EXPECT_EQ(belowAll.size(), 2u);
  EXPECT_EQ(belowAll.front(), e1->GetComponent<Health>()) << "hierarchy order";
  EXPECT_EQ(level->GetComponentInChildren<Health>(), h2);
  // The search upwards begins with the object itself: the Health found is e2's own, as no ancestor
  // has one. From Enemies it finds nothing, because children are not looked at.
  EXPECT_EQ(e2->GetComponentInParent<Health>(), h2);
  EXPECT_EQ(enemies->GetComponentInParent<Health>(), nullptr);

  // A disabled component on an active object is still found.
  h2->SetEnabled(false);
  EXPECT_EQ(GameObject::FindObjectOfType<Health>(), h2);
}

TEST_F(CoreTest, SendMessageReachesEveryComponentThatAnswers) {
  GameObject* go = Make("Soldier");
  Health* h = go->AddComponent<Health>();
  Armour* a = go->AddComponent<Armour>();
  go->AddComponent<Rig>();
  // The result is the number of components that answered. Health and Armour do, Rig has no such
  // method, so it is 2, and hp goes from 100 to 70.
  EXPECT_EQ(go->SendMessage("Hit", 30), 2);
  EXPECT_EQ(h->hp, 70);
  EXPECT_EQ(a->absorbed, 30);
  EXPECT_EQ(go->SendMessage("Heal"), 1);
  EXPECT_EQ(h->hp, 100);
  EXPECT_EQ(go->SendMessage("Nobody"), 0);
  // A wrong argument calls nothing and is logged.
  EXPECT_EQ(go->SendMessage("Hit", "lots"), 0);
  // Still the one hit from the first message, so the text argument never reached Health::Hit.
  EXPECT_EQ(h->hits, 1);
}

TEST_F(CoreTest, InstantiateRemapsInnerReferencesAndKeepsOuterOnes) {
  GameObject* outside = Make("Player");
  Health* outsideHealth = outside->AddComponent<Health>();

  GameObject* tmpl = Make("Soldier");
  GameObject* gun = Make("Gun", tmpl);
  GameObject* muzzle = Make("Muzzle", gun);
  tmpl->transform().SetLocalPosition({1, 2, 3});
  gun->transform().SetLocalPosition({0, 1, 0});
  Health* gunHealth = gun->AddComponent<Health>();
  gunHealth->hp = 40;
  Rig* rig = tmpl->AddComponent<Rig>();
  // Three references point inside the template (muzzle, self, gunHealth) and two outside it
  // (target, outsideHealth), while none stays empty. The copy must redirect the first three to its
  // own objects and keep the other two as they are.
  rig->muzzle = muzzle;
  rig->self = tmpl;
  rig->target = outside;
  rig->gunHealth = gunHealth;
  rig->outsideHealth = outsideHealth;
  rig->speed = 3.5f;
  rig->clips = {30, 30, 12};
  muzzle->SetActive(false);
  gun->tag = "Weapon";
  gun->layer = 9;

  GameObject* copy = Instantiate(tmpl);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, tmpl);
  Rig* r = copy->GetComponent<Rig>();
  ASSERT_NE(r, nullptr);
  GameObject* copyGun = copy->transform().Find("Gun")->gameObject();
  // Transform::Find takes a path relative to the copy and reaches Muzzle although it is inactive,
  // which GameObject::Find would not do.
  GameObject* copyMuzzle = copy->transform().Find("Gun/Muzzle")->gameObject();
  EXPECT_NE(copyGun, gun);
  EXPECT_EQ(r->muzzle.get(), copyMuzzle);
  EXPECT_EQ(r->self.get(), copy);
  EXPECT_EQ(r->gunHealth.get(), copyGun->GetComponent<Health>());
  EXPECT_NE(r->gunHealth.get(), gunHealth);
  EXPECT_EQ(r->target.get(), outside);
  EXPECT_EQ(r->outsideHealth.get(), outsideHealth);
  EXPECT_FALSE(r->none);
  EXPECT_EQ(r->speed, 3.5f);
  EXPECT_EQ(r->clips, (std::vector<int>{30, 30, 12}));
  EXPECT_EQ(copyGun->GetComponent<Health>()->hp, 40);
  EXPECT_TRUE(r->sawMuzzleInAwake) << "fields are copied before Awake";
  EXPECT_FALSE(copyMuzzle->activeSelf());
  EXPECT_EQ(copyGun->tag, "Weapon");
  EXPECT_EQ(copyGun->layer, 9);
  EXPECT_EQ(copyGun->transform().localPosition(), vec3(0, 1, 0));
  // The original is untouched.
  EXPECT_EQ(rig->muzzle.get(), muzzle);

  // Placed copies and copies under a parent.
  GameObject* holder = Make("Holder");
  holder->transform().SetPosition({10, 0, 0});
  // The position is in world space: with the holder at x = 10 the copy still ends up at x = 5,
  // where a local reading would give 15. The quaternion takes w first, so this one is the
  // identity.
  GameObject* placed = Instantiate(tmpl, vec3(5, 0, 5), quat(1, 0, 0, 0), &holder->transform());
  EXPECT_EQ(placed->transform().parent(), &holder->transform());
  EXPECT_NEAR(placed->transform().position().x, 5, 1e-5);
  EXPECT_EQ(Instantiate(nullptr), nullptr);
}

TEST_F(CoreTest, ACopyKeepsAReferenceToTheSecondOfTwoComponentsOfOneType) {
  GameObject* outside = Make("Truck");
  outside->AddComponent<Health>();
  Health* second = outside->AddComponent<Health>();
  GameObject* tmpl = Make("Soldier");
  GameObject* gun = Make("Gun", tmpl);
  gun->AddComponent<Health>();
  Health* innerSecond = gun->AddComponent<Health>();
  Rig* rig = tmpl->AddComponent<Rig>();
  // Both references name the second Health on their object. A copy that looked a component up by
  // type alone would land on the first one, so its place among its own kind has to be kept,
  // outside the template and within it.
  rig->outsideHealth = second;
  rig->gunHealth = innerSecond;
  Rig* r = Instantiate(tmpl)->GetComponent<Rig>();
  EXPECT_EQ(r->outsideHealth.get(), second);
  GameObject* copyGun = r->gameObject()->transform().Find("Gun")->gameObject();
  std::vector<Health*> copies;
  copyGun->GetComponents(copies);
  ASSERT_EQ(copies.size(), 2u);
  // GetComponents returns them in the order they were added, so index 1 matches innerSecond.
  EXPECT_EQ(r->gunHealth.get(), copies[1]);
}

TEST_F(CoreTest, AnInstantiatedCopyStartsItsLifecycle) {
  GameObject* tmpl = Make("Crate");
  tmpl->AddComponent<Health>();
  Frames(1);
  GameObject* copy = Instantiate(tmpl);
  Health* h = copy->GetComponent<Health>();
  EXPECT_NE(h, nullptr);
  EXPECT_TRUE(h->isActiveAndEnabled());
  // One Health on the template and one on the copy.
  EXPECT_EQ(Engine::Get().liveComponentCount(), 2u);
  // Destroying the template later leaves the copy alone.
  Destroy(tmpl);
  Frames(1);
  EXPECT_TRUE(Ref<GameObject>(copy));
}

TEST_F(CoreTest, ObjectsKeptAcrossLoadsSurviveASceneChangeAndAreStillFound) {
  GameObject* music = Make("Music");
  music->tag = "SoundManager";
  Health* kept = Make("Part", music)->AddComponent<Health>();
  // Called on the root only; the Health on its child Part must survive along with it.
  DontDestroyOnLoad(music);
  GameObject* level = Make("Level");
  Health* dropped = level->AddComponent<Health>();
  Ref<Health> keptRef = kept, droppedRef = dropped;
  EXPECT_EQ(GameObject::FindObjectOfType<Health>(), dropped) << "the active scene is searched first";

  // The request takes a function that builds the scene, and the switch happens during the next
  // frame. Level belongs to the old scene and goes with it.
  Engine::Get().RequestSceneChange([] { return std::make_unique<Scene>("Next", 1); });
  Frames(1);
  EXPECT_EQ(Scene::Active()->name(), "Next");
  EXPECT_FALSE(droppedRef);
  ASSERT_TRUE(keptRef);
  EXPECT_EQ(GameObject::Find("Music/Part"), kept->gameObject());
  EXPECT_EQ(GameObject::FindWithTag("SoundManager"), music);
  EXPECT_EQ(GameObject::FindObjectOfType<Health>(), kept);
  std::vector<Health*> all;
  GameObject::FindObjectsOfType<Health>(all);
  EXPECT_EQ(all, std::vector<Health*>{kept});
  EXPECT_TRUE(kept->isActiveAndEnabled());
}

TEST_F(CoreTest, FrameTimeFollowsTheScale) {
  Frames(1, 0.02);
  EXPECT_DOUBLE_EQ(Time::deltaTime, 0.02);
  EXPECT_EQ(Time::frameCount, 1);
  // From here each frame of 0.02 s counts as 0.02 * 0.4 = 0.008 s of game time. With the first
  // frame at full scale, time is 0.02 + 10 * 0.008 = 0.1 and unscaled time is 11 * 0.02 = 0.22.
  Time::timeScale = 0.4;
  Frames(10, 0.02);
  EXPECT_DOUBLE_EQ(Time::deltaTime, 0.008);
  EXPECT_DOUBLE_EQ(Time::unscaledDeltaTime, 0.02);
  EXPECT_NEAR(Time::time, 0.02 + 10 * 0.008, 1e-12);
  EXPECT_NEAR(Time::unscaledTime, 0.22, 1e-12);
  EXPECT_NEAR(Time::smoothDeltaTime, 0.008, 0.002);
  // A stall is cut to a quarter of a second so the game does not leap.
  Time::timeScale = 1;
  double before = Time::time;
  Frames(1, 3.0);
  EXPECT_DOUBLE_EQ(Time::time - before, 0.25);
  // A negative step counts as zero, so game time does not run backwards.
  Frames(1, -1.0);
  EXPECT_DOUBLE_EQ(Time::deltaTime, 0);
  EXPECT_GT(Time::timeSinceLevelLoad, 0);
  // Unlike RequestSceneChange this switches at once, and the time since the level load starts
  // again from zero without a frame.
  Engine::Get().SetActiveScene(std::make_unique<Scene>("Again", 0));
  EXPECT_EQ(Time::timeSinceLevelLoad, 0);
}

// Logs each call as a number that shows who was called, how and with what: On gives id * 100 + v,
// so listener 1 with 7 logs 107, and Other gives id * 1000 + v, so listener 2 logs 2007. The tests
// fill it with braces, so the order of the first three fields matters.
struct Listener {
  std::vector<int>* calls;
  int id;
  Event<int>* ev = nullptr;
  Listener* victim = nullptr;  // unsubscribed by this one while the event is raised
  bool removeSelf = false;
  Listener* late = nullptr;  // subscribed by this one while the event is raised
  void On(int v) {
    calls->push_back(id * 100 + v);
    // Removal goes by object and method together, so a subscription of the victim's Other is not
    // touched.
    if (victim) ev->Remove(victim, &Listener::On);
    if (removeSelf) ev->Remove(this, &Listener::On);
    if (late) {
      ev->Add(late, &Listener::On);
      // Cleared so that a listener which stays subscribed adds the late one once and not on each
      // raise.
      late = nullptr;
    }
  }
  void Other(int v) { calls->push_back(id * 1000 + v); }
};

TEST(EventTest, UnsubscribingWhileRaisingIsSafe) {
  Event<int> ev;
  std::vector<int> calls;
  Listener a{&calls, 1, &ev}, b{&calls, 2, &ev}, c{&calls, 3, &ev}, d{&calls, 4, &ev};
  a.victim = &b;  // a removes b before b's turn
  c.removeSelf = true;
  c.late = &d;
  ev.Add(&a, &Listener::On);
  ev.Add(&b, &Listener::On);
  ev.Add(&c, &Listener::On);
  ev.Add(&b, &Listener::Other);  // b's other method stays
  // a logs 107 and drops b's On before its turn; c logs 307, removes itself and adds d; b's Other
  // then logs 2007. A removal counts at once, an addition from the next raise.
  ev.Raise(7);
  EXPECT_EQ(calls, (std::vector<int>{107, 307, 2007})) << "d was added during the raise";
  calls.clear();
  // a tries to remove b's On again, which does nothing. d comes last because it was added last,
  // and the three left are a's On, b's Other and d's On.
  ev.Raise(8);
  EXPECT_EQ(calls, (std::vector<int>{108, 2008, 408}));
  EXPECT_EQ(ev.Count(), 3u);

  ev.RemoveAll(&b);
  EXPECT_FALSE(ev.Has(&b));
  int lambdaCalls = 0;
  int tag = 0;
  // A lambda cannot be compared with another, so the address of tag stands as its owner and is
  // what Remove looks for.
  ev.Add(&tag, [&](int) { ++lambdaCalls; });
  ev.Raise(1);
  ev.Remove(&tag);
  ev.Raise(1);
  EXPECT_EQ(lambdaCalls, 1);
  ev.Clear();
  EXPECT_EQ(ev.Count(), 0u);
}

TEST(EventTest, AListenerThatClearsTheEventDuringARaise) {
  Event<> ev;
  int calls = 0;
  int t1 = 0, t2 = 0;
  ev.Add(&t1, [&] {
    ++calls;
    ev.Clear();
  });
  ev.Add(&t2, [&] { ++calls; });
  ev.Raise();
  // The second listener was subscribed when the raise began and is still skipped, as Clear takes
  // effect in the middle of it.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ev.Count(), 0u);
}

// Programmer's errors stop checked builds (debug, sanitizers) where they happen, with the file
// and line; release builds do not even evaluate the condition.
TEST(Check, AnEmptyHandleDereferencedStopsCheckedBuildsWithFileAndLine) {
  Ref<GameObject> empty;
  int evaluated = 0;
#if KM_CHECKS_ON
  // In this style the child process runs the test program afresh instead of going on from a fork,
  // which matters when other threads may be running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH((void)empty->name, "object.h:[0-9]+: check failed: p != nullptr");
  EXPECT_DEATH(KM_CHECK(evaluated > 0), "objects_test.cpp:[0-9]+: check failed: evaluated > 0");
  KM_CHECK(++evaluated > 0);
  EXPECT_EQ(evaluated, 1);
#else
  // The counter stays at 0 here, so a condition given to KM_CHECK must not do work that the
  // program depends on.
  KM_CHECK(++evaluated > 0);
  EXPECT_EQ(evaluated, 0);
  EXPECT_EQ(empty.get(), nullptr);
#endif
}

}  // namespace
