#include "platform/core/mesh_data.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Every primitive is flat shaded: each triangle gets its own three vertices with the face
// normal, which gives the faceted low-poly look and keeps colours crisp per face.
void AddTriangle(MeshData& m, const vec3& a, const vec3& b, const vec3& c, const vec2& ua = vec2(0),
                 const vec2& ub = vec2(1, 0), const vec2& uc = vec2(0, 1)) {
  vec3 n = glm::cross(b - a, c - a);
  float len = glm::length(n);
  if (len <= 1e-12f) return;  // degenerate (a pole of a sphere ring): draw nothing
  n /= len;
  uint32_t base = uint32_t(m.positions.size());
  m.positions.insert(m.positions.end(), {a, b, c});
  m.normals.insert(m.normals.end(), {n, n, n});
  m.uvs.insert(m.uvs.end(), {ua, ub, uc});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// A quad a-b-c-d, counter-clockwise seen from its front.
void AddQuad(MeshData& m, const vec3& a, const vec3& b, const vec3& c, const vec3& d) {
  AddTriangle(m, a, b, c, vec2(0, 0), vec2(1, 0), vec2(1, 1));
  AddTriangle(m, a, c, d, vec2(0, 0), vec2(1, 1), vec2(0, 1));
}

// sin(pi) and cos(pi / 2) are not exactly zero in floats; a pole ring must be a single point so
// its collapsed triangles are dropped instead of left as inside-out slivers.
float PoleSnap(float r, float radius) { return std::fabs(r) < 1e-5f * std::fabs(radius) ? 0.f : r; }

vec3 Ring(float radius, float angle, float y) {
  return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

// A band of quads between two rings; angles run from +X toward +Z. Winding rule for every
// primitive: cross(b - a, c - a) points out of the solid and equals the stored normal (the
// renderer, physics and the navmesh bake all read faces that way).
void AddRingBand(MeshData& m, float r0, float y0, float r1, float y1, int segments) {
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * kPi * float(i) / float(segments);
    float a1 = 2 * kPi * float(i + 1) / float(segments);
    vec3 p00 = Ring(r0, a0, y0), p01 = Ring(r0, a1, y0);
    vec3 p10 = Ring(r1, a0, y1), p11 = Ring(r1, a1, y1);
    AddTriangle(m, p00, p10, p11);
    AddTriangle(m, p00, p11, p01);
  }
}

void AddDisc(MeshData& m, float radius, float y, bool facingUp, int segments) {
  vec3 centre(0, y, 0);
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * kPi * float(i) / float(segments);
    float a1 = 2 * kPi * float(i + 1) / float(segments);
    vec3 p0 = Ring(radius, a0, y), p1 = Ring(radius, a1, y);
    if (facingUp)
      AddTriangle(m, centre, p1, p0);
    else
      AddTriangle(m, centre, p0, p1);
  }
}

}  // namespace

void MeshData::Append(const MeshData& other, const mat4& m) {
  const uint32_t base = uint32_t(positions.size());
  const mat3 normalMatrix = glm::transpose(glm::inverse(mat3(m)));
  // A mirroring transform turns counter-clockwise faces clockwise; swap two corners so the
  // merged copy still faces outward.
  const bool flip = glm::determinant(mat3(m)) < 0.f;

  // Keep the optional streams the same length as positions so the merged mesh stays valid
  // when only one side has colours or uvs.
  const bool wantColors = !colors.empty() || !other.colors.empty();
  if (wantColors && colors.size() < positions.size()) colors.resize(positions.size(), Color());
  if (uvs.size() < positions.size()) uvs.resize(positions.size(), vec2(0));
  if (normals.size() < positions.size()) normals.resize(positions.size(), kUp);

  positions.reserve(positions.size() + other.positions.size());
  for (const vec3& p : other.positions) positions.push_back(vec3(m * vec4(p, 1.f)));
  for (size_t i = 0; i < other.positions.size(); ++i) {
    vec3 n = i < other.normals.size() ? normalMatrix * other.normals[i] : kUp;
    float len = glm::length(n);
    normals.push_back(len > 1e-12f ? n / len : kUp);
    uvs.push_back(i < other.uvs.size() ? other.uvs[i] : vec2(0));
    if (wantColors) colors.push_back(i < other.colors.size() ? other.colors[i] : Color());
  }
  indices.reserve(indices.size() + other.indices.size());
  for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    uint32_t a = other.indices[i], b = other.indices[i + 1], c = other.indices[i + 2];
    if (flip) std::swap(b, c);
    indices.insert(indices.end(), {base + a, base + b, base + c});
  }
}

float Heightfield::Sample(float x, float z) const {
  if (columns <= 0 || rows <= 0 || heights.size() < size_t(columns + 1) * size_t(rows + 1) || cellSize <= 0)
    return 0.f;
  // Outside the grid the edge height continues, so a walker at the border never drops.
  float gx = std::clamp(x / cellSize, 0.f, float(columns));
  float gz = std::clamp(z / cellSize, 0.f, float(rows));
  int x0 = std::min(int(gx), columns - 1), z0 = std::min(int(gz), rows - 1);
  float fx = gx - float(x0), fz = gz - float(z0);
  float h00 = At(x0, z0), h10 = At(x0 + 1, z0), h01 = At(x0, z0 + 1), h11 = At(x0 + 1, z0 + 1);
  float a = h00 + (h10 - h00) * fx;
  float b = h01 + (h11 - h01) * fx;
  return a + (b - a) * fz;
}

namespace primitives {

MeshData Box(const vec3& size) {
  MeshData m;
  vec3 h = size * 0.5f;
  // Corners named by sign: n = negative, p = positive on x, y, z.
  vec3 nnn(-h.x, -h.y, -h.z), pnn(h.x, -h.y, -h.z), npn(-h.x, h.y, -h.z), ppn(h.x, h.y, -h.z);
  vec3 nnp(-h.x, -h.y, h.z), pnp(h.x, -h.y, h.z), npp(-h.x, h.y, h.z), ppp(h.x, h.y, h.z);
  AddQuad(m, pnn, ppn, ppp, pnp);  // +X
  AddQuad(m, nnp, npp, npn, nnn);  // -X
  AddQuad(m, npn, npp, ppp, ppn);  // +Y
  AddQuad(m, nnn, pnn, pnp, nnp);  // -Y
  AddQuad(m, pnp, ppp, npp, nnp);  // +Z
  AddQuad(m, nnn, npn, ppn, pnn);  // -Z
  return m;
}

MeshData Plane(const vec2& size, int subdivisions) {
  MeshData m;
  int n = std::max(1, subdivisions);
  vec2 h = size * 0.5f;
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      float x0 = -h.x + size.x * float(x) / float(n), x1 = -h.x + size.x * float(x + 1) / float(n);
      float z0 = -h.y + size.y * float(z) / float(n), z1 = -h.y + size.y * float(z + 1) / float(n);
      // Seen from above (+Y), counter-clockwise: (x0,z0) -> (x0,z1) -> (x1,z1).
      vec2 u00(float(x) / n, float(z) / n), u11(float(x + 1) / n, float(z + 1) / n);
      AddTriangle(m, {x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, u00, vec2(u00.x, u11.y), u11);
      AddTriangle(m, {x0, 0, z0}, {x1, 0, z1}, {x1, 0, z0}, u00, u11, vec2(u11.x, u00.y));
    }
  }
  return m;
}

MeshData Sphere(float radius, int segments, int rings) {
  MeshData m;
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  for (int r = 0; r < rings; ++r) {
    float t0 = kPi * float(r) / float(rings), t1 = kPi * float(r + 1) / float(rings);
    // From the bottom pole up: y = -cos(theta).
    AddRingBand(m, PoleSnap(radius * std::sin(t0), radius), -radius * std::cos(t0),
                PoleSnap(radius * std::sin(t1), radius), -radius * std::cos(t1), segments);
  }
  return m;
}

MeshData Cylinder(float radius, float height, int segments) {
  MeshData m;
  segments = std::max(3, segments);
  float h = height * 0.5f;
  AddRingBand(m, radius, -h, radius, h, segments);
  AddDisc(m, radius, h, true, segments);
  AddDisc(m, radius, -h, false, segments);
  return m;
}

MeshData Capsule(float radius, float height, int segments) {
  MeshData m;
  segments = std::max(3, segments);
  // `height` is the whole capsule, caps included; a capsule shorter than its width is a sphere.
  float half = std::max(0.f, height * 0.5f - radius);
  int capRings = std::max(2, segments / 4);
  for (int r = 0; r < capRings; ++r) {
    float t0 = 0.5f * kPi * float(r) / float(capRings), t1 = 0.5f * kPi * float(r + 1) / float(capRings);
    // Bottom cap: from the pole outward to the equator.
    AddRingBand(m, radius * std::sin(t0), -half - radius * std::cos(t0), radius * std::sin(t1),
                -half - radius * std::cos(t1), segments);
    // Top cap: from the equator up to the pole.
    AddRingBand(m, PoleSnap(radius * std::cos(t0), radius), half + radius * std::sin(t0),
                PoleSnap(radius * std::cos(t1), radius), half + radius * std::sin(t1), segments);
  }
  if (half > 0) AddRingBand(m, radius, -half, radius, half, segments);
  return m;
}

MeshData Cone(float radius, float height, int segments) {
  MeshData m;
  segments = std::max(3, segments);
  float h = height * 0.5f;
  vec3 apex(0, h, 0);
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * kPi * float(i) / float(segments);
    float a1 = 2 * kPi * float(i + 1) / float(segments);
    AddTriangle(m, Ring(radius, a0, -h), apex, Ring(radius, a1, -h));
  }
  AddDisc(m, radius, -h, false, segments);
  return m;
}

MeshData Terrain(const Heightfield& hf) {
  MeshData m;
  size_t need = size_t(std::max(0, hf.columns + 1)) * size_t(std::max(0, hf.rows + 1));
  if (hf.columns <= 0 || hf.rows <= 0 || hf.heights.size() != need) {
    KM_ERROR("terrain: heightfield of " << hf.columns << " x " << hf.rows << " cells needs " << need
                                        << " heights, has " << hf.heights.size() << "; no mesh made");
    return m;
  }
  const float s = hf.cellSize;
  const vec2 uvScale(1.f / float(hf.columns), 1.f / float(hf.rows));
  m.positions.reserve(size_t(hf.columns) * size_t(hf.rows) * 6);
  for (int z = 0; z < hf.rows; ++z) {
    for (int x = 0; x < hf.columns; ++x) {
      vec3 p00(x * s, hf.At(x, z), z * s), p10((x + 1) * s, hf.At(x + 1, z), z * s);
      vec3 p01(x * s, hf.At(x, z + 1), (z + 1) * s), p11((x + 1) * s, hf.At(x + 1, z + 1), (z + 1) * s);
      vec2 u00 = vec2(x, z) * uvScale, u11 = vec2(x + 1, z + 1) * uvScale;
      AddTriangle(m, p00, p01, p11, u00, vec2(u00.x, u11.y), u11);
      AddTriangle(m, p00, p11, p10, u00, u11, vec2(u11.x, u00.y));
    }
  }
  return m;
}

}  // namespace primitives

}  // namespace engine
