#include "platform/thirdperson/follow_camera.h"
#include "third_person_fixture.h"

namespace engine::test {

class FollowCameraTest : public ThirdPersonFixture {
 protected:
  FollowCamera* MakeCamera(ThirdPersonCharacter* tp) {
    GameObject* g = GameObject::Create("Camera");
    auto* cam = g->AddComponent<FollowCamera>();
    cam->target = tp->gameObject();
    tp->cameraObj = g;
    return cam;
  }
  static vec3 Pivot(const FollowCamera* cam) {
    return cam->target->transform().position() + kUp * cam->height;
  }
};

TEST_F(FollowCameraTest, SitsBehindAndAboveAndSwingsRoundATurn) {
  ThirdPersonCharacter* tp = MakeCharacter();
  FollowCamera* cam = MakeCamera(tp);
  StepSeconds(0.2);
  vec3 off = cam->transform().position() - Pivot(cam);
  EXPECT_NEAR(glm::length(off), cam->distance, 0.01f);
  EXPECT_LT(off.z, -4.f);  // behind a character that faces +Z
  EXPECT_GT(off.y, 0.5f);  // above, looking down
  EXPECT_GT(glm::dot(cam->transform().forward(), glm::normalize(-off)), 0.999f);

  // The character turns to walk along +X; the camera comes round behind it.
  tp->moveInput = vec2(1, 0);
  Step();
  tp->cameraObj = nullptr;  // keep the stick in world axes while the camera swings
  StepSeconds(0.1);
  off = cam->transform().position() - Pivot(cam);
  float early = glm::dot(glm::normalize(vec3(off.x, 0, off.z)), vec3(-1, 0, 0));
  EXPECT_LT(early, 0.9f);  // still on its way round
  StepSeconds(2.5);
  off = cam->transform().position() - Pivot(cam);
  float late = glm::dot(glm::normalize(vec3(off.x, 0, off.z)), vec3(-1, 0, 0));
  EXPECT_GT(late, 0.98f);
  EXPECT_LT(early, late);
}

TEST_F(FollowCameraTest, AWallBehindPullsItInFrontOfTheWall) {
  ThirdPersonCharacter* tp = MakeCharacter();
  FollowCamera* cam = MakeCamera(tp);
  Box("Wall", vec3(0, 1.5f, -2), vec3(6, 3, 0.3f), 20);
  StepSeconds(0.2);
  EXPECT_LT(cam->currentDistance(), 2.5f);
  EXPECT_GE(cam->currentDistance(), cam->minDistance);
  EXPECT_GT(cam->transform().position().z, -2.f + 0.15f);  // this side of the wall
  // Walls on layers it does not care about (a trigger volume's, a pickup's) do not.
  GameObject* wall = GameObject::Find("Wall");
  wall->layer = 12;
  StepSeconds(0.2);
  EXPECT_NEAR(cam->currentDistance(), cam->distance, 1e-3f);
}

}  // namespace engine::test

namespace engine::test {

TEST_F(FollowCameraTest, KeepsItsHeadingWhileTheCharacterLiesOnItsBack) {
  ThirdPersonCharacter* tp = MakeCharacter();
  tp->failLevelOnDeath = false;
  FollowCamera* cam = MakeCamera(tp);
  StepSeconds(0.2);
  vec3 before = cam->transform().forward();
  tp->Die();
  StepSeconds(1.5);
  ASSERT_GT(std::fabs(glm::dot(tp->transform().forward(), kUp)), 0.9f);  // it lies face up
  vec3 after = cam->transform().forward();
  EXPECT_GT(glm::dot(glm::normalize(vec3(before.x, 0, before.z)), glm::normalize(vec3(after.x, 0, after.z))),
            0.999f);
}

}  // namespace engine::test
