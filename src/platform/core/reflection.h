#pragma once
// One registry of types, fields and bindable methods. Scene files set fields through it, the
// console gets and sets fields and calls methods through it, and timed calls, SendMessage,
// interface bindings and animation events call methods by name through it.
//
// A component declares itself with KM_COMPONENT(Type, Base) inside its class and defines
// `static void Reflect(TypeBuilder<Type>&)` plus KM_REFLECT(Type) in its .cpp:
//
//   void HUD::Reflect(engine::TypeBuilder<HUD>& t) {
//     t.Field("criminalCountText", &HUD::criminalCountText);
//     t.Method("OkButtonClicked", &HUD::OkButtonClicked);
//   }
//   KM_REFLECT(HUD)
//
// Static state (engine time, the game's blackboard) registers with StaticTypeBuilder.
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace engine {

using Json = nlohmann::json;
class Component;
class GameObject;
class TypeInfo;

// Where a value came from and how to resolve references while reading it. The scene loader
// fills `resolveObject`; the clone path fills `remap`. `error` is set by a failing read.
struct FieldContext {
  std::string file;            // file being read, for messages
  std::string pointer;         // JSON pointer of the value being read
  GameObject* self = nullptr;  // object that owns the component being written
  // Resolves a reference value (a path string or {"path":..} / {"id":..}) to an object.
  // Returns null and sets *err on failure. Null resolver: ids and absolute paths only.
  std::function<GameObject*(const Json&, std::string* err)> resolveObject;
  // Used when copying: maps instance ids of originals to their copies.
  const std::map<uint32_t, Object*>* remap = nullptr;
};

// Resolves a reference value with the context's resolver, or the default (global paths, ids).
GameObject* ResolveObjectRef(const Json& j, FieldContext& ctx, std::string* err);
// The value that names an object in a dump: its path in the scene.
Json ObjectRefToJson(const Object* o);
// Finds a component of the named type on an object (exact type or a subclass).
Component* FindComponentByType(GameObject* go, const TypeInfo& type);

// Conversion of a field's value to and from JSON. Specialise for new field types.
template <class T, class Enable = void>
struct FieldTraits;

// The world limit: every number read into a float field, a vector, a rotation or a colour is
// finite and within this many units of zero. Positions and sizes are metres, and a body placed
// farther out than this (or 1e20 m wide) would only break the physics and the navmesh bake.
constexpr double kWorldLimit = 100000.0;
// A number for a float-based value, or a clear reason why it is not one ("expected `what`,
// found string", or outside the world limit).
bool ReadBoundedNumber(const Json& j, double& out, std::string& err, const char* what = "a number");

template <>
struct FieldTraits<bool> {
  static Json ToJson(const bool& v) { return v; }
  // Only true and false: 1 or "yes" in a bool field is a mistake the file should hear about.
  static bool FromJson(bool& v, const Json& j, FieldContext&, std::string& err) {
    if (!j.is_boolean())
      return err = std::string("expected bool (true or false), found ") + j.type_name(), false;
    v = j.get<bool>();
    return true;
  }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static Json ToJson(const T& v) { return v; }
  static bool FromJson(T& v, const Json& j, FieldContext&, std::string& err) {
    double d = 0;
    if (!ReadBoundedNumber(j, d, err, std::is_same_v<T, float> ? "float" : "double")) return false;
    v = T(d);
    return true;
  }
};

template <>
struct FieldTraits<std::string> {
  static Json ToJson(const std::string& v) { return v; }
  static bool FromJson(std::string& v, const Json& j, FieldContext&, std::string& err) {
    if (!j.is_string()) return err = std::string("expected std::string, found ") + j.type_name(), false;
    v = j.get<std::string>();
    return true;
  }
};

// Integers take whole numbers in their range only: 30.5 or 1e20 in an int field is a mistake in
// the file, not something to round or wrap silently. 12.0 reads as 12.
bool IntegerOutOfRange(const Json& j, const char* typeName, std::string& err);
bool IntegerNotWhole(const Json& j, const char* typeName, std::string& err);
template <class T>
struct IntegerTraits {
  static Json ToJson(const T& v) { return v; }
  static bool FromJson(T& v, const Json& j, FieldContext&, std::string& err, const char* typeName) {
    using L = std::numeric_limits<T>;
    if (j.is_number_unsigned()) {
      uint64_t u = j.get<uint64_t>();
      if (u > uint64_t(L::max())) return IntegerOutOfRange(j, typeName, err);
      v = T(u);
    } else if (j.is_number_integer()) {
      int64_t i = j.get<int64_t>();
      if (i < int64_t(L::min()) || (i > 0 && uint64_t(i) > uint64_t(L::max())))
        return IntegerOutOfRange(j, typeName, err);
      v = T(i);
    } else if (j.is_number_float()) {
      double d = j.get<double>();
      if (!std::isfinite(d) || std::floor(d) != d) return IntegerNotWhole(j, typeName, err);
      if (d < double(L::min()) || d >= std::ldexp(1.0, L::digits)) return IntegerOutOfRange(j, typeName, err);
      v = T(d);
    } else {
      err = std::string("expected ") + typeName;
      return false;
    }
    return true;
  }
};
#define KM_INTEGER_TRAITS(T)                                                     \
  template <>                                                                    \
  struct FieldTraits<T> : IntegerTraits<T> {                                     \
    static bool FromJson(T& v, const Json& j, FieldContext& c, std::string& e) { \
      return IntegerTraits<T>::FromJson(v, j, c, e, #T);                         \
    }                                                                            \
  };
KM_INTEGER_TRAITS(int)
KM_INTEGER_TRAITS(int64_t)
KM_INTEGER_TRAITS(uint32_t)
#undef KM_INTEGER_TRAITS

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static Json ToJson(const E& v) { return int(v); }
  static bool FromJson(E& v, const Json& j, FieldContext& c, std::string& err) {
    int n = 0;
    if (!j.is_number() || !IntegerTraits<int>::FromJson(n, j, c, err, "int"))
      return err = "expected a whole number for an enum, found " + j.dump(), false;
    v = E(n);
    return true;
  }
};

template <int N>
struct FloatArrayTraits {
  static bool Read(float* out, const Json& j, std::string& err) {
    if (!j.is_array() || j.size() != N) {
      err = "expected an array of " + std::to_string(N) + " numbers";
      return false;
    }
    for (int i = 0; i < N; ++i) {
      double d = 0;
      if (!ReadBoundedNumber(j[i], d, err, "numbers"))
        return err += " (item " + std::to_string(i) + ")", false;
      out[i] = float(d);
    }
    return true;
  }
};

template <>
struct FieldTraits<vec2> {
  static Json ToJson(const vec2& v) { return Json::array({v.x, v.y}); }
  static bool FromJson(vec2& v, const Json& j, FieldContext&, std::string& e) {
    return FloatArrayTraits<2>::Read(&v.x, j, e);
  }
};
template <>
struct FieldTraits<vec3> {
  static Json ToJson(const vec3& v) { return Json::array({v.x, v.y, v.z}); }
  static bool FromJson(vec3& v, const Json& j, FieldContext&, std::string& e) {
    return FloatArrayTraits<3>::Read(&v.x, j, e);
  }
};
template <>
struct FieldTraits<vec4> {
  static Json ToJson(const vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
  static bool FromJson(vec4& v, const Json& j, FieldContext&, std::string& e) {
    return FloatArrayTraits<4>::Read(&v.x, j, e);
  }
};
// Colours read as [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Color> {
  static Json ToJson(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
  static bool FromJson(Color& c, const Json& j, FieldContext&, std::string& e);
};
// Rotations read and write as Euler degrees [x, y, z].
template <>
struct FieldTraits<quat> {
  static Json ToJson(const quat& q) { return FieldTraits<vec3>::ToJson(QuatToEuler(q)); }
  static bool FromJson(quat& q, const Json& j, FieldContext& c, std::string& e) {
    vec3 d;
    if (!FieldTraits<vec3>::FromJson(d, j, c, e)) return false;
    q = EulerToQuat(d);
    return true;
  }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static Json ToJson(const std::vector<T>& v) {
    Json a = Json::array();
    for (const auto& x : v) a.push_back(FieldTraits<T>::ToJson(x));
    return a;
  }
  static bool FromJson(std::vector<T>& v, const Json& j, FieldContext& c, std::string& e) {
    if (!j.is_array()) return e = "expected an array", false;
    std::vector<T> out(j.size());
    std::string base = c.pointer;
    for (size_t i = 0; i < j.size(); ++i) {
      c.pointer = base + "/" + std::to_string(i);
      if (!FieldTraits<T>::FromJson(out[i], j[i], c, e)) return false;
    }
    c.pointer = base;
    v = std::move(out);
    return true;
  }
};
template <>
struct FieldTraits<std::vector<bool>> {
  static Json ToJson(const std::vector<bool>& v) {
    Json a = Json::array();
    for (bool x : v) a.push_back(x);
    return a;
  }
  static bool FromJson(std::vector<bool>& v, const Json& j, FieldContext&, std::string& e) {
    if (!j.is_array()) return e = "expected an array", false;
    v.clear();
    for (auto& x : j) {
      if (!x.is_boolean()) return e = "expected booleans", false;
      v.push_back(x.get<bool>());
    }
    return true;
  }
};

// References to objects and components: a scene path ("Level/Spawn 1"), {"path": ...,
// "component": "Type"}, or {"id": N}; null clears.
bool ReadComponentRef(Ref<Component>& out, const TypeInfo& want, const Json& j, FieldContext& c,
                      std::string& e);
bool ReadObjectRef(Ref<GameObject>& out, const Json& j, FieldContext& c, std::string& e);

template <class T>
struct FieldTraits<Ref<T>> {
  static Json ToJson(const Ref<T>& r) { return ObjectRefToJson(r.get()); }
  static bool FromJson(Ref<T>& r, const Json& j, FieldContext& c, std::string& e) {
    if constexpr (std::is_same_v<T, GameObject>) {
      return ReadObjectRef(r, j, c, e);
    } else {
      Ref<Component> rc;
      if (!ReadComponentRef(rc, T::StaticType(), j, c, e)) return false;
      r = Ref<T>(static_cast<T*>(rc.get()));
      return true;
    }
  }
};

// ----- methods ------------------------------------------------------------------------------

enum class ArgKind { None, String, Int, Float, Bool, Object };

struct FieldInfo {
  std::string name;
  std::function<Json(const void* self)> get;
  std::function<bool(void* self, const Json&, FieldContext&, std::string& err)> set;
};

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  // Calls the method on `self`. The argument is converted from JSON; a failed conversion sets
  // `err` and calls nothing. The result is the method's return value, or null.
  std::function<Json(void* self, const Json& arg, FieldContext&, std::string& err)> call;
};

class TypeInfo {
 public:
  std::string name;
  const TypeInfo* parent = nullptr;
  bool isStatic = false;               // static state: fields take a null self
  std::function<Component*()> create;  // null for abstract and static types
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;

  const FieldInfo* FindField(const std::string& n) const;
  const MethodInfo* FindMethod(const std::string& n) const;
  bool IsA(const TypeInfo& other) const;
};

class TypeRegistry {
 public:
  static TypeRegistry& Get();
  TypeInfo& Define(const std::string& name);
  const TypeInfo* Find(const std::string& name) const;
  const std::map<std::string, std::unique_ptr<TypeInfo>>& All() const { return types_; }

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>> types_;
};

template <class A>
constexpr ArgKind ArgKindOf() {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, std::string>)
    return ArgKind::String;
  else if constexpr (std::is_same_v<D, bool>)
    return ArgKind::Bool;
  else if constexpr (std::is_integral_v<D>)
    return ArgKind::Int;
  else if constexpr (std::is_floating_point_v<D>)
    return ArgKind::Float;
  else
    return ArgKind::Object;
}

template <class A>
bool ConvertArg(std::decay_t<A>& out, const Json& j, FieldContext& c, std::string& e) {
  using D = std::decay_t<A>;
  if constexpr (std::is_pointer_v<D>) {
    using P = std::remove_pointer_t<D>;
    Ref<P> r;
    if (!FieldTraits<Ref<P>>::FromJson(r, j, c, e)) return false;
    out = r.get();
    return true;
  } else {
    if (j.is_null()) {
      out = D{};
      return true;
    }
    return FieldTraits<D>::FromJson(out, j, c, e);
  }
}

template <class R>
Json ResultToJson(R&& r) {
  using D = std::decay_t<R>;
  if constexpr (std::is_pointer_v<D>)
    return ObjectRefToJson(r);
  else
    return FieldTraits<D>::ToJson(r);
}

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class F>
  TypeBuilder& Field(const char* name, F T::*member) {
    info_.fields.push_back(
        {name, [member](const void* s) { return FieldTraits<F>::ToJson(static_cast<const T*>(s)->*member); },
         [member](void* s, const Json& j, FieldContext& c, std::string& e) {
           return FieldTraits<F>::FromJson(static_cast<T*>(s)->*member, j, c, e);
         }});
    return *this;
  }
  // A field read and written through accessors (engine state behind a property).
  template <class V>
  TypeBuilder& Property(const char* name, V (T::*getter)() const, void (T::*setter)(V)) {
    using D = std::decay_t<V>;
    info_.fields.push_back(
        {name,
         [getter](const void* s) { return FieldTraits<D>::ToJson((static_cast<const T*>(s)->*getter)()); },
         [setter](void* s, const Json& j, FieldContext& c, std::string& e) {
           D v{};
           if (!FieldTraits<D>::FromJson(v, j, c, e)) return false;
           if (!setter) return e = "read-only", false;
           (static_cast<T*>(s)->*setter)(v);
           return true;
         }});
    return *this;
  }
  template <class R, class... A>
  TypeBuilder& Method(const char* name, R (T::*fn)(A...)) {
    static_assert(sizeof...(A) <= 1, "bindable methods take no argument or one");
    MethodInfo m;
    m.name = name;
    if constexpr (sizeof...(A) == 1) m.arg = (ArgKindOf<A>(), ...);
    m.call = [fn](void* s, const Json& arg, FieldContext& c, std::string& e) -> Json {
      T* self = static_cast<T*>(s);
      if constexpr (sizeof...(A) == 0) {
        if constexpr (std::is_void_v<R>) {
          (self->*fn)();
          return nullptr;
        } else {
          return ResultToJson((self->*fn)());
        }
      } else {
        return CallOne<R, A...>(self, fn, arg, c, e);
      }
    };
    info_.methods.push_back(std::move(m));
    return *this;
  }

 private:
  template <class R, class A>
  static Json CallOne(T* self, R (T::*fn)(A), const Json& arg, FieldContext& c, std::string& e) {
    std::decay_t<A> v{};
    if (!ConvertArg<A>(v, arg, c, e)) return nullptr;
    if constexpr (std::is_void_v<R>) {
      (self->*fn)(v);
      return nullptr;
    } else {
      return ResultToJson((self->*fn)(v));
    }
  }
  TypeInfo& info_;
};

// Static state: fields are plain variables, methods plain functions.
class StaticTypeBuilder {
 public:
  explicit StaticTypeBuilder(const std::string& name);
  template <class F>
  StaticTypeBuilder& Field(const char* name, F* var) {
    info_.fields.push_back({name, [var](const void*) { return FieldTraits<F>::ToJson(*var); },
                            [var](void*, const Json& j, FieldContext& c, std::string& e) {
                              return FieldTraits<F>::FromJson(*var, j, c, e);
                            }});
    return *this;
  }
  // A value read and written through two functions rather than a variable: a view of state
  // that lives elsewhere. `set(value, err)` returns false with `err` filled to refuse it.
  template <class F, class Get, class Set>
  StaticTypeBuilder& Property(const char* name, Get get, Set set) {
    info_.fields.push_back({name, [get](const void*) { return FieldTraits<F>::ToJson(get()); },
                            [set](void*, const Json& j, FieldContext& c, std::string& e) {
                              F v{};
                              if (!FieldTraits<F>::FromJson(v, j, c, e)) return false;
                              return set(v, e);
                            }});
    return *this;
  }
  template <class R, class... A>
  StaticTypeBuilder& Method(const char* name, R (*fn)(A...)) {
    static_assert(sizeof...(A) <= 1, "bindable functions take no argument or one");
    MethodInfo m;
    m.name = name;
    if constexpr (sizeof...(A) == 1) m.arg = (ArgKindOf<A>(), ...);
    m.call = [fn](void*, const Json& arg, FieldContext& c, std::string& e) -> Json {
      if constexpr (sizeof...(A) == 0) {
        if constexpr (std::is_void_v<R>) {
          fn();
          return nullptr;
        } else {
          return ResultToJson(fn());
        }
      } else {
        return CallStatic<R, A...>(fn, arg, c, e);
      }
    };
    info_.methods.push_back(std::move(m));
    return *this;
  }

 private:
  template <class R, class A>
  static Json CallStatic(R (*fn)(A), const Json& arg, FieldContext& c, std::string& e) {
    std::decay_t<A> v{};
    if (!ConvertArg<A>(v, arg, c, e)) return nullptr;
    if constexpr (std::is_void_v<R>) {
      fn(v);
      return nullptr;
    } else {
      return ResultToJson(fn(v));
    }
  }
  TypeInfo& info_;
};

template <class T>
TypeInfo* DefineComponentType(const char* name, const TypeInfo* parent, void (*reflect)(TypeBuilder<T>&)) {
  TypeInfo& info = TypeRegistry::Get().Define(name);
  info.parent = parent;
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    info.create = [] { return static_cast<Component*>(new T()); };
  }
  TypeBuilder<T> b(info);
  if (reflect) reflect(b);
  return &info;
}

}  // namespace engine

// Inside a component class: declares its type information. `Base` is the direct base component.
#define KM_COMPONENT(T, Base)                                                 \
 public:                                                                      \
  using Super = Base;                                                         \
  static ::engine::TypeInfo& StaticType();                                    \
  const ::engine::TypeInfo& GetType() const override { return StaticType(); } \
  static void Reflect(::engine::TypeBuilder<T>& t);                           \
                                                                              \
 private:

// In the component's .cpp, after defining T::Reflect: registers the type at start-up.
#define KM_REFLECT(T)                                                               \
  ::engine::TypeInfo& T::StaticType() {                                             \
    static ::engine::TypeInfo* info =                                               \
        ::engine::DefineComponentType<T>(#T, &T::Super::StaticType(), &T::Reflect); \
    return *info;                                                                   \
  }                                                                                 \
  [[maybe_unused]] static const ::engine::TypeInfo& km_registered_##T = T::StaticType();
