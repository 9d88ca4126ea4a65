/*
 * Holds a scene's objects and the lookups over them. The objects_ list owns each object, while
 * roots_ holds plain pointers to the parentless ones in hierarchy order, so creating, moving and
 * deleting must keep the two in step. Take and Adopt pass ownership between scenes one object at a
 * time. Templates sit in a nested scene of their own, which keeps them out of the ordinary
 * searches.
 */
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

// The plain pointers go first, so roots_ never points at objects that have already been deleted.
Scene::~Scene() {
  roots_.clear();
  objects_.clear();
  templates_.reset();
}

Scene& Scene::templates() {
  if (!templates_) templates_ = std::make_unique<Scene>(name_ + " templates", -1);
  return *templates_;
}

// Matches only root objects of the template scene, so a name deeper in a template is not found. It
// does not create the template scene when there is none.
GameObject* Scene::FindTemplate(const std::string& name) const {
  if (!templates_) return nullptr;
  for (GameObject* r : templates_->roots())
    if (r->name == name) return r;
  return nullptr;
}

GameObject* FindTemplate(const std::string& name) {
  if (Scene* s = Scene::Active())
    if (GameObject* g = s->FindTemplate(name)) return g;
  return Scene::Persistent() ? Scene::Persistent()->FindTemplate(name) : nullptr;
}

Scene* Scene::Active() { return Engine::Get().active_.get(); }
Scene* Scene::Persistent() { return Engine::Get().persistent_.get(); }

GameObject* Scene::CreateObject(const std::string& name) {
  auto go = std::unique_ptr<GameObject>(new GameObject(this));
  go->name = name;
  GameObject* raw = go.get();
  objects_.push_back(std::move(go));
  // A new object starts as the last root; Transform::SetParent takes it off this list when it gets
  // a parent.
  roots_.push_back(raw);
  return raw;
}

void Scene::AddRoot(GameObject* go) { roots_.push_back(go); }
void Scene::RemoveRoot(GameObject* go) {
  roots_.erase(std::remove(roots_.begin(), roots_.end(), go), roots_.end());
}

std::unique_ptr<GameObject> Scene::Take(GameObject* go) {
  for (auto& o : objects_)
    if (o.get() == go) {
      std::unique_ptr<GameObject> out = std::move(o);
      // The move left an empty slot. Erasing it invalidates the loop's iterators, so the function
      // must return from here.
      objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
      RemoveRoot(go);
      return out;
    }
  return nullptr;
}

void Scene::Adopt(std::unique_ptr<GameObject> go) {
  if (!go) return;
  go->scene_ = this;
  // A child of a moved subtree still has its parent and must not be listed as a root. The pointer
  // is read before the move below empties go.
  if (!go->transform().parent()) roots_.push_back(go.get());
  objects_.push_back(std::move(go));
}

void Scene::Free(GameObject* go) {
  RemoveRoot(go);
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& o) { return o.get() == go; });
  if (it != objects_.end()) {
    // Swapping with the last slot avoids shifting the rest. This changes the order of objects_, so
    // hierarchy order must come from roots_ and the child lists.
    std::swap(*it, objects_.back());
    objects_.pop_back();
  }
}

static bool Visible(const GameObject* g, bool includeInactive) {
  return !g->IsDestroying() && (includeInactive || g->activeInHierarchy());
}

GameObject* Scene::Find(const std::string& path, bool includeInactive) const {
  if (path.empty()) return nullptr;
  size_t slash = path.find('/');
  if (slash != std::string::npos) {
    std::string first = path.substr(0, slash);
    std::string rest = path.substr(slash + 1);
    // For "A/B/C", each root named "A" is asked for "B/C" until one gives a visible object, so
    // roots may share a name. "A/" gives the root itself.
    for (GameObject* r : roots_) {
      if (r->name != first) continue;
      Transform* t = rest.empty() ? &r->transform() : r->transform().Find(rest);
      if (t && Visible(t->gameObject(), includeInactive)) return t->gameObject();
    }
    return nullptr;
  }
  GameObject* found = nullptr;
  ForEachObject([&](GameObject* g) {
    // The visit has no early exit; testing found first keeps the earliest match.
    if (!found && g->name == path && Visible(g, includeInactive)) found = g;
  });
  return found;
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject* g) {
    if (!found && g->tag == tag && Visible(g, false)) found = g;
  });
  return found;
}

void Scene::FindWithTag(const std::string& tag, std::vector<GameObject*>& out) const {
  ForEachObject([&](GameObject* g) {
    if (g->tag == tag && Visible(g, false)) out.push_back(g);
  });
}

Component* Scene::FindComponentOfType(const TypeInfo& type, bool includeInactive) const {
  std::vector<Component*> v;
  for (GameObject* r : roots_) {
    r->CollectInChildren(type, v, includeInactive, true);
    if (!v.empty()) return v.front();
  }
  return nullptr;
}

void Scene::FindComponentsOfType(const TypeInfo& type, std::vector<Component*>& out,
                                 bool includeInactive) const {
  for (GameObject* r : roots_) r->CollectInChildren(type, out, includeInactive, false);
}

void DontDestroyOnLoad(GameObject* go) {
  if (!go || go->transform().parent()) return;
  Scene* from = go->scene();
  Scene* to = Scene::Persistent();
  if (!from || from == to) return;
  // Take and Adopt handle a single object, so the whole subtree is listed and moved piece by
  // piece. Parent links stay as they are, and only go becomes a persistent root.
  std::vector<GameObject*> subtree;
  detail::VisitDepthFirst(go, [&](GameObject* g) { subtree.push_back(g); });
  for (GameObject* g : subtree) {
    auto up = from->Take(g);
    to->Adopt(std::move(up));
  }
}

}  // namespace engine
