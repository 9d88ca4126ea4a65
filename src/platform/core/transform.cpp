/*
 * Keeps an object's place in the hierarchy and its position, rotation and scale. The local values
 * are the source of truth; the world matrix is a cache, rebuilt on demand after a change marks it
 * and all its descendants dirty. World-space setters convert through the parent and end in the
 * local setters. Reparenting also keeps the child lists, the scene's roots and scene ownership in
 * agreement.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace engine {

namespace {
uint64_t g_anyTransformChange = 1;
}  // namespace

uint64_t Transform::GlobalChangeStamp() { return g_anyTransformChange; }

void Transform::MarkDirty() {
  worldDirty_ = true;
  ++changeStamp_;
  ++g_anyTransformChange;
  // Goes down even when already dirty, so every descendant's stamp rises with each change.
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const quat& q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const vec3& s) {
  localScale_ = s;
  MarkDirty();
}

const mat4& Transform::localToWorld() const {
  if (worldDirty_) {
    mat4 local = glm::translate(mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(mat4(1), localScale_);
    // Scale applies first, then rotation, then translation. With an unrotated parent at x = 10 and
    // scale 2, a child at local x = 1 lands at 12. The recursion refreshes dirty ancestors on the
    // way.
    world_ = parent_ ? parent_->localToWorld() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

vec3 Transform::position() const { return vec3(localToWorld()[3]); }

quat Transform::rotation() const {
  quat q = localRotation_;
  for (Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

// Multiplies scales axis by axis and ignores rotation, so it is only approximate when a rotated
// child sits under an unevenly scaled parent.
vec3 Transform::lossyScale() const {
  vec3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::SetPosition(const vec3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const quat& q) {
  // Takes the parent's world rotation out: a 120 degree target under a parent at 90 degrees about
  // the same axis leaves 30 local.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const vec3& p, const quat& q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::LookAt(const vec3& target, const vec3& worldUp) {
  vec3 d = target - position();
  // A target at almost the same point gives no direction, so the rotation is kept.
  if (glm::length(d) < 1e-6f) return;
  SetRotation(LookRotation(d, worldUp));
}

void Transform::Rotate(const vec3& euler, bool world) {
  quat r = EulerToQuat(euler);
  // Multiplying on the left turns about world axes, on the right about the object's own axes.
  if (world)
    SetRotation(r * rotation());
  else
    SetLocalRotation(localRotation_ * r);
}

void Transform::Rotate(const vec3& axis, float degrees, bool world) {
  quat r = glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
  if (world)
    SetRotation(r * rotation());
  else
    SetLocalRotation(localRotation_ * r);
}

void Transform::Translate(const vec3& d, bool world) {
  if (world)
    SetPosition(position() + d);
  else
    SetPosition(position() + rotation() * d);
}

// Afterwards the transform is in neither a child list nor the roots; SetParent puts it back in one
// of them.
void Transform::DetachFromParent() {
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
  } else if (owner_->scene_) {
    owner_->scene_->RemoveRoot(owner_);
  }
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  // Refusing itself and its own descendants keeps the hierarchy free of cycles, which would make
  // the upward walks endless.
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
  bool wasActive = owner_->activeInHierarchy();
  // The world pose must be read before detaching, while the old parent still counts.
  vec3 wp = position();
  quat wr = rotation();
  vec3 ws = lossyScale();
  DetachFromParent();
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    if (parent->owner_->scene_ != owner_->scene_) {
      // Moving between scenes (into a persistent root, say) moves the whole subtree.
      Scene* from = owner_->scene_;
      Scene* to = parent->owner_->scene_;
      std::vector<GameObject*> subtree;
      detail::VisitDepthFirst(owner_, [&](GameObject* g) { subtree.push_back(g); });
      for (GameObject* g : subtree) {
        // Adopt looks at the parent link, which is already set above, so the moved object is not
        // added to the new scene's roots.
        to->Adopt(from->Take(g));
        g->scene_ = to;
      }
    }
  } else if (owner_->scene_) {
    owner_->scene_->AddRoot(owner_);
  }
  if (keepWorld) {
    SetPosition(wp);
    SetRotation(wr);
    vec3 ps = parent ? parent->lossyScale() : vec3(1);
    // A world scale of 4 under a parent of 2 becomes 2 locally. The lower bound avoids dividing by
    // zero.
    SetLocalScale(ws / glm::max(ps, vec3(1e-6f)));
  } else {
    MarkDirty();
  }
  bool nowActive = owner_->activeInHierarchy();
  // A new parent can change whether the object counts as active, so the subtree is told only when
  // that differs.
  if (wasActive != nowActive) owner_->PropagateActivation(nowActive);
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return int(it - parent_->children_.begin());
  }
  if (!owner_->scene_) return 0;
  const auto& roots = owner_->scene_->roots();
  return int(std::find(roots.begin(), roots.end(), owner_) - roots.begin());
}

void Transform::SetSiblingIndex(int i) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // The index counts the list without this transform: in A, B, C, moving A to 1 gives B, A, C.
  // Values past the end put it last.
  i = std::clamp(i, 0, int(sib.size()));
  sib.insert(sib.begin() + i, this);
}

Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    // Takes the first matching child at each level and does not go back to try a sibling of the
    // same name. Inactive children match too.
    for (Transform* c : cur->children_)
      if (c->owner_->name == part && !c->owner_->IsDestroying()) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur);
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform* t) const {
  for (const Transform* p = this; p; p = p->parent_)
    if (p == t) return true;
  return false;
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

}  // namespace engine
