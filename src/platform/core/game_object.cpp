/*
 * Switches scene objects on and off, attaches and looks up their components, and copies whole
 * hierarchies. Component callbacks depend on the scene's activated_ flag and on the whole parent
 * chain being active. Copying relies on the first: InstantiateImpl clears the flag, CloneTree
 * builds the objects, CopyFields fills them with references remapped by source instance id, and
 * only then is the flag restored and the root handed to the engine. Static searches try the active
 * scene, then the persistent one.
 */
#include "platform/core/game_object.h"

#include <algorithm>
#include <map>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {

GameObject::GameObject(Scene* scene) : scene_(scene), transform_(this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Scene* scene) {
  if (!scene) scene = Scene::Active();
  if (!scene) scene = Scene::Persistent();
  return scene->CreateObject(name);
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject()->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // The effective state is taken before and after the flag changes. Under an inactive parent both
  // are false, so only the flag is stored and no callback runs.
  bool was = activeInHierarchy();
  activeSelf_ = active;
  bool now = activeInHierarchy();
  if (was != now) PropagateActivation(now);
}

void GameObject::PropagateActivation(bool becameActive) {
  if (IsDestroying() && becameActive) return;
  Engine& e = Engine::Get();
  bool constructing = scene_ && !scene_->activated_;
  if (becameActive && constructing) return;  // the engine activates it with the scene
  // Components may add or remove components from their callbacks: walk by index.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->IsDestroying()) continue;
    if (becameActive) {
      if (!activeInHierarchy()) return;  // a callback deactivated us again
      // Awake runs once per component, even a disabled one; OnEnable also needs enabled_. The
      // conditions are read again afterwards because Awake may have disabled the component, made
      // it live or deactivated the object.
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      if (c->enabled_ && !c->live_ && activeInHierarchy()) {
        e.OnComponentLive(c);
        c->OnEnable();
      }
    } else if (c->live_) {
      // Routines are stopped and the engine is told before OnDisable runs. A component that never
      // went live gets no OnDisable.
      Routines::StopAll(c);
      e.OnComponentDead(c);
      c->OnDisable();
    }
  }
  // A copy, since callbacks may reparent or add children during the loop. A child with activeSelf_
  // off is skipped with its subtree: its effective state is false before and after.
  std::vector<Transform*> kids = transform_.children();
  for (Transform* t : kids) {
    GameObject* g = t->gameObject();
    if (g->activeSelf_) g->PropagateActivation(becameActive);
  }
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!type.create) {
    KM_ERROR("AddComponent: type " << type.name << " cannot be created");
    return nullptr;
  }
  return AddComponent(std::unique_ptr<Component>(type.create()));
}

Component* GameObject::AddComponent(std::unique_ptr<Component> up) {
  Component* c = up.get();
  c->owner_ = this;
  components_.push_back(std::move(up));
  // In a scene not yet activated, or on an inactive object, the component is only stored and Awake
  // comes with activation. Otherwise its callbacks run before the caller gets the pointer back.
  if (scene_ && scene_->activated_ && activeInHierarchy() && !IsDestroying()) {
    c->awoken_ = true;
    c->Awake();
    if (c->enabled_ && !c->live_ && activeInHierarchy() && !c->IsDestroying()) {
      Engine::Get().OnComponentLive(c);
      c->OnEnable();
    }
  }
  return c;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
  for (auto& c : components_)
    if (!c->IsDestroying() && c->GetType().IsA(type)) return c.get();
  return nullptr;
}

// With firstOnly, out must arrive empty: the descent stops as soon as it holds anything, so an
// earlier entry would end the walk after the first child.
void GameObject::CollectInChildren(const TypeInfo& type, std::vector<Component*>& out, bool includeInactive,
                                   bool firstOnly) const {
  if (!includeInactive && !activeInHierarchy()) return;
  for (auto& c : components_)
    if (!c->IsDestroying() && c->GetType().IsA(type)) {
      out.push_back(c.get());
      if (firstOnly) return;
    }
  for (Transform* t : transform_.children()) {
    t->gameObject()->CollectInChildren(type, out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

Component* GameObject::FirstInChildren(const TypeInfo& type, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  for (auto& c : components_)
    if (!c->IsDestroying() && c->GetType().IsA(type)) return c.get();
  for (Transform* t : transform_.children())
    if (Component* c = t->gameObject()->FirstInChildren(type, includeInactive)) return c;
  return nullptr;
}

int GameObject::SendMessage(const std::string& method, const Json& arg) {
  int n = 0;
  // The size is read on each pass, so components added by a called method are visited too.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->IsDestroying()) continue;
    if (c->GetType().FindMethod(method) && c->CallMethod(method, arg)) ++n;
  }
  return n;
}

std::string GameObject::Path() const {
  std::string p = name;
  // Prepends each ancestor in turn: "Enemy 1", then "Enemies/Enemy 1", then "Level/Enemies/Enemy
  // 1".
  for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject()->name + "/" + p;
  return p;
}

GameObject* GameObject::Find(const std::string& nameOrPath) {
  Scene* s = Scene::Active();
  GameObject* g = s ? s->Find(nameOrPath) : nullptr;
  if (!g && Scene::Persistent()) g = Scene::Persistent()->Find(nameOrPath);
  return g;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  Scene* s = Scene::Active();
  GameObject* g = s ? s->FindWithTag(tag) : nullptr;
  if (!g && Scene::Persistent()) g = Scene::Persistent()->FindWithTag(tag);
  return g;
}

void GameObject::FindGameObjectsWithTag(const std::string& tag, std::vector<GameObject*>& out) {
  if (Scene* s = Scene::Active()) s->FindWithTag(tag, out);
  if (Scene* p = Scene::Persistent()) p->FindWithTag(tag, out);
}

void Destroy(Object* obj, double delay) {
  if (!obj) return;
  Engine::Get().ScheduleDestroy(obj, delay);
}

namespace {
GameObject* CloneTree(GameObject* src, Transform* parent, Scene* scene, std::map<uint32_t, Object*>& map,
                      std::vector<std::pair<Component*, Component*>>& pairs) {
  GameObject* g = scene->CreateObject(src->name);
  g->tag = src->tag;
  g->layer = src->layer;
  if (!src->activeSelf()) g->SetActive(false);
  if (parent) g->transform().SetParent(parent, false);
  g->transform().SetLocalPosition(src->transform().localPosition());
  g->transform().SetLocalRotation(src->transform().localRotation());
  g->transform().SetLocalScale(src->transform().localScale());
  map[src->InstanceId()] = g;
  for (auto& c : src->components()) {
    if (c->IsDestroying() || !c->GetType().create) continue;
    Component* copy = c->GetType().create();
    copy->SetEnabled(c->enabled());
    g->AddComponent(std::unique_ptr<Component>(copy));
    map[c->InstanceId()] = copy;
    pairs.push_back({c.get(), copy});
  }
  for (Transform* t : src->transform().children())
    CloneTree(t->gameObject(), &g->transform(), scene, map, pairs);
  return g;
}

// Starts at the component's own type and climbs through parent, so inherited fields are copied
// too. A field that fails is logged and the rest still go through.
void CopyFields(const TypeInfo* type, Component* from, Component* to, FieldContext& ctx) {
  for (; type; type = type->parent)
    for (const FieldInfo& f : type->fields) {
      if (f.name == "enabled") continue;
      std::string err;
      ctx.pointer = "/" + f.name;
      // State read through a getter only (an agent's path, its velocity) is not copied.
      if (!f.set(to, f.get(from), ctx, err) && err != "read-only")
        KM_ERROR("Instantiate: " << type->name << "." << f.name << ": " << err);
    }
}
}  // namespace

static GameObject* InstantiateImpl(GameObject* original, Transform* parent, const vec3* pos, const quat* rot,
                                   Scene* into = nullptr) {
  if (!original) return nullptr;
  // The parent's scene wins over into, so the copy is built in the scene its parent belongs to.
  Scene* scene = parent ? parent->gameObject()->scene() : into ? into : Scene::Active();
  if (!scene) return nullptr;
  std::map<uint32_t, Object*> map;
  std::vector<std::pair<Component*, Component*>> pairs;
  // Remembered, not assumed true: the scene may still be loading, and then the copy must wait for
  // it.
  bool was = scene->activated_;
  scene->activated_ = false;  // no callbacks until every field is copied
  GameObject* root = CloneTree(original, parent, scene, map, pairs);
  FieldContext ctx;
  ctx.remap = &map;
  // A field may refer to an object cloned later, such as a first child pointing at its second
  // sibling, so copying starts only when the whole tree is in map.
  for (auto& [from, to] : pairs) {
    ctx.self = to->gameObject();
    CopyFields(&from->GetType(), from, to, ctx);
  }
  std::string err;
  // A separate pass, so that OnFieldsLoaded runs when the fields of all the copies have been
  // processed.
  for (auto& [from, to] : pairs)
    if (!to->OnFieldsLoaded(err)) KM_ERROR("Instantiate " << original->name << ": " << err);
  // Placed before activation, so callbacks already see the requested position and rotation.
  if (pos) root->transform().SetPosition(*pos);
  if (rot) root->transform().SetRotation(*rot);
  scene->activated_ = was;
  if (was) Engine::Get().ActivateNew(root);
  return root;
}

GameObject* Instantiate(GameObject* original, Transform* parent) {
  return InstantiateImpl(original, parent, nullptr, nullptr);
}

GameObject* Instantiate(GameObject* original, const vec3& position, const quat& rotation, Transform* parent) {
  return InstantiateImpl(original, parent, &position, &rotation);
}

GameObject* InstantiateInto(GameObject* original, Scene* scene) {
  return InstantiateImpl(original, nullptr, nullptr, nullptr, scene);
}

// Unlike InstantiateImpl, this leaves activated_ alone. If the target is already active in an
// activated scene, AddComponent runs Awake before the fields are copied, which is why it belongs
// in set-up.
void CopyComponents(GameObject* from, GameObject* to) {
  if (!from || !to) return;
  std::map<uint32_t, Object*> map;
  map[from->InstanceId()] = to;  // a template's reference to itself points at the new owner
  std::vector<std::pair<Component*, Component*>> pairs;
  for (auto& c : from->components()) {
    // The target keeps its own Transform, and with it its place in the scene.
    if (c->IsDestroying() || !c->GetType().create || c->GetType().name == "Transform") continue;
    Component* copy = c->GetType().create();
    // Set before attaching, because AddComponent reads the flag when it decides on OnEnable.
    copy->SetEnabled(c->enabled());
    to->AddComponent(std::unique_ptr<Component>(copy));
    map[c->InstanceId()] = copy;
    pairs.push_back({c.get(), copy});
  }
  FieldContext ctx;
  ctx.remap = &map;
  for (auto& [src, copy] : pairs) {
    ctx.self = to;
    CopyFields(&src->GetType(), src, copy, ctx);
  }
  std::string err;
  for (auto& [src, copy] : pairs)
    if (!copy->OnFieldsLoaded(err)) KM_ERROR("CopyComponents " << from->name << ": " << err);
}

}  // namespace engine
