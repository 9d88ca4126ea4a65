#pragma once
// Private to platform/physics: the Bullet world behind the components and queries.
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace engine {
class Rigidbody;
class CharacterMotor;
}  // namespace engine

namespace engine::physics_internal {

inline btVector3 ToBt(const vec3& v) { return {v.x, v.y, v.z}; }
inline vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const quat& q) { return {q.x, q.y, q.z, q.w}; }
inline quat ToGlm(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }

// What a btCollisionObject's user index says its user pointer is.
enum ObjectKind { kColliderObject = 1, kBodyObject = 2 };

struct BodyState;

struct ColliderState {
  Collider* owner = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // own object: static scenery, triggers, the motor
  BodyState* body = nullptr;                  // set when the shape is a child of a body's compound
  BodyState* carrier = nullptr;               // the body this collider moves with (also for triggers)
  int childIndex = -1;
  bool inWorld = false;
  bool needsResolve = true;
  bool isMotor = false;
  bool listed = false;  // in the world's collider list (enabled on an active object)
  int listIndex = -1;
  uint64_t stamp = 0;     // owner's transform change stamp when last mirrored
  uint64_t shapeKey = 0;  // owner's ShapeKey when the shape was built
  vec3 scale{1};          // lossy scale the shape was built at
  bool trigger = false;   // isTrigger when last resolved
  uint32_t queryMark = 0;
};

struct BodyState {
  Rigidbody* owner = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderState*> children;  // in compound child order
  bool inWorld = false;
  bool compoundDirty = true;
  uint64_t stamp = 0;
  // Values last pushed into Bullet, to notice field changes.
  float mass = -1, drag = -1, angularDrag = -1;
  bool kinematic = false, gravity = true;
  bool added = false;  // in the world's body list
  int listIndex = -1;
};

class World {
 public:
  static World& Get();
  static bool Exists();
  static void Shutdown();

  btDiscreteDynamicsWorld* bt() { return world_.get(); }
  btDbvtBroadphase* broadphase() { return static_cast<btDbvtBroadphase*>(broadphase_.get()); }

  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void ForgetCollider(Collider* c);  // destroyed: drop its ignore pairs too
  void AddBody(Rigidbody* rb);
  // `freeing`: called from the body's destructor, when its object may be half torn down.
  void RemoveBody(Rigidbody* rb, bool freeing = false);

  // Brings Bullet up to date with the scene: attachments, moved transforms, changed fields.
  // `full` checks every collider; otherwise only when some transform changed since last time.
  void Sync(bool full);
  void Step(float dt);

  void SetIgnore(Collider* a, Collider* b, bool ignore);
  bool IsIgnored(const Collider* a, const Collider* b) const;
  bool Ignored(const btCollisionObject* a, const btCollisionObject* b) const;
  bool LayersCollide(const btCollisionObject* a, const btCollisionObject* b) const;

  // The collider behind an object and compound child index (-1 when not a compound).
  static Collider* ColliderOf(const btCollisionObject* o, int childIndex);
  // A mark for de-duplicating colliders within one query.
  uint32_t NextQueryMark() { return ++queryMark_; }

  // What the queries reuse from one call to the next, so a query allocates nothing once these
  // have grown: the tree walks' stacks, and the lists the queries built on others fill. Queries
  // run on the main thread only, one at a time.
  struct QueryScratch {
    struct NearEntry {
      const btDbvtNode* node;
      float t;  // where the ray enters the node's box
    };
    std::vector<const btDbvtNode*> walk;
    std::vector<NearEntry> near;
    std::vector<Collider*> overlaps;  // a sphere cast's starting overlaps, CheckSphere's finds
    std::vector<RaycastHit> hits;     // SphereCast's candidates
    btSphereShape probeShape{1.f};
    btCollisionObject probe;  // the overlap tests' sphere
  };
  QueryScratch& scratch() { return scratch_; }

  // Re-resolves colliders under `root` (a body appeared or went).
  void MarkSubtree(GameObject* root);

  void DrawDebug();
  // Moves a collider's own Bullet object to its transform now (the motor after a Move).
  void PlaceOwnObject(ColliderState* s);

 private:
  World();
  ~World();
  void Resolve(ColliderState* s);
  void Detach(ColliderState* s);
  void RebuildShape(ColliderState* s);
  void RebuildCompound(BodyState* b);
  void SyncBody(BodyState* b);
  void PushBodyFields(BodyState* b);
  void CollectTriggers();
  void DeliverTriggers();

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<ColliderState*> colliders_;
  std::vector<BodyState*> bodies_;
  bool structureDirty_ = false;
  uint64_t lastGlobalStamp_ = 0;
  uint32_t queryMark_ = 0;
  int addedSinceOptimize_ = 0;
  int optimizeAfterSteps_ = 0;
  std::unordered_set<uint64_t> ignores_;  // pairs of collider instance ids, smaller first

  struct Pair {
    uint32_t slotA, genA, slotB, genB;  // A is the trigger
    auto operator<=>(const Pair&) const = default;
  };
  std::vector<Pair> prevPairs_, curPairs_, entries_;
  std::vector<Pair> delivering_;
  std::unique_ptr<btCollisionObject> probe_;
  QueryScratch scratch_;
  int hooks_[3] = {0, 0, 0};
  friend struct TriggerCallback;
};

// Turns a ray or sweep hit into the public hit record.
void FillHit(RaycastHit& h, Collider* c, const vec3& point, const vec3& normal, float distance);

}  // namespace engine::physics_internal
