/*
 * Tests explosive barrels, mines, the blinking mine light and the debris look. Damage that uses up
 * a barrel's hit points lights a fuse of 0.2 s; the blast then searches the layers in blastMask,
 * damages and pushes what it can reach, and hides the barrel, which stays in the scene only while
 * a sound plays. Most barrel tests therefore step once to start the objects, apply damage, and
 * step past the fuse before they check results. The mine tests call OnTriggerEnter directly, and
 * the debris test runs particle simulations outside the scene.
 */
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/fps/hazards/hazards.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "world/breakable_object.h"
#include "world/explosives.h"
#include "world/particle_looks.h"
#include "world_fixture.h"

namespace game::test {

class ExplosivesTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    session.enemyDeath.Add(this, [this](bool) { ++enemyDeaths; });
  }
  void TearDown() override {
    // The handler refers to this fixture, so it is taken off the session before the base class
    // tears down.
    session.enemyDeath.Remove(this);
    WorldFixture::TearDown();
  }
  // A barrel on the explosives layer, blasting the explosives, cover and breakables layers.
  ExplosiveObject1* Barrel(const std::string& name, const vec3& pos) {
    GameObject* g = Box(name, pos, vec3(0.6f, 1, 0.6f), FpsLayers::kExplosive);
    g->AddComponent<MeshRenderer>();
    auto* e = g->AddComponent<ExplosiveObject1>();
    e->blastMask = {FpsLayers::kExplosive, FpsLayers::kCover, FpsLayers::kBreakable};
    return e;
  }
  // A sturdy breakable whose origin is `pos` (its hit points show the damage taken).
  BreakableObject* Target(const std::string& name, const vec3& pos, float hp = 1000) {
    // With 1000 hit points a target survives the blasts here, so the damage taken is 1000 minus
    // what is left.
    GameObject* g = Box(name, pos, vec3(0.3f), FpsLayers::kBreakable);
    auto* b = g->AddComponent<BreakableObject>();
    b->hitPoints = hp;
    return b;
  }
  int enemyDeaths = 0;
};

TEST_F(ExplosivesTest, DamageFallsOffAndFarBodiesArePushedOnly) {
  ExplosiveObject1* barrel = Barrel("Barrel", vec3(0));
  // Damage falls in a straight line from 200 at the centre to nothing at 7 units: 200 * (1 - 3.5 /
  // 7) = 100, and at 1 unit about 171.4. At 6.97 the formula gives about 0.86, which is under 1
  // and so is dropped.
  struct Row {
    float d;
    float damage;
  } rows[] = {{3.5f, 100}, {1.f, 200 * (1 - 1 / 7.f)}, {6.97f, 0}};
  std::vector<BreakableObject*> targets;
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Spreading the crates 100 degrees apart keeps any of them from standing between the barrel
    // and another.
    const float a = glm::radians(100.f * float(i));
    targets.push_back(Target("Crate", vec3(std::cos(a), 0, std::sin(a)) * rows[i].d));
  }
  // Without gravity, any speed this crate has at the end comes from the blast.
  auto* body = targets[2]->gameObject()->AddComponent<Rigidbody>();
  body->useGravity = false;
  Step();
  barrel->ApplyDamage(100);
  EXPECT_TRUE(barrel->detonated);
  for (BreakableObject* t : targets) EXPECT_FLOAT_EQ(t->hitPoints, 1000) << "the fuse is still burning";
  // Frame by frame up to the blast, while the barrel is still there to ask.
  for (int i = 0; i < 30 && !barrel->audioPlayed; ++i) Step();
  // The far crate is within the radius and is pushed, but it does not count as damaged.
  EXPECT_EQ(barrel->damagedCount(), 2);
  for (size_t i = 0; i < targets.size(); ++i) {
    SCOPED_TRACE(rows[i].d);
    EXPECT_NEAR(1000 - targets[i]->hitPoints, rows[i].damage, 0.05f);
  }
  EXPECT_FALSE(targets[2]->isBulletDetected()) << "under 1 point is no hit at all";
  EXPECT_GT(glm::length(body->velocity()), 0.01f) << "but the far crate is still thrown";
}

TEST_F(ExplosivesTest, AReceiverBehindCoverTakesNeitherDamageNorPush) {
  ExplosiveObject1* barrel = Barrel("Barrel", vec3(0));
  BreakableObject* hidden = Target("Hidden Crate", vec3(3, 0, 0));
  auto* body = hidden->gameObject()->AddComponent<Rigidbody>();
  body->useGravity = false;
  // The sandbags fill x from 1.3 to 1.7, across the line from the barrel to the crate at 3. In the
  // open the crate would lose 200 * (1 - 3 / 7), about 114 points.
  Box("Sandbags", vec3(1.5f, 0, 0), vec3(0.4f, 2, 2), FpsLayers::kCover);
  Step();
  barrel->ApplyDamage(500);
  StepSeconds(0.25);
  EXPECT_FLOAT_EQ(hidden->hitPoints, 1000);
  EXPECT_LT(glm::length(body->velocity()), 1e-4f);
}

TEST_F(ExplosivesTest, GoesOffOnceAfterTheFuseHoweverManyHits) {
  ExplosiveObject1* barrel = Barrel("Barrel", vec3(0));
  BreakableObject* crate = Target("Crate", vec3(3.5f, 0, 0));
  Ref<GameObject> kept(barrel->gameObject());
  Step();
  // Hit points are not held at zero: five hits of 40 take them from 100 to -100. The third hit
  // already crosses zero, and the later ones must not light another fuse.
  for (int i = 0; i < 5; ++i) barrel->ApplyDamage(40);
  EXPECT_FLOAT_EQ(barrel->hitPoints, -100);
  StepSeconds(0.15);
  barrel->ApplyDamage(100);  // a late hit during the fuse
  EXPECT_FLOAT_EQ(crate->hitPoints, 1000) << "not before 0.2 s";
  // Frame by frame up to the blast: the barrel is hidden and its collider gone with it.
  for (int i = 0; i < 12 && crate->hitPoints == 1000; ++i) Step();
  EXPECT_FLOAT_EQ(crate->hitPoints, 900);
  // With no sound to play, the barrel may already be gone on the frame of the blast, so its parts
  // are checked only if it is still there.
  if (kept) {
    EXPECT_FALSE(kept->GetComponent<MeshRenderer>()->enabled());
    EXPECT_FALSE(kept->GetComponent<BoxCollider>()->enabled()) << "gone with the last receiver";
  }
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(crate->hitPoints, 900) << "one blast only";
  EXPECT_FALSE(kept) << "without a sound to wait for it goes at once";
}

// The barrel goes with its hoops and warning sign while its sound plays out; the effects it
// carries stay to be seen, and every explosion is announced for the shake and the ring.
TEST_F(ExplosivesTest, ABlownBarrelLeavesNoHoopsOrSignsStanding) {
  ExplosiveObject1* barrel = Barrel("Fuel Drum", vec3(0));
  GameObject* hoop = GameObject::Create("Hoop");
  hoop->transform().SetParent(&barrel->transform(), false);
  hoop->AddComponent<MeshRenderer>();
  GameObject* sign = GameObject::Create("Warning Sign");
  // The sign hangs from the hoop, not from the barrel, so hiding the body has to reach deeper than
  // direct children.
  sign->transform().SetParent(&hoop->transform(), false);
  sign->AddComponent<MeshRenderer>();
  GameObject* fx = GameObject::Create("Effects");
  fx->transform().SetParent(&barrel->transform(), false);
  auto* spark = fx->AddComponent<MeshRenderer>();
  // Naming this child as the explosion effect is what exempts its renderer when the rest of the
  // barrel is hidden.
  barrel->explosionEffect = fx;
  // A long sound keeps the barrel in the scene, invisible, while it plays.
  auto* voice = barrel->gameObject()->AddComponent<engine::AudioSource>();
  // 44100 * 3 samples at 44100 Hz make three seconds, far longer than the 0.4 s stepped below.
  voice->clip = engine::AudioClip::Create("t_long_blast", 1, 44100, std::vector<float>(44100 * 3, 0.1f));
  int blasts = 0;
  float felt = 0;
  engine::Explosions::onBlast.Add(this, [&](vec3, float r) {
    ++blasts;
    felt = r;
  });
  Ref<GameObject> kept(barrel->gameObject());
  Step();
  barrel->ApplyDamage(100);
  StepSeconds(0.4);
  // Removed ahead of the ASSERT, which returns from the test when it fails and would leave a
  // handler that refers to dead locals.
  engine::Explosions::onBlast.Remove(this);
  ASSERT_TRUE(kept) << "still there while its sound plays";
  EXPECT_FALSE(kept->GetComponent<MeshRenderer>()->enabled());
  EXPECT_FALSE(hoop->GetComponent<MeshRenderer>()->enabled());
  EXPECT_FALSE(sign->GetComponent<MeshRenderer>()->enabled());
  EXPECT_TRUE(spark->enabled()) << "the blast's own effects are not the barrel's body";
  EXPECT_EQ(blasts, 1);
  EXPECT_FLOAT_EQ(felt, barrel->radius);
}

TEST_F(ExplosivesTest, WithNoReceiversTheColliderStaysUntilTheBarrelGoes) {
  ExplosiveObject1* barrel = Barrel("Barrel", vec3(0));
  // The collider is switched off in the course of handling receivers, so a blast that finds none
  // leaves it on.
  barrel->blastMask = {FpsLayers::kCover};  // its own layer is not searched
  Ref<ExplosiveObject1> kept(barrel);
  Step();
  barrel->ApplyDamage(100);
  for (int i = 0; i < 30 && !kept->audioPlayed; ++i) Step();
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->audioPlayed);
  EXPECT_TRUE(kept->gameObject()->GetComponent<BoxCollider>()->enabled());
}

TEST_F(ExplosivesTest, AnEnemyFigureBreaksDuringTheBlastAndTheNextBarrelGoesOffInTurn) {
  // The distances set up the chain. The second barrel, 3 units off, takes about 114 and lights;
  // the figure, 2 units off, takes about 143 against its 100 hit points. The far crate is 8.5
  // units from the first barrel, out of range, but 5.5 from the second, which deals it about 43.
  ExplosiveObject1* first = Barrel("Barrel 1", vec3(0));
  ExplosiveObject1* second = Barrel("Barrel 2", vec3(0, 0, 3));
  BreakableObject* figure = Target("Cardboard Enemy", vec3(-2, 0, 0), 100);
  BreakableObject* far = Target("Far Crate", vec3(0, 0, 8.5f));  // only the second barrel reaches it
  Step();
  first->ApplyDamage(100);
  // Stops just short of the 0.2 s fuse; the two steps that follow carry the time past it.
  StepSeconds(0.19);
  EXPECT_EQ(enemyDeaths, 0);
  Step(2);
  EXPECT_EQ(enemyDeaths, 1) << "raised inside the first blast";
  EXPECT_TRUE(second->detonated) << "the blast lit the second fuse";
  EXPECT_FLOAT_EQ(far->hitPoints, 1000);
  StepSeconds(0.25);
  EXPECT_LT(far->hitPoints, 1000) << "the second barrel went off";
  (void)figure;
}

TEST_F(ExplosivesTest, AShotFromTheFrameworkLightsTheFuse) {
  ExplosiveObject1* barrel = Barrel("Barrel", vec3(0));
  Step();
  DamageInfo shot;
  shot.amount = 120;
  // Goes in through the game object, where the other tests call ApplyDamage on the component, so
  // this covers the path by which delivered damage finds the barrel.
  EXPECT_TRUE(DeliverDamage(barrel->gameObject(), shot));
  EXPECT_TRUE(barrel->detonated);
}

TEST_F(ExplosivesTest, TheFrameworksOwnBlastsLightTheFuse) {
  ExplosiveObject1* barrel = Barrel("Barrel", vec3(0));
  GameObject* drum = Box("Fuel Drum", vec3(2, 0, 0), vec3(0.6f, 1, 0.6f), FpsLayers::kExplosive);
  auto* prop = drum->AddComponent<ExplosiveProp>();
  prop->explosionSound = "";
  prop->fuseDelay = 0;
  Step();
  // No step runs before the check, so the damage has to arrive within this call; the zero fuse
  // delay allows that.
  prop->Explode();
  EXPECT_TRUE(barrel->detonated) << "the drum's blast reached the barrel through the damage delivery";
}

TEST_F(ExplosivesTest, AMineFailsTheMissionOnceAndLogsEveryContact) {
  GameObject* m = Box("Mine", vec3(0), vec3(1, 0.2f, 1), FpsLayers::kVolume);
  m->GetComponent<BoxCollider>()->isTrigger = true;
  auto* mine = m->AddComponent<Mine>();
  GameObject* fx = GameObject::Create("Mine Explosion");
  // The effect starts inactive, so the mine has to activate it as well as make it emit particles.
  fx->SetActive(false);
  fx->AddComponent<ParticleEmitter>();
  GameObject* light = GameObject::Create("Red Light");
  mine->explosion = fx;
  mine->redLight = light;
  mine->mesh_ = m->AddComponent<MeshRenderer>();
  GameObject* crate = Box("Crate", vec3(5, 0, 0), vec3(1), FpsLayers::kBreakable);
  GameObject* player = Box("Player", vec3(5, 0, 5), vec3(0.5f, 1.8f, 0.5f), FpsLayers::kPlayer);
  player->tag = "Player";
  Step();

  // The contacts are made by hand: the crate and the player both stand at least 5 units from the
  // mine, so physics never brings them together.
  mine->OnTriggerEnter(*crate->GetComponent<BoxCollider>());
  EXPECT_FALSE(session.failed()) << "only the player sets it off";
  mine->OnTriggerEnter(*player->GetComponent<BoxCollider>());
  EXPECT_TRUE(session.failed());
  EXPECT_EQ(session.reason(), "Oh shit! You lost your health.");
  EXPECT_TRUE(fx->activeSelf());
  EXPECT_GT(fx->GetComponent<ParticleEmitter>()->particleCount(), 0);
  EXPECT_FALSE(light->activeSelf());
  EXPECT_FALSE(mine->mesh_->enabled());

  // This mine is fresh, but the mission has already failed by the time the player touches it, and
  // the reason must stay as it was.
  auto* other = Box("Second Mine", vec3(9, 0, 0), vec3(1, 0.2f, 1), FpsLayers::kVolume)->AddComponent<Mine>();
  Step();
  mine->OnTriggerEnter(*player->GetComponent<BoxCollider>());
  other->OnTriggerEnter(*player->GetComponent<BoxCollider>());
  EXPECT_EQ(session.reason(), "Oh shit! You lost your health.") << "a spent mine only logs";
  std::string log;
  for (const std::string& line : Log::Recent()) log += line + "\n";
  EXPECT_NE(log.find("Untagged Crate"), std::string::npos);
  // A contact is logged as the tag followed by the name, hence "Player Player". Searching from the
  // front and from the back gives different positions only if the text occurs more than once.
  size_t first = log.find("Player Player"), second = log.rfind("Player Player");
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(first, second) << "both contacts of the player are logged";
}

TEST_F(ExplosivesTest, AMineLightBlinks) {
  GameObject* light = GameObject::Create("Red Light");
  auto* r = light->AddComponent<MeshRenderer>();
  auto* blink = light->AddComponent<BlinkingLight>();
  int lit = 0, dark = 0;
  // In these two seconds the light has to be seen in both states, and dark for more frames than
  // lit.
  for (int i = 0; i < 120; ++i) {
    Step();
    (r->enabled() ? lit : dark)++;
  }
  EXPECT_GT(lit, 5);
  EXPECT_GT(dark, lit);
  (void)blink;
}

}  // namespace game::test

namespace game::test {

// A blast's debris chips all come back down: each one, thrown by the "debris" look in every
// direction it can be thrown, is no higher than where it started by the time it dies.
TEST_F(ExplosivesTest, DebrisChipsAreBackDownWhenTheyGo) {
  GameObject* go = GameObject::Create("Debris");
  auto* e = go->AddComponent<ParticleEmitter>();
  auto* look = go->AddComponent<ParticleLook>();
  look->look = "debris";
  // Called directly because no frame runs here; the emitter's settings are copied only after the
  // look has been applied.
  look->Awake();
  const ParticleSim::Settings settings = e->settings();
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    ParticleSim sim;
    sim.settings = settings;
    // Multiplying by an odd 64-bit constant is one-to-one even when it wraps, so the 300 seeds
    // give 300 different starting states.
    sim.rng = seed * 0x9e3779b97f4a7c15ull;
    sim.Reserve(1);
    ASSERT_EQ(sim.Emit(1, vec3(0, 2, 0), quat(1, 0, 0, 0)), 1);
    float lastY = sim.particles[0].position.y;
    while (sim.live > 0) {
      // Recorded before the step, since the chip may die in it; lastY is therefore its height at
      // the start of its last step.
      lastY = sim.particles[0].position.y;
      sim.Step(1.f / 60);
    }
    // The chip starts at height 2, so this allows it to end at most 0.05 above its start.
    EXPECT_LE(lastY, 2.05f) << "seed " << seed;
  }
  EXPECT_LT(settings.colorEnd.a, 0.05f);  // and fade out rather than blink out
}

}  // namespace game::test
