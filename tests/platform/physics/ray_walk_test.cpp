// The ray queries walk the broadphase and test boxes, spheres and capsules themselves. Here they
// are held against Bullet's own world ray test on a random level: the same colliders, in the
// same order, at the same distances, for every mask and trigger choice.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/physics_fixture.h"
#include "platform/physics/world.h"

namespace engine::test {
namespace {

using physics_internal::ToBt;
using physics_internal::ToGlm;
using physics_internal::World;

// Every raw hit Bullet reports along a ray, in its order: one per shape (one per triangle of a
// mesh), with the collider behind it.
struct BulletHits : btCollisionWorld::RayResultCallback {
  struct Raw {
    Collider* collider;
    float fraction;
    vec3 normal;
  };
  std::vector<Raw> raw;
  BulletHits() {
    m_collisionFilterGroup = int(btBroadphaseProxy::AllFilter);
    m_collisionFilterMask = int(btBroadphaseProxy::AllFilter);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    raw.push_back({World::ColliderOf(r.m_collisionObject, child), float(r.m_hitFraction), ToGlm(n)});
    return m_closestHitFraction;
  }
};

struct Expected {
  Collider* collider;
  float distance;
  vec3 normal;
};

// What RaycastAll should give: Bullet's hits on the accepted colliders, each collider once at its
// nearest point, where Bullet first reported it.
std::vector<Expected> Reference(const vec3& origin, const vec3& dir, float length, LayerMask mask,
                                bool triggers) {
  BulletHits cb;
  World::Get().bt()->rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
  std::vector<Expected> out;
  for (const BulletHits::Raw& r : cb.raw) {
    Collider* c = r.collider;
    if (!c || !mask.Contains(c->gameObject()->layer) || (c->isTrigger && !triggers)) continue;
    float d = r.fraction * length;
    bool seen = false;
    for (Expected& e : out)
      if (e.collider == c) {
        seen = true;
        if (d < e.distance) e = {c, d, glm::normalize(r.normal)};
      }
    if (!seen) out.push_back({c, d, glm::normalize(r.normal)});
  }
  return out;
}

// Every raw hit Bullet's own sphere sweep reports, in its order.
struct BulletSweepHits : btCollisionWorld::ConvexResultCallback {
  struct Raw {
    Collider* collider;
    float fraction;
  };
  std::vector<Raw> raw;
  BulletSweepHits() {
    m_collisionFilterGroup = int(btBroadphaseProxy::AllFilter);
    m_collisionFilterMask = int(btBroadphaseProxy::AllFilter);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    raw.push_back({World::ColliderOf(r.m_hitCollisionObject, child), float(r.m_hitFraction)});
    return m_closestHitFraction;
  }
};

// What SphereCastAll should give after the colliders the sphere starts in: the colliders
// Bullet's sweep meets, each once at its nearest, where Bullet first reported it.
std::vector<Expected> SweepReference(const vec3& origin, float radius, const vec3& dir, float length,
                                     LayerMask mask, bool triggers, const std::vector<Collider*>& skip) {
  BulletSweepHits cb;
  btSphereShape shape(radius);
  World::Get().bt()->convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), ToBt(origin)),
                                     btTransform(btQuaternion::getIdentity(), ToBt(origin + dir * length)),
                                     cb);
  std::vector<Expected> out;
  for (const BulletSweepHits::Raw& r : cb.raw) {
    Collider* c = r.collider;
    if (!c || !mask.Contains(c->gameObject()->layer) || (c->isTrigger && !triggers)) continue;
    if (std::find(skip.begin(), skip.end(), c) != skip.end()) continue;
    float d = r.fraction * length;
    bool seen = false;
    for (Expected& e : out)
      if (e.collider == c) {
        seen = true;
        e.distance = std::min(e.distance, d);
      }
    if (!seen) out.push_back({c, d, vec3(0)});
  }
  return out;
}

// Whether a sphere swept past a collider comes within `slack` of just touching it around
// `near`: a case where two careful tests may disagree on a hit.
bool Grazes(Collider* c, const vec3& origin, float radius, const vec3& dir, float near, float slack) {
  for (float d = std::max(0.f, near - 0.3f); d < near + 0.3f; d += 2e-3f) {
    vec3 p = origin + dir * d;
    if (std::fabs(glm::distance(c->ClosestPoint(p), p) - radius) < slack) return true;
  }
  return false;
}

// Whether the ray stays outside the collider's shape around where Bullet placed a hit.
bool StaysOutside(Collider* c, const vec3& origin, const vec3& dir, float near) {
  for (float d = std::max(0.f, near - 0.05f); d < near + 0.5f; d += 1e-3f) {
    vec3 p = origin + dir * d;
    if (c->ClosestPoint(p) == p) return false;
  }
  return true;
}

std::string Describe(const std::vector<Collider*>& cs) {
  std::string s;
  for (Collider* c : cs) s += (c ? c->gameObject()->name : std::string("?")) + " ";
  return s;
}

// A 60 m square of scattered shapes on a floor: boxes and capsules turned every way, spheres,
// trigger volumes, three layers, a mesh, a terrain patch, a kinematic body of two parts with a
// trigger riding on it, and some colliders switched off or on inactive objects.
class RayWalkTest : public PhysicsFixture {
 protected:
  uint32_t seed_ = 2024;
  float Next() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return float(seed_ >> 8) / float(1u << 24);
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }
  vec3 Spot() { return vec3(Range(-30, 30), Range(0, 4), Range(-30, 30)); }

  std::vector<Collider*> off_;  // disabled, or on an inactive object

  void SetUp() override {
    PhysicsFixture::SetUp();
    Box("Floor", vec3(0, -0.5f, 0), vec3(60, 1, 60));
    const int layers[] = {0, 5, 13};
    for (int i = 0; i < 240; ++i) {
      GameObject* g = GameObject::Create("Prop" + std::to_string(i));
      g->layer = layers[i % 3];
      g->transform().SetPosition(Spot());
      g->transform().SetEulerAngles(vec3(Range(0, 360), Range(0, 360), Range(0, 360)));
      Collider* c = nullptr;
      switch (i % 4) {
        case 0: {
          auto* b = g->AddComponent<BoxCollider>();
          b->size = vec3(Range(0.3f, 3), Range(0.3f, 3), Range(0.3f, 3));
          b->center = vec3(Range(-0.5f, 0.5f), 0, 0);
          c = b;
          break;
        }
        case 1: {
          auto* s = g->AddComponent<SphereCollider>();
          s->radius = Range(0.2f, 1.5f);
          c = s;
          break;
        }
        default: {
          auto* k = g->AddComponent<CapsuleCollider>();
          k->radius = Range(0.2f, 0.8f);
          k->height = Range(0.5f, 4);
          k->direction = i % 3;
          k->center = vec3(0, Range(-0.5f, 0.5f), 0);
          if (i % 5 == 0) g->transform().SetLocalScale(vec3(1.5f, 0.7f, 1.2f));
          c = k;
          break;
        }
      }
      c->isTrigger = i % 7 == 3;
      if (i % 29 == 5) {
        c->SetEnabled(false);
        off_.push_back(c);
      } else if (i % 31 == 7) {
        g->SetActive(false);
        off_.push_back(c);
      }
    }
    GameObject* rock = GameObject::Create("Rock");
    rock->transform().SetPosition(vec3(5, 1, 5));
    rock->transform().SetEulerAngles(vec3(0, 30, 0));
    auto* mesh = rock->AddComponent<MeshCollider>();
    mesh->mesh = "sphere";
    mesh->radius = 2;

    GameObject* hill = GameObject::Create("Hill");
    hill->transform().SetPosition(vec3(-30, 0, -30));
    Heightfield h;
    h.columns = h.rows = 6;
    h.cellSize = 2;
    for (int z = 0; z <= h.rows; ++z)
      for (int x = 0; x <= h.columns; ++x) h.heights.push_back(0.3f * float(x + z));
    hill->AddComponent<TerrainCollider>()->SetHeightfield(h);

    GameObject* cart = GameObject::Create("Cart");
    cart->layer = 13;
    cart->transform().SetPosition(vec3(-5, 1, 8));
    cart->AddComponent<BoxCollider>()->size = vec3(2, 1, 3);
    GameObject* wheel = GameObject::Create("Wheel");
    wheel->transform().SetParent(&cart->transform());
    wheel->transform().SetLocalPosition(vec3(1.2f, -0.3f, 1));
    wheel->AddComponent<SphereCollider>()->radius = 0.5f;
    GameObject* zone = GameObject::Create("CartZone");
    zone->transform().SetParent(&cart->transform());
    zone->transform().SetLocalPosition(vec3(0, 1.5f, 0));
    auto* zc = zone->AddComponent<SphereCollider>();
    zc->radius = 1;
    zc->isTrigger = true;
    cart->AddComponent<Rigidbody>()->isKinematic = true;
    Step(5);  // the scenery settles into the broadphase's fixed tree
  }

  // Rays from points outside every shape (a ray that starts inside a shape is a case of its own).
  void Rays(int count, std::vector<vec3>& origins, std::vector<vec3>& dirs, std::vector<float>& lengths) {
    while (int(origins.size()) < count) {
      vec3 o = Spot() + vec3(0, 0.5f, 0);
      if (Physics::CheckSphere(o, 0.05f, LayerMask::All(), QueryTriggerInteraction::Collide)) continue;
      vec3 d = glm::normalize(vec3(Range(-1, 1), Range(-0.3f, 0.15f), Range(-1, 1)));
      origins.push_back(o);
      dirs.push_back(d);
      lengths.push_back(Range(2, 70));
    }
  }

  void CompareAll(const char* when) {
    struct Case {
      const char* what;
      LayerMask mask;
      QueryTriggerInteraction triggers;
      bool globalTriggers;
    };
    const Case cases[] = {
        {"everything", LayerMask::All(), QueryTriggerInteraction::UseGlobal, true},
        {"everything, triggers off globally", LayerMask::All(), QueryTriggerInteraction::UseGlobal, false},
        {"triggers ignored", LayerMask::All(), QueryTriggerInteraction::Ignore, true},
        {"triggers asked for", LayerMask::All(), QueryTriggerInteraction::Collide, false},
        {"layer 13 only", LayerMask::Of({13}), QueryTriggerInteraction::Collide, true},
        {"layers 0 and 5", LayerMask::Of({0, 5}), QueryTriggerInteraction::Ignore, true},
        {"no layer", LayerMask::None(), QueryTriggerInteraction::Collide, true},
    };
    std::vector<vec3> origins, dirs;
    std::vector<float> lengths;
    Rays(300, origins, dirs, lengths);
    std::vector<RaycastHit> hits;
    int compared = 0, withHits = 0, grazes = 0;
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(when) + ": " + k.what);
      Physics::queriesHitTriggers = k.globalTriggers;
      const bool triggers = k.triggers == QueryTriggerInteraction::Collide ||
                            (k.triggers == QueryTriggerInteraction::UseGlobal && k.globalTriggers);
      for (size_t r = 0; r < origins.size(); ++r) {
        SCOPED_TRACE(testing::Message() << "ray " << r);
        std::vector<Expected> want = Reference(origins[r], dirs[r], lengths[r], k.mask, triggers);
        Physics::RaycastAll(origins[r], dirs[r], hits, lengths[r], k.mask, k.triggers);
        std::vector<Collider*> got, expected;
        for (const RaycastHit& h : hits) got.push_back(h.collider.get());
        // Bullet's general convex test stops within a centimetre of a surface, so it also
        // counts rays that pass that close to a shape. Those may be missing here, when the ray
        // really stays outside the shape all along.
        for (size_t i = 0; i < want.size();) {
          if (std::find(got.begin(), got.end(), want[i].collider) == got.end() &&
              StaysOutside(want[i].collider, origins[r], dirs[r], want[i].distance)) {
            want.erase(want.begin() + long(i));
            ++grazes;
          } else {
            expected.push_back(want[i++].collider);
          }
        }
        ASSERT_EQ(got, expected) << "got " << Describe(got) << "\nwanted " << Describe(expected);
        ++compared;
        withHits += !hits.empty();
        for (size_t i = 0; i < hits.size(); ++i) {
          const RaycastHit& h = hits[i];
          SCOPED_TRACE(h.gameObject->name);
          Collider* c = h.collider.get();
          // Where the ray enters the shape: on its surface, just outside before it; never before
          // Bullet's early stop, and the normal points straight out of the surface. (The closest
          // point test rounds box edges by Bullet's 4 cm margin, hence the 2 cm allowance.)
          EXPECT_GE(h.distance, want[i].distance - 1e-3f);
          EXPECT_LT(glm::distance(h.point, origins[r] + dirs[r] * h.distance), 1e-3f);
          EXPECT_LT(glm::distance(c->ClosestPoint(h.point), h.point), 2e-2f);
          vec3 before = h.point - dirs[r] * 2e-3f;
          EXPECT_GT(glm::distance(c->ClosestPoint(before), before), 0.f);
          EXPECT_NEAR(glm::length(h.normal), 1.f, 1e-4f);
          vec3 off = h.point + h.normal * 0.02f;
          EXPECT_LT(glm::distance(c->ClosestPoint(off), h.point), 2e-2f);
          EXPECT_EQ(h.gameObject.get(), c->gameObject());
          EXPECT_EQ(h.rigidbody.get(), c->attachedRigidbody());
        }
        // The closest-hit ray finds the nearest of them.
        RaycastHit nearest;
        bool any = Physics::Raycast(origins[r], dirs[r], nearest, lengths[r], k.mask, k.triggers);
        ASSERT_EQ(any, !want.empty());
        if (!any) continue;
        float best = INFINITY;
        for (const RaycastHit& h : hits) best = std::min(best, h.distance);
        EXPECT_EQ(nearest.distance, best);
        bool named = false;
        for (const RaycastHit& h : hits)
          named = named || (h.collider == nearest.collider && h.distance == best);
        EXPECT_TRUE(named) << nearest.gameObject->name;
      }
    }
    Physics::queriesHitTriggers = true;
    EXPECT_EQ(compared, 300 * 7);
    EXPECT_GT(withHits, 300) << "the level is too empty to tell anything";
    EXPECT_LT(grazes, compared / 50) << "near misses should be rare";
    for (Collider* c : off_) {
      Physics::RaycastAll(c->gameObject()->transform().position() + vec3(0, 10, 0), vec3(0, -1, 0), hits,
                          20.f, LayerMask::All(), QueryTriggerInteraction::Collide);
      for (const RaycastHit& h : hits) EXPECT_NE(h.collider.get(), c) << c->gameObject()->name;
    }
  }
};

// Every collider Bullet's own contact test finds touching a sphere, in its order, once each.
std::vector<Collider*> OverlapReference(const vec3& center, float radius, LayerMask mask, bool triggers) {
  struct Contacts : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    std::vector<Collider*> found;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
      if (cp.getDistance() > 0.f) return 0;
      bool first = w0->getCollisionObject() == probe;
      Collider* c =
          World::ColliderOf(first ? w1->getCollisionObject() : w0->getCollisionObject(), first ? i1 : i0);
      if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
      return 0;
    }
  } cb;
  btSphereShape shape(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  cb.probe = &probe;
  World::Get().bt()->contactTest(&probe, cb);
  std::vector<Collider*> out;
  for (Collider* c : cb.found)
    if (mask.Contains(c->gameObject()->layer) && (triggers || !c->isTrigger)) out.push_back(c);
  return out;
}

TEST_F(RayWalkTest, OverlapsMatchTheWorldsOwnContactTest) {
  struct Case {
    const char* what;
    float radius;
    LayerMask mask;
    QueryTriggerInteraction triggers;
  };
  const Case cases[] = {
      {"a blast, everything", 3.f, LayerMask::All(), QueryTriggerInteraction::Collide},
      {"a small probe, triggers ignored", 0.3f, LayerMask::All(), QueryTriggerInteraction::Ignore},
      {"layer 13", 1.5f, LayerMask::Of({13}), QueryTriggerInteraction::Collide},
      {"layers 0 and 5, triggers ignored", 6.f, LayerMask::Of({0, 5}), QueryTriggerInteraction::Ignore},
  };
  std::vector<Collider*> found;
  int compared = 0, near = 0, total = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    for (int i = 0; i < 300; ++i) {
      SCOPED_TRACE(testing::Message() << "probe " << i);
      const vec3 c = Spot();
      Physics::OverlapSphere(c, k.radius, found, k.mask, k.triggers);
      std::vector<Collider*> want =
          OverlapReference(c, k.radius, k.mask, k.triggers == QueryTriggerInteraction::Collide);
      // A shape just at the sphere's edge may fall either way.
      auto edge = [&](Collider* x) {
        return std::fabs(glm::distance(x->ClosestPoint(c), c) - k.radius) < 2e-2f;
      };
      std::vector<Collider*> got;
      for (Collider* x : found)
        if (std::find(want.begin(), want.end(), x) != want.end() || !edge(x)) got.push_back(x);
      std::vector<Collider*> expected;
      for (Collider* x : want)
        if (std::find(found.begin(), found.end(), x) != found.end() || !edge(x)) expected.push_back(x);
      near += int(found.size() - got.size() + want.size() - expected.size());
      ASSERT_EQ(got, expected) << "got " << Describe(got) << "\nwanted " << Describe(expected);
      ++compared;
      total += int(got.size());
    }
  }
  EXPECT_GT(total, 600) << "the level is too empty to tell anything";
  EXPECT_LT(near, compared / 20) << "edge cases should be rare";
  for (Collider* c : off_) {
    Physics::OverlapSphere(c->gameObject()->transform().position(), 0.5f, found, LayerMask::All(),
                           QueryTriggerInteraction::Collide);
    EXPECT_EQ(std::find(found.begin(), found.end(), c), found.end()) << c->gameObject()->name;
  }
}

TEST_F(RayWalkTest, SphereCastsMatchTheWorldsOwnSweep) {
  struct Case {
    const char* what;
    float radius;
    LayerMask mask;
    QueryTriggerInteraction triggers;
  };
  const Case cases[] = {
      {"a soldier's sight, everything", 0.14f, LayerMask::All(), QueryTriggerInteraction::Collide},
      {"a thin sweep, triggers ignored", 0.04f, LayerMask::All(), QueryTriggerInteraction::Ignore},
      {"a fat sweep on layer 13", 0.8f, LayerMask::Of({13}), QueryTriggerInteraction::Collide},
      {"layers 0 and 5, triggers ignored", 0.3f, LayerMask::Of({0, 5}), QueryTriggerInteraction::Ignore},
  };
  std::vector<vec3> origins, dirs;
  std::vector<float> lengths;
  Rays(200, origins, dirs, lengths);
  std::vector<RaycastHit> hits;
  std::vector<Collider*> overlaps;
  int compared = 0, grazes = 0, found = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const bool triggers = k.triggers == QueryTriggerInteraction::Collide;
    for (size_t r = 0; r < origins.size(); ++r) {
      SCOPED_TRACE(testing::Message() << "sweep " << r);
      const vec3 o = origins[r], d = dirs[r];
      Physics::SphereCastAll(o, k.radius, d, hits, lengths[r], k.mask, k.triggers);
      Physics::OverlapSphere(o, k.radius, overlaps, k.mask, k.triggers);
      // The colliders it starts in come first, at distance 0.
      ASSERT_GE(hits.size(), overlaps.size());
      for (size_t i = 0; i < overlaps.size(); ++i) {
        EXPECT_EQ(hits[i].collider.get(), overlaps[i]);
        EXPECT_EQ(hits[i].distance, 0.f);
      }
      std::vector<Expected> want = SweepReference(o, k.radius, d, lengths[r], k.mask, triggers, overlaps);
      std::vector<Collider*> got, expected;
      for (size_t i = overlaps.size(); i < hits.size(); ++i) got.push_back(hits[i].collider.get());
      // Bullet rounds box edges by its margin and stops within a centimetre: where the sphere
      // only just touches or just misses a shape, either side may count it.
      for (size_t i = 0; i < want.size();) {
        if (std::find(got.begin(), got.end(), want[i].collider) == got.end() &&
            Grazes(want[i].collider, o, k.radius, d, want[i].distance, 0.03f)) {
          want.erase(want.begin() + long(i));
          ++grazes;
        } else {
          expected.push_back(want[i++].collider);
        }
      }
      for (size_t i = 0; i < got.size();) {
        if (std::find(expected.begin(), expected.end(), got[i]) == expected.end() &&
            Grazes(got[i], o, k.radius, d, hits[overlaps.size() + i].distance, 0.03f)) {
          got.erase(got.begin() + long(i));
          hits.erase(hits.begin() + long(overlaps.size() + i));
          ++grazes;
        } else {
          ++i;
        }
      }
      ASSERT_EQ(got, expected) << "got " << Describe(got) << "\nwanted " << Describe(expected);
      ++compared;
      for (size_t i = 0; i < got.size(); ++i) {
        const RaycastHit& h = hits[overlaps.size() + i];
        SCOPED_TRACE(h.gameObject->name);
        ++found;
        // The sphere at the hit just touches the shape at the contact point, and the normal
        // points from that point to the sphere's centre.
        vec3 centre = o + d * h.distance;
        if (auto* box = dynamic_cast<BoxCollider*>(got[i]); box && !box->attachedRigidbody()) {
          // Boxes exactly, in the box's own frame (Bullet's closest point rounds their edges).
          const Transform& t = box->gameObject()->transform();
          quat inv = glm::inverse(t.rotation());
          vec3 at = t.position() + t.rotation() * box->center, half = box->size * 0.5f;
          vec3 p = inv * (h.point - at), c = inv * (centre - at);
          EXPECT_NEAR(glm::distance(glm::clamp(c, -half, half), c), k.radius, 1e-3f);
          EXPECT_LT(glm::distance(glm::clamp(c, -half, half), p), 1e-3f);
          if (h.distance > 5e-3f) {
            vec3 earlier = inv * (centre - d * 5e-3f - at);
            EXPECT_GT(glm::distance(glm::clamp(earlier, -half, half), earlier), k.radius);
          }
          // Bullet's rounded edges meet a glancing sweep a little later.
          EXPECT_NEAR(h.distance, want[i].distance, 0.15f);
        } else {
          EXPECT_NEAR(h.distance, want[i].distance, 0.05f);
          // Spheres and capsules are exact in Bullet too; meshes, terrain and bodies go through it.
          const float tolerance = got[i]->attachedRigidbody() || dynamic_cast<MeshCollider*>(got[i]) ||
                                          dynamic_cast<TerrainCollider*>(got[i])
                                      ? 2e-2f
                                      : 2e-3f;
          vec3 closest = got[i]->ClosestPoint(centre);
          EXPECT_NEAR(glm::distance(closest, centre), k.radius, tolerance);
          EXPECT_LT(glm::distance(closest, h.point), tolerance);
        }
        EXPECT_NEAR(glm::length(h.normal), 1.f, 1e-4f);
        EXPECT_GT(glm::dot(h.normal, glm::normalize(centre - h.point)), 0.99f);
        EXPECT_EQ(h.gameObject.get(), got[i]->gameObject());
      }
    }
  }
  EXPECT_EQ(compared, 200 * 4);
  EXPECT_GT(found, 200) << "the level is too empty to tell anything";
  EXPECT_LT(grazes, compared / 20) << "near misses should be rare";
}

// Exact figures for the shapes the queries judge themselves: capsules along each axis and a box,
// met on their sides, caps, edges and corners, and just missed.
TEST_F(PhysicsFixture, ExactHitsOnCapsulesAndBoxes) {
  auto capsule = [](const char* name, const vec3& at, int direction) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(at);
    auto* c = g->AddComponent<CapsuleCollider>();
    c->radius = 0.5f;
    c->height = 3;  // caps' centres 1 m either side
    c->direction = direction;
  };
  capsule("Upright", vec3(0, 0, 20), 1);
  capsule("Across", vec3(10, 0, 20), 0);
  capsule("Along", vec3(20, 0, 20), 2);
  Box("Crate", vec3(30, 0, 20), vec3(2));
  struct Case {
    const char* what;
    vec3 from, dir;
    float radius;  // 0: a ray
    const char* hit;
    float distance;
    vec3 point, normal;
  };
  const vec3 fwd(0, 0, 1);
  const float cornerGap = std::sqrt(0.25f - 0.18f);
  const Case cases[] = {
      {"ray, capsule side", vec3(0, 0, 0), fwd, 0, "Upright", 19.5f, vec3(0, 0, 19.5f), vec3(0, 0, -1)},
      {"ray, capsule cap from the side", vec3(0, 1.3f, 0), fwd, 0, "Upright", 19.6f, vec3(0, 1.3f, 19.6f),
       vec3(0, 0.6f, -0.8f)},
      {"ray, above the capsule", vec3(0, 1.6f, 0), fwd, 0, nullptr, 0, vec3(0), vec3(0)},
      {"ray, capsule top", vec3(0, 10, 20), vec3(0, -1, 0), 0, "Upright", 8.5f, vec3(0, 1.5f, 20),
       vec3(0, 1, 0)},
      {"ray, lying capsule side", vec3(10, 0, 0), fwd, 0, "Across", 19.5f, vec3(10, 0, 19.5f),
       vec3(0, 0, -1)},
      {"ray, capsule end on", vec3(20, 0, 0), fwd, 0, "Along", 18.5f, vec3(20, 0, 18.5f), vec3(0, 0, -1)},
      {"sphere, capsule side", vec3(0, 0, 0), fwd, 0.25f, "Upright", 19.25f, vec3(0, 0, 19.5f),
       vec3(0, 0, -1)},
      {"sphere, box face", vec3(30.5f, 0.2f, 0), fwd, 0.5f, "Crate", 18.5f, vec3(30.5f, 0.2f, 19),
       vec3(0, 0, -1)},
      {"sphere, box edge", vec3(31.3f, 0, 0), fwd, 0.5f, "Crate", 18.6f, vec3(31, 0, 19),
       vec3(0.6f, 0, -0.8f)},
      {"sphere, box corner", vec3(31.3f, 1.3f, 0), fwd, 0.5f, "Crate", 19 - cornerGap, vec3(31, 1, 19),
       glm::normalize(vec3(0.3f, 0.3f, -cornerGap))},
      {"sphere, past the box edge", vec3(31.6f, 0, 0), fwd, 0.5f, nullptr, 0, vec3(0), vec3(0)},
      {"sphere, past the box corner", vec3(31.4f, 1.4f, 0), fwd, 0.5f, nullptr, 0, vec3(0), vec3(0)},
  };
  std::vector<RaycastHit> hits;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.radius > 0)
      Physics::SphereCastAll(c.from, c.radius, c.dir, hits, 40.f);
    else
      Physics::RaycastAll(c.from, c.dir, hits, 40.f);
    if (!c.hit) {
      EXPECT_TRUE(hits.empty());
      continue;
    }
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject->name, c.hit);
    EXPECT_NEAR(hits[0].distance, c.distance, 1e-4f);
    EXPECT_LT(glm::distance(hits[0].point, c.point), 1e-4f);
    EXPECT_LT(glm::distance(hits[0].normal, c.normal), 1e-4f);
  }
  // Overlaps at a corner: inside its rounding, and just outside it.
  std::vector<Collider*> found;
  EXPECT_EQ(Physics::OverlapSphere(vec3(31.3f, 1.3f, 19.1f), 0.5f, found), 1);
  EXPECT_EQ(Physics::OverlapSphere(vec3(31.4f, 1.4f, 19), 0.5f, found), 0);
  EXPECT_EQ(Physics::OverlapSphere(vec3(0, 2.1f, 20), 0.5f, found), 0);  // above the capsule's top
  EXPECT_EQ(Physics::OverlapSphere(vec3(0, 1.9f, 20), 0.5f, found), 1);
}

TEST_F(RayWalkTest, AllHitsMatchTheWorldsOwnRayTest) {
  CompareAll("settled level");

  // Changes since the last step: props teleported (they move to the tree of moving objects),
  // switched on and off, a trigger that became solid, the body moved.
  for (int i = 0; i < 240; i += 9) {
    GameObject* g = GameObject::Find("Prop" + std::to_string(i));
    if (g) g->transform().SetPosition(Spot());
  }
  for (Collider* c : off_) {
    c->SetEnabled(true);
    c->gameObject()->SetActive(true);
  }
  off_.clear();
  for (int i = 2; i < 240; i += 13)
    if (GameObject* g = GameObject::Find("Prop" + std::to_string(i))) {
      Collider* c = g->GetComponent<Collider>();
      c->SetEnabled(false);
      off_.push_back(c);
    }
  GameObject::Find("Cart")->transform().SetPosition(vec3(3, 1, -4));
  CompareAll("after changes, before a step");
  Step(3);
  CompareAll("after changes and steps");
}

}  // namespace
}  // namespace engine::test
