/*
 * Runs a complete first-person player through damage, death, respawn, movement, stances and
 * looking around. Tests write to the same input fields the game's controls use, or call the
 * components directly, then step time and read the motor, look and character back. The player's
 * transform sits at eye height, so its y value shows stance and jumps. A recorder in place of the
 * HUD keeps every health value it is sent.
 */
#include <string>
#include <vector>

#include "platform/fps/fps_fixture.h"
#include "platform/fps/receivers.h"
#include "platform/ui/image.h"

namespace engine::test {
namespace {

class PlayerTest : public FpsFixture {
 protected:
  // The player has to exist before the HUD can be attached to its character. The short run at the
  // end lets the player settle before a test takes its first measurements.
  void SetUp() override {
    FpsFixture::SetUp();
    rig = MakePlayer(1);
    hud = GameObject::Create("HUD")->AddComponent<ReadoutRecorder>();
    rig.character->hudObject = hud->gameObject();
    StepSeconds(0.3);
  }
  PlayerRig rig;
  ReadoutRecorder* hud = nullptr;
};

// A listener that counts, so that a second death event would be noticed.
struct Deaths {
  int count = 0;
  void OnPlayerDeath() { ++count; }
};

TEST_F(PlayerTest, DamageReadsOutAndDeathIsRaisedOnce) {
  Deaths deaths;
  // The event is static and outlives this test, while `deaths` is a local. It has to be removed
  // again at the end, or a later death would call into a dead object.
  PlayerCharacter::onPlayerDeath.Add(&deaths, &Deaths::OnPlayerDeath);
  GameObject* enemy = GameObject::Create("Enemy");

  rig.character->ApplyDamage(30, enemy, false);
  EXPECT_FLOAT_EQ(rig.character->hitPoints, 70);
  ASSERT_FALSE(hud->health.empty());
  EXPECT_FLOAT_EQ(hud->health.back(), 70);
  rig.character->ApplyDamage(-5);  // nonsense amounts change nothing
  rig.character->ApplyDamage(0);
  EXPECT_FLOAT_EQ(rig.character->hitPoints, 70);
  EXPECT_EQ(deaths.count, 0);

  // A blow through the damage path (an NPC's bullet on the capsule) works the same.
  DamageInfo info;
  // More than the 70 points left: health must stop at 0 and not go to -10.
  info.amount = 80;
  info.attacker = enemy;
  EXPECT_TRUE(DeliverDamage(rig.player, info));
  EXPECT_FLOAT_EQ(rig.character->hitPoints, 0);
  EXPECT_FLOAT_EQ(hud->health.back(), 0);
  EXPECT_EQ(deaths.count, 1);
  EXPECT_TRUE(rig.character->dead());
  EXPECT_TRUE(rig.character->restarting);

  // More blows find the player dead: no second event.
  rig.character->ApplyDamage(50);
  DeliverDamage(rig.player, info);
  EXPECT_EQ(deaths.count, 1);

  // The player falls: prone, the view keels over, movement and firing stop.
  rig.input->moveY = 1;
  rig.input->fireHold = true;
  vec3 before = rig.player->transform().position();
  int bullets = rig.weapons->CurrentWeapon()->bulletsLeft;
  StepSeconds(1.0);
  EXPECT_TRUE(rig.motor->prone);
  EXPECT_GT(rig.look->roll, 20.f);  // the view tips onto its side
  // The weapon has dropped out of the view.
  auto* aim = rig.player->GetComponent<AimingRig>();
  EXPECT_FLOAT_EQ(aim->deathLower, 1.f);
  EXPECT_LT(aim->weaponObj->transform().localPosition().y, -0.4f);
  // The height is masked out because falling prone lowers the eye. Only sideways movement would
  // show that the held input still works.
  EXPECT_LT(glm::length(vec3(rig.player->transform().position() - before) * vec3(1, 0, 1)), 0.05f);
  EXPECT_EQ(rig.weapons->CurrentWeapon()->bulletsLeft, bullets);
  PlayerCharacter::onPlayerDeath.Remove(&deaths, &Deaths::OnPlayerDeath);
}

TEST_F(PlayerTest, RespawnAfterDelayStandsUpWithFullHealth) {
  // The two seconds stepped below cover the one-second delay and leave time to stand up again.
  rig.character->respawnDelay = 1;
  rig.character->ApplyDamage(200);
  StepSeconds(2.0);
  EXPECT_FALSE(rig.character->dead());
  EXPECT_FALSE(rig.character->restarting);
  EXPECT_FLOAT_EQ(rig.character->hitPoints, 100);
  EXPECT_FALSE(rig.motor->prone);
}

// Calls UpdateReticle directly, so no enemy has to be placed in front of the player.
TEST_F(PlayerTest, ReticleSwapsBetweenAimingAndEnemyPictures) {
  auto* img = GameObject::Create("Reticle")->AddComponent<Image>();
  rig.character->reticle = img;
  rig.character->UpdateReticle(true);
  EXPECT_EQ(img->sprite, rig.character->enemyReticleSprite);
  rig.character->UpdateReticle(false);
  EXPECT_EQ(img->sprite, rig.character->aimingReticleSprite);
}

TEST_F(PlayerTest, WalksWhereItFacesAndSprintsFaster) {
  rig.input->moveY = 1;
  StepSeconds(1.0);
  float walked = rig.player->transform().position().z;
  // The range brackets a walking speed: too slow fails, and so does sprinting by mistake. The
  // sprint below must cover more than 5 in the same time.
  EXPECT_GT(walked, 2.5f);
  EXPECT_LT(walked, 4.5f);
  EXPECT_NEAR(rig.player->transform().position().x, 0, 0.05f);

  // Turned right through the look: forward now walks along +X.
  rig.look->AddLook(90, 0);
  Step();
  // Measured after the turn, so that the distance covers only the sprint along X.
  float x0 = rig.player->transform().position().x;
  rig.input->sprintHold = true;
  StepSeconds(1.0);
  EXPECT_TRUE(rig.motor->sprintActive);
  EXPECT_GT(rig.player->transform().position().x - x0, 5.f);
}

TEST_F(PlayerTest, CrouchAndProneLowerTheEyeAndALowRoofKeepsThePlayerDown) {
  float standEye = rig.player->transform().position().y;
  rig.input->crouchHold = true;
  StepSeconds(0.2);
  EXPECT_TRUE(rig.motor->crouched);
  float crouchEye = rig.player->transform().position().y;
  EXPECT_LT(crouchEye, standEye - 0.3f);
  // The eye height alone could come from moving the view. This checks that the collision capsule
  // shrank too.
  EXPECT_NEAR(rig.motor->capsuleHeight(), rig.motor->crouchHeight, 1e-3f);

  rig.input->proneHold = true;
  StepSeconds(0.2);
  EXPECT_TRUE(rig.motor->prone);
  EXPECT_LT(rig.player->transform().position().y, crouchEye);

  // A roof 1.5 m up: getting up from prone goes only as far as crouching.
  Box("Roof", vec3(0, 1.5f + 0.25f, 0), vec3(4, 0.5f, 4), FpsLayers::kStructure);
  // Crouch is still held, so crouching is also what the input asks for at this point. The roof is
  // what decides once crouch is released below.
  rig.input->proneHold = false;
  StepSeconds(0.2);
  EXPECT_TRUE(rig.motor->crouched);
  rig.input->crouchHold = false;
  StepSeconds(0.2);
  EXPECT_TRUE(rig.motor->crouched);
  // Asking the motor directly is refused as well, and the return value says so.
  EXPECT_FALSE(rig.motor->SetStance(Stance::Standing));
}

TEST_F(PlayerTest, JumpLeavesTheGroundAndLands) {
  // Pressed for a single frame, as a real key press would be, so the player does not jump again on
  // landing.
  rig.input->jumpPress = true;
  Step();
  rig.input->jumpPress = false;
  EXPECT_TRUE(rig.motor->jumping);
  float top = 0;
  // The peak has to be collected along the way, since by the end of the loop the player is back on
  // the ground.
  for (int i = 0; i < 50; ++i) {
    Step();
    top = std::max(top, rig.player->transform().position().y);
  }
  EXPECT_GT(top, 1.33f + 0.5f);
  EXPECT_TRUE(rig.motor->grounded);
  EXPECT_FALSE(rig.motor->jumping);
}

TEST_F(PlayerTest, LookClampsPitchAndTakesOverOutsideTurns) {
  rig.look->AddLook(0, 200);
  Step();
  EXPECT_FLOAT_EQ(rig.look->pitch, rig.look->maxPitch);
  // The limits are minimum and maximum yaw, then minimum and maximum pitch. They apply at once,
  // without a step: the pitch drops from its maximum to 10, and a yaw of 0 + 100 stops at 30.
  rig.look->SetLimits(vec4(-30, 30, -10, 10));
  EXPECT_FLOAT_EQ(rig.look->pitch, 10);
  rig.look->AddLook(100, 0);
  EXPECT_FLOAT_EQ(rig.look->yaw, 30);
  // Widened again, because the 90 degree turn below would otherwise be cut to 30.
  rig.look->SetLimits(vec4(-360, 360, -80, 80));
  rig.look->SnapTo(0, 0);
  Step();
  // A spawn marker turns the player: the view follows instead of snapping back.
  rig.player->transform().SetRotation(EulerToQuat(vec3(0, 90, 0)));
  Step(2);
  EXPECT_NEAR(rig.look->yaw, 90, 0.5f);
  EXPECT_NEAR(QuatToEuler(rig.player->transform().rotation()).y, 90, 0.5f);
}

TEST_F(PlayerTest, TouchEventsSetTheMovingFlag) {
  // Touching alone is not moving. The flag waits for the first move event and is cleared when the
  // touch ends.
  LookTouchEvents::onTouchBeginEvent.Raise(vec2(10, 10));
  EXPECT_FALSE(rig.look->touchMoving);
  LookTouchEvents::onTouchMovEvent.Raise(vec2(20, 10));
  EXPECT_TRUE(rig.look->touchMoving);
  LookTouchEvents::onTouchEndEvent.Raise(vec2(20, 10));
  EXPECT_FALSE(rig.look->touchMoving);
  // A disabled controller is off the lists.
  rig.look->SetEnabled(false);
  LookTouchEvents::onTouchMovEvent.Raise(vec2(30, 10));
  EXPECT_FALSE(rig.look->touchMoving);
}

// These names are looked up as strings, so renaming a member's reflected name would still compile.
// This test is what catches it.
TEST_F(PlayerTest, FieldsTheGameWritesByNameExist) {
  struct Want {
    const TypeInfo& type;
    const char* field;
  };
  const Want wants[] = {
      {PlayerWeaponSet::StaticType(), "firstWeapon"}, {WeaponHandler::StaticType(), "zoomFOV"},
      {WeaponHandler::StaticType(), "owned"},         {WeaponHandler::StaticType(), "ammo"},
      {WeaponHandler::StaticType(), "bulletsLeft"},   {FpsInput::StaticType(), "selectWeap10Press"},
      {FpsInput::StaticType(), "fireHold"},           {FpsCameraView::StaticType(), "camSmoothSpeed"},
      {AimingRig::StaticType(), "defaultFov"},        {PlayerCharacter::StaticType(), "restarting"},
  };
  for (const Want& w : wants) EXPECT_NE(w.type.FindField(w.field), nullptr) << w.type.name << "." << w.field;
}

}  // namespace
}  // namespace engine::test
