/*
 * Runs rigidbodies through fixed physics steps and checks where they end up, how fast they move
 * and what rays hit. The tests share a floor whose top is at y = 0, and each drops or pushes its
 * own bodies above it. Fifty steps make one second, so the step counts below read as times:
 * Step(10) is 0.2 s. Exact float comparisons mark bodies that must not move at all, while
 * tolerances are used where the simulation has moved them.
 */
#include "platform/physics/physics_fixture.h"

namespace engine::test {
namespace {

// The override replaces the base SetUp, so it has to call it before building the floor. The floor
// has no Rigidbody and therefore stays put as scenery.
class BodyTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    PhysicsFixture::SetUp();
    floor = Box("Floor", vec3(0, -0.5f, 0), vec3(20, 1, 20));  // top face at y = 0
  }
  GameObject* floor = nullptr;
};

TEST_F(BodyTest, FallsAndComesToRestOnABox) {
  GameObject* crate = Box("Crate", vec3(0, 3, 0));
  auto* rb = crate->AddComponent<Rigidbody>();
  Step(10);
  EXPECT_LT(crate->transform().position().y, 3.f);
  EXPECT_LT(rb->velocity().y, 0.f);
  // Another 4 s, ample for the 2.5 m drop and for settling. At rest the centre of the 1 m crate is
  // half its height above the floor, at 0.5, and its top is at 1, where the ray should land.
  Step(200);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(glm::length(rb->velocity()), 0.f, 0.05f);
  // A ray finds the body where its transform says it is.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(vec3(0, 5, 0), vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.gameObject.get(), crate);
  EXPECT_EQ(hit.rigidbody.get(), rb);
  EXPECT_NEAR(hit.point.y, 1.f, 0.03f);
}

TEST_F(BodyTest, KinematicSwitchHoldsAndReleasesTheBody) {
  GameObject* ball = Ball("Ball", vec3(0, 5, 0));
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->isKinematic = true;
  Step(30);
  EXPECT_FLOAT_EQ(ball->transform().position().y, 5.f);
  // Kinematic bodies go where their transform is put.
  ball->transform().SetPosition(vec3(2, 4, 0));
  Step(5);
  EXPECT_FLOAT_EQ(ball->transform().position().x, 2.f);
  EXPECT_FLOAT_EQ(ball->transform().position().y, 4.f);
  rb->isKinematic = false;  // as a breakable drops its arrows
  // After release the body falls from its new place at y = 4. An unchanged x shows that moving the
  // transform by 2 m while kinematic left no sideways velocity behind.
  Step(30);
  EXPECT_LT(ball->transform().position().y, 3.5f);
  EXPECT_NEAR(ball->transform().position().x, 2.f, 1e-3f);
}

TEST_F(BodyTest, GravitySwitchAndTeleport) {
  GameObject* ball = Ball("Ball", vec3(0, 5, 0));
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->useGravity = false;
  Step(20);
  EXPECT_FLOAT_EQ(ball->transform().position().y, 5.f);
  rb->SetVelocity(vec3(1, 0, 0));
  Step(50);  // one second
  EXPECT_NEAR(ball->transform().position().x, 1.f, 0.02f);
  ball->transform().SetPosition(vec3(-5, 2, 0));  // teleport keeps the velocity
  Step(50);
  EXPECT_NEAR(ball->transform().position().x, -4.f, 0.02f);
  EXPECT_NEAR(ball->transform().position().y, 2.f, 1e-3f);
}

struct BlastCase {
  float distance;  // body centre from the blast, along +X
  float upwards;
  float expectSpeed;  // m/s right after the impulse
};

// For d = 5.5 the nearest point is 5 m away, which gives 20 * (1 - 5 / 10) / 2 = 5 m/s. At d = 11
// it is 10.5 m away, beyond the radius, so the ball gets nothing.
TEST_F(BodyTest, ExplosionImpulseFallsOffWithDistanceAndPointsAway) {
  // Strength 20 N·s over a 10 m radius on a 2 kg ball of radius 0.5: the falloff is measured
  // to the ball's nearest point, so speed = 20 * (1 - (d - 0.5) / 10) / 2.
  const BlastCase cases[] = {
      {1.5f, 0, 9.f}, {5.5f, 0, 5.f}, {9.5f, 0, 1.f}, {11.f, 0, 0.f},  // out of reach
      {5.5f, 3, 5.f},                                                  // lifted, same size
  };
  for (const BlastCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "distance " << c.distance << " upwards " << c.upwards);
    GameObject* ball = Ball("Ball", vec3(c.distance, 10, 0), 0.5f, 2.f);
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->useGravity = false;
    // The blast is level with the ball, so without a lift the push is purely along +X. An upwards
    // value of 3 acts as if the blast sat 3 m lower: the direction becomes (5.5, 3), a slope of
    // about 0.55, with the speed unchanged. The velocity is read before any step, as the impulse
    // takes effect at once.
    rb->AddExplosionForce(20.f, vec3(0, 10, 0), 10.f, c.upwards, ForceMode::Impulse);
    vec3 v = rb->velocity();
    EXPECT_NEAR(glm::length(v), c.expectSpeed, 0.05f);
    // A ball out of reach has zero velocity, so it has no direction to check and v.y / v.x would
    // be 0 / 0.
    if (c.expectSpeed > 0) {
      EXPECT_GT(v.x, 0.f);
      if (c.upwards > 0)
        EXPECT_NEAR(v.y / v.x, c.upwards / c.distance, 0.01f);
      else
        EXPECT_NEAR(v.y, 0.f, 1e-4f);
    }
    // Removes the ball before the next case puts another one on the same line from the blast.
    Destroy(ball);
    Step();
  }
}

TEST_F(BodyTest, KinematicBodyIgnoresForces) {
  GameObject* ball = Ball("Ball", vec3(0, 5, 0));
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->isKinematic = true;
  // The blast comes from below and the second push points up, so either would lift the ball if it
  // were applied or kept for a later step.
  rb->AddExplosionForce(100.f, vec3(0, 4, 0), 10.f, 0, ForceMode::Impulse);
  rb->AddForce(vec3(0, 100, 0), ForceMode::VelocityChange);
  Step(10);
  EXPECT_FLOAT_EQ(ball->transform().position().y, 5.f);
}

// Two ways of switching off contact with the floor, side by side: one collider pair, and a whole
// pair of layers. The third ball changes neither and is the control: it must land at y = 0.5, its
// radius, or the other two falling through would prove nothing.
TEST_F(BodyTest, IgnoredPairsAndLayersPassThroughEachOther) {
  GameObject* a = Ball("Ignored", vec3(-3, 1, 0));
  Physics::IgnoreCollision(*a->GetComponent<Collider>(), *floor->GetComponent<Collider>());
  GameObject* b = Ball("OtherLayer", vec3(3, 1, 0));
  b->layer = 6;
  Layers::SetCollide(6, 0, false);
  GameObject* c = Ball("Lands", vec3(0, 1, 0));
  Step(60);
  EXPECT_LT(a->transform().position().y, -1.f);
  EXPECT_LT(b->transform().position().y, -1.f);
  EXPECT_NEAR(c->transform().position().y, 0.5f, 0.05f);
  EXPECT_TRUE(Physics::GetIgnoreCollision(*a->GetComponent<Collider>(), *floor->GetComponent<Collider>()));
  EXPECT_FALSE(Physics::GetIgnoreCollision(*c->GetComponent<Collider>(), *floor->GetComponent<Collider>()));
}

TEST_F(BodyTest, DeactivatedBodyStopsAndResumes) {
  GameObject* ball = Ball("Ball", vec3(0, 5, 0));
  Step(10);
  float y = ball->transform().position().y;
  ball->SetActive(false);
  Step(20);
  EXPECT_FLOAT_EQ(ball->transform().position().y, y);
  // The ray stops at y = 1, short of the floor, so only the ball could be hit. An inactive body
  // has to vanish from queries as well as stop moving.
  EXPECT_FALSE(Physics::Raycast(vec3(0, 10, 0), vec3(0, -1, 0), 9.f));  // nothing between 10 and 1
  ball->SetActive(true);
  Step(20);
  EXPECT_LT(ball->transform().position().y, y);
}

TEST_F(BodyTest, CollidersJoinAndLeaveBodies) {
  GameObject* crate = Box("Crate", vec3(0, 5, 0));
  GameObject* handle = Box("Handle", vec3(0, 6, 0), vec3(0.2f));
  handle->transform().SetParent(&crate->transform());
  Step(5);
  EXPECT_FLOAT_EQ(crate->transform().position().y, 5.f);  // scenery until it gets a body
  auto* rb = crate->AddComponent<Rigidbody>();
  Step(10);
  float y = crate->transform().position().y;
  EXPECT_LT(y, 5.f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(vec3(0, 20, 0), vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.gameObject.get(), handle);  // the child rides along
  // The handle's centre is 1 m above the crate's and its half height is 0.1, hence 1.1. The hit
  // reports the crate's body, since the handle has none of its own and belongs to its parent's.
  EXPECT_NEAR(hit.point.y, y + 1.1f, 0.02f);
  EXPECT_EQ(hit.rigidbody.get(), rb);

  Destroy(handle);  // a part falls off: the body goes on without it
  Step(5);
  ASSERT_TRUE(Physics::Raycast(vec3(0, 20, 0), vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.gameObject.get(), crate);

  Destroy(rb);  // without its body the crate stays where it is, still solid
  // The height is read after this step because the crate is still falling until the removal takes
  // effect.
  Step();
  y = crate->transform().position().y;
  Step(20);
  EXPECT_FLOAT_EQ(crate->transform().position().y, y);
  ASSERT_TRUE(Physics::Raycast(vec3(0, 20, 0), vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.gameObject.get(), crate);
  EXPECT_FALSE(hit.rigidbody);
}

TEST_F(BodyTest, SleepAndWakeUp) {
  GameObject* ball = Ball("Ball", vec3(0, 5, 0));
  auto* rb = ball->GetComponent<Rigidbody>();
  Step();
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  Step(10);
  float y = ball->transform().position().y;
  // One step of falling costs only millimetres, whereas ten more awake would take the ball about
  // 0.2 m down, below 4.9.
  EXPECT_GT(y, 4.9f);
  rb->WakeUp();
  EXPECT_FALSE(rb->IsSleeping());
  Step(10);
  EXPECT_LT(ball->transform().position().y, y);
}

}  // namespace
}  // namespace engine::test
