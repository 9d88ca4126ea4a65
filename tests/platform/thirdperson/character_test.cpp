/*
 * Drives a ThirdPersonCharacter through the fixture's flat yard and checks where it goes, when it
 * may jump and what its death does to the level. The tests set input fields or call the character
 * directly, then run 0.02 s frames so that the engine can act on them. Those that measure movement
 * or jumping first let the capsule settle for 0.2 s. Outcomes are read from the character and from
 * the spies, which the fixture's installed outcome handler and the character's soundManager field
 * connect to it.
 */
#include "platform/fps/damage.h"
#include "platform/joystick/joystick.h"
#include "third_person_fixture.h"

namespace engine::test {

// The spies are declared in the fixture header, which more than one test source includes, so their
// Reflect bodies belong in a single source file. A second definition elsewhere would break the
// one-definition rule.
void SpyGameManager::Reflect(TypeBuilder<SpyGameManager>& t) {
  t.Method("LevelFailHandler", &SpyGameManager::LevelFailHandler);
}
KM_REFLECT(SpyGameManager)
void SpySoundManager::Reflect(TypeBuilder<SpySoundManager>& t) {
  t.Method("PlayJump", &SpySoundManager::PlayJump);
}
KM_REFLECT(SpySoundManager)

using CharacterTest = ThirdPersonFixture;

// Where a push of the stick takes the character, with the camera heading `cameraYaw`.
struct MoveCase {
  const char* name;
  vec2 stick;
  float cameraYaw;  // degrees, 0 looks along +Z
  vec3 way;         // expected direction of travel
  // Expected gait: in the table a full deflection of 1 runs, while 0.4 and 0.5 walk.
  bool runs;
};

// Each table row runs as its own test, with a fresh scene from the fixture's SetUp.
class MoveTest : public ThirdPersonFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, GoesWhereTheStickPointsFromTheCamerasHeading) {
  const MoveCase& c = GetParam();
  ThirdPersonCharacter* tp = MakeCharacter();
  GameObject* cam = GameObject::Create("Camera");
  // The right-hand factor applies first, so the camera pitches by 20 degrees and then turns about
  // world up. The pitch must not leak into the direction of travel.
  cam->transform().SetRotation(glm::angleAxis(glm::radians(c.cameraYaw), kUp) *
                               glm::angleAxis(glm::radians(20.f), vec3(1, 0, 0)));  // looking down a little
  tp->cameraObj = cam;
  StepSeconds(0.2);  // settles onto the ground
  ASSERT_TRUE(tp->grounded());
  vec3 start = tp->transform().position();
  tp->moveInput = c.stick;
  StepSeconds(1.0);
  vec3 moved = tp->transform().position() - start;
  // Only ground travel counts. If the character has not moved, normalizing zero gives NaN, which
  // fails the comparison below instead of passing it.
  moved.y = 0;
  EXPECT_GT(glm::dot(glm::normalize(moved), c.way), 0.99f);
  EXPECT_EQ(tp->running(), c.runs);
  EXPECT_NEAR(tp->speed(), c.runs ? tp->runSpeed : tp->walkSpeed, 0.05f);
  // It has turned to face the way it goes.
  EXPECT_GT(glm::dot(tp->transform().forward(), c.way), 0.99f);
  EXPECT_TRUE(tp->grounded());
}

INSTANTIATE_TEST_SUITE_P(Table, MoveTest,
                         ::testing::Values(MoveCase{"walk_forward", {0, 0.5f}, 0, {0, 0, 1}, false},
                                           MoveCase{"run_forward", {0, 1}, 0, {0, 0, 1}, true},
                                           MoveCase{"run_right", {1, 0}, 0, {1, 0, 0}, true},
                                           MoveCase{"walk_back", {0, -0.4f}, 0, {0, 0, -1}, false},
                                           MoveCase{"camera_turned_right", {0, 1}, 90, {1, 0, 0}, true},
                                           MoveCase{"camera_behind_left", {-0.5f, 0}, 180, {1, 0, 0}, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(CharacterTest, StandsWhenTheJoystickIsReleasedAndRunsOnItsDeflection) {
  ThirdPersonCharacter* tp = MakeCharacter();
  GameObject* pad = GameObject::Create("Pad");
  auto* stick = pad->AddComponent<Joystick>();
  tp->joystick = stick;
  StepSeconds(0.2);
  stick->isReleased = false;
  stick->horizontal = 0;
  stick->vertical = 1;
  StepSeconds(0.5);
  EXPECT_TRUE(tp->running());
  float z = tp->transform().position().z;
  // More than 1 unit in 0.5 s means an average above 2 units a second.
  EXPECT_GT(z, 1.f);
  // Released: the deflection is still there, but it no longer counts.
  stick->isReleased = true;
  StepSeconds(0.5);
  EXPECT_NEAR(tp->speed(), 0, 0.01f);
  // Sampled after half a second of release, so the slowing down is not mistaken for drift.
  float stop = tp->transform().position().z;
  StepSeconds(0.5);
  EXPECT_NEAR(tp->transform().position().z, stop, 1e-3f);
}

TEST_F(CharacterTest, JumpsFromTheGroundOnlyAndPlaysTheJumpSound) {
  ThirdPersonCharacter* tp = MakeCharacter();
  GameObject* sm = GameObject::Create("Sound Manager");
  auto* sound = sm->AddComponent<SpySoundManager>();
  tp->soundManager = sm;
  StepSeconds(0.2);
  // The resting height is measured after settling, not assumed to be 0.
  const float ground = tp->transform().position().y;
  ASSERT_TRUE(tp->Jump());
  Step();
  EXPECT_FALSE(tp->grounded());
  EXPECT_EQ(sound->jumps, 1);
  EXPECT_FALSE(tp->Jump());  // not in the air
  float top = ground;
  // Follows the highest point until landing. The limit of 100 frames, 2 s, ends the loop even if
  // the character never lands, and the grounded check below then fails.
  for (int i = 0; i < 100 && !tp->grounded(); ++i, Step()) top = std::max(top, tp->transform().position().y);
  // v² / 2g with the character's own gravity.
  EXPECT_NEAR(top - ground, tp->jumpSpeed * tp->jumpSpeed / (2 * tp->gravity), 0.12f);
  EXPECT_TRUE(tp->grounded());
  EXPECT_NEAR(tp->transform().position().y, ground, 0.05f);
  EXPECT_EQ(sound->jumps, 1);
  EXPECT_EQ(tp->jumps(), 1);

  // Frozen and dead each refuse a jump. Clearing frozen before Die keeps the second refusal from
  // resting on the first.
  tp->frozen = true;
  EXPECT_FALSE(tp->Jump());
  tp->frozen = false;
  tp->Die();
  EXPECT_FALSE(tp->Jump());
  Step(3);
  EXPECT_EQ(sound->jumps, 1);
}

TEST_F(CharacterTest, DeathFailsTheLevelOnceWithItsReason) {
  SpyGameManager* gm = MakeGameManager();
  ThirdPersonCharacter* tp = MakeCharacter();
  int deaths = 0;
  // onDeath is static and the lambda refers to a local, so it must not outlive this test; the
  // fixture's TearDown clears the list.
  ThirdPersonCharacter::onDeath.Add(this, [&] { ++deaths; });
  Step();
  tp->ApplyDamage(60);
  EXPECT_FALSE(tp->dead());
  EXPECT_FALSE(GameState::isLevelFailed);
  EXPECT_EQ(gm->fails, 0);
  // A soldier's bullet reaches it as any other receiver's damage.
  DamageInfo shot;
  // 60 of the 100 points are already gone, so 45 overshoots the remaining 40. Hit points must stop
  // at 0, not reach -5.
  shot.amount = 45;
  EXPECT_TRUE(DeliverDamage(tp->gameObject(), shot));
  EXPECT_TRUE(tp->dead());
  EXPECT_FLOAT_EQ(tp->hitPoints, 0);
  EXPECT_TRUE(GameState::isLevelFailed);
  EXPECT_EQ(GameState::gameOverReason, "Got the bullet!");
  EXPECT_EQ(gm->fails, 1);
  EXPECT_EQ(gm->reasonSeen, "Got the bullet!");  // the reason is in place before the handler runs
  EXPECT_EQ(deaths, 1);

  tp->ApplyDamage(50);
  tp->Die();
  EXPECT_EQ(gm->fails, 1);
  EXPECT_EQ(deaths, 1);
  // It falls over and stays down.
  StepSeconds(1);
  // A dot product below 0.1 means the body has tipped by more than about 84 degrees.
  EXPECT_LT(glm::dot(tp->transform().up(), kUp), 0.1f);
  vec3 lying = tp->transform().position();
  tp->moveInput = vec2(0, 1);
  StepSeconds(0.5);
  EXPECT_NEAR(glm::distance(tp->transform().position(), lying), 0, 0.01f);
}

TEST_F(CharacterTest, AnEarlierFailureKeepsItsReason) {
  SpyGameManager* gm = MakeGameManager();
  ThirdPersonCharacter* tp = MakeCharacter();
  GameState::isLevelFailed = true;
  GameState::gameOverReason = "Oh! You've been caught.";
  // FailLevel in the spy would overwrite the reason and call the manager, so the old reason and
  // zero fails show that it was not called.
  tp->Die();
  EXPECT_TRUE(tp->dead());
  EXPECT_EQ(GameState::gameOverReason, "Oh! You've been caught.");
  EXPECT_EQ(gm->fails, 0);
}

TEST_F(CharacterTest, WithoutAGameManagerTheLevelStillReadsAsFailed) {
  ThirdPersonCharacter* tp = MakeCharacter();
  tp->deathReason = "Fell off the range";
  tp->Die();
  EXPECT_TRUE(GameState::isLevelFailed);
  EXPECT_EQ(GameState::gameOverReason, "Fell off the range");
}

TEST_F(CharacterTest, InvulnerableOrNotFailingDeathsLeaveTheLevelAlone) {
  SpyGameManager* gm = MakeGameManager();
  ThirdPersonCharacter* tp = MakeCharacter();
  tp->invulnerable = true;
  tp->ApplyDamage(500);
  EXPECT_FALSE(tp->dead());
  tp->invulnerable = false;
  tp->failLevelOnDeath = false;
  tp->ApplyDamage(-5);  // no healing through damage
  EXPECT_FLOAT_EQ(tp->hitPoints, 100);
  // Damage equal to the remaining points is enough to kill.
  tp->ApplyDamage(100);
  EXPECT_TRUE(tp->dead());
  EXPECT_FALSE(GameState::isLevelFailed);
  EXPECT_EQ(gm->fails, 0);

  tp->Respawn();
  EXPECT_FALSE(tp->dead());
  EXPECT_FLOAT_EQ(tp->hitPoints, tp->maxHitPoints);
}

}  // namespace engine::test
