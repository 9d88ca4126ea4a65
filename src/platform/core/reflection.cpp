/*
 * Stores type descriptions by name and turns JSON into numbers, colours and object references for
 * the fields they describe. Lookups on a type climb its parent chain. Reference reading starts
 * from an id, then falls back on the context's resolver or on scene paths, and component
 * references narrow the object found to one component of the wanted type. Readers return false
 * with a message in the error string on failure, and write their output only once the whole value
 * has been accepted.
 */
#include "platform/core/reflection.h"

#include <charconv>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace engine {

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry r;
  return r;
}

TypeInfo& TypeRegistry::Define(const std::string& name) {
  // A repeated name returns the existing entry, so later definitions add to the same TypeInfo.
  // Each entry is its own heap object, so references to it hold while the map grows.
  auto& slot = types_[name];
  if (!slot) {
    slot = std::make_unique<TypeInfo>();
    slot->name = name;
  }
  return *slot;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

const FieldInfo* TypeInfo::FindField(const std::string& n) const {
  // The search starts at the type itself, so a derived field hides a base field of the same name.
  for (const TypeInfo* t = this; t; t = t->parent)
    for (const FieldInfo& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& n) const {
  for (const TypeInfo* t = this; t; t = t->parent)
    for (const MethodInfo& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  // Types compare by address, which works because the registry keeps one TypeInfo per name. A type
  // counts as being itself.
  for (const TypeInfo* t = this; t; t = t->parent)
    if (t == &other) return true;
  return false;
}

bool ReadBoundedNumber(const Json& j, double& out, std::string& err, const char* what) {
  // The comma operator stores the message first and then returns false; the readers below use the
  // same form.
  if (!j.is_number()) return err = std::string("expected ") + what + ", found " + j.type_name(), false;
  double d = j.get<double>();
  // The finite test is needed for NaN, which compares false with everything and would pass the
  // limit check alone.
  if (!std::isfinite(d) || std::fabs(d) > kWorldLimit)
    return err =
               "number " + j.dump() + " is outside the world limit of +-" + std::to_string(int(kWorldLimit)),
           false;
  out = d;
  return true;
}

// The result is always false, so a reader can return this call directly as its own failure.
bool IntegerOutOfRange(const Json& j, const char* typeName, std::string& err) {
  err = std::string(typeName) + " value " + j.dump() + " is out of range";
  return false;
}

bool IntegerNotWhole(const Json& j, const char* typeName, std::string& err) {
  err = std::string("expected ") + typeName + ", found " + j.dump() + " (not a whole number)";
  return false;
}

StaticTypeBuilder::StaticTypeBuilder(const std::string& name) : info_(TypeRegistry::Get().Define(name)) {
  info_.isStatic = true;
}

bool FieldTraits<Color>::FromJson(Color& c, const Json& j, FieldContext&, std::string& e) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '#') s = s.substr(1);
    if (s.size() != 6 && s.size() != 8) return e = "expected a colour \"#rrggbb\" or \"#rrggbbaa\"", false;
    // Exactly two hex digits per channel: "1g" or "-1" must not half-parse into a colour.
    unsigned v[4] = {0, 0, 0, 255};
    // Six digits fill three channels and leave alpha at 255; eight fill all four. "#ff8000" gives
    // 255, 128, 0, 255.
    for (size_t i = 0; i < s.size() / 2; ++i) {
      const char* b = s.data() + i * 2;
      auto r = std::from_chars(b, b + 2, v[i], 16);
      if (r.ec != std::errc() || r.ptr != b + 2) return e = "bad hex digits in colour", false;
    }
    c = Color::FromBytes(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
    return true;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return e = "expected a colour [r, g, b(, a)]", false;
  // Alpha starts at 1, so [1, 0, 0] reads as opaque red.
  float f[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    double d = 0;
    if (!ReadBoundedNumber(j[i], d, e, "numbers in colour"))
      return e += " (item " + std::to_string(i) + ")", false;
    f[i] = float(d);
  }
  c = {f[0], f[1], f[2], f[3]};
  return true;
}

Json ObjectRefToJson(const Object* o) {
  // Null is written as JSON null, which the reference readers below take as "clear".
  if (!o) return nullptr;
  if (auto* g = dynamic_cast<const GameObject*>(o)) return Json{{"path", g->Path()}, {"id", g->InstanceId()}};
  if (auto* c = dynamic_cast<const Component*>(o)) {
    Json j{{"id", c->InstanceId()}, {"component", c->GetType().name}};
    if (c->gameObject()) j["path"] = c->gameObject()->Path();
    return j;
  }
  return Json{{"id", o->InstanceId()}};
}

GameObject* ResolveObjectRef(const Json& j, FieldContext& ctx, std::string* err) {
  if (j.is_object() && j.contains("id") && j["id"].is_number()) {
    uint32_t id = j["id"].get<uint32_t>();
    Object* o = nullptr;
    // The copy map is asked first, so a reference inside a copied group lands on the copy. An id
    // absent from the map still names the live object.
    if (ctx.remap) {
      auto it = ctx.remap->find(id);
      if (it != ctx.remap->end()) o = it->second;
    }
    if (!o) o = Object::LookupById(id);
    if (auto* g = dynamic_cast<GameObject*>(o)) return g;
    // An id may name a component; the answer is then the object that holds it.
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
    // An unmatched id is an error only when it stands alone; with a path beside it, the lookup
    // carries on below.
    if (!j.contains("path")) {
      *err = "no object with id " + std::to_string(id);
      return nullptr;
    }
  }
  // A resolver, when set, has the final word: its failure does not fall through to the default
  // path search.
  if (ctx.resolveObject) return ctx.resolveObject(j, err);
  std::string path;
  if (j.is_string())
    path = j.get<std::string>();
  else if (j.is_object() && j.contains("path") && j["path"].is_string())
    path = j["path"].get<std::string>();
  else {
    *err = "expected an object path";
    return nullptr;
  }
  GameObject* g = nullptr;
  // "." is the owning object and "./Gun/Tip" looks up "Gun/Tip" from its transform. Without an
  // owner, both go to the scene search as plain paths.
  if (path == "." && ctx.self)
    g = ctx.self;
  else if (path.rfind("./", 0) == 0 && ctx.self) {
    Transform* t = ctx.self->transform().Find(path.substr(2));
    g = t ? t->gameObject() : nullptr;
  } else {
    // The active scene wins; the persistent one is searched only when the first gives nothing.
    if (Scene* s = Scene::Active()) g = s->Find(path, true);
    if (!g && Scene::Persistent()) g = Scene::Persistent()->Find(path, true);
  }
  if (!g) *err = "no object \"" + path + "\"";
  return g;
}

Component* FindComponentByType(GameObject* go, const TypeInfo& type) {
  return go ? go->GetComponent(type) : nullptr;
}

bool ReadObjectRef(Ref<GameObject>& out, const Json& j, FieldContext& c, std::string& e) {
  // Null succeeds and clears the reference, while a failed lookup returns false and leaves the old
  // one in place.
  if (j.is_null()) {
    out.reset();
    return true;
  }
  GameObject* g = ResolveObjectRef(j, c, &e);
  if (!g) return false;
  out = g;
  return true;
}

bool ReadComponentRef(Ref<Component>& out, const TypeInfo& want, const Json& j, FieldContext& c,
                      std::string& e) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  // A copied component reference maps straight to the copy of that component.
  if (j.is_object() && j.contains("id") && j["id"].is_number() && c.remap) {
    auto it = c.remap->find(j["id"].get<uint32_t>());
    if (it != c.remap->end())
      if (auto* comp = dynamic_cast<Component*>(it->second)) {
        out = comp;
        return true;
      }
  }
  // A live id names one exact component, which matters when its object has two of the type.
  // With a path beside it, the path must still lead to that component's object, so a stale id
  // from an old dump cannot pick some unrelated component.
  if (j.is_object() && j.contains("id") && j["id"].is_number()) {
    if (auto* comp = dynamic_cast<Component*>(Object::LookupById(j["id"].get<uint32_t>()))) {
      bool samePlace = !j.contains("path") || (j["path"].is_string() && comp->gameObject() &&
                                               comp->gameObject()->Path() == j["path"].get<std::string>());
      if (comp->GetType().IsA(want) && samePlace) {
        out = comp;
        return true;
      }
    }
  }
  GameObject* g = ResolveObjectRef(j, c, &e);
  if (!g) return false;
  const TypeInfo* type = &want;
  // "component" can narrow the search to a subclass of the wanted type; without it, the wanted
  // type itself is looked up.
  if (j.is_object() && j.contains("component") && j["component"].is_string()) {
    const TypeInfo* named = TypeRegistry::Get().Find(j["component"].get<std::string>());
    if (!named) return e = "unknown component type \"" + j["component"].get<std::string>() + "\"", false;
    // The named type must derive from the wanted one, because the Ref<T> reader casts the result
    // to T with an unchecked static_cast.
    if (!named->IsA(want)) return e = "component " + named->name + " is not a " + want.name, false;
    type = named;
  }
  Component* comp = g->GetComponent(*type);
  if (!comp) return e = "object \"" + g->Path() + "\" has no " + type->name, false;
  out = comp;
  return true;
}

}  // namespace engine
