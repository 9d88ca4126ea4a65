/*
 * Exercises small level props one at a time in an otherwise empty scene. Trigger and hit handlers
 * are called directly, so those results don't depend on bodies overlapping, while time-driven
 * props advance through engine frames of a fixed length. Fields are set before the first frame, so
 * a component already has them when it starts. The fixture's session links props to the level: a
 * pickup reports food through it, and failing it stops the hurdles.
 */
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/ui/image.h"
#include "world/bright_up.h"
#include "world/doors.h"
#include "world/hurdles.h"
#include "world/pickups.h"
#include "world/rotate.h"
#include "world/tree_cutting.h"
#include "world_fixture.h"

namespace game::test {

class PropsTest : public WorldFixture {
 protected:
  // Every collider gets the same box and layer, so a crate and a player differ to a handler only
  // by name and tag.
  GameObject* Collider(const std::string& name, const std::string& tag) {
    GameObject* g = Box(name, vec3(0), vec3(1), FpsLayers::kPlayer);
    g->tag = tag;
    return g;
  }
};

TEST_F(PropsTest, APickupActsOnceForThePlayerOnly) {
  int eaten = 0;
  session.foodEaten.Add(this, [&] { ++eaten; });
  GameObject* reveal = GameObject::Create("Hidden Key");
  reveal->SetActive(false);
  struct Case {
    bool reveals;
    // Expected count after two player entries: a plain pickup scores 1, while one that reveals an
    // object scores 0.
    int eaten;
  } cases[] = {{false, 1}, {true, 0}};
  // The revealing case must come last, because nothing hides the shared object again between
  // passes.
  for (const Case& c : cases) {
    eaten = 0;
    GameObject* apple = Box("Apple", vec3(0), vec3(0.5f), FpsLayers::kPickup);
    auto* p = apple->AddComponent<PickUp>();
    if (c.reveals) p->objToBeVisible = reveal;
    GameObject* crate = Collider("Crate", "Untagged");
    GameObject* player = Collider("Player", "Player");
    Step();
    p->OnTriggerEnter(*crate->GetComponent<BoxCollider>());
    EXPECT_TRUE(apple->activeSelf()) << "a crate changes nothing";
    p->OnTriggerEnter(*player->GetComponent<BoxCollider>());
    // The repeated entry proves that a pickup already taken neither counts twice nor reappears.
    p->OnTriggerEnter(*player->GetComponent<BoxCollider>());
    EXPECT_FALSE(apple->activeSelf());
    EXPECT_EQ(eaten, c.eaten);
    EXPECT_EQ(reveal->activeSelf(), c.reveals);
  }
  // The listener captures a local by reference, so it has to be removed before the test returns.
  session.foodEaten.Remove(this);
}

TEST_F(PropsTest, MeatIsHandedOutInOrderAndNothingPastTheEnd) {
  auto* list = GameObject::Create("Meat List")->AddComponent<ObjectArray>();
  GameObject* a = GameObject::Create("Meat 1");
  GameObject* b = GameObject::Create("Meat 2");
  list->meat = {a, b};
  EXPECT_EQ(list->GetMeat(), a);
  EXPECT_EQ(list->GetMeat(), b);
  EXPECT_EQ(list->GetMeat(), nullptr);
}

TEST_F(PropsTest, TreeCuttingSwapsTheTreesAndBringsOutTheFinisher) {
  auto* cut = GameObject::Create("Tree")->AddComponent<TreeCutting>();
  GameObject* objs[5];
  const char* names[] = {"Cut Tree", "Balance", "Finisher", "Tree Standing", "Arrow"};
  for (int i = 0; i < 5; ++i) {
    objs[i] = GameObject::Create(names[i]);
    // The standing tree and arrow (3 and 4) begin visible, the other three hidden; a hit inverts
    // this.
    objs[i]->SetActive(i >= 3);
  }
  cut->cuttedTree = objs[0], cut->balanceObj = objs[1], cut->levelFinisher = objs[2];
  cut->treeToBeCutted = objs[3], cut->arrow = objs[4];
  // The second pass shows that another hit leaves the swapped state alone rather than toggling it
  // back.
  for (int pass = 0; pass < 2; ++pass) {
    cut->TreeHitted();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(objs[i]->activeSelf(), i < 3) << names[i];
  }
}

TEST_F(PropsTest, HurdlesStartOneByOneUntilTheLevelFails) {
  GameObject* course = GameObject::Create("Hurdles");
  std::vector<Animator*> hurdles;
  for (int i = 0; i < 3; ++i) {
    GameObject* h = GameObject::Create("Hurdle " + std::to_string(i));
    h->transform().SetParent(&course->transform(), false);
    hurdles.push_back(h->AddComponent<Animator>());
    // Animators begin disabled, so the running count reflects only those the course has switched
    // on.
    hurdles.back()->SetEnabled(false);
  }
  course->AddComponent<StartHurdleAnimations>();
  auto running = [&] {
    int n = 0;
    for (Animator* a : hurdles) n += a->enabled();
    return n;
  };
  StepSeconds(0.1);
  EXPECT_EQ(running(), 0);
  // About 0.25 s have now passed in total, enough for the first hurdle but not the second.
  StepSeconds(0.15);
  EXPECT_EQ(running(), 1);
  StepSeconds(5);
  EXPECT_EQ(running(), 3);

  // Switching all of them off by hand makes any start after the failure show up as a non-zero
  // count.
  for (Animator* a : hurdles) a->SetEnabled(false);
  session.Fail("Drooped into the water!");
  StepSeconds(2);
  EXPECT_EQ(running(), 0) << "stopped for good";
}

TEST_F(PropsTest, DoorsOpenAtStartAndAgainOnThePlayersFirstEntry) {
  GameObject* d1 = GameObject::Create("Door L");
  auto* anim = d1->AddComponent<Animation>();
  anim->playAutomatically = false;
  GameObject* gate = Box("Gate", vec3(0), vec3(3, 2, 3), FpsLayers::kVolume);
  auto* door = gate->AddComponent<DoorAnimation>();
  door->door1 = d1;  // door2 missing: skipped
  door->openDoors = true;
  Step();
  EXPECT_EQ(door->timesOpened, 1);
  door->OnTriggerEnter(*Collider("Crate", "Untagged")->GetComponent<BoxCollider>());
  EXPECT_EQ(door->timesOpened, 1);
  GameObject* player = Collider("Player", "Player");
  door->OnTriggerEnter(*player->GetComponent<BoxCollider>());
  door->OnTriggerEnter(*player->GetComponent<BoxCollider>());
  // One opening at start plus one for the player's first entry gives 2; the crate and the second
  // entry add nothing.
  EXPECT_EQ(door->timesOpened, 2);
}

// 850 frames last about 14.2 s at 60 fps and 42.5 s at 20 fps, so a time-based fade would fail one
// of the cases.
TEST_F(PropsTest, BrightUpColoursOn850FramesWhateverTheFrameRate) {
  struct Case {
    double dt;
    bool destroy;
  } cases[] = {{1.0 / 60, true}, {1.0 / 20, false}};
  for (const Case& c : cases) {
    GameObject* sheet = GameObject::Create("Bright Up");
    auto* img = sheet->AddComponent<Image>();
    auto* b = sheet->AddComponent<BrightUp>();
    b->isDestroyed = c.destroy;
    // Watches the sheet so the test can tell when it is gone without touching a dead pointer.
    Ref<GameObject> kept(sheet);
    Step(850, c.dt);
    EXPECT_EQ(b->framesColoured, 850);
    EXPECT_TRUE(img->enabled());
    EXPECT_NEAR(img->color.a, 0.3f / 255, 1e-4f);
    Step(1, c.dt);
    if (c.destroy) {
      // Destruction shows only after a further frame, hence the extra step before the reference is
      // checked.
      Step(1, c.dt);
      EXPECT_FALSE(kept);
    } else {
      EXPECT_EQ(b->framesColoured, 850);
      EXPECT_FALSE(img->enabled());
      Destroy(sheet);
      Step();
    }
  }
}

TEST_F(PropsTest, RotateTurns180DegreesASecondAtSpeedTwo) {
  GameObject* g = GameObject::Create("Fan");
  auto* r = g->AddComponent<Rotate>();
  r->rot = vec3(0, 90, 0);
  r->speed = 2;
  // A zero-length frame lets the component start without adding any turn to the measured half
  // second.
  Step(1, 0);  // start
  Step(30, 1.0 / 60);
  // 90 degrees times speed 2 over 0.5 s is a 90 degree turn about y, taking forward from +z to +x.
  const vec3 fwd = g->transform().rotation() * vec3(0, 0, 1);
  EXPECT_NEAR(fwd.x, 1, 1e-3f);  // a quarter turn in half a second
  EXPECT_NEAR(fwd.z, 0, 1e-3f);
}

}  // namespace game::test
