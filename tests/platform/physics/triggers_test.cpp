#include <memory>
#include <string>
#include <vector>

#include "platform/physics/physics_fixture.h"

namespace engine::test {

// Records the entries it is told about and can react the way game triggers do.
class EntryLog : public Component {
  KM_COMPONENT(EntryLog, Component)
 public:
  enum Action { kNone, kDestroySelf, kDisableOwnCollider, kDeactivateSelf, kDisableOther, kDestroyOther };
  Action action = kNone;
  // Shared with the test, so the record outlives a log that destroys its own object.
  std::shared_ptr<std::vector<std::string>> seen = std::make_shared<std::vector<std::string>>();
  const std::vector<std::string>& entered() const { return *seen; }
  void OnTriggerEnter(Collider& other) override {
    seen->push_back(other.gameObject()->name);
    switch (action) {
      case kNone:
        break;
      case kDestroySelf:
        Destroy(gameObject());
        break;
      case kDisableOwnCollider:
        GetComponent<Collider>()->SetEnabled(false);
        break;
      case kDeactivateSelf:
        gameObject()->SetActive(false);
        break;
      case kDisableOther:
        other.SetEnabled(false);
        break;
      case kDestroyOther:
        Destroy(other.gameObject());
        break;
    }
  }
};
void EntryLog::Reflect(TypeBuilder<EntryLog>&) {}
KM_REFLECT(EntryLog)

namespace {

class TriggerTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    PhysicsFixture::SetUp();
    Box("Floor", vec3(0, -10, 0), vec3(40, 1, 40));
    volume = Box("Volume", vec3(0, 0, 0), vec3(4, 1, 4), 0, true);
    log = volume->AddComponent<EntryLog>();
  }
  // A kinematic crate moved by its transform, as a tween or an animation would.
  static GameObject* Crate(const std::string& name, const vec3& pos) {
    GameObject* g = Box(name, pos, vec3(0.5f));
    g->AddComponent<Rigidbody>()->isKinematic = true;
    return g;
  }
  GameObject* volume = nullptr;
  EntryLog* log = nullptr;
};

TEST_F(TriggerTest, FallingBodyEntersOnceAndAgainAfterComingBack) {
  GameObject* ball = Ball("Ball", vec3(0, 3, 0), 0.25f);
  auto* ballLog = ball->AddComponent<EntryLog>();
  Step(150);  // falls through the volume (it does not block) and comes to rest on the floor
  EXPECT_EQ(log->entered(), (std::vector<std::string>{"Ball"}));
  EXPECT_EQ(ballLog->entered(), (std::vector<std::string>{"Volume"}));
  EXPECT_LT(ball->transform().position().y, -9.f);

  ball->transform().SetPosition(vec3(0, 3, 0));  // carried back up: a new fall, a new entry
  ball->GetComponent<Rigidbody>()->SetVelocity(vec3(0));
  Step(150);
  EXPECT_EQ(log->entered().size(), 2u);
  EXPECT_EQ(ballLog->entered().size(), 2u);
}

TEST_F(TriggerTest, StayingInsideIsOneEntryLeavingAndReturningIsTwo) {
  GameObject* crate = Crate("Crate", vec3(10, 0, 0));
  Step(3);
  EXPECT_TRUE(log->entered().empty());
  crate->transform().SetPosition(vec3(0.5f, 0, 0));
  Step(20);
  EXPECT_EQ(log->entered().size(), 1u);
  crate->transform().SetPosition(vec3(10, 0, 0));
  Step(2);
  crate->transform().SetPosition(vec3(-0.5f, 0, 0));
  Step(2);
  EXPECT_EQ(log->entered().size(), 2u);

  // Disabling and enabling the volume while the crate is inside is a fresh entry as well.
  volume->GetComponent<BoxCollider>()->SetEnabled(false);
  Step(2);
  volume->GetComponent<BoxCollider>()->SetEnabled(true);
  Step(2);
  EXPECT_EQ(log->entered().size(), 3u);
}

TEST_F(TriggerTest, ScenerySittingInAVolumeNeverEnters) {
  Box("Rock", vec3(0.5f, 0, 0));  // static, no body: not a mover
  Step(5);
  EXPECT_TRUE(log->entered().empty());
}

struct ReactionCase {
  const char* what;
  EntryLog::Action action;
  size_t volumeCalls;  // entries the volume's log sees when two crates arrive in one step
  size_t crateCalls;   // calls the first crate's log gets
};

TEST_F(TriggerTest, CallbacksThatEndTheEntryNeitherCrashNorRepeat) {
  const ReactionCase cases[] = {
      {"destroys itself", EntryLog::kDestroySelf, 1, 0},
      {"disables its own collider", EntryLog::kDisableOwnCollider, 1, 0},
      {"deactivates its object", EntryLog::kDeactivateSelf, 1, 0},
      {"disables the other", EntryLog::kDisableOther, 2, 0},
      {"destroys the other", EntryLog::kDestroyOther, 2, 0},
  };
  for (const ReactionCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();  // a fresh world per case
    log->action = c.action;
    GameObject* a = Crate("A", vec3(10, 0, 0));
    GameObject* b = Crate("B", vec3(12, 0, 0));
    auto volumeSeen = log->seen;
    auto crateSeen = a->AddComponent<EntryLog>()->seen;
    Step();
    a->transform().SetPosition(vec3(0.5f, 0, 0));
    b->transform().SetPosition(vec3(-0.5f, 0, 0));
    Step(10);
    EXPECT_EQ(volumeSeen->size(), c.volumeCalls);
    EXPECT_EQ(crateSeen->size(), c.crateCalls);
    Step(10);  // nothing more arrives later, and the destroyed ones are gone without trouble
    EXPECT_EQ(volumeSeen->size(), c.volumeCalls);
    TearDown();
  }
}

TEST_F(TriggerTest, BothSidesHearOfTheEntryWhenNobodyInterferes) {
  GameObject* a = Crate("A", vec3(10, 0, 0));
  auto* aLog = a->AddComponent<EntryLog>();
  Step();
  a->transform().SetPosition(vec3(0, 0, 0));
  Step();
  EXPECT_EQ(log->entered(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(aLog->entered(), (std::vector<std::string>{"Volume"}));
}

TEST_F(TriggerTest, ABodyHearsOfItsPartsEntering) {
  GameObject* cart = GameObject::Create("Cart");
  cart->transform().SetPosition(vec3(10, 0, 0));
  cart->AddComponent<Rigidbody>()->isKinematic = true;
  auto* cartLog = cart->AddComponent<EntryLog>();
  GameObject* wheel = Box("Wheel", vec3(10, 0, 0), vec3(0.5f));
  wheel->transform().SetParent(&cart->transform());
  auto* wheelLog = wheel->AddComponent<EntryLog>();
  Step();
  cart->transform().SetPosition(vec3(0, 0, 0));
  Step();
  EXPECT_EQ(log->entered(), (std::vector<std::string>{"Wheel"}));
  EXPECT_EQ(wheelLog->entered(), (std::vector<std::string>{"Volume"}));
  EXPECT_EQ(cartLog->entered(), (std::vector<std::string>{"Volume"}));

  // With two parts, the one that actually went in is named.
  GameObject* tail = Box("Tail", vec3(-3, 0, 0), vec3(0.5f));
  tail->transform().SetParent(&cart->transform());
  cart->transform().SetPosition(vec3(10, 0, 0));
  Step();
  cart->transform().SetPosition(vec3(5, 0, 0));  // the tail reaches x = 2, inside; the wheel does not
  Step();
  EXPECT_EQ(log->entered(), (std::vector<std::string>{"Wheel", "Tail"}));
}

TEST_F(TriggerTest, LayerMatrixAndIgnoredPairsKeepEntriesOut) {
  GameObject* a = Crate("A", vec3(10, 0, 0));
  GameObject* b = Crate("B", vec3(12, 0, 0));
  a->layer = 5;
  Layers::SetCollide(5, 0, false);
  Physics::IgnoreCollision(*b->GetComponent<Collider>(), *volume->GetComponent<Collider>());
  EXPECT_TRUE(Physics::GetIgnoreCollision(*volume->GetComponent<Collider>(), *b->GetComponent<Collider>()));
  Step();
  a->transform().SetPosition(vec3(0.5f, 0, 0));
  b->transform().SetPosition(vec3(-0.5f, 0, 0));
  Step(5);
  EXPECT_TRUE(log->entered().empty());

  // Restoring the pair lets the next arrival in.
  Physics::IgnoreCollision(*b->GetComponent<Collider>(), *volume->GetComponent<Collider>(), false);
  Step(2);
  EXPECT_EQ(log->entered(), (std::vector<std::string>{"B"}));
}

TEST_F(TriggerTest, TriggerRidingOnABodyEntersScenery) {
  GameObject* probe = GameObject::Create("Probe");
  probe->transform().SetPosition(vec3(20, 0, 0));
  probe->AddComponent<SphereCollider>()->isTrigger = true;
  probe->AddComponent<Rigidbody>()->isKinematic = true;
  auto* probeLog = probe->AddComponent<EntryLog>();
  Box("Post", vec3(25, 0, 0));
  Step();
  EXPECT_TRUE(probeLog->entered().empty());
  probe->transform().SetPosition(vec3(24.8f, 0, 0));
  Step();
  EXPECT_EQ(probeLog->entered(), (std::vector<std::string>{"Post"}));
}

}  // namespace
}  // namespace engine::test
