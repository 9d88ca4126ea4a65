/*
 * Gives a component its switch-on and switch-off logic and passes the rest to others: its object
 * answers for name, tag and transform, Routines runs its coroutines, and the Engine keeps its
 * timed calls and its place in the update list. SetEnabled keeps the live_ flag, the engine's list
 * and the OnEnable/OnDisable callbacks in step. The accessors that read owner_ directly need the
 * component to be attached to an object first.
 */
#include "platform/core/component.h"
#include "platform/core/scene.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace engine {

// The lambda runs once, on the first call, and its pointer is kept for the rest of the run, so the
// registry entry must stay where it is.
TypeInfo& Component::StaticType() {
  static TypeInfo* info = [] {
    TypeInfo& t = TypeRegistry::Get().Define("Component");
    TypeBuilder<Component> b(t);
    Reflect(b);
    return &t;
  }();
  return *info;
}

void Component::Reflect(TypeBuilder<Component>& t) {
  t.Property("enabled", &Component::enabled, &Component::SetEnabled);
}

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name; }
const std::string& Component::tag() const { return owner_->tag; }
bool Component::CompareTag(const std::string& t) const { return owner_->tag == t; }

// A component of a scene still being built (or of a template, which is never activated) is not
// active yet, even on an active object: it has had no OnEnable, and code that registers it
// somewhere would keep a pointer the scene never unregisters.
bool Component::isActiveAndEnabled() const {
  // A component with no owner is simply inactive, while one whose object has no scene passes the
  // last test.
  if (!enabled_ || !owner_ || !owner_->activeInHierarchy()) return false;
  const Scene* s = owner_->scene();
  return !s || s->activated_;
}

void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // Before Awake, or once destruction has begun, only the flag changes and no callback is sent.
  if (!owner_ || !awoken_ || IsDestroying()) return;
  // Testing live_ keeps the callbacks paired: no second OnEnable without an OnDisable between.
  if (e && owner_->activeInHierarchy() && !live_) {
    // Registered before OnEnable, so a component that disables itself in there is already live and
    // gets its OnDisable.
    Engine::Get().OnComponentLive(this);
    OnEnable();
  } else if (!e && live_) {
    // Routines stop here but timed calls do not: a pending Invoke still fires on a disabled
    // component.
    Routines::StopAll(this);
    Engine::Get().OnComponentDead(this);
    OnDisable();
  }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  if (!isActiveAndEnabled()) {
    KM_WARN("StartCoroutine on " << name() << ": the component is not active; the routine does not run");
    return {};
  }
  return Routines::Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) { Routines::Stop(handle); }
void Component::StopAllCoroutines() { Routines::StopAll(this); }

void Component::Invoke(const std::string& method, double delay) {
  // A rate of -1 means once; the engine repeats a call only when its rate is above zero.
  Engine::Get().AddTimedCall(this, method, delay, -1);
}
void Component::InvokeRepeating(const std::string& method, double delay, double rate) {
  Engine::Get().AddTimedCall(this, method, delay, rate);
}
void Component::AddTypedTimedCall(const MethodCall& call, double delay, double rate) {
  Engine::Get().AddTimedCall(this, call, delay, rate);
}
void Component::CancelTypedTimedCalls(const std::function<bool(const MethodCall&)>& matches) {
  Engine::Get().CancelTimedCalls(this, matches);
}
bool Component::HasTypedTimedCall(const std::function<bool(const MethodCall&)>& matches) const {
  return Engine::Get().HasTimedCall(this, matches);
}
// A null name matches every call of this component, typed ones included.
void Component::CancelInvoke() { Engine::Get().CancelTimedCalls(this, nullptr); }
void Component::CancelInvoke(const std::string& method) { Engine::Get().CancelTimedCalls(this, &method); }
bool Component::IsInvoking(const std::string& method) const {
  return Engine::Get().HasTimedCall(this, method);
}

// An unknown name returns false silently, a failed call logs its error first, and `result` is
// written only on success.
bool Component::CallMethod(const std::string& method, const Json& arg, Json* result) {
  const MethodInfo* m = GetType().FindMethod(method);
  if (!m) return false;
  FieldContext ctx;
  ctx.self = owner_;
  std::string err;
  Json r = m->call(this, arg, ctx, err);
  if (!err.empty()) {
    KM_ERROR(GetType().name << "." << method << ": " << err);
    return false;
  }
  if (result) *result = std::move(r);
  return true;
}

}  // namespace engine
