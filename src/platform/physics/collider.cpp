/*
 * Turns collider components into Bullet shapes, world bounds, closest points and triangle lists,
 * and enters or removes them in the physics World as they are enabled, disabled or destroyed. The
 * base class does the work that needs a pose and calls the concrete type for CreateShape,
 * ShapeOffset and AppendLocalTriangles. Scale is baked into the Bullet shape, while the offset is
 * applied in the pose. ShapeKey hashes the fields behind a shape, so a stored shape can be reused
 * while its key and scale still match. CreateShape returns a new object that the caller must
 * delete.
 */
#include "platform/physics/collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world.h"

namespace engine {

using physics_internal::ToBt;
using physics_internal::ToGlm;
using physics_internal::World;

namespace {

// FNV-1a over the raw bytes of shape fields: a cheap change detector, not a secure hash.
struct KeyHash {
  uint64_t h = 1469598103934665603ull;
  // Hashes the value's raw bytes, so T must have no padding and must not merely point at its data.
  // That is why MeshCollider feeds its name in one character at a time.
  template <class T>
  KeyHash& Add(const T& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    for (size_t i = 0; i < sizeof(T); ++i) h = (h ^ p[i]) * 1099511628211ull;
    return *this;
  }
};

// The largest scale factor regardless of sign: (1, -3, 2) gives 3. A sphere must stay round, so it
// grows by its widest axis.
float MaxAbs(const vec3& s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

void AppendMesh(const MeshData& m, const mat4& tr, std::vector<vec3>& v, std::vector<uint32_t>& idx) {
  // Must be read before the loop below adds vertices, because it shifts the mesh's indices past
  // those already in the list. With 8 vertices present, index 2 becomes 10.
  uint32_t base = uint32_t(v.size());
  for (const vec3& p : m.positions) v.push_back(vec3(tr * vec4(p, 1)));
  for (uint32_t i : m.indices) idx.push_back(base + i);
}

// The rotation that takes a Y-axis primitive onto the capsule's axis.
quat AxisRotation(int direction) {
  // Turning by -90 degrees about Z takes +Y to +X; the line below takes +Y to +Z by turning +90
  // about X.
  if (direction == 0) return glm::angleAxis(-90.f * kDeg2Rad, vec3(0, 0, 1));
  if (direction == 2) return glm::angleAxis(90.f * kDeg2Rad, vec3(1, 0, 0));
  return quat(1, 0, 0, 0);
}

// A concave mesh shape that owns its triangles.
struct OwnedMeshShape : btBvhTriangleMeshShape {
  std::unique_ptr<btTriangleMesh> mesh;
  // The Bullet base is built first from the raw pointer, then ownership moves into `mesh`. Moving
  // a unique_ptr leaves the mesh at the same address, so the pointer held by the base stays valid.
  explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> m)
      : btBvhTriangleMeshShape(m.get(), true), mesh(std::move(m)) {}
};

// A heightfield shape that owns the heights it reads (Bullet only keeps a pointer).
struct HeightData {
  std::vector<float> heights;
};
// HeightData must stay the first base. Bases are initialised in the order listed, and
// heights.data() has to point at the filled vector when the Bullet constructor receives it.
struct OwnedHeightfield : HeightData, btHeightfieldTerrainShape {
  OwnedHeightfield(std::vector<float> h, int w, int l, float minH, float maxH)
      : HeightData{std::move(h)}, btHeightfieldTerrainShape(w, l, heights.data(), minH, maxH, 1, false) {}
};

void HeightRange(const Heightfield& h, float& lo, float& hi) {
  lo = hi = 0;
  if (h.heights.empty()) return;
  auto [mn, mx] = std::minmax_element(h.heights.begin(), h.heights.end());
  lo = *mn;
  hi = *mx;
}

// Heights sit on cell corners, so each direction has one more sample than cells: 4 columns by 2
// rows need 5 x 3 = 15 heights. The sign tests run first, so a negative count never reaches the
// size_t casts.
bool HeightfieldValid(const Heightfield& h) {
  return h.columns > 0 && h.rows > 0 && h.cellSize > 0 &&
         h.heights.size() == size_t(h.columns + 1) * size_t(h.rows + 1);
}

}  // namespace

// ----- Bounds -------------------------------------------------------------------------------

bool Bounds::Contains(const vec3& p) const {
  return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
}

// The boxes overlap only if their ranges overlap on all three axes. Boxes that merely touch count
// as intersecting.
bool Bounds::Intersects(const Bounds& o) const {
  return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
         max.z >= o.min.z;
}

// ----- Collider -----------------------------------------------------------------------------

void Collider::Reflect(TypeBuilder<Collider>& t) { t.Field("isTrigger", &Collider::isTrigger); }
KM_REFLECT(Collider)

Collider::Collider() : state_(std::make_unique<physics_internal::ColliderState>()) { state_->owner = this; }

Collider::~Collider() {
  // The World may already be gone when a collider is destroyed, for instance at shutdown, so its
  // existence is tested before Get().
  if (World::Exists()) {
    World::Get().RemoveCollider(this);
    World::Get().ForgetCollider(this);
  }
}

void Collider::OnEnable() { World::Get().AddCollider(this); }

void Collider::OnDisable() {
  if (World::Exists()) World::Get().RemoveCollider(this);
}

// Searches from the collider's own object up through its parents and returns the nearest body that
// is active and enabled. A disabled body does not end the search: the walk goes on to the ones
// above it. Motors have no attached body.
Rigidbody* Collider::attachedRigidbody() const {
  if (state_->isMotor || !gameObject()) return nullptr;
  for (const Transform* t = &gameObject()->transform(); t; t = t->parent())
    if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

int Collider::layer() const { return gameObject() ? gameObject()->layer : 0; }

Bounds Collider::bounds() const {
  const Transform& t = gameObject()->transform();
  std::unique_ptr<btCollisionShape> temp;
  const btCollisionShape* shape = state_->shape.get();
  // The stored shape is used only if the fields and the scale still match it. Otherwise a
  // temporary one is built, so bounds are right even straight after a field was changed; `temp`
  // keeps it alive until getAabb has run.
  if (!shape || state_->shapeKey != ShapeKey() || state_->scale != t.lossyScale()) {
    temp.reset(CreateShape(t.lossyScale()));
    shape = temp.get();
  }
  Bounds b;
  // Without a shape the result is a box of zero size at the object's position.
  b.min = b.max = t.position();
  if (!shape) return b;
  quat r = t.rotation();
  // The offset is scaled first, then rotated, then added to the position. A centre of (0, 1, 0)
  // under scale (1, 2, 1) lies 2 units along the object's own up axis. ClosestPoint builds its
  // pose the same way, and the two must agree.
  btTransform pose(ToBt(r), ToBt(t.position() + r * (ShapeOffset() * t.lossyScale())));
  btVector3 lo, hi;
  shape->getAabb(pose, lo, hi);
  b.min = ToGlm(lo);
  b.max = ToGlm(hi);
  return b;
}

void Collider::AppendWorldTriangles(std::vector<vec3>& vertices, std::vector<uint32_t>& indices) const {
  // Only vertices from here on are in local space. Those already in the list belong to the caller
  // and must not be transformed again.
  size_t first = vertices.size();
  AppendLocalTriangles(vertices, indices);
  const mat4& m = gameObject()->transform().localToWorld();
  for (size_t i = first; i < vertices.size(); ++i) vertices[i] = vec3(m * vec4(vertices[i], 1));
}

vec3 Collider::ClosestPoint(const vec3& p) const {
  // Distance from a point-sized probe to the shape, worked out by Bullet's closest-points test.
  const Transform& t = gameObject()->transform();
  std::unique_ptr<btCollisionShape> shape(CreateShape(t.lossyScale()));
  if (!shape) return t.position();
  quat r = t.rotation();
  btCollisionObject self;
  self.setCollisionShape(shape.get());
  self.setWorldTransform(btTransform(ToBt(r), ToBt(t.position() + r * (ShapeOffset() * t.lossyScale()))));
  // With radius zero, the distance to the probe's surface is the distance to `p` itself.
  btSphereShape dot(0.f);
  btCollisionObject probe;
  probe.setCollisionShape(&dot);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(p)));
  struct Closest : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    float best = std::numeric_limits<float>::max();
    vec3 point{0};
    bool inside = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      float d = cp.getDistance();
      // A negative distance means penetration, so `p` lies inside the shape and is returned
      // unchanged below.
      if (d < 0) inside = true;
      if (d < best) {
        best = d;
        // Bullet may pass the pair in either order, so the point on the collider is picked by
        // checking which object came first.
        point = ToGlm(w0->getCollisionObject() == self ? cp.getPositionWorldOnA() : cp.getPositionWorldOnB());
      }
      return 0;
    }
  } cb;
  cb.self = &self;
  // Bullet's default threshold of 0 would report only touching or overlapping pairs; this one lets
  // separated pairs give a distance too.
  cb.m_closestDistanceThreshold = 1e6f;
  World::Get().bt()->contactPairTest(&self, &probe, cb);
  // If no contact was reported, `best` still holds its start value and `p` itself is the answer.
  if (cb.inside || cb.best == std::numeric_limits<float>::max()) return p;
  return cb.point;
}

// ----- Box ----------------------------------------------------------------------------------

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
  t.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
}
KM_REFLECT(BoxCollider)

btCollisionShape* BoxCollider::CreateShape(const vec3& scale) const {
  // Bullet takes half extents. Size (2, 1, 4) under scale (1, -2, 1) gives (1, 1, 2); abs removes
  // the mirroring, and the floor on the next line keeps a flat box from having zero thickness.
  vec3 half = glm::abs(size * scale) * 0.5f;
  auto* s = new btBoxShape(ToBt(glm::max(half, vec3(1e-4f))));
  return s;
}

void BoxCollider::AppendLocalTriangles(std::vector<vec3>& v, std::vector<uint32_t>& i) const {
  AppendMesh(primitives::Box(size), glm::translate(mat4(1), center), v, i);
}

// `center` is left out because it moves the pose, not the shape, so changing it needs no new
// shape. Sphere and capsule keys do the same.
uint64_t BoxCollider::ShapeKey() const { return KeyHash().Add(size).h; }

// ----- Sphere -------------------------------------------------------------------------------

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
  t.Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
}
KM_REFLECT(SphereCollider)

btCollisionShape* SphereCollider::CreateShape(const vec3& scale) const {
  return new btSphereShape(std::max(std::fabs(radius) * MaxAbs(scale), 1e-4f));
}

void SphereCollider::AppendLocalTriangles(std::vector<vec3>& v, std::vector<uint32_t>& i) const {
  AppendMesh(primitives::Sphere(radius, 12, 8), glm::translate(mat4(1), center), v, i);
}

uint64_t SphereCollider::ShapeKey() const { return KeyHash().Add(radius).h; }

// ----- Capsule ------------------------------------------------------------------------------

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
  t.Field("center", &CapsuleCollider::center)
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}
KM_REFLECT(CapsuleCollider)

btCollisionShape* CapsuleCollider::CreateShape(const vec3& scale) const {
  int axis = std::clamp(direction, 0, 2);
  vec3 s = glm::abs(scale);
  float along = s[axis];
  // The modulo picks the two axes other than `axis`. For direction 0, scale (2, 1, 3), radius 0.5
  // and height 2, `across` is 3, so r is 1.5, h is 4 and the straight part is 1.
  float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  float r = std::max(std::fabs(radius) * across, 1e-4f);
  // A capsule shorter than its two caps becomes a sphere, which keeps `cyl` from going negative.
  float h = std::max(height * along, 2 * r);
  float cyl = h - 2 * r;  // Bullet's height is the straight part between the caps
  if (axis == 0) return new btCapsuleShapeX(r, cyl);
  if (axis == 2) return new btCapsuleShapeZ(r, cyl);
  return new btCapsuleShape(r, cyl);
}

void CapsuleCollider::AppendLocalTriangles(std::vector<vec3>& v, std::vector<uint32_t>& i) const {
  // The rotation applies first and the translation second, so `center` stays in the object's axes
  // and is not turned with the capsule.
  mat4 m = glm::translate(mat4(1), center) * glm::mat4_cast(AxisRotation(direction));
  AppendMesh(primitives::Capsule(radius, std::max(height, 2 * radius), 12), m, v, i);
}

uint64_t CapsuleCollider::ShapeKey() const { return KeyHash().Add(radius).Add(height).Add(direction).h; }

// ----- Mesh ---------------------------------------------------------------------------------

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
  t.Field("mesh", &MeshCollider::mesh)
      .Field("size", &MeshCollider::size)
      .Field("radius", &MeshCollider::radius)
      .Field("height", &MeshCollider::height)
      .Field("segments", &MeshCollider::segments)
      .Field("convex", &MeshCollider::convex);
}
KM_REFLECT(MeshCollider)

namespace {
// Builds the mesh named by `c.mesh`, or returns false and leaves `out` untouched for an unknown
// name. A sphere gets three quarters as many rings as segments, but at least 3: 16 segments give
// 12 rings.
bool MakePrimitive(const MeshCollider& c, MeshData& out) {
  int seg = std::clamp(c.segments, 3, 128);
  if (c.mesh == "box")
    out = primitives::Box(c.size);
  else if (c.mesh == "plane")
    out = primitives::Plane(vec2(c.size.x, c.size.z));
  else if (c.mesh == "sphere")
    out = primitives::Sphere(c.radius, seg, std::max(3, seg * 3 / 4));
  else if (c.mesh == "cylinder")
    out = primitives::Cylinder(c.radius, c.height, seg);
  else if (c.mesh == "capsule")
    out = primitives::Capsule(c.radius, c.height, seg);
  else if (c.mesh == "cone")
    out = primitives::Cone(c.radius, c.height, seg);
  else
    return false;
  return true;
}
}  // namespace

bool MeshCollider::OnFieldsLoaded(std::string& err) {
  if (segments < 3 || segments > 128)
    return err = "MeshCollider: segments " + std::to_string(segments) + " is not 3 to 128", false;
  // A throwaway mesh, built only to test the name. A mesh given through SetMesh needs no valid
  // name.
  MeshData probe;
  if (!custom_ && !MakePrimitive(*this, probe)) {
    err = "MeshCollider: unknown mesh \"" + mesh +
          "\" (expected box, plane, sphere, cylinder, capsule or cone)";
    return false;
  }
  return true;
}

void MeshCollider::SetMesh(const MeshData& data) {
  custom_ = true;
  // The flag and the version must change before ShapeKey is called below, since both feed the key.
  // The new version makes a second custom mesh differ from the first without hashing its vertices.
  ++customVersion_;
  cache_ = data;
  cacheKey_ = ShapeKey();
}

// Rebuilds the primitive only when its key has changed. The returned reference is to the cache, so
// its contents change when a later call finds edited fields.
const MeshData& MeshCollider::meshData() const {
  uint64_t key = ShapeKey();
  if (!custom_ && key != cacheKey_) {
    // Cleared first so that an unknown name leaves an empty mesh, for which CreateShape returns an
    // empty shape, rather than the previous primitive.
    cache_ = MeshData();
    MakePrimitive(*this, cache_);
    cacheKey_ = key;
  }
  return cache_;
}

btCollisionShape* MeshCollider::CreateShape(const vec3& scale) const {
  const MeshData& m = meshData();
  if (m.positions.empty() || m.indices.size() < 3) return new btEmptyShape();
  if (convex) {
    auto* hull = new btConvexHullShape();
    // Passing false puts off the bounds update for each point; recalcLocalAabb then does it once
    // for the whole hull.
    for (const vec3& p : m.positions) hull->addPoint(ToBt(p * scale), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    return hull;
  }
  auto tris = std::make_unique<btTriangleMesh>();
  // Testing i + 2 drops an incomplete last triangle: 7 indices give two triangles. The final
  // `true` below merges equal vertices.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
    tris->addTriangle(ToBt(m.positions[m.indices[i]] * scale), ToBt(m.positions[m.indices[i + 1]] * scale),
                      ToBt(m.positions[m.indices[i + 2]] * scale), true);
  return new OwnedMeshShape(std::move(tris));
}

void MeshCollider::AppendLocalTriangles(std::vector<vec3>& v, std::vector<uint32_t>& i) const {
  AppendMesh(meshData(), mat4(1), v, i);
}

uint64_t MeshCollider::ShapeKey() const {
  KeyHash k;
  k.Add(convex).Add(custom_);
  if (custom_) return k.Add(customVersion_).h;
  for (char ch : mesh) k.Add(ch);
  return k.Add(size).Add(radius).Add(height).Add(segments).h;
}

// ----- Terrain ------------------------------------------------------------------------------

void TerrainCollider::Reflect(TypeBuilder<TerrainCollider>& t) {
  t.Field("heightfield", &TerrainCollider::heightfield);
}
KM_REFLECT(TerrainCollider)

void TerrainCollider::SetHeightfield(const Heightfield& h) { heightfield = h; }

bool TerrainCollider::OnFieldsLoaded(std::string& err) {
  if (heightfield.heights.empty() && heightfield.columns == 0) return true;  // filled in by code later
  if (!HeightfieldValid(heightfield)) {
    err =
        "TerrainCollider: heightfield needs columns and rows above 0, cellSize above 0 and (columns + 1) x "
        "(rows + 1) = " +
        std::to_string(size_t(heightfield.columns + 1) * size_t(heightfield.rows + 1)) + " heights, got " +
        std::to_string(heightfield.heights.size());
    return false;
  }
  return true;
}

// Returns the world height of the terrain at world x and z, or NAN if the grid is invalid or the
// point is off it. Edges count as inside: 4 columns of 2 m accept local x from 0 to 8. Callers
// need isnan, as NAN compares equal to nothing.
float TerrainCollider::SampleHeight(float x, float z) const {
  if (!HeightfieldValid(heightfield)) return NAN;
  vec3 local = gameObject()->transform().InverseTransformPoint(vec3(x, 0, z));
  float w = heightfield.columns * heightfield.cellSize, l = heightfield.rows * heightfield.cellSize;
  if (local.x < 0 || local.z < 0 || local.x > w || local.z > l) return NAN;
  vec3 p(local.x, heightfield.Sample(local.x, local.z), local.z);
  return gameObject()->transform().TransformPoint(p).y;
}

vec3 TerrainCollider::ShapeOffset() const {
  // Bullet centres a heightfield on its box; our grid has its corner at the object's origin.
  float lo, hi;
  // Scans every height, so the cost grows with the grid. Heights from 2 to 10 put the centre at 6,
  // matching the middle of the range that CreateShape gives Bullet. The result is unscaled;
  // callers multiply it by the object's scale.
  HeightRange(heightfield, lo, hi);
  return vec3(heightfield.columns * heightfield.cellSize * 0.5f, (lo + hi) * 0.5f,
              heightfield.rows * heightfield.cellSize * 0.5f);
}

btCollisionShape* TerrainCollider::CreateShape(const vec3& scale) const {
  if (!HeightfieldValid(heightfield)) return new btEmptyShape();
  std::vector<float> h(heightfield.heights.size());
  // The vertical scale goes into the heights here, which is why the local scaling below has 1 for
  // Y.
  for (size_t i = 0; i < h.size(); ++i) h[i] = heightfield.heights[i] * scale.y;
  float lo, hi;
  HeightRange(heightfield, lo, hi);
  // A negative scale.y swaps the two ends: 1 and 5 under -2 become -2 and -10, so the min and max
  // are taken again when passed on.
  float a = lo * scale.y, b = hi * scale.y;
  auto* s = new OwnedHeightfield(std::move(h), heightfield.columns + 1, heightfield.rows + 1, std::min(a, b),
                                 std::max(a, b));
  // Bullet's grid has samples one unit apart, so the cell size is applied as part of the X and Z
  // scale.
  s->setLocalScaling(
      btVector3(heightfield.cellSize * std::fabs(scale.x), 1, heightfield.cellSize * std::fabs(scale.z)));
  return s;
}

void TerrainCollider::AppendLocalTriangles(std::vector<vec3>& v, std::vector<uint32_t>& idx) const {
  if (!HeightfieldValid(heightfield)) return;
  // One shared vertex per sample (the bake wants a welded surface, not flat-shaded faces).
  const Heightfield& h = heightfield;
  uint32_t base = uint32_t(v.size());
  // These loops include the last row and column because there is one more sample than cells; the
  // cell loops further down stop one earlier.
  for (int z = 0; z <= h.rows; ++z)
    for (int x = 0; x <= h.columns; ++x) v.push_back(vec3(x * h.cellSize, h.At(x, z), z * h.cellSize));
  uint32_t stride = uint32_t(h.columns + 1);
  for (int z = 0; z < h.rows; ++z)
    for (int x = 0; x < h.columns; ++x) {
      // `a` and `b` are neighbours along x, `c` and `d` the same pair one row on. With 3 columns
      // the stride is 4, so cell x = 1, z = 2 uses base + 9, 10, 13 and 14.
      uint32_t a = base + uint32_t(z) * stride + uint32_t(x), b = a + 1, c = a + stride, d = c + 1;
      // Counter-clockwise seen from above (+Y): a, c, b and b, c, d.
      idx.insert(idx.end(), {a, c, b, b, c, d});
    }
}

uint64_t TerrainCollider::ShapeKey() const {
  // Grid size plus a spread of samples: cheap enough to check every step on a large terrain.
  // Code that edits many heights in place should call SetHeightfield, which copies the grid.
  KeyHash k;
  k.Add(heightfield.columns).Add(heightfield.rows).Add(heightfield.cellSize).Add(heightfield.heights.size());
  // The buffer's address is hashed too, so replacing the heights with another buffer changes the
  // key even if the sampled values are equal.
  k.Add(static_cast<const void*>(heightfield.heights.data()));
  size_t n = heightfield.heights.size();
  // The multiplier scatters the reads over the grid instead of taking the first 64 heights. With n
  // = 100 and a 64-bit size_t, i = 1, 2, 3 read samples 61, 22 and 83.
  for (size_t i = 0; i < n && i < 64; ++i) k.Add(heightfield.heights[(i * 2654435761u) % n]);
  return k.h;
}

Json FieldTraits<Heightfield>::ToJson(const Heightfield& h) {
  return Json{{"columns", h.columns}, {"rows", h.rows}, {"cellSize", h.cellSize}, {"heights", h.heights}};
}

bool FieldTraits<Heightfield>::FromJson(Heightfield& h, const Json& j, FieldContext&, std::string& err) {
  if (!j.is_object()) return err = "expected an object with columns, rows, cellSize and heights", false;
  // Everything is read into a local copy and moved to `h` only after the last check, so a failed
  // load leaves `h` as it was.
  Heightfield out;
  auto num = [&](const char* key, auto& dst) {
    if (!j.contains(key) || !j[key].is_number()) {
      err = std::string("heightfield: \"") + key + "\" must be a number";
      return false;
    }
    dst = j[key].get<std::decay_t<decltype(dst)>>();
    return true;
  };
  // Evaluation stops at the first failing field, so `err` names that one and is not overwritten by
  // a later field.
  if (!num("columns", out.columns) || !num("rows", out.rows) || !num("cellSize", out.cellSize)) return false;
  if (!j.contains("heights") || !j["heights"].is_array())
    return err = "heightfield: \"heights\" must be an array", false;
  for (size_t i = 0; i < j["heights"].size(); ++i) {
    const Json& v = j["heights"][i];
    if (!v.is_number()) return err = "heightfield: heights/" + std::to_string(i) + " is not a number", false;
    out.heights.push_back(v.get<float>());
  }
  if (!HeightfieldValid(out)) {
    err = "heightfield: " + std::to_string(out.heights.size()) + " heights do not fill a grid of " +
          std::to_string(out.columns) + " x " + std::to_string(out.rows) + " cells (cellSize above 0)";
    return false;
  }
  h = std::move(out);
  return true;
}

}  // namespace engine
