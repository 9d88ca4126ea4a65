// The first-person camera: ClampAngle, the landing dip, stopped time, the first second's fast
// levelling, the eye locked on a teleport, riding a moving object, and the look roll factors.
#include "controls/camera_control.h"

#include "controls_fixture.h"
#include "platform/core/time.h"
#include "platform/fps/aiming_rig.h"
#include "platform/fps/player_motor.h"
#include "platform/fps/travel.h"
#include "platform/settings/settings.h"

namespace game::test {
namespace {

using engine::Time;
using engine::vec3;

TEST(ClampAngle, ReducesModulo360KeepingTheSignThenClamps) {
  struct Case {
    float angle, min, max, out;
  } cases[] = {
      {-370, -25, 85, -10}, {725, -360, 360, 5}, {370, -360, 360, 10}, {50, 0, 30, 30},
      {-100, -25, 85, -25}, {360, -10, 10, 0},   {-720, -360, 360, 0},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(CameraControl::ClampAngle(c.angle, c.min, c.max), c.out) << c.angle;
}

// The camera rig with the camera under it; the player's motor and aiming rig are switched off
// so that the tests set the values the camera reads.
class CameraControlTest : public ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    motor = playerObj->AddComponent<engine::PlayerMotor>();
    motor->SetEnabled(false);
    aim = playerObj->AddComponent<engine::AimingRig>();
    aim->SetEnabled(false);
    playerObj->transform().SetPosition(vec3(5, 2, 3));
    engine::GameObject* rigObj = engine::GameObject::Create("Camera Rig");
    camObj = engine::GameObject::Create("Main Camera");
    camObj->transform().SetParent(&rigObj->transform(), false);
    cam = camObj->AddComponent<CameraControl>();
    cam->playerObj = playerObj;
    Frames(1);
  }
  engine::PlayerMotor* motor = nullptr;
  engine::AimingRig* aim = nullptr;
  engine::GameObject* camObj = nullptr;
  CameraControl* cam = nullptr;
};

TEST_F(CameraControlTest, LandingDipSinksForHalfItsTimeRisesForTheOtherHalfThenRests) {
  Seconds(1);  // past the first 0.75 s, when the dip is not handed on yet
  motor->jumping = true;
  Seconds(0.5);
  EXPECT_EQ(cam->landValue, 0);
  motor->jumping = false;
  double landed = Time::time;
  float lowest = 0;
  bool roseAgain = false;
  while (Time::time < landed + 0.6) {
    Frames(1);
    double e = Time::time - landed;
    lowest = std::min(lowest, cam->landValue);
    if (e > 0.2 && e < 0.33 && cam->landValue > lowest) roseAgain = true;
    if (e > 0.02 && e < 0.17) EXPECT_NEAR(cam->landValue, -20 * (e - 1.0 / 60), 0.35) << e;
    if (e > 0.37) EXPECT_EQ(cam->landValue, 0) << e;
    EXPECT_FLOAT_EQ(cam->gunDown, cam->landValue / 96);
    EXPECT_FLOAT_EQ(aim->jumpAmt, cam->gunDown);
  }
  EXPECT_NEAR(lowest, -3.5f, 0.4f);
  EXPECT_TRUE(roseAgain);
  // Only one dip per landing: standing on, nothing more.
  Seconds(1);
  EXPECT_EQ(cam->landValue, 0);
}

TEST_F(CameraControlTest, ZoomedTheDipHandedToTheWeaponIsHalved) {
  Seconds(1);
  motor->jumping = true;
  Frames(2);
  motor->jumping = false;
  pc->SetEnabled(false);  // keeps its zoomed flag as set here
  pc->zoomed = true;
  Frames(6);
  ASSERT_LT(cam->landValue, 0);
  EXPECT_FLOAT_EQ(cam->gunDown, cam->landValue / 192);
}

TEST_F(CameraControlTest, StoppedTimeLeavesTheEyeAndTheTiltAsTheyWere) {
  Seconds(0.5);
  vec3 eye = camObj->transform().position();
  engine::quat tilt = camObj->transform().localRotation();
  Time::timeScale = 0;
  playerObj->transform().SetPosition(vec3(50, 0, 0));
  motor->leanAmt = 1;
  Frames(10);
  EXPECT_EQ(camObj->transform().position(), eye);
  EXPECT_EQ(camObj->transform().localRotation(), tilt);
}

TEST_F(CameraControlTest, ShakeAmountsLastOnlyWhileAClipPlays) {
  // No clip playing on the camera (it has no animation player at all): a shake amount written
  // between frames is dropped before it can tilt the view.
  Seconds(1.2);
  cam->CameraRollAmt = 40;
  cam->CameraPitchAmt = 40;
  Frames(1);
  EXPECT_EQ(cam->CameraRollAmt, 0);
  EXPECT_EQ(cam->CameraPitchAmt, 0);
  vec3 e = engine::QuatToEuler(camObj->transform().localRotation());
  EXPECT_NEAR(e.z > 180 ? e.z - 360 : e.z, 0, 1e-3);
  EXPECT_NEAR(e.x > 180 ? e.x - 360 : e.x, 0, 1e-3);
}

TEST_F(CameraControlTest, TheFirstSecondLevelsAtRate32WhateverTheRigSays) {
  aim->rollReturnSpeed = 4;
  Frames(10);
  EXPECT_EQ(cam->returnSpeedAmt, 32);
  Seconds(1);
  EXPECT_EQ(cam->returnSpeedAmt, 4);
  cam->viewUnderwater = true;
  aim->rollReturnSpeedUnderwater = 2;
  Frames(1);
  EXPECT_EQ(cam->returnSpeedAmt, 2);
}

TEST_F(CameraControlTest, ATeleportLocksTheEyeOnThePlayerAndHoldsTheDipBack) {
  Seconds(2);
  cam->movingTime = Time::time;
  playerObj->transform().SetPosition(vec3(-40, 1, 12));
  motor->jumping = true;
  Frames(1);
  motor->jumping = false;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    EXPECT_EQ(cam->lerpSpeedAmt, 0);
    EXPECT_NEAR(glm::length(camObj->transform().position() - vec3(-40, 1, 12)), 0, 1e-3);
    EXPECT_EQ(aim->jumpAmt, 0);
  }
}

TEST_F(CameraControlTest, RidingAMovingObjectDriftsTheSmoothingTo0_01) {
  Seconds(1);
  cam->camSmoothSpeed = 1;
  Seconds(2);
  EXPECT_NEAR(cam->lerpSpeedAmt, 1, 1e-4);
  engine::GameObject* boat = engine::GameObject::Create("Boat");
  playerObj->transform().SetParent(&boat->transform(), true);
  Seconds(0.5);
  EXPECT_NEAR(cam->lerpSpeedAmt, 0.5f, 0.02f);  // one unit a second
  Seconds(1);
  EXPECT_NEAR(cam->lerpSpeedAmt, 0.01f, 1e-4);
}

TEST_F(CameraControlTest, LookRollFactorsBySprintWaterAndSlowMotion) {
  aim->lookRoll = 0.6f;
  aim->slowMotionLookRoll = 0.5f;
  aim->underwaterLookRoll = 0.3f;
  aim->sprintStrafeRoll = 2;
  aim->walkStrafeRoll = 1;
  struct Case {
    bool sprint, underwater;
    double scale;
    float roll, lookRoll;
  } cases[] = {
      {true, false, 1, 2, 0},       {true, false, 0.4, 2, -300}, {false, false, 1, 1, -60},
      {false, false, 0.4, 1, -150}, {false, true, 1, 1, -30},
  };
  for (const Case& c : cases) {
    motor->sprintActive = c.sprint;
    cam->viewUnderwater = c.underwater;
    Time::timeScale = c.scale;
    Frames(1);
    EXPECT_FLOAT_EQ(cam->rollAmt, c.roll) << c.sprint << c.underwater << c.scale;
    EXPECT_NEAR(cam->lookRollAmt, c.lookRoll, 1e-3) << c.sprint << c.underwater << c.scale;
  }
}

TEST_F(CameraControlTest, ASteadyLeanSettlesAtThreeDegreesOfRollPerUnit) {
  Seconds(1.2);
  motor->leanAmt = 1;
  Seconds(3);
  vec3 e = engine::QuatToEuler(camObj->transform().localRotation());
  float roll = e.z > 180 ? e.z - 360 : e.z;
  EXPECT_NEAR(roll, -3, 0.2);
}

// A steady turn of 60 degrees a second used to lean the horizon 7 to 10 degrees.
TEST_F(CameraControlTest, ASteadyTurnRollsTheHorizonAtMostTwoDegrees) {
  engine::AimingRig defaults;
  aim->lookRoll = defaults.lookRoll;
  Seconds(1.2);
  aim->sideOffset = 60.f / 360;  // what the rig settles at for 60 degrees a second
  Seconds(3);
  vec3 e = engine::QuatToEuler(camObj->transform().localRotation());
  float roll = e.z > 180 ? e.z - 360 : e.z;
  EXPECT_GT(std::fabs(roll), 0.5f);
  EXPECT_LE(std::fabs(roll), 2.f);
}

// The camera-tilt option: on, reduced and off, read while playing; unknown values read as on.
TEST_F(CameraControlTest, TheCameraTiltOptionScalesTheRoll) {
  struct Case {
    int option;
    float roll;
  } cases[] = {{0, -3}, {1, -3 * 0.35f}, {2, 0}, {7, -3}};
  Seconds(1.2);
  motor->leanAmt = 1;
  for (const Case& c : cases) {
    engine::Settings::SetInt("CameraTilt", c.option);
    Seconds(3);
    vec3 e = engine::QuatToEuler(camObj->transform().localRotation());
    float roll = e.z > 180 ? e.z - 360 : e.z;
    EXPECT_NEAR(roll, c.roll, 0.2) << c.option;
  }
  engine::Settings::DeleteKey("CameraTilt");
}

// On death the eye goes down to the ground, straight below where it was.
TEST_F(CameraControlTest, ADeadPlayersEyeSinksToTheGround) {
  Seconds(1.5);
  const vec3 standing = camObj->transform().position();
  pc->ApplyDamage(1000);
  Seconds(1.5);
  const vec3 dead = camObj->transform().position();
  const float drop = motor->proneHeight * motor->eyeRatio - cam->deathEyeHeight;
  EXPECT_FLOAT_EQ(cam->deathSink, 1.f);
  EXPECT_NEAR(standing.y - dead.y, drop, 0.02f);
  EXPECT_NEAR(dead.x, standing.x, 0.02f);
  EXPECT_NEAR(dead.z, standing.z, 0.02f);
}

TEST_F(CameraControlTest, ARecentredWorldTakesTheEyeAlongAtOnce) {
  // The shifter is found when the camera starts: a second camera, started with it in place.
  auto* shifter = playerObj->AddComponent<engine::OriginShifter>();
  engine::GameObject* rig2 = engine::GameObject::Create("Camera Rig 2");
  engine::GameObject* cam2Obj = engine::GameObject::Create("Camera 2");
  cam2Obj->transform().SetParent(&rig2->transform(), false);
  auto* cam2 = cam2Obj->AddComponent<CameraControl>();
  cam2->playerObj = playerObj;
  Seconds(2);
  float lag = cam2->lerpSpeedAmt;
  ASSERT_GT(lag, 0);
  motor->leanPos = 0.5f;  // the jump goes to the body, without the lean
  playerObj->transform().SetPosition(vec3(-300, 2, 3));
  shifter->lastRecenterTime = Time::time;
  Frames(1);
  EXPECT_NEAR(glm::length(cam2->tempLerpPos - vec3(-300, 2, 3)), 0, 0.05f);
  EXPECT_EQ(cam2->lerpSpeedAmt, lag);
}

}  // namespace
}  // namespace game::test
