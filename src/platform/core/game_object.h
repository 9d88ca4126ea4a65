#pragma once
// A scene object: name, tag, layer, active flag, one Transform and its components. Objects are
// owned by their Scene; create them with GameObject::Create or Instantiate, remove them with
// Destroy (freed at the end of the frame).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
 public:
  // A new active root object in the active scene (or `scene`), with a Transform only.
  static GameObject* Create(const std::string& name, Scene* scene = nullptr);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;  // 0 to 31

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Activating sends Awake (first time) and OnEnable to enabled components below that become
  // active; deactivating sends OnDisable at once and stops their routines.
  void SetActive(bool active);
  bool CompareTag(const std::string& t) const { return tag == t; }

  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(T::StaticType()));
  }
  Component* AddComponent(const TypeInfo& type);
  // Adds an already-made component (for types with constructor arguments).
  Component* AddComponent(std::unique_ptr<Component> c);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->IsDestroying() && c->GetType().IsA(T::StaticType())) return static_cast<T*>(c.get());
    return nullptr;
  }
  Component* GetComponent(const TypeInfo& type) const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (!c->IsDestroying() && c->GetType().IsA(T::StaticType())) out.push_back(static_cast<T*>(c.get()));
  }
  // This object first, then its descendants depth-first in child order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return static_cast<T*>(FirstInChildren(T::StaticType(), includeInactive));
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false,
                               bool firstOnly = false) const {
    std::vector<Component*> raw;
    CollectInChildren(T::StaticType(), raw, includeInactive, firstOnly);
    for (Component* c : raw) out.push_back(static_cast<T*>(c));
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The first component that implements the small interface `I` (a class other parts of the
  // game implement, not a registered type), or nullptr.
  template <class I>
  I* GetInterface() const {
    for (auto& c : components_)
      if (!c->IsDestroying())
        if (I* i = dynamic_cast<I*>(c.get())) return i;
    return nullptr;
  }

  // Calls the named bindable method on every component that has it. Returns how many did.
  int SendMessage(const std::string& method, const Json& arg = nullptr);

  // The path from the scene root: "Level/Enemies/Enemy 1".
  std::string Path() const;

  // Lookups in the active scene, then among the objects kept across loads. Find takes a name
  // or a path; only active objects are found.
  static GameObject* Find(const std::string& nameOrPath);
  static GameObject* FindWithTag(const std::string& tag);
  static void FindGameObjectsWithTag(const std::string& tag, std::vector<GameObject*>& out);
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false);
  template <class T>
  static void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false);

  // The first component of `type` on this object or below, depth first; no list is built.
  Component* FirstInChildren(const TypeInfo& type, bool includeInactive) const;
  void CollectInChildren(const TypeInfo& type, std::vector<Component*>& out, bool includeInactive,
                         bool firstOnly) const;

 private:
  friend class Scene;
  friend class Engine;
  friend class Transform;
  explicit GameObject(Scene* scene);
  void PropagateActivation(bool becameActive);

  Scene* scene_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
};

// Marks an object or component for destruction at the end of this frame (or after `delay`
// seconds of scaled time). Destroying an object destroys its children.
void Destroy(Object* obj, double delay = 0);
inline void Destroy(GameObject& obj, double delay = 0) { Destroy(&obj, delay); }

// Copies an object and its children with every component and field. References that point
// inside the copied hierarchy are remapped to the copies. The copy is a root of the active
// scene unless `parent` is given.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
// A copy as a new root of `scene` (the scene loader builds scenes that are not active yet).
GameObject* InstantiateInto(GameObject* original, Scene* scene);
GameObject* Instantiate(GameObject* original, const vec3& position, const quat& rotation,
                        Transform* parent = nullptr);
// Adds copies of the components of `from` (not of its children) to `to`, fields copied, as a
// template adds behaviour to an object built in code. Call it while `to` is being set up (its
// scene loading, or from an Awake); the copies then start with it.
void CopyComponents(GameObject* from, GameObject* to);

}  // namespace engine

#include "platform/core/scene.h"

namespace engine {
// Like Find, these search the active scene, then the objects kept across loads.
template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
  Component* c = nullptr;
  if (Scene* s = Scene::Active()) c = s->FindComponentOfType(T::StaticType(), includeInactive);
  if (!c && Scene::Persistent())
    c = Scene::Persistent()->FindComponentOfType(T::StaticType(), includeInactive);
  return static_cast<T*>(c);
}
template <class T>
void GameObject::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) {
  std::vector<Component*> raw;
  if (Scene* s = Scene::Active()) s->FindComponentsOfType(T::StaticType(), raw, includeInactive);
  if (Scene* p = Scene::Persistent()) p->FindComponentsOfType(T::StaticType(), raw, includeInactive);
  for (Component* c : raw) out.push_back(static_cast<T*>(c));
}
template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}
}  // namespace engine

namespace engine {
namespace detail {
template <class F>
void VisitDepthFirst(GameObject* go, F&& f) {
  f(go);
  for (Transform* c : go->transform().children()) VisitDepthFirst(c->gameObject(), f);
}
}  // namespace detail
template <class F>
void Scene::ForEachObject(F&& f) const {
  for (GameObject* r : roots_) detail::VisitDepthFirst(r, f);
}
}  // namespace engine
