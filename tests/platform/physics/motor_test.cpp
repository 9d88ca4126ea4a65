#include <string>
#include <vector>

#include "platform/physics/physics_fixture.h"

namespace engine::test {

class MotorEntryLog : public Component {
  KM_COMPONENT(MotorEntryLog, Component)
 public:
  std::vector<Collider*> entered;
  void OnTriggerEnter(Collider& other) override { entered.push_back(&other); }
};
void MotorEntryLog::Reflect(TypeBuilder<MotorEntryLog>&) {}
KM_REFLECT(MotorEntryLog)

namespace {

// A walker on a big floor whose top is at y = 0, with a 2 m capsule standing at the origin.
class MotorTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    PhysicsFixture::SetUp();
    Box("Floor", vec3(0, -0.5f, 0), vec3(60, 1, 60));
    walker = GameObject::Create("Walker");
    motor = walker->AddComponent<CharacterMotor>();
    Settle();
  }
  void Settle() {
    for (int i = 0; i < 5; ++i) motor->Move(vec3(0, -0.1f, 0));
  }
  // Walks `frames` frames at `step` metres a frame with a little gravity, like a controller.
  void Walk(const vec3& step, int frames) {
    for (int i = 0; i < frames; ++i) motor->Move(step + vec3(0, -0.05f, 0));
  }
  vec3 pos() const { return walker->transform().position(); }
  // A ramp rising toward +Z at `degrees`, coming out of the floor at z = 2.
  static void Ramp(float degrees) {
    GameObject* r = Box("Ramp", vec3(0), vec3(6, 0.2f, 20));
    float a = degrees * kDeg2Rad;
    r->transform().SetRotation(glm::angleAxis(-a, vec3(1, 0, 0)));
    // Put the top face's line through (z = 2, y = 0).
    vec3 up = r->transform().up(), fwd = r->transform().forward();
    r->transform().SetPosition(vec3(0, 0, 2) - up * 0.1f + fwd * 10.f);
  }

  GameObject* walker = nullptr;
  CharacterMotor* motor = nullptr;
};

TEST_F(MotorTest, StandsOnTheGround) {
  EXPECT_TRUE(motor->isGrounded());
  EXPECT_TRUE(motor->collisionFlags() & kCollisionBelow);
  EXPECT_NEAR(pos().y, 0.f, 0.05f);
  EXPECT_NEAR(motor->feetPosition().y, 0.f, 0.05f);
  EXPECT_NEAR(motor->headPosition().y, 2.f, 0.05f);
  EXPECT_EQ(motor->fallDistance(), 0.f);
}

TEST_F(MotorTest, ClimbsAStepButNotAWall) {
  Box("Step", vec3(-2, 0.15f, 5), vec3(2, 0.3f, 6));  // 0.3 m high, from z = 2
  Box("Wall", vec3(2, 1, 5), vec3(2, 2, 6));          // 2 m high, from z = 2
  walker->transform().SetPosition(vec3(-2, 0, 0));
  Settle();
  Walk(vec3(0, 0, 0.1f), 40);
  EXPECT_GT(pos().z, 3.f);
  EXPECT_NEAR(pos().y, 0.3f, 0.05f);
  EXPECT_TRUE(motor->isGrounded());

  walker->transform().SetPosition(vec3(2, 0, 0));
  Settle();
  uint32_t flags = 0;
  for (int i = 0; i < 40; ++i) flags |= motor->Move(vec3(0, -0.05f, 0.1f));
  EXPECT_LE(pos().z, 2.f - motor->radius + 0.01f);
  EXPECT_GT(pos().z, 1.4f);  // it got to the wall
  EXPECT_NEAR(pos().y, 0.f, 0.05f);
  EXPECT_TRUE(flags & kCollisionSides);
}

TEST_F(MotorTest, StairsUpAndDownAndOffALedge) {
  // Five 0.25 m steps up toward +Z, a landing at 1.25 m, then a sheer drop at z = 8.
  for (int i = 0; i < 5; ++i) {
    float top = 0.25f * float(i + 1);
    float z0 = 2.f + 0.5f * float(i);
    Box("Step", vec3(0, top * 0.5f, (z0 + 8.f) * 0.5f), vec3(3, top, 8.f - z0));
  }
  Walk(vec3(0, 0, 0.1f), 55);  // up the stairs onto the landing
  EXPECT_NEAR(pos().y, 1.25f, 0.05f);
  EXPECT_TRUE(motor->isGrounded());
  Walk(vec3(0, 0, -0.1f), 40);  // back down, staying on the treads all the way
  EXPECT_NEAR(pos().y, 0.f, 0.05f);
  // Walking off the landing's edge: airborne, not snapped down a whole step.
  walker->transform().SetPosition(vec3(0, 1.25f, 7.f));
  Settle();
  ASSERT_TRUE(motor->isGrounded());
  Walk(vec3(0, 0, 0.2f), 10);
  EXPECT_FALSE(motor->isGrounded());
  EXPECT_GT(pos().y, 0.6f);  // only the little gravity of Walk so far
  EXPECT_GT(motor->fallDistance(), 0.f);
}

TEST_F(MotorTest, SlidesAlongAWall) {
  Box("Wall", vec3(0, 1, 3), vec3(20, 2, 1));  // face at z = 2.5
  Walk(vec3(0.1f, 0, 0.1f), 50);               // diagonally into it
  EXPECT_LE(pos().z, 2.5f - motor->radius + 0.01f);
  EXPECT_GT(pos().x, 4.f);  // most of the sideways part survives the contact
}

TEST_F(MotorTest, SlopeLimitDecidesWhatItWalksUp) {
  struct {
    float degrees;
    bool climbs;
  } cases[] = {{25, true}, {40, true}, {60, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << " degrees");
    SetUp();
    Ramp(c.degrees);
    motor->slopeLimit = 45;
    Walk(vec3(0, 0, 0.1f), 60);
    if (c.climbs) {
      EXPECT_GT(pos().y, 1.f);
      EXPECT_TRUE(motor->isGrounded());
    } else {
      EXPECT_LT(pos().y, motor->stepOffset + 0.1f);
    }
    TearDown();
  }
}

TEST_F(MotorTest, FallDistanceCountsFromTheHighestPoint) {
  walker->transform().SetPosition(vec3(0, 5, 0));
  motor->Move(vec3(0, -0.1f, 0));
  EXPECT_FALSE(motor->isGrounded());
  for (int i = 0; i < 10; ++i) motor->Move(vec3(0, 0.1f, 0));  // still rising: a jump
  EXPECT_NEAR(motor->fallDistance(), 0.f, 1e-4f);
  for (int i = 0; i < 20; ++i) motor->Move(vec3(0, -0.1f, 0));
  EXPECT_NEAR(motor->fallDistance(), 2.f, 0.01f);  // from the apex at 5.9
  EXPECT_FALSE(motor->isGrounded());
  for (int i = 0; i < 60; ++i) motor->Move(vec3(0, -0.1f, 0));
  EXPECT_TRUE(motor->isGrounded());
  EXPECT_EQ(motor->fallDistance(), 0.f);
  EXPECT_NEAR(motor->lastFallDistance(), 5.9f, 0.05f);
}

TEST_F(MotorTest, StandingUpNeedsHeadroom) {
  Box("Roof", vec3(0, 2, 5), vec3(4, 1, 4));  // underside at 1.5 m, over z 3 .. 7
  ASSERT_TRUE(motor->SetHeight(1.f));         // crouch
  EXPECT_NEAR(motor->headPosition().y, 1.f, 0.05f);
  EXPECT_NEAR(motor->feetPosition().y, 0.f, 0.05f);
  Walk(vec3(0, 0, 0.1f), 50);  // crawls under the roof
  EXPECT_NEAR(pos().z, 5.f, 0.2f);
  EXPECT_FALSE(motor->CanStandAt(2.f));
  EXPECT_FALSE(motor->SetHeight(2.f));
  EXPECT_FLOAT_EQ(motor->height, 1.f);
  EXPECT_TRUE(motor->SetHeight(0.8f));  // going lower is always allowed (prone)
  Walk(vec3(0, 0, 0.1f), 40);           // out the other side
  EXPECT_TRUE(motor->SetHeight(2.f));
  EXPECT_NEAR(motor->headPosition().y, 2.f, 0.05f);
}

TEST_F(MotorTest, JumpStopsAtACeiling) {
  Box("Ceiling", vec3(0, 3, 0), vec3(4, 1, 4));  // underside at 2.5 m
  uint32_t flags = 0;
  for (int i = 0; i < 10; ++i) flags |= motor->Move(vec3(0, 0.2f, 0));
  EXPECT_TRUE(flags & kCollisionAbove);
  EXPECT_NEAR(motor->headPosition().y, 2.5f, 0.05f);
  EXPECT_FALSE(motor->isGrounded());
}

TEST_F(MotorTest, EntersTriggersOncePerEntry) {
  GameObject* volume = Box("Volume", vec3(0, 1, 3), vec3(4, 2, 1), 0, true);
  auto* log = volume->AddComponent<MotorEntryLog>();
  Walk(vec3(0, 0, 0.1f), 30);  // walks in (triggers do not block)
  EXPECT_GT(pos().z, 2.5f);
  Step();
  ASSERT_EQ(log->entered.size(), 1u);
  EXPECT_EQ(log->entered[0], motor);
  Walk(vec3(0, 0, 0.1f), 30);  // through and out
  Step();
  Walk(vec3(0, 0, -0.1f), 30);  // and back in
  Step();
  EXPECT_EQ(log->entered.size(), 2u);
}

TEST_F(MotorTest, IgnoredCollidersAndOtherLayersDoNotBlock) {
  GameObject* wall = Box("Wall", vec3(0, 1, 3), vec3(4, 2, 1));
  Physics::IgnoreCollision(*motor, *wall->GetComponent<Collider>());
  Walk(vec3(0, 0, 0.1f), 50);
  EXPECT_GT(pos().z, 4.f);

  GameObject* fence = Box("Fence", vec3(0, 1, 8), vec3(4, 2, 1), 7);
  Layers::SetCollide(7, 0, false);
  Walk(vec3(0, 0, 0.1f), 50);
  EXPECT_GT(pos().z, 9.f);
  (void)fence;
}

TEST_F(MotorTest, RaysHitTheCapsuleAndItIsNotABody) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(vec3(0, 1, -5), vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.collider.get(), motor);
  EXPECT_NEAR(hit.distance, 5.f - motor->radius, 0.01f);
  EXPECT_EQ(motor->attachedRigidbody(), nullptr);
}

TEST_F(MotorTest, SimpleMoveFallsAndWalks) {
  walker->transform().SetPosition(vec3(0, 3, 0));
  motor->Move(vec3(0));
  Time::deltaTime = 0.02;
  for (int i = 0; i < 100; ++i) motor->SimpleMove(vec3(1, 0, 0));
  EXPECT_TRUE(motor->isGrounded());
  EXPECT_NEAR(pos().y, 0.f, 0.05f);
  EXPECT_NEAR(pos().x, 2.f, 0.05f);
  EXPECT_NEAR(motor->velocity().x, 1.f, 0.05f);
}

}  // namespace
}  // namespace engine::test
