/*
 * Builds a small scene for each effect, sets the effect off, steps simulated time and checks what
 * the targets and the effect itself recorded. Damage is observed through components that count or
 * store blows, such as RecordingReceiver and GameBreakable. Blast and DeliverDamage act at once,
 * so their damage is checked straight after the call, while fuses, flights, fades, pushes and
 * object destruction show only after Step or StepSeconds. Checks therefore depend on the order of
 * stepping and reading.
 */
#include <vector>

#include "platform/fps/arrow_projectile.h"
#include "platform/fps/bullet_decal.h"
#include "platform/fps/fps_fixture.h"
#include "platform/fps/grenade.h"
#include "platform/fps/impact_surface.h"
#include "platform/fps/target_dummy.h"
#include "platform/fps/turret_dummy.h"
#include "platform/fps/receivers.h"
#include "platform/fps/scene_fader.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/image.h"

namespace engine::test {
namespace {

class EffectsTest : public FpsFixture {};

// Damage falls in a straight line with distance and stops at zero: 100 * (1 - 2 / 10) = 80 at two
// metres, and nothing at 11 m, past the radius.
struct BlastCase {
  const char* what;
  float distance;  // from the blast to the near face of a 1 m box
  float expected;  // damage with 100 at the centre and a 10 m radius
};

TEST_F(EffectsTest, BlastFallsOffWithDistanceToTheNearestPoint) {
  const BlastCase cases[] = {
      {"touching", 0.f, 100.f},   {"two metres", 2.f, 80.f}, {"half the radius", 5.f, 50.f},
      {"nine metres", 9.f, 10.f}, {"outside", 11.f, 0.f},
  };
  for (const BlastCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Set-up and tear-down run around each case, in addition to the pair gtest runs around the
    // whole test, so the fixture has to tolerate being set up twice in a row.
    SetUp();
    // The extra 0.5 is half the box, which puts its near face, not its centre, at the distance
    // under test.
    GameObject* box = Box("Enemy", vec3(0, 0, c.distance + 0.5f), vec3(1), FpsLayers::kCharacter);
    auto* r = box->AddComponent<RecordingReceiver>();
    Blast(vec3(0), 10, 100, 0, nullptr);
    EXPECT_NEAR(r->total(), c.expected, 0.5f);
    // The outside case may record no blow at all, so the list is checked before its first entry is
    // read.
    if (!r->blows.empty()) EXPECT_TRUE(r->blows[0].explosion);
    TearDown();
  }
}

TEST_F(EffectsTest, BlastIsShieldedByCoverHitsEachObjectOnceAndPushesBodies) {
  // Behind a wall: no damage.
  Box("Wall", vec3(0, 0, 2), vec3(4, 4, 0.3f), FpsLayers::kStructure);
  // The near face is 3.5 m away, inside the 7 m radius; without the wall this box would take about
  // 50 damage, so an empty list shows the cover at work.
  auto* hidden =
      Box("Hidden", vec3(0, 0, 4), vec3(1), FpsLayers::kCharacter)->AddComponent<RecordingReceiver>();
  // One body with two colliders beside the blast: one blow.
  GameObject* npc = GameObject::Create("Enemy");
  // The receiver sits on the parent and both colliders are its children, so a blast that counted
  // colliders instead of receivers would record two blows.
  auto* body = npc->AddComponent<RecordingReceiver>();
  Box("Leg", vec3(-2, 0, 0), vec3(0.4f), FpsLayers::kCharacter, &npc->transform());
  Box("Arm", vec3(-2, 0.6f, 0), vec3(0.4f), FpsLayers::kCharacter, &npc->transform());
  // A loose crate gets pushed away.
  GameObject* crate = Box("Crate", vec3(2, 0, 0), vec3(0.5f), FpsLayers::kBreakable);
  auto* rb = crate->AddComponent<Rigidbody>();
  // With gravity off, the sideways speed checked below can come only from the blast, which pushes
  // along +x because the crate stands at x = 2.
  rb->useGravity = false;
  auto* breakable = crate->AddComponent<GameBreakable>();

  Blast(vec3(0), 7, 100, 10, nullptr);
  EXPECT_TRUE(hidden->blows.empty());
  EXPECT_EQ(body->blows.size(), 1u);
  EXPECT_EQ(breakable->calls, 1);
  Step();
  EXPECT_GT(rb->velocity().x, 0.5f);
}

TEST_F(EffectsTest, GrenadeGoesOffWhenItsFuseRunsOut) {
  Box("Ground", vec3(0, -0.5f, 0), vec3(50, 1, 50), FpsLayers::kGround);
  auto* r = Box("Enemy", vec3(0, 0.5f, 2), vec3(1), FpsLayers::kCharacter)->AddComponent<RecordingReceiver>();
  GrenadeSettings s;
  s.fuse = 1.0f;
  GameObject* g = SpawnGrenade(vec3(0, 0.2f, 0), vec3(0), nullptr, s);
  // The grenade destroys itself, so its end is read through a Ref, which turns false, and not
  // through the raw pointer.
  Ref<GameObject> ref(g);
  StepSeconds(0.8);
  EXPECT_TRUE(r->blows.empty());
  // Now 1.2 s in total, past the 1 s fuse; the check before it stood at 0.8 s.
  StepSeconds(0.4);
  EXPECT_EQ(r->blows.size(), 1u);
  Step();
  EXPECT_FALSE(ref);
}

TEST_F(EffectsTest, DecalPoolReusesTheOldestAndSurvivesLostHolders) {
  RecyclePool* pool = RecyclePool::Instance();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(RecyclePool::Instance(), pool);
  pool->capacity = 3;
  GameObject* wall = Box("Wall", vec3(0, 0, 5), vec3(4, 4, 0.2f));
  std::vector<BulletDecal*> placed;
  for (int i = 0; i < 3; ++i) placed.push_back(pool->Place(vec3(float(i), 0, 4.9f), vec3(0, 0, -1), wall));
  EXPECT_EQ(pool->made(), 3);
  // The holder becomes a child of the surface it marks, which is why destroying the wall further
  // down takes the decals with it.
  EXPECT_EQ(placed[0]->holder->transform().parent(), &wall->transform());
  // The fourth hole takes the first one's decal.
  BulletDecal* fourth = pool->Place(vec3(0, 1, 4.9f), vec3(0, 0, -1), wall);
  EXPECT_EQ(fourth, placed[0]);
  EXPECT_EQ(pool->made(), 3);
  EXPECT_NEAR(fourth->holder->transform().position().y, 1, 1e-4f);

  // The wall is destroyed with its holes: the pool makes fresh ones in their place.
  GameObject* crate = Box("Crate", vec3(0, 0, 8));
  Destroy(wall);
  Step();
  // Four placements into three slots: the first three replace the lost decals and the last
  // recycles one, so both counts stay at the capacity of 3.
  for (int i = 0; i < 4; ++i) EXPECT_NE(pool->Place(vec3(0, 0, 7.4f), vec3(0, 0, -1), crate), nullptr);
  EXPECT_EQ(pool->made(), 3);
  EXPECT_EQ(pool->inUse(), 3);
}

TEST_F(EffectsTest, FaderDarkensOrClearsOverItsLengthInRealTime) {
  GameObject* go = GameObject::Create("Fader");
  auto* f = go->AddComponent<SceneFader>();
  ASSERT_TRUE(f->image);
  f->Fade(Color{0, 0, 0, 1}, 1.0f, true);
  Time::timeScale = 0;  // the fail dialog may freeze the game: the fade still runs
  StepSeconds(0.5);
  EXPECT_NEAR(f->opacity(), 0.5f, 0.06f);
  // 1.1 s in total, beyond the 1 s length, so opacity must stop at exactly 1 and not overshoot.
  StepSeconds(0.6);
  EXPECT_FLOAT_EQ(f->opacity(), 1.f);
  EXPECT_NEAR(f->image->color.a, 1.f, 1e-4f);
  // The scale is global state, so it is put back before the second fade.
  Time::timeScale = 1;

  Ref<GameObject> ref(go);
  f->FadeFromBlack(0.5f);
  EXPECT_FLOAT_EQ(f->opacity(), 1.f);
  StepSeconds(0.7);
  EXPECT_FALSE(ref);  // cleared: the fader removed itself
}

TEST_F(EffectsTest, ArrowSticksIntoWhatItHitsAndDeliversItsDamage) {
  GameObject* board = Box("Archery Target", vec3(0, 0, 10), vec3(2, 2, 0.1f), FpsLayers::kDefault);
  auto* target = board->AddComponent<GameBreakable>();
  GameObject* arrow = GameObject::Create("Arrow");
  arrow->layer = FpsLayers::kProjectile;
  auto* rb = arrow->AddComponent<Rigidbody>();
  rb->useGravity = false;
  auto* box = arrow->AddComponent<BoxCollider>();
  box->size = vec3(0.05f, 0.05f, 0.6f);
  box->isTrigger = true;
  auto* a = arrow->AddComponent<ArrowProjectile>();
  a->Launch(vec3(0, 0, 60), nullptr, 25);
  // At 60 units a second the arrow could cover 30 in this time, three times the way to the board,
  // so it ends short of z = 10 only because it stuck.
  StepSeconds(0.5);
  EXPECT_TRUE(a->stuck);
  EXPECT_EQ(target->calls, 1);
  EXPECT_FLOAT_EQ(target->taken, 25);
  EXPECT_EQ(arrow->transform().parent(), &board->transform());
  EXPECT_LT(arrow->transform().position().z, 10);
}

TEST_F(EffectsTest, TargetDummyFallsOverAndStandsUpAgain) {
  GameObject* d = Box("Enemy Dummy", vec3(0, 1, 5), vec3(0.6f, 2, 0.3f), FpsLayers::kCharacter);
  auto* dummy = d->AddComponent<TargetDummy>();
  dummy->resetDelay = 1;
  Step();
  DamageInfo info;
  info.amount = 60;
  info.direction = vec3(0, 0, 1);
  DeliverDamage(d, info);
  // One hit of 60 leaves it standing and the second, 120 in total, brings it down; the starting
  // hit points must stay above 60 and at most 120 for this to hold.
  EXPECT_FALSE(dummy->down);
  DeliverDamage(d, info);
  EXPECT_TRUE(dummy->down);
  EXPECT_EQ(dummy->timesDowned, 1);
  StepSeconds(0.5);
  // The quaternion is the identity, w first, so this measures how far the dummy has tipped from
  // upright.
  EXPECT_GT(AngleBetween(d->transform().rotation(), quat(1, 0, 0, 0)), 60.f);
  DeliverDamage(d, info);  // hits on a fallen dummy do not count
  EXPECT_EQ(dummy->hitsTaken, 2);
  StepSeconds(2.0);
  EXPECT_FALSE(dummy->down);
  EXPECT_FLOAT_EQ(dummy->hitPoints, dummy->maxHitPoints);
  EXPECT_LT(AngleBetween(d->transform().rotation(), quat(1, 0, 0, 0)), 1.f);
}

TEST_F(EffectsTest, TurretShootsAPlayerInSightAndNotBehindCover) {
  PlayerRig rig = MakePlayer(1);
  GameObject* t = GameObject::Create("Turret");
  t->layer = FpsLayers::kCharacter;
  t->transform().SetPosition(vec3(0, 1.3f, 12));
  auto* turret = t->AddComponent<TurretDummy>();
  // No scatter, so whether a shot lands does not depend on chance.
  turret->spread = 0;
  turret->target = rig.player;
  StepSeconds(3.0);
  EXPECT_GT(turret->shotsFired, 0);
  EXPECT_LT(rig.character->hitPoints, 100);

  // Both values are taken just before the wall appears, so the first three seconds of fire do not
  // count against the cover.
  float hp = rig.character->hitPoints;
  int shots = turret->shotsFired;
  Box("Wall", vec3(0, 1.5f, 6), vec3(6, 3, 0.3f), FpsLayers::kStructure);
  StepSeconds(4.0);
  EXPECT_EQ(turret->shotsFired, shots);
  EXPECT_FLOAT_EQ(rig.character->hitPoints, hp);
}

TEST_F(EffectsTest, ImpactsThrowSparksOffMetalAndDustOffEverythingElse) {
  auto make = [](const char* name, const char* materialName) {
    GameObject* g = GameObject::Create(name);
    auto* mr = g->AddComponent<MeshRenderer>();
    // Every object gets a material of its own, so naming one does not rename another's.
    mr->sharedMaterial = std::make_shared<Material>("Lit");
    mr->sharedMaterial->name = materialName;
    return g;
  };
  GameObject* marked = GameObject::Create("Turret");
  marked->AddComponent<ImpactSurface>();
  GameObject* head = make("Head", "Paint");
  head->transform().SetParent(&marked->transform());
  // The material name alone would make this metal; the mark on the object says dust and takes
  // precedence.
  GameObject* earthOnSteel = make("Sandbag", "Steel Drum");
  earthOnSteel->AddComponent<ImpactSurface>()->surface = "dust";
  struct Case {
    const GameObject* go;
    SurfaceKind want;
  } cases[] = {{head, SurfaceKind::Metal},                          // marked on a parent
               {make("Plate", "Steel Plate"), SurfaceKind::Metal},  // named like metal
               {make("Crate", "Crate Wood"), SurfaceKind::Dust},    // anything else
               {earthOnSteel, SurfaceKind::Dust},                   // the mark wins
               {nullptr, SurfaceKind::Dust}};
  for (const Case& c : cases) EXPECT_EQ(SurfaceOf(c.go), c.want) << (c.go ? c.go->name : "none");

  ImpactSurface bad;
  bad.surface = "glass";
  std::string err;
  // An unknown surface name is refused on loading, and the error text repeats the bad value so
  // that it can be found in the data.
  EXPECT_FALSE(bad.OnFieldsLoaded(err));
  EXPECT_NE(err.find("glass"), std::string::npos);
}

}  // namespace
}  // namespace engine::test
