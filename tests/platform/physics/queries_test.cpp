/*
 * Checks what the physics queries return for shapes at known places, from masks and triggers to
 * bad input and colliders that move or vanish. The QueryTest cases start from the row built in
 * SetUp, query along or near it, and compare object names, distances and normals with figures
 * worked out from the shapes' sizes. The queries fill a vector owned by the caller, which the two
 * Names helpers turn into comparable lists. The last two tests need no world and check field
 * loading directly.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/console_commands.h"
#include "platform/core/debug_draw.h"
#include "platform/physics/physics_fixture.h"

namespace engine::test {
namespace {

// Takes the hits by value, so sorting them here leaves the caller's vector in the order the query
// gave. The names come back nearest first, with "?" standing for a hit that has no object.
std::vector<std::string> Names(std::vector<RaycastHit> hits) {
  Physics::SortByDistance(hits);
  std::vector<std::string> out;
  for (auto& h : hits) out.push_back(h.gameObject ? h.gameObject->name : "?");
  return out;
}

// Sorted by name, so a comparison does not depend on the order in which an overlap reports its
// colliders.
std::vector<std::string> Names(const std::vector<Collider*>& cs) {
  std::vector<std::string> out;
  for (Collider* c : cs) out.push_back(c->gameObject()->name);
  std::sort(out.begin(), out.end());
  return out;
}

// A row of shapes along +Z: a box on layer 0 at 5, a trigger on layer 0 at 7, a box on layer 13
// at 10 and a sphere on layer 17 at 15.
class QueryTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    // The base SetUp replaces the scene, so it runs before the row is built. Shapes are 1 m
    // across, which puts their near sides at z = 4.5, 6.5, 9.5 and 14.5; the distances expected in
    // the tests come from these.
    PhysicsFixture::SetUp();
    Box("Wall", vec3(0, 0, 5));
    Box("Volume", vec3(0, 0, 7), vec3(1), 0, true);
    Box("Enemy", vec3(0, 0, 10), vec3(1), 13);
    GameObject* s = GameObject::Create("Bush");
    s->layer = 17;
    s->transform().SetPosition(vec3(0, 0, 15));
    s->AddComponent<SphereCollider>()->radius = 0.5f;
  }
};

// One row of the table. The list also settles the closest-hit query: its first name is the
// expected nearest object, and an empty list means no hit.
struct CastCase {
  const char* what;
  LayerMask mask;
  QueryTriggerInteraction triggers;
  std::vector<std::string> all;  // RaycastAll, nearest first
};

TEST_F(QueryTest, RayAndSphereCastsFollowMaskAndTriggerChoice) {
  const QueryTriggerInteraction use = QueryTriggerInteraction::UseGlobal;
  const QueryTriggerInteraction ignore = QueryTriggerInteraction::Ignore;
  const QueryTriggerInteraction collide = QueryTriggerInteraction::Collide;
  const CastCase cases[] = {
      {"everything", LayerMask::All(), use, {"Wall", "Volume", "Enemy", "Bush"}},
      {"triggers ignored", LayerMask::All(), ignore, {"Wall", "Enemy", "Bush"}},
      {"layer 13 and 17 only", LayerMask::Of({13, 17}), collide, {"Enemy", "Bush"}},
      {"layer 0 with triggers", LayerMask::Of({0}), collide, {"Wall", "Volume"}},
      {"no layer", LayerMask::None(), collide, {}},
      {"unused layer", LayerMask::Of({3}), collide, {}},
  };
  std::vector<RaycastHit> hits;
  for (const CastCase& c : cases) {
    SCOPED_TRACE(c.what);
    Physics::RaycastAll(vec3(0), vec3(0, 0, 1), hits, 100.f, c.mask, c.triggers);
    EXPECT_EQ(Names(hits), c.all);

    RaycastHit nearest;
    // The direction has length 2 here, so the nearest object must come out the same when the
    // caller passes a direction that is not normalised.
    bool any = Physics::Raycast(vec3(0), vec3(0, 0, 2), nearest, 100.f, c.mask, c.triggers);
    EXPECT_EQ(any, !c.all.empty());
    if (any) EXPECT_EQ(nearest.gameObject->name, c.all.front());

    // The same row seen by a sphere passing beside the shapes: a ray there would miss them all.
    EXPECT_FALSE(Physics::Raycast(vec3(0.8f, 0, 0), vec3(0, 0, 1), 100.f, c.mask, c.triggers));
    // At x = 0.8 the centre line passes 0.3 m outside the shapes, which reach x = 0.5. With a
    // radius of 0.5 the sphere reaches in to x = 0.3, so it touches all four.
    Physics::SphereCastAll(vec3(0.8f, 0, 0), 0.5f, vec3(0, 0, 1), hits, 100.f, c.mask, c.triggers);
    EXPECT_EQ(Names(hits), c.all);
  }
}

TEST_F(QueryTest, HitCarriesPointNormalDistanceAndObject) {
  RaycastHit hit;
  // The ray runs at y = 0.2 rather than through the centre, so the hit point is seen to keep the
  // ray's own height. The near face is at 5 - 0.5 = 4.5.
  ASSERT_TRUE(Physics::Raycast(vec3(0, 0.2f, 0), vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.gameObject->name, "Wall");
  EXPECT_EQ(hit.collider.get(), hit.gameObject->GetComponent<BoxCollider>());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.y, 0.2f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
  EXPECT_EQ(hit.transform(), &hit.gameObject->transform());
  // Wall has a collider but no Rigidbody, so the hit's body reference is empty.
  EXPECT_FALSE(hit.rigidbody);

  // Sweeps report the sphere's first contact: 5 - 0.5 (box face) - 0.5 (radius) = 4 metres.
  std::vector<RaycastHit> hits;
  Physics::SphereCastAll(vec3(0), 0.5f, vec3(0, 0, 1), hits, 100.f, LayerMask::Of({0}),
                         QueryTriggerInteraction::Ignore);
  // Layer 0 holds both Wall and Volume; ignoring triggers leaves Wall alone.
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0].distance, 4.f, 0.05f);
  EXPECT_NEAR(hits[0].normal.z, -1.f, 0.05f);
}

TEST_F(QueryTest, RangesStopQueries) {
  std::vector<RaycastHit> hits;
  // The near sides are at 4.5, 6.5 and 9.5, so 4 m falls short of everything and 8 m reaches Wall
  // and Volume but not Enemy. The return value is the number of hits.
  EXPECT_EQ(Physics::RaycastAll(vec3(0), vec3(0, 0, 1), hits, 4.f), 0);
  EXPECT_EQ(Physics::RaycastAll(vec3(0), vec3(0, 0, 1), hits, 8.f), 2);

  RaycastHit hit;
  EXPECT_FALSE(Physics::Linecast(vec3(0), vec3(0, 0, 4)));
  // Cast backwards from z = 12, the line meets Enemy's far face at 10.5, hence the 1.5 m. Bush at
  // 15 lies behind the start.
  ASSERT_TRUE(Physics::Linecast(vec3(0, 0, 12), vec3(0, 0, 0), hit, LayerMask::All(),
                                QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.gameObject->name, "Enemy");  // from the far end, the first thing met
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
}

TEST_F(QueryTest, OverlapSphereFindsEachColliderOnce) {
  std::vector<Collider*> found;
  // The sphere covers z 4.8 to 7.2. Wall ends at 5.5 and Volume begins at 6.5, so it overlaps
  // both, while Enemy at 9.5 is out of reach.
  Physics::OverlapSphere(vec3(0, 0, 6), 1.2f, found);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"Volume", "Wall"}));
  Physics::OverlapSphere(vec3(0, 0, 6), 1.2f, found, LayerMask::All(), QueryTriggerInteraction::Ignore);
  EXPECT_EQ(Names(found), (std::vector<std::string>{"Wall"}));
  Physics::OverlapSphere(vec3(0, 0, 6), 1.2f, found, LayerMask::Of({13}));
  // The vector still held Wall from the call before, so this also shows that a query with no
  // result empties it.
  EXPECT_TRUE(found.empty());
  EXPECT_TRUE(Physics::CheckSphere(vec3(0, 0, 10), 0.1f));  // inside a box counts
  EXPECT_FALSE(Physics::CheckSphere(vec3(0, 5, 10), 1.f));
}

TEST_F(QueryTest, GlobalTriggerSettingAppliesToUseGlobal) {
  std::vector<RaycastHit> hits;
  // Calls that leave out the trigger argument follow this global, so Volume drops out of the first
  // result. An explicit Collide overrides it and brings back all four. The fixture's SetUp sets it
  // to true again for the next test.
  Physics::queriesHitTriggers = false;
  Physics::RaycastAll(vec3(0), vec3(0, 0, 1), hits, 100.f);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"Wall", "Enemy", "Bush"}));
  Physics::RaycastAll(vec3(0), vec3(0, 0, 1), hits, 100.f, LayerMask::All(),
                      QueryTriggerInteraction::Collide);
  EXPECT_EQ(hits.size(), 4u);
}

TEST_F(QueryTest, SortByDistanceOrdersNearestFirstAndKeepsTies) {
  std::vector<RaycastHit> hits(4);
  const float d[] = {3, 1, 3, 2};
  for (int i = 0; i < 4; ++i) {
    // The x coordinate records each hit's original index, which tells the two hits at distance 3
    // apart. Distances 3, 1, 3, 2 must sort to indices 1, 3, 0, 2.
    hits[i].distance = d[i];
    hits[i].point.x = float(i);
  }
  Physics::SortByDistance(hits);
  EXPECT_EQ(hits[0].point.x, 1);
  EXPECT_EQ(hits[1].point.x, 3);
  EXPECT_EQ(hits[2].point.x, 0);  // equal distances keep their order
  EXPECT_EQ(hits[3].point.x, 2);
}

TEST_F(QueryTest, BadQueryInputsFindNothing) {
  // Starts with three stale entries: a rejected query must still clear the vector, or a caller
  // that ignores the count would read old hits. The cases are a zero direction, a NaN origin, a
  // negative range, a line of no length, and a negative and a NaN radius.
  std::vector<RaycastHit> hits(3);
  EXPECT_EQ(Physics::RaycastAll(vec3(0), vec3(0), hits), 0);
  EXPECT_TRUE(hits.empty());
  EXPECT_FALSE(Physics::Raycast(vec3(NAN, 0, 0), vec3(0, 0, 1)));
  EXPECT_FALSE(Physics::Raycast(vec3(0), vec3(0, 0, 1), -1.f));
  EXPECT_FALSE(Physics::Linecast(vec3(0, 0, 5), vec3(0, 0, 5)));
  EXPECT_EQ(Physics::SphereCastAll(vec3(0), -1.f, vec3(0, 0, 1), hits), 0);
  std::vector<Collider*> found;
  EXPECT_EQ(Physics::OverlapSphere(vec3(0, 0, 5), NAN, found), 0);
}

TEST_F(QueryTest, CollidersFollowTheirObjects) {
  GameObject* wall = GameObject::Find("Wall");
  // Teleported this frame, no step in between: found at the new place only.
  wall->transform().SetPosition(vec3(20, 0, 5));
  EXPECT_TRUE(Physics::Raycast(vec3(20, 0, 0), vec3(0, 0, 1), 10.f));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(vec3(0), vec3(0, 0, 1), hit, 100.f, LayerMask::All(),
                               QueryTriggerInteraction::Ignore));
  // With Wall moved aside and triggers ignored, Volume is skipped and Enemy is the first thing
  // left on the old line.
  EXPECT_EQ(hit.gameObject->name, "Enemy");

  // Moving a parent moves the collider below it; scaling it scales the shape.
  GameObject* parent = GameObject::Create("Parent");
  // The parent is still at the origin with no rotation or scale, so attaching Wall leaves it at
  // (20, 0, 5). Raising the parent by 30 then puts it at (20, 30, 5).
  wall->transform().SetParent(&parent->transform());
  parent->transform().SetPosition(vec3(0, 30, 0));
  EXPECT_TRUE(Physics::Raycast(vec3(20, 30, 0), vec3(0, 0, 1), 10.f));
  // The scale acts on the child's offset as well as its size: the centre goes from z = 5 to 20 and
  // the depth from 1 to 4.
  parent->transform().SetLocalScale(vec3(1, 1, 4));  // the wall now spans z 18 .. 22
  ASSERT_TRUE(Physics::Raycast(vec3(20, 30, 0), vec3(0, 0, 1), hit, 100.f));
  EXPECT_NEAR(hit.distance, 18.f, 1e-3f);

  // Shape fields changed at run time are picked up at the next step.
  wall->GetComponent<BoxCollider>()->size = vec3(1, 1, 2);  // z 16 .. 24
  Step();
  ASSERT_TRUE(Physics::Raycast(vec3(20, 30, 0), vec3(0, 0, 1), hit, 100.f));
  EXPECT_NEAR(hit.distance, 16.f, 1e-3f);
}

TEST_F(QueryTest, InactiveDisabledAndDestroyedCollidersAreNotHit) {
  GameObject* wall = GameObject::Find("Wall");
  // Names the nearest solid object on the row, or gives an empty string if there is none. Triggers
  // are ignored so that Volume does not answer in Wall's place.
  auto first = [] {
    RaycastHit h;
    Physics::Raycast(vec3(0), vec3(0, 0, 1), h, 100.f, LayerMask::All(), QueryTriggerInteraction::Ignore);
    return h.gameObject ? h.gameObject->name : std::string();
  };
  wall->SetActive(false);
  // Switching the object or its collider off and on must show in the very next query, with no step
  // between. Destruction, further down, is checked only after a step.
  EXPECT_EQ(first(), "Enemy");
  wall->SetActive(true);
  EXPECT_EQ(first(), "Wall");
  wall->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(first(), "Enemy");
  wall->GetComponent<BoxCollider>()->SetEnabled(true);
  EXPECT_EQ(first(), "Wall");
  Destroy(wall);
  Step();
  EXPECT_EQ(first(), "Enemy");
}

TEST_F(QueryTest, HitsNameTheChildColliderOfABody) {
  GameObject* body = GameObject::Create("Crate");
  body->transform().SetPosition(vec3(10, 0, 0));
  body->AddComponent<BoxCollider>();
  GameObject* lid = GameObject::Create("Lid");
  lid->transform().SetParent(&body->transform());
  lid->transform().SetLocalPosition(vec3(0, 2, 0));
  lid->layer = 13;
  auto* lidCollider = lid->AddComponent<SphereCollider>();
  // The body is added to the parent after both colliders exist. Both then belong to it, yet a hit
  // has to report the collider and object actually struck, with the parent's Rigidbody beside
  // them.
  auto* rb = body->AddComponent<Rigidbody>();
  rb->isKinematic = true;

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(vec3(10, 2, -5), vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.collider.get(), lidCollider);
  EXPECT_EQ(hit.gameObject->name, "Lid");
  EXPECT_EQ(hit.rigidbody.get(), rb);
  ASSERT_TRUE(Physics::Raycast(vec3(10, 0, -5), vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.gameObject->name, "Crate");
  // The child's own layer counts for masks.
  EXPECT_FALSE(Physics::Raycast(vec3(10, 2, -5), vec3(0, 0, 1), 20.f, LayerMask::Of({0})));
  std::vector<Collider*> found;
  Physics::OverlapSphere(vec3(10, 2, 0), 0.2f, found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], lidCollider);
}

TEST_F(QueryTest, MeshAndTerrainCollidersAreSolidGround) {
  GameObject* g = GameObject::Create("Floor");
  g->transform().SetPosition(vec3(100, 2, 0));
  auto* mc = g->AddComponent<MeshCollider>();
  mc->mesh = "plane";
  // A flat sheet 10 m square, centred on the object, so x = 103 is still over it and the surface
  // lies at the object's own height of 2.
  mc->size = vec3(10, 0, 10);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(vec3(103, 10, 1), vec3(0, -1, 0), hit));
  EXPECT_NEAR(hit.point.y, 2.f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.f, 1e-3f);

  GameObject* t = GameObject::Create("Terrain");
  t->transform().SetPosition(vec3(200, 0, 0));
  // The grid starts at the object's position and is not centred on it: 4 cells of 2 m cover x 200
  // to 208. It needs (4 + 1) * (2 + 1) = 15 heights, stored row by row with x running fastest.
  Heightfield h;
  h.columns = 4;
  h.rows = 2;
  h.cellSize = 2;
  for (int z = 0; z <= h.rows; ++z)
    for (int x = 0; x <= h.columns; ++x) h.heights.push_back(x * 1.f);  // rises 0.5 m per metre along +X
  auto* tc = t->AddComponent<TerrainCollider>();
  tc->SetHeightfield(h);
  ASSERT_TRUE(Physics::Raycast(vec3(203, 20, 1), vec3(0, -1, 0), hit));
  // x = 203 is 1.5 cells in, halfway between the heights 1 and 2, so the surface is at 1.5. The
  // ray and SampleHeight must agree on it.
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
  EXPECT_NEAR(tc->SampleHeight(203, 1), 1.5f, 1e-3f);
  // Outside the grid there is no height to give, and the answer is NaN, so callers have to test
  // for it before using the value.
  EXPECT_TRUE(std::isnan(tc->SampleHeight(190, 1)));
  EXPECT_FALSE(Physics::Raycast(vec3(209, 20, 1), vec3(0, -1, 0), 50.f));  // past the grid's far edge

  // The same surfaces as triangles for the navmesh bake, in world space.
  std::vector<vec3> v;
  std::vector<uint32_t> idx;
  tc->AppendWorldTriangles(v, idx);
  // 4 by 2 cells, two triangles a cell, three indices a triangle: 48.
  EXPECT_EQ(idx.size(), size_t(4 * 2 * 2 * 3));
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    // The cross product of two edges follows the winding order, so a positive y means the triangle
    // faces up.
    vec3 n = glm::cross(v[idx[i + 1]] - v[idx[i]], v[idx[i + 2]] - v[idx[i]]);
    EXPECT_GT(n.y, 0.f) << "terrain triangles face up";
  }
  EXPECT_NEAR(std::min_element(v.begin(), v.end(), [](auto& a, auto& b) { return a.x < b.x; })->x, 200.f,
              1e-4f);
  size_t before = idx.size();
  // Appends to the terrain's lists: 6 faces of 2 triangles add 36 indices. These must be offset
  // past the vertices already there; without that they would pick terrain vertices, whose z of 0
  // to 4 fails the check for Wall's 4.5 to 5.5.
  GameObject::Find("Wall")->GetComponent<BoxCollider>()->AppendWorldTriangles(v, idx);
  EXPECT_EQ(idx.size() - before, size_t(36));
  for (size_t i = before; i < idx.size(); ++i) {
    EXPECT_LT(idx[i], v.size());
    EXPECT_NEAR(v[idx[i]].z, 5.f, 0.5001f);
  }
}

TEST_F(QueryTest, CastsStartingInsideAShape) {
  GameObject* pill = GameObject::Create("Pill");
  pill->transform().SetPosition(vec3(30, 0, 0));
  pill->AddComponent<CapsuleCollider>();
  // Orb has a Rigidbody while Wall and Pill have none, so the rule is tried on a body too.
  Ball("Orb", vec3(40, 0, 0))->GetComponent<Rigidbody>()->isKinematic = true;
  // A ray from inside a solid does not hit it, whatever the shape: an NPC's eye ray starts in
  // its own head. The next thing along is found.
  const vec3 insides[] = {vec3(0, 0, 5), vec3(30, 0, 0), vec3(40, 0, 0)};
  for (const vec3& o : insides) {
    SCOPED_TRACE(testing::Message() << o.x << " " << o.z);
    std::vector<RaycastHit> hits;
    Physics::RaycastAll(o, vec3(0, 1, 0), hits, 10.f);
    EXPECT_TRUE(hits.empty());
  }
  // A sphere cast reports what it starts in first, at distance 0.
  std::vector<RaycastHit> hits;
  Physics::SphereCastAll(vec3(0, 0, 5), 0.2f, vec3(0, 0, 1), hits, 10.f, LayerMask::All(),
                         QueryTriggerInteraction::Ignore);
  // Wall, Enemy and Bush all count. Bush is met at 14.5 - 5 - 0.2 = 9.3 m, just within the 10 m
  // range.
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject->name, "Wall");
  EXPECT_EQ(hits[0].distance, 0.f);
  // The sphere starts at Wall's centre, where no contact face stands out; the normal expected here
  // points straight back along the cast.
  EXPECT_NEAR(hits[0].normal.z, -1.f, 1e-5f);
  // Only the starting overlap was checked for its place in the raw order; the later hits are
  // sorted before being indexed. Enemy is met at 9.5 - 5 - 0.2 = 4.3 m.
  Physics::SortByDistance(hits);
  EXPECT_EQ(hits[1].gameObject->name, "Enemy");
  EXPECT_NEAR(hits[1].distance, 4.3f, 0.05f);
}

TEST_F(QueryTest, ConsoleRaycastPrintsTheHit) {
  const ConsoleCommands::Entry* cmd = ConsoleCommands::Find("physics");
  ASSERT_NE(cmd, nullptr);
  std::string out;
  // The arguments are the subcommand, then the origin and the direction, three numbers each.
  EXPECT_TRUE(cmd->handler({"raycast", "0", "0", "0", "0", "0", "1"}, out));
  EXPECT_NE(out.find("hit Wall BoxCollider at (0.000, 0.000, 4.500)"), std::string::npos) << out;
  EXPECT_TRUE(cmd->handler({"raycast", "0", "50", "0", "0", "1", "0"}, out));
  EXPECT_EQ(out, "no hit");
  EXPECT_FALSE(cmd->handler({"raycast", "0", "0", "zero", "0", "0", "1"}, out));
  // The count starts with the subcommand itself as argument 1, which makes "zero" the fourth.
  EXPECT_NE(out.find("argument 4 \"zero\""), std::string::npos) << out;
  // The numbers parse, but a direction of zero length is refused as an error instead of being
  // reported as "no hit".
  EXPECT_FALSE(cmd->handler({"raycast", "0", "0", "0", "0", "0", "0"}, out));
  EXPECT_FALSE(cmd->handler({"cast"}, out));
  EXPECT_NE(out.find("usage"), std::string::npos);
}

TEST_F(QueryTest, DebugLinesOnlyWhenEnabled) {
  DebugDraw::Clear();
  DebugDraw::SetEnabled(false);
  Step();
  EXPECT_TRUE(DebugDraw::Lines().empty());
  DebugDraw::SetEnabled(true);
  Step();
  // Switched off before the assertion, which returns from the test when it fails and would
  // otherwise leave drawing enabled. The lines already collected stay readable.
  DebugDraw::SetEnabled(false);
  ASSERT_FALSE(DebugDraw::Lines().empty());
  // The trigger volume is drawn in its own colour, and its outline sits around z = 7.
  const Color trigger(1, 0.85f, 0.1f);
  int triggerLines = 0;
  for (const auto& l : DebugDraw::Lines())
    if (l.color == trigger) {
      ++triggerLines;
      EXPECT_NEAR(l.a.z, 7.f, 0.55f);
    }
  // Without a minimum count, the loop above would pass even if no line had the trigger colour.
  EXPECT_GE(triggerLines, 12);  // at least the box's edges
  DebugDraw::Clear();
}

TEST(MeshColliderFields, UnknownPrimitiveFailsTheLoadWithItsName) {
  MeshCollider mc;
  mc.mesh = "teapot";
  std::string err;
  EXPECT_FALSE(mc.OnFieldsLoaded(err));
  EXPECT_NE(err.find("teapot"), std::string::npos);
  // Leaves the mesh name valid, so that in the loop below the segment count is the only thing that
  // can fail.
  mc.mesh = "cone";
  EXPECT_TRUE(mc.OnFieldsLoaded(err));
  // Segments out of range once were clamped without a word.
  for (int bad : {0, -4, 2, 129}) {
    // 2 and 129 sit just outside the two ends of the accepted range; 0 and -4 cover zero and
    // negative counts.
    mc.segments = bad;
    EXPECT_FALSE(mc.OnFieldsLoaded(err)) << bad;
    EXPECT_NE(err.find("segments " + std::to_string(bad) + " is not 3 to 128"), std::string::npos) << err;
  }
}

TEST(TerrainColliderFields, HeightfieldReadsFromJsonWithClearErrors) {
  FieldContext ctx;
  Heightfield h;
  std::string err;
  // One cell has (1 + 1) * (1 + 1) = 4 corner heights, so this grid is complete. With two columns
  // it would need 3 * 2 = 6, and the same four values are refused.
  EXPECT_TRUE(FieldTraits<Heightfield>::FromJson(
      h, Json::parse(R"({"columns":1,"rows":1,"cellSize":2,"heights":[0,1,2,3]})"), ctx, err));
  EXPECT_EQ(h.heights.size(), 4u);
  EXPECT_FALSE(FieldTraits<Heightfield>::FromJson(
      h, Json::parse(R"({"columns":2,"rows":1,"cellSize":2,"heights":[0,1,2,3]})"), ctx, err));
  EXPECT_NE(err.find("4 heights"), std::string::npos) << err;
  EXPECT_FALSE(
      FieldTraits<Heightfield>::FromJson(h, Json::parse(R"({"columns":1,"rows":1,"heights":[]})"), ctx, err));
  EXPECT_NE(err.find("cellSize"), std::string::npos) << err;
  // The last read offered an empty list, so four heights can only remain if the failed read did
  // not touch the grid.
  EXPECT_EQ(h.heights.size(), 4u);  // a failed read leaves the old grid
}

}  // namespace
}  // namespace engine::test
