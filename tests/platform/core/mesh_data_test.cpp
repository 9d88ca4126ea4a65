/*
 * Builds meshes from the primitive and terrain makers, then checks them by measurement instead of
 * against stored vertices. Bounds confirm size and placement, triangle counts confirm the
 * tessellation, and a shared helper confirms that the streams have equal length and that winding
 * agrees with the normals. The same helper checks a mirrored append, where winding is easily lost.
 * Height sampling is checked on a small slope whose values can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/mesh_data.h"

using namespace engine;

namespace {

struct Bounds {
  // Starts inside out, so the first point replaces both corners. A mesh without positions keeps
  // min above max.
  vec3 min{1e9f}, max{-1e9f};
};

Bounds BoundsOf(const MeshData& m) {
  Bounds b;
  for (const vec3& p : m.positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

// Checks the streams line up and every face is wound so cross(b - a, c - a) matches its normal
// and points away from `inside` (true for every convex primitive).
void ExpectWellFormed(const MeshData& m, const vec3& inside, bool convex) {
  // These assertions guard the indexing below. A failure leaves only this helper, and the calling
  // test carries on.
  ASSERT_EQ(m.normals.size(), m.positions.size());
  ASSERT_EQ(m.uvs.size(), m.positions.size());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    ASSERT_LT(m.indices[i + 2], m.positions.size());
    vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    // A triangle with no area gives a NaN normal, and a comparison with NaN is false, so collapsed
    // triangles fail the next check.
    vec3 n = glm::normalize(glm::cross(b - a, c - a));
    // A dot product of 0.99 allows about 8 degrees between the face and its first corner's normal.
    EXPECT_GT(glm::dot(n, m.normals[m.indices[i]]), 0.99f) << "face " << i / 3;
    if (convex)
      EXPECT_GT(glm::dot(n, (a + b + c) / 3.f - inside), 0.f) << "face " << i / 3 << " faces inward";
  }
}

struct PrimitiveCase {
  std::string name;
  std::function<MeshData()> make;
  // Zero means the exact count is not checked, only that there are some triangles.
  size_t triangles;
  vec3 min, max;
};

}  // namespace

TEST(Primitives, SizeWindingAndTriangleCount) {
  // The counts follow from the shape: a plane of 3 by 3 cells has 9 * 2 = 18 triangles, and a
  // cylinder of 8 segments has 16 on its side and 8 on each cap, 32 in all.
  const PrimitiveCase cases[] = {
      {"box", [] { return primitives::Box(vec3(1, 2, 3)); }, 12, {-0.5f, -1, -1.5f}, {0.5f, 1, 1.5f}},
      {"plane", [] { return primitives::Plane(vec2(4, 6), 3); }, 18, {-2, 0, -3}, {2, 0, 3}},
      // Poles collapse one triangle per segment on the first and last ring.
      {"sphere", [] { return primitives::Sphere(1.f, 8, 4); }, 8 * 4 * 2 - 16, {-1, -1, -1}, {1, 1, 1}},
      {"cylinder",
       [] { return primitives::Cylinder(0.5f, 2.f, 8); },
       8 * 4,
       {-0.5f, -1, -0.5f},
       {0.5f, 1, 0.5f}},
      {"cone", [] { return primitives::Cone(0.5f, 1.f, 8); }, 16, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {"capsule",
       [] { return primitives::Capsule(0.5f, 3.f, 8); },
       0,
       {-0.5f, -1.5f, -0.5f},
       {0.5f, 1.5f, 0.5f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MeshData m = c.make();
    if (c.triangles) EXPECT_EQ(m.triangleCount(), c.triangles);
    EXPECT_GT(m.triangleCount(), 0u);
    Bounds b = BoundsOf(m);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(b.min[k], c.min[k], 1e-4f);
      EXPECT_NEAR(b.max[k], c.max[k], 1e-4f);
    }
    // The plane lies at y = 0 and contains the origin, which would give a distance of exactly 0
    // and fail the strict test. A point one unit below gives 1.
    ExpectWellFormed(m, vec3(0, c.name == "plane" ? -1.f : 0.f, 0), true);
  }
}

TEST(Primitives, ShortCapsuleIsASphere) {
  // A height of 0.4 is less than the two end caps need, so the result is as tall as its diameter,
  // 2 * 0.5 = 1.
  Bounds b = BoundsOf(primitives::Capsule(0.5f, 0.4f, 8));
  EXPECT_NEAR(b.max.y - b.min.y, 1.f, 1e-4f);
}

TEST(Heightfield, TerrainAndSampling) {
  Heightfield h;
  h.columns = 2;
  h.rows = 1;
  h.cellSize = 2.f;
  // Columns and rows count cells, so the samples number (2 + 1) * (1 + 1) = 6, one row after
  // another.
  h.heights = {0, 1, 2, 0, 1, 2};  // rises along +X
  MeshData m = primitives::Terrain(h);
  EXPECT_EQ(m.triangleCount(), 4u);
  Bounds b = BoundsOf(m);
  EXPECT_EQ(b.min, vec3(0, 0, 0));
  EXPECT_EQ(b.max, vec3(4, 2, 2));
  ExpectWellFormed(m, vec3(0), false);
  for (const vec3& n : m.normals) EXPECT_GT(n.y, 0.f);

  // With cells 2 wide, x = 1 is halfway between heights 0 and 1.
  EXPECT_FLOAT_EQ(h.Sample(1.f, 1.f), 0.5f);
  EXPECT_FLOAT_EQ(h.Sample(4.f, 2.f), 2.f);
  EXPECT_FLOAT_EQ(h.Sample(-3.f, 0.f), 0.f);  // clamped at the edge
  EXPECT_FLOAT_EQ(h.Sample(9.f, 9.f), 2.f);
}

TEST(Heightfield, WrongSampleCountMakesNoMesh) {
  Heightfield h;
  h.columns = 2;
  h.rows = 2;
  // Two by two cells need 9 samples. With 3, both the mesh and the sampling have to fall back to
  // nothing instead of reading past the end.
  h.heights = {0, 0, 0};
  EXPECT_EQ(primitives::Terrain(h).triangleCount(), 0u);
  EXPECT_FLOAT_EQ(h.Sample(1, 1), 0.f);
}

TEST(MeshData, AppendTransformsAndKeepsStreamsAligned) {
  MeshData merged = primitives::Box();
  MeshData coloured = primitives::Box();
  // Only the appended box has colours, so the merge has to give the first box's vertices the
  // default colour to keep the streams equal.
  coloured.colors.assign(coloured.positions.size(), Color(1, 0, 0));
  merged.Append(coloured, glm::translate(mat4(1), vec3(10, 0, 0)));
  EXPECT_EQ(merged.triangleCount(), 24u);
  ASSERT_EQ(merged.colors.size(), merged.positions.size());
  EXPECT_EQ(merged.colors.front(), Color());
  EXPECT_EQ(merged.colors.back(), Color(1, 0, 0));
  EXPECT_NEAR(BoundsOf(merged).max.x, 10.5f, 1e-5f);

  // A mirrored copy keeps its faces pointing outward.
  MeshData mirrored;
  // A negative scale on one axis reverses the winding, so Append has to turn the triangles round
  // as well as transform the normals.
  mirrored.Append(primitives::Box(), glm::scale(mat4(1), vec3(-1, 1, 1)));
  ExpectWellFormed(mirrored, vec3(0), true);
}
