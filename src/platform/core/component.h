#pragma once
// The base of every behaviour attached to a scene object.
//
// Lifecycle, in the order the engine calls it:
//   Awake       once, when the object is first active in the hierarchy (even if disabled)
//   OnEnable    each time the component becomes enabled on an active object
//   Start       once, before its first Update, if enabled then
//   FixedUpdate every 0.02 s of scaled time; then the physics step and trigger entries
//   Update      every frame
//   LateUpdate  every frame, after routines, timed calls, animation and tweens
//   OnDisable   when disabled, when its object leaves the active hierarchy, before OnDestroy
//   OnDestroy   once, when the component or its object is freed at the end of the frame
// Routines of a component stop when it is disabled or destroyed or its object deactivated.
#include <functional>
#include <string>

#include "platform/core/method_call.h"
#include "platform/core/object.h"
#include "platform/core/reflection.h"
#include "platform/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  static TypeInfo& StaticType();
  virtual const TypeInfo& GetType() const { return StaticType(); }
  static void Reflect(TypeBuilder<Component>& t);

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& tag) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& other) {}
  // Called after the scene loader (or a copy) has set every field, before Awake. Return false
  // with a message to fail the load (a bad binding name, a missing asset).
  virtual bool OnFieldsLoaded(std::string& err) { return true; }

  // Routines. Starting runs the routine at once up to its first wait.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();

  // Timed calls in scaled time. Code names the method itself (`Invoke(&Store::Hide, 1.5)`), so
  // the compiler checks it; the forms taking a name are for names that come as data (the
  // console), and refuse a name this component has no bindable method of.
  template <class T>
  void Invoke(void (T::*method)(), double delay);
  template <class T>
  void InvokeRepeating(void (T::*method)(), double delay, double rate);
  template <class T>
  void CancelInvoke(void (T::*method)());
  template <class T>
  bool IsInvoking(void (T::*method)()) const;
  void Invoke(const std::string& method, double delay);
  void InvokeRepeating(const std::string& method, double delay, double rate);
  void CancelInvoke();  // every timed call of this component
  void CancelInvoke(const std::string& method);
  bool IsInvoking(const std::string& method) const;

  // Calls a bindable method of this component by name; false when it has none of that name.
  bool CallMethod(const std::string& method, const Json& arg = nullptr, Json* result = nullptr);

  template <class T>
  T* GetComponent() const;

 private:
  friend class GameObject;
  friend class Engine;
  void AddTypedTimedCall(const MethodCall& call, double delay, double rate);
  void CancelTypedTimedCalls(const std::function<bool(const MethodCall&)>& matches);
  bool HasTypedTimedCall(const std::function<bool(const MethodCall&)>& matches) const;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // in the engine's update list (active and enabled, OnEnable sent)
  int32_t updateIndex_ = -1;
};

template <class T>
void Component::Invoke(void (T::*method)(), double delay) {
  AddTypedTimedCall(MethodCall(static_cast<T*>(this), method), delay, -1);
}
template <class T>
void Component::InvokeRepeating(void (T::*method)(), double delay, double rate) {
  AddTypedTimedCall(MethodCall(static_cast<T*>(this), method), delay, rate);
}
template <class T>
void Component::CancelInvoke(void (T::*method)()) {
  CancelTypedTimedCalls([method](const MethodCall& c) { return c.Calls(method); });
}
template <class T>
bool Component::IsInvoking(void (T::*method)()) const {
  return HasTypedTimedCall([method](const MethodCall& c) { return c.Calls(method); });
}

}  // namespace engine

// GetComponent<T> needs the whole GameObject; every user of a component gets its definition.
#include "platform/core/game_object.h"  // IWYU pragma: export
