#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy. World values
// are cached and recomputed on demand after a change to the transform or any ancestor.
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }

  // Local values, relative to the parent.
  const vec3& localPosition() const { return localPosition_; }
  const quat& localRotation() const { return localRotation_; }
  const vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const vec3& p);
  void SetLocalRotation(const quat& q);
  void SetLocalScale(const vec3& s);
  vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalEulerAngles(const vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

  // World values.
  vec3 position() const;
  quat rotation() const;
  vec3 lossyScale() const;
  void SetPosition(const vec3& p);
  void SetRotation(const quat& q);
  vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  void SetEulerAngles(const vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
  void SetPositionAndRotation(const vec3& p, const quat& q);

  vec3 forward() const { return rotation() * kForward; }
  vec3 right() const { return rotation() * kRight; }
  vec3 up() const { return rotation() * kUp; }

  const mat4& localToWorld() const;
  mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  vec3 TransformPoint(const vec3& p) const { return vec3(localToWorld() * vec4(p, 1)); }
  vec3 InverseTransformPoint(const vec3& p) const { return vec3(worldToLocal() * vec4(p, 1)); }
  vec3 TransformDirection(const vec3& d) const { return rotation() * d; }
  vec3 InverseTransformDirection(const vec3& d) const { return glm::inverse(rotation()) * d; }

  // Turns so that forward points at `target` (world point).
  void LookAt(const vec3& target, const vec3& worldUp = kUp);
  // Rotates by Euler degrees, in local space by default (world space when `world`).
  void Rotate(const vec3& eulerDegrees, bool world = false);
  void Rotate(const vec3& axis, float degrees, bool world = false);
  void Translate(const vec3& delta, bool world = false);

  // Hierarchy. Children keep their order: the child index is the sibling index.
  Transform* parent() const { return parent_; }
  // Re-parents; `keepWorld` keeps the world pose instead of the local one.
  void SetParent(Transform* parent, bool keepWorld = true);
  int childCount() const { return int(children_.size()); }
  Transform* GetChild(int i) const { return (i >= 0 && i < childCount()) ? children_[i] : nullptr; }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);
  // Finds a descendant by a path of child names ("Model/Head"); null when missing.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform* t) const;
  Transform* root() const;

  // Bumped on every change of this transform or an ancestor; systems that mirror poses
  // (physics, rendering) compare it to notice moves.
  uint64_t changeStamp() const { return changeStamp_; }
  // Bumped by every change of any transform; lets a mirror skip its scan when nothing moved.
  static uint64_t GlobalChangeStamp();

 private:
  friend class GameObject;
  friend class Engine;
  void MarkDirty();
  void DetachFromParent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  vec3 localPosition_{0};
  quat localRotation_{1, 0, 0, 0};
  vec3 localScale_{1};
  mutable mat4 world_{1};
  mutable bool worldDirty_ = true;
  uint64_t changeStamp_ = 1;
};

}  // namespace engine
