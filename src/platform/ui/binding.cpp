/*
 * Saves, loads, checks and fires the calls that interface controls make. FromJson fills a binding
 * from scene data. ResolveBindings then looks the names up by reflection, so a bad method or
 * argument is reported with its place in the list. InvokeBindings looks the method up again at
 * each firing and stores no method pointer, so it follows whatever components the target has at
 * that moment.
 */
#include "platform/ui/binding.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace engine {

Json FieldTraits<UiBinding>::ToJson(const UiBinding& b) {
  Json j{{"target", ObjectRefToJson(b.target.get())}, {"method", b.method}};
  // A null argument is left out, and FromJson turns the missing key back into null, so the binding
  // survives a save and load unchanged.
  if (!b.arg.is_null()) j["arg"] = b.arg;
  return j;
}

bool FieldTraits<UiBinding>::FromJson(UiBinding& b, const Json& j, FieldContext& c, std::string& e) {
  if (!j.is_object()) return e = "expected {\"target\": path, \"method\": name, \"arg\": optional}", false;
  if (!j.contains("method") || !j["method"].is_string() || j["method"].get<std::string>().empty())
    return e = "binding needs a \"method\" name", false;
  if (!j.contains("target"))
    return e = "binding of \"" + j["method"].get<std::string>() + "\" needs a \"target\"", false;
  std::string base = c.pointer;
  // The pointer names the field being read while the reference is resolved. It is put back before
  // the result is tested, so the caller gets its own path back on failure too.
  c.pointer = base + "/target";
  bool ok = ReadObjectRef(b.target, j["target"], c, e);
  c.pointer = base;
  if (!ok) return false;
  b.method = j["method"].get<std::string>();
  b.arg = j.contains("arg") ? j["arg"] : Json();
  return true;
}

namespace {
const char* KindName(ArgKind k) {
  switch (k) {
    case ArgKind::None:
      return "no argument";
    case ArgKind::String:
      return "a string";
    case ArgKind::Int:
      return "an integer";
    case ArgKind::Float:
      return "a number";
    case ArgKind::Bool:
      return "true or false";
    case ArgKind::Object:
      return "an object path";
  }
  return "?";
}
bool ArgFits(ArgKind k, const Json& a, GameObject* target) {
  switch (k) {
    case ArgKind::None:
      return true;  // an extra argument is ignored
    case ArgKind::String:
      return a.is_string();
    // A whole number written as 3.0 is refused here, while Float below accepts both 3 and 3.0.
    case ArgKind::Int:
      return a.is_number_integer();
    case ArgKind::Float:
      return a.is_number();
    case ArgKind::Bool:
      return a.is_boolean();
    case ArgKind::Object: {
      FieldContext ctx;
      // The path is resolved with the binding's target as the starting object, not the control
      // that holds the binding.
      ctx.self = target;
      std::string err;
      return ResolveObjectRef(a, ctx, &err) != nullptr;
    }
  }
  return false;
}
}  // namespace

// Stops at the first bad binding. The message starts with the list name and index, such as
// "onClick/1" for the second entry.
bool ResolveBindings(const std::vector<UiBinding>& list, const char* what, std::string& err) {
  for (size_t i = 0; i < list.size(); ++i) {
    const UiBinding& b = list[i];
    std::string where = std::string(what) + "/" + std::to_string(i);
    GameObject* go = b.target.get();
    if (!go) return err = where + ": the target object is missing", false;
    const MethodInfo* found = nullptr;
    for (auto& c : go->components())
      if (const MethodInfo* m = c->GetType().FindMethod(b.method)) {
        found = m;
        break;
      }
    if (!found)
      return err = where + ": no component on \"" + go->Path() + "\" has a method \"" + b.method + "\"",
             false;
    if (!b.arg.is_null() && !ArgFits(found->arg, b.arg, go))
      return err = where + ": \"" + b.method + "\" takes " + KindName(found->arg) + ", got " + b.arg.dump(),
             false;
  }
  return true;
}

void InvokeBindings(const std::vector<UiBinding>& list, const Json& value) {
  // Index loop: a handler may load a scene or deactivate this control; the list stays alive
  // until the end of the frame because destruction is deferred.
  for (size_t i = 0; i < list.size(); ++i) {
    const UiBinding& b = list[i];
    GameObject* go = b.target.get();
    if (!go) {
      KM_WARN("interface binding \"" << b.method << "\": its target is gone");
      continue;
    }
    // A fixed argument wins over the control's value.
    const Json& arg = b.arg.is_null() ? value : b.arg;
    // The count is taken before the calls, so components added by a handler are not called in this
    // round. The second test in the loop covers a handler that shortens the list.
    const size_t n = go->components().size();
    for (size_t k = 0; k < n && k < go->components().size(); ++k) {
      Component* c = go->components()[k].get();
      if (c->IsDestroying()) continue;
      const MethodInfo* m = c->GetType().FindMethod(b.method);
      if (!m) continue;
      c->CallMethod(b.method, m->arg == ArgKind::None ? Json() : arg);
    }
  }
}

}  // namespace engine
