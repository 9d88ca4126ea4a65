/*
 * Works on components through their registered type information, so the caller needs only a name.
 * The two finders return a component or null, and that result can go straight into the other three
 * functions, which answer null with false.
 */
#include "core/component_calls.h"

#include "platform/core/log.h"

namespace game {

bool SetFieldByName(engine::Component* c, const std::string& field, const engine::Json& value) {
  if (!c) return false;
  const engine::FieldInfo* f = c->GetType().FindField(field);
  if (!f) return false;
  engine::FieldContext ctx;
  ctx.self = c->gameObject();
  std::string err;
  // A value the setter rejects also returns false, but with a warning; an unknown field fails
  // silently.
  if (!f->set(c, value, ctx, err)) {
    KM_WARN(c->GetType().name << "." << field << ": " << err);
    return false;
  }
  return true;
}

bool GetFieldByName(engine::Component* c, const std::string& field, engine::Json& out) {
  if (!c) return false;
  const engine::FieldInfo* f = c->GetType().FindField(field);
  if (!f) return false;
  out = f->get(c);
  return true;
}

bool CallByName(engine::Component* c, const std::string& method, const engine::Json& arg) {
  return c && c->CallMethod(method, arg);
}

engine::Component* FindComponentWith(engine::GameObject* go, const std::string& member) {
  if (!go) return nullptr;
  for (auto& c : go->components()) {
    // A component being destroyed is passed over, so a later match can be returned instead.
    if (c->IsDestroying()) continue;
    const engine::TypeInfo& t = c->GetType();
    if (t.FindField(member) || t.FindMethod(member)) return c.get();
  }
  return nullptr;
}

engine::Component* FindComponentNamed(engine::GameObject* go, const std::string& typeName) {
  const engine::TypeInfo* t = engine::TypeRegistry::Get().Find(typeName);
  return go && t ? engine::FindComponentByType(go, *t) : nullptr;
}

}  // namespace game
