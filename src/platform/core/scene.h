#pragma once
// The objects of one loaded scene. Only one scene is active at a time (plus objects kept with
// DontDestroyOnLoad). Loading scene files lives in platform/scene; this is the container.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/reflection.h"

namespace engine {

class GameObject;
class Component;

class Scene {
 public:
  Scene(std::string name, int buildIndex);
  ~Scene();

  static Scene* Active();
  // Objects kept across scene changes live in this scene.
  static Scene* Persistent();

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }

  // Root objects in order.
  const std::vector<GameObject*>& roots() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }

  GameObject* CreateObject(const std::string& name);
  // Finds by path ("A/B/C") from a root, or by bare name anywhere (first in hierarchy order).
  GameObject* Find(const std::string& nameOrPath, bool includeInactive = false) const;
  GameObject* FindWithTag(const std::string& tag) const;
  void FindWithTag(const std::string& tag, std::vector<GameObject*>& out) const;
  Component* FindComponentOfType(const TypeInfo& type, bool includeInactive) const;
  void FindComponentsOfType(const TypeInfo& type, std::vector<Component*>& out, bool includeInactive) const;
  // Visits every object depth-first in hierarchy order.
  template <class F>
  void ForEachObject(F&& f) const;

  // Templates that arrived with this scene: never active, copied with Instantiate. They live
  // and die with the scene, so a reloaded scene brings fresh ones.
  Scene& templates();
  GameObject* FindTemplate(const std::string& name) const;

  // False while the scene is being built: objects made then get Awake and OnEnable only when
  // the engine activates the finished hierarchy (scene start, or the end of an Instantiate).
  bool activated_ = false;

 private:
  friend class GameObject;
  friend class Engine;
  friend class Transform;
  friend void DontDestroyOnLoad(GameObject* go);
  void AddRoot(GameObject* go);
  void RemoveRoot(GameObject* go);
  void Free(GameObject* go);  // deletes the object (not its children)
  std::unique_ptr<GameObject> Take(GameObject* go);
  void Adopt(std::unique_ptr<GameObject> go);

  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::unique_ptr<Scene> templates_;
};

// A template by name from the active scene, else from the persistent objects' templates.
GameObject* FindTemplate(const std::string& name);

// Keeps a root object (and its children) alive across scene changes.
void DontDestroyOnLoad(GameObject* go);

}  // namespace engine
