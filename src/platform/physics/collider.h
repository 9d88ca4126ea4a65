#pragma once
// Collision shapes as components. A collider takes part in the physics world while it is
// enabled on an active object; it follows its object's transform (teleports, tweens, animation)
// and uses the object's layer. A collider under a Rigidbody (on the same object or an ancestor,
// with no nearer Rigidbody) moves with that body; any other collider is static scenery that can
// still be moved through its transform.
//
// Moves are seen at once by queries. Shape fields and isTrigger may be changed at run time too;
// the world picks them up at the next physics step (or at Physics::SyncTransforms).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/mesh_data.h"

class btCollisionShape;

namespace engine {

class Rigidbody;
namespace physics_internal {
struct ColliderState;
class World;
}  // namespace physics_internal

// An axis-aligned box in world space, metres.
struct Bounds {
  vec3 min{0};
  vec3 max{0};
  vec3 center() const { return (min + max) * 0.5f; }
  vec3 size() const { return max - min; }
  vec3 extents() const { return (max - min) * 0.5f; }
  bool Contains(const vec3& p) const;
  bool Intersects(const Bounds& o) const;
};

class Collider : public Component {
  KM_COMPONENT(Collider, Component)
 public:
  Collider();
  ~Collider() override;

  // A trigger volume reports entries instead of blocking. After each physics step, every new
  // overlap calls OnTriggerEnter on the components of both objects (and of the object of a
  // body either collider rides on), once per entry; leaving and coming back is a new entry.
  // One side must be on a Rigidbody or be a CharacterMotor: scenery never enters scenery. The
  // layer matrix and IgnoreCollision apply. Queries see triggers per their trigger choice.
  bool isTrigger = false;

  // The Rigidbody this collider moves with, or null for static scenery.
  Rigidbody* attachedRigidbody() const;
  // World-space box around the shape, from the object's current pose. Empty (min = max = the
  // object's position) for a shape with no extent.
  Bounds bounds() const;
  // The object's layer, 0 to 31.
  int layer() const;

  // Appends this shape as world-space triangles (counter-clockwise seen from outside) to
  // `vertices`/`indices`; indices are offset past the vertices already in the list. Used to
  // bake the navmesh from static scenery. Works whether or not the collider is enabled.
  void AppendWorldTriangles(std::vector<vec3>& vertices, std::vector<uint32_t>& indices) const;

  // The point of the shape's surface (or inside it) closest to `p`, world space; `p` itself
  // when it is inside.
  vec3 ClosestPoint(const vec3& p) const;

  void OnEnable() override;
  void OnDisable() override;

  // Internal: the physics world's bookkeeping for this collider.
  physics_internal::ColliderState* physicsState() const { return state_.get(); }

 protected:
  friend class physics_internal::World;
  // The shape at the object's scale, centred on the shape's own origin (the world adds
  // `ShapeOffset` scaled). Called by the world when the collider is added or a field changed.
  virtual btCollisionShape* CreateShape(const vec3& scale) const = 0;
  // Offset of the shape's origin from the object's origin, in the object's unscaled local axes.
  virtual vec3 ShapeOffset() const { return vec3(0); }
  // Triangles in the object's local space (scale applied by the caller's matrix).
  virtual void AppendLocalTriangles(std::vector<vec3>& vertices, std::vector<uint32_t>& indices) const = 0;
  // A value that changes whenever a shape field changes, so the world can rebuild the shape.
  virtual uint64_t ShapeKey() const = 0;

 private:
  std::unique_ptr<physics_internal::ColliderState> state_;
};

// A box of `size` metres around `center` (local to the object, scaled with it).
class BoxCollider : public Collider {
  KM_COMPONENT(BoxCollider, Collider)
 public:
  vec3 center{0};
  vec3 size{1};

 protected:
  btCollisionShape* CreateShape(const vec3& scale) const override;
  vec3 ShapeOffset() const override { return center; }
  void AppendLocalTriangles(std::vector<vec3>& v, std::vector<uint32_t>& i) const override;
  uint64_t ShapeKey() const override;
};

// A sphere of `radius` metres around `center`; scales with the largest axis of the object.
class SphereCollider : public Collider {
  KM_COMPONENT(SphereCollider, Collider)
 public:
  vec3 center{0};
  float radius = 0.5f;

 protected:
  btCollisionShape* CreateShape(const vec3& scale) const override;
  vec3 ShapeOffset() const override { return center; }
  void AppendLocalTriangles(std::vector<vec3>& v, std::vector<uint32_t>& i) const override;
  uint64_t ShapeKey() const override;
};

// A capsule: `height` is the full length tip to tip (at least 2 x radius), along local X, Y or
// Z (`direction` 0, 1 or 2).
class CapsuleCollider : public Collider {
  KM_COMPONENT(CapsuleCollider, Collider)
 public:
  vec3 center{0};
  float radius = 0.5f;
  float height = 2.f;
  int direction = 1;

 protected:
  btCollisionShape* CreateShape(const vec3& scale) const override;
  vec3 ShapeOffset() const override { return center; }
  void AppendLocalTriangles(std::vector<vec3>& v, std::vector<uint32_t>& i) const override;
  uint64_t ShapeKey() const override;
};

// A shape from a generated mesh. In scene files: `mesh` names a primitive ("box", "plane",
// "sphere", "cylinder", "capsule", "cone") built from `size` (box: x y z; plane: x and z),
// `radius`, `height` and `segments`. In code: SetMesh. A `convex` mesh is its convex hull and
// may move with a non-kinematic Rigidbody; a concave mesh is for static or kinematic use.
class MeshCollider : public Collider {
  KM_COMPONENT(MeshCollider, Collider)
 public:
  std::string mesh = "box";
  vec3 size{1};
  float radius = 0.5f;
  float height = 2.f;
  int segments = 16;
  bool convex = false;

  // Uses `data` (object-local positions and triangles) instead of the named primitive.
  void SetMesh(const MeshData& data);
  // The mesh in use: the one set in code, else the named primitive (empty when unknown).
  const MeshData& meshData() const;
  // False with a message for an unknown primitive name.
  bool OnFieldsLoaded(std::string& err) override;

 protected:
  btCollisionShape* CreateShape(const vec3& scale) const override;
  void AppendLocalTriangles(std::vector<vec3>& v, std::vector<uint32_t>& i) const override;
  uint64_t ShapeKey() const override;

 private:
  mutable MeshData cache_;
  mutable uint64_t cacheKey_ = 0;
  bool custom_ = false;
  uint64_t customVersion_ = 0;
};

// Ground from a height grid; its corner is at the object's origin and it extends along +X and
// +Z, matching primitives::Terrain. In scene files `heightfield` is
// {"columns": C, "rows": R, "cellSize": S, "heights": [(C+1) x (R+1) numbers, row-major]}.
class TerrainCollider : public Collider {
  KM_COMPONENT(TerrainCollider, Collider)
 public:
  Heightfield heightfield;

  void SetHeightfield(const Heightfield& h);
  // Height of the ground at world (x, z), or NaN outside the grid.
  float SampleHeight(float x, float z) const;
  // False with a message when the heights do not match the grid size.
  bool OnFieldsLoaded(std::string& err) override;

 protected:
  btCollisionShape* CreateShape(const vec3& scale) const override;
  vec3 ShapeOffset() const override;
  void AppendLocalTriangles(std::vector<vec3>& v, std::vector<uint32_t>& i) const override;
  uint64_t ShapeKey() const override;
};

// Height grids in scene files.
template <>
struct FieldTraits<Heightfield> {
  static Json ToJson(const Heightfield& h);
  static bool FromJson(Heightfield& h, const Json& j, FieldContext& c, std::string& err);
};

}  // namespace engine
