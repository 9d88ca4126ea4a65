// How a soldier fights: the first second of a level, shooting range and angle, voice lines and
// the search for a target it lost.
#include "ai_fixture.h"
#include "platform/animation/animation.h"
#include "platform/animation/clip.h"

namespace game::test {

class Combat : public AiFixture {
 protected:
  // What the soldier faced when its first shot cycle began.
  struct FirstShot {
    bool happened = false;
    double at = 0;
    float distance = 0, angle = 0;
  };
  FirstShot WatchForShot(AI* ai, double seconds) {
    FirstShot s;
    StepUntil([&] { return !ai->attackFinished; }, seconds);
    if (ai->attackFinished) return s;
    s.happened = true;
    s.at = Time::time;
    const Transform& t = ai->transform();
    s.distance = Flat(t.position(), player->transform().position());
    vec3 dir = ai->lastVisibleTargetPosition - (t.position() + t.up() * ai->eyeHeight);
    dir.y = 0;
    s.angle = glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(dir), t.forward()), -1.f, 1.f)));
    return s;
  }
};

TEST_F(Combat, NoShotInTheFirstSecondAfterTheLevelLoads) {
  Bake();
  MakeRoster();
  MakePlayer(vec3(0, 0, 8));
  AI* ai = MakeSoldier("Enemy Soldier", vec3(0), 2, 0, [](AI& a) { a.huntPlayer = true; });
  EXPECT_EQ(ai->target.get(), player);
  // Its own first second is taken as over: only the level's first second holds it back.
  ai->spawnTime = -5;
  FirstShot s = WatchForShot(ai, 3);
  ASSERT_TRUE(s.happened);
  EXPECT_GE(s.at, 1.0);
  EXPECT_LT(s.at, 1.0 + 2 * kDt);
}

TEST_F(Combat, AVisibleTargetBeyondShootingRangeIsChasedThenShotWithinIt) {
  Bake();
  MakeRoster();
  MakePlayer(vec3(0, 0, 24));
  AI* ai = MakeSoldier("Enemy Soldier", vec3(0), 2, 0, [](AI& a) { a.standWatch = true; });
  StepSeconds(1.5);
  EXPECT_EQ(ai->target.get(), player);
  EXPECT_TRUE(ai->targetVisible);
  EXPECT_FLOAT_EQ(ai->speedAmt, ai->runSpeed);
  EXPECT_NEAR(ai->agent->destination().z, 24, 0.6f);  // running at the player
  FirstShot s = WatchForShot(ai, 5);
  ASSERT_TRUE(s.happened);
  EXPECT_LT(s.distance, ai->shootRange);
  EXPECT_GT(s.distance, ai->shootRange - 3);
  EXPECT_LT(s.angle, ai->shootAngle);
}

TEST_F(Combat, ATargetOffTheFacingIsShotOnlyAfterTurningToIt) {
  Bake();
  MakeRoster();
  MakePlayer(vec3(10 * std::sin(glm::radians(50.f)), 0, 10 * std::cos(glm::radians(50.f))));
  AI* ai = MakeSoldier("Enemy Soldier", vec3(0), 2, 0, [](AI& a) { a.standWatch = true; });
  FirstShot s = WatchForShot(ai, 4);
  ASSERT_TRUE(s.happened);
  EXPECT_LT(s.angle, ai->shootAngle);
  EXPECT_NEAR(Yaw(ai->gameObject()), 50, 3);
  EXPECT_LT(Flat(ai->transform().position(), vec3(0)), 0.3f);  // shot from where it stood
}

TEST_F(Combat, ADeadPlayerIsNotShotAt) {
  Bake();
  MakeRoster();
  MakePlayer(vec3(0, 0, 8));
  character->hitPoints = 0;
  AI* ai = MakeSoldier("Enemy Soldier", vec3(0), 2, 0, [](AI& a) { a.huntPlayer = true; });
  auto* rifle = ai->GetComponent<NpcWeapon>();
  Step();  // the rifle loads when it wakes
  const int ammo = rifle->ammo;
  ASSERT_GT(ammo, 0);
  StepSeconds(4);
  EXPECT_EQ(rifle->ammo, ammo);
}

struct VoiceLine {
  double at;
  AudioClip* clip;
  float spatial;
};

class Voice : public Combat {
 protected:
  std::vector<VoiceLine> Listen(AI* ai, double seconds) {
    std::vector<VoiceLine> lines;
    double last = ai->lastTauntTime;
    for (int i = 0; i < int(seconds / kDt); ++i) {
      Step();
      if (ai->lastTauntTime != last) {
        last = ai->lastTauntTime;
        lines.push_back({Time::time, ai->vocalFx->clip.get(), ai->vocalFx->spatialBlend});
      }
    }
    return lines;
  }
};

TEST_F(Voice, OneAlertPerEngagementFirstThenSpacedTaunts) {
  Bake();
  MakeRoster();
  MakePlayer(vec3(0, 0, 8));
  AudioClip* alert = Clip("alert", 0.5f);
  AI* ai = MakeSoldier("Enemy Soldier", vec3(0), 2, 0, [&](AI& a) {
    a.huntPlayer = true;
    a.tauntSnds = {Clip("taunt1", 0.5f), Clip("taunt2", 0.5f)};
    a.alertSnds = {alert};
  });
  std::vector<VoiceLine> lines = Listen(ai, 120);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].clip, alert);
  EXPECT_FLOAT_EQ(lines[0].spatial, 1);
  int alerts = 0;
  for (size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].clip == alert)
      ++alerts;
    else
      EXPECT_FLOAT_EQ(lines[k].spatial, 0);  // taunts are heard the same everywhere
    if (k > 0) EXPECT_GT(lines[k].at - lines[k - 1].at, ai->tauntDelay);
  }
  EXPECT_EQ(alerts, 1);
}

TEST_F(Voice, WithoutAlertLinesTauntsStillPlay) {
  Bake();
  MakeRoster();
  MakePlayer(vec3(0, 0, 8));
  AI* ai = MakeSoldier("Enemy Soldier", vec3(0), 2, 0, [&](AI& a) {
    a.huntPlayer = true;
    a.tauntSnds = {Clip("taunt1", 0.5f)};
  });
  EXPECT_GE(Listen(ai, 120).size(), 2u);
}

TEST_F(Combat, AHeardPlayerIsSearchedForSixSecondsThenGivenUp) {
  // The player stands in a closed pen: heard, never seen.
  const vec3 pen(0, 0, 15);
  Wall("Pen N", pen + vec3(0, 1.5f, 1.6f), vec3(3.6f, 3, 0.4f));
  Wall("Pen S", pen + vec3(0, 1.5f, -1.6f), vec3(3.6f, 3, 0.4f));
  Wall("Pen E", pen + vec3(1.6f, 1.5f, 0), vec3(0.4f, 3, 3.6f));
  Wall("Pen W", pen + vec3(-1.6f, 1.5f, 0), vec3(0.4f, 3, 3.6f));
  Wall("Roof", pen + vec3(0, 3.2f, 0), vec3(3.6f, 0.4f, 3.6f));
  Bake();
  MakeRoster();
  MakePlayer(pen);
  AI* ai = MakeSoldier("Enemy Soldier", vec3(0), 2, 0, [](AI& a) { a.standWatch = true; });
  StepSeconds(2);
  EXPECT_FALSE(ai->targetVisible);
  gun->shootStartTime = Time::time;
  ASSERT_TRUE(StepUntil([&] { return ai->heardPlayer; }, 0.4));
  const double heard = Time::time;
  EXPECT_DOUBLE_EQ(ai->timeout, heard + 6.0);

  StepSeconds(5.5);
  EXPECT_TRUE(ai->heardPlayer);
  EXPECT_FALSE(ai->targetVisible);
  EXPECT_FLOAT_EQ(ai->speedAmt, ai->runSpeed);
  EXPECT_LT(Flat(ai->agent->destination(), pen), 3.f);  // running at where the shot came from
  const vec3 searched = ai->transform().position();
  EXPECT_GT(Flat(searched, vec3(0)), 5.f);

  StepSeconds(1.2);
  EXPECT_FALSE(ai->heardPlayer);
  EXPECT_FALSE(ai->alertTaunt);
  EXPECT_FALSE(ai->targetVisible);
  // Back to its watch: walking home.
  StepSeconds(0.6);
  EXPECT_FLOAT_EQ(ai->speedAmt, ai->walkSpeed);
  EXPECT_LT(Flat(ai->agent->destination(), vec3(0)), 0.5f);
}

}  // namespace game::test

namespace game::test {

// How long a shot cycle holds the soldier: with the legacy clips the "shoot" clip's length is
// part of the pause after the shot; with the state machine it is not.
class ShotCycle : public Combat {
 protected:
  void TearDown() override {
    Combat::TearDown();
    Clips::Clear();
  }
  double CycleLength(bool stateMachine) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "shoot";
    clip->length = 0.6f;
    Clips::Add(clip);
    auto idle = std::make_shared<AnimationClip>();
    idle->name = "idle";
    idle->length = 1;
    Clips::Add(idle);
    Bake();
    MakeRoster();
    MakePlayer(vec3(0, 0, 8));
    AI* ai = MakeSoldier("Enemy Soldier", vec3(0), 2, 0, [&](AI& a) {
      a.huntPlayer = true;
      a.useStateAnimation = stateMachine;
      a.randShotDelay = 0;
      if (!stateMachine) a.gameObject()->AddComponent<Animation>()->clips = {"idle", "shoot"};
    });
    if (!StepUntil([&] { return !ai->attackFinished; }, 3)) return -1;
    const double began = Time::time;
    StepUntil([&] { return ai->attackFinished; }, 4);
    return Time::time - began;
  }
};

TEST_F(ShotCycle, TheLegacyPauseIncludesTheShootClip) {
  // 0.35 s to the shot, then the clip (0.6 s) and 0.35 s more.
  EXPECT_NEAR(CycleLength(false), 0.35 + 0.6 + 0.35, 2 * kDt);
}

TEST_F(ShotCycle, TheStateMachinePauseLeavesTheClipOut) {
  const double t = CycleLength(true);
  EXPECT_GE(t, 0.35 + 0.35 - kDt);
  EXPECT_LE(t, 0.35 + 0.35 + 0.75 + kDt);
}

}  // namespace game::test

namespace game::test {

TEST_F(Combat, AHuntingSoldierNeverGivesUp) {
  // The player hides in a closed pen; a hunter keeps at it long after six seconds.
  const vec3 pen(0, 0, 15);
  Wall("Pen N", pen + vec3(0, 1.5f, 1.6f), vec3(3.6f, 3, 0.4f));
  Wall("Pen S", pen + vec3(0, 1.5f, -1.6f), vec3(3.6f, 3, 0.4f));
  Wall("Pen E", pen + vec3(1.6f, 1.5f, 0), vec3(0.4f, 3, 3.6f));
  Wall("Pen W", pen + vec3(-1.6f, 1.5f, 0), vec3(0.4f, 3, 3.6f));
  Wall("Roof", pen + vec3(0, 3.2f, 0), vec3(3.6f, 0.4f, 3.6f));
  Bake();
  MakeRoster();
  MakePlayer(pen);
  AI* ai = MakeSoldier("Enemy Soldier", vec3(0), 3, 0, [](AI& a) { a.huntPlayer = true; });
  StepSeconds(12);
  EXPECT_FALSE(ai->targetVisible);
  EXPECT_EQ(ai->target.get(), player);
  EXPECT_EQ(ai->factionNum, 2);
  EXPECT_FLOAT_EQ(ai->speedAmt, ai->runSpeed);
  EXPECT_LT(Flat(ai->agent->destination(), pen), 3.f);
  EXPECT_LT(Flat(ai->transform().position(), pen), 5.f);  // it went round to the pen
}

}  // namespace game::test
