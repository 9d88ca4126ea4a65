#pragma once
// Shaders and materials. A shader is a named family of variants, each with a level of detail
// (LOD); a material picks the highest variant at or below both its own maximumLOD and
// Shader::globalMaximumLOD. A material holds named properties that the shader reads by name:
// "_Color" (the main colour), "_MainTex", and anything a special shader wants ("_Alpha",
// "_ReflectionTex", "_ProjMatrix" for the water).
//
// Built-in shaders:
//   "Lit"     flat colour lit by the sun with its shadow, ambient light and fog     (LOD 100)
//   "Unlit"   colour times "_MainTex" when set, fog                                  (LOD 100)
//   "Water"   100 plain opaque, 150 plain see-through ("_Alpha"), 200 reflective
//             opaque, 250 reflective see-through ("_ReflectionTex" projected with
//             "_ProjMatrix", which maps object-space vertices to texture coordinates)
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/render/texture.h"

namespace engine {

class Shader {
 public:
  struct Variant {
    int lod = 100;
    bool lit = false;          // sun, shadow and ambient
    bool transparent = false;  // alpha blended, drawn after opaque geometry
    bool reflective = false;   // samples a reflection texture through "_ProjMatrix"
    bool water = false;        // the water colour model
  };
  std::string name;
  std::vector<Variant> variants;  // ascending LOD

  // A built-in shader by name; null when there is none.
  static const Shader* Find(const std::string& name);
  // -1 means no limit; otherwise every material uses variants at or below this level.
  static inline int globalMaximumLOD = -1;
  // The variant for a material's limit (-1: none). With no variant low enough, the lowest one.
  const Variant& Pick(int materialMaximumLOD) const;
};

class Material {
 public:
  enum class PropType { Float, Color, Vector, Matrix, Texture };
  struct Property {
    std::string name;
    PropType type = PropType::Float;
    float f = 0;
    vec4 v{0};
    mat4 m{1};
    std::shared_ptr<Texture> texture;
  };

  // A new material of the named built-in shader ("Lit" when unknown, with a logged warning).
  explicit Material(const std::string& shaderName = "Lit");
  Material(const Material&) = default;

  std::string name;
  const Shader* shader() const { return shader_; }
  // Switches the shader; false (and no change) when no shader has that name.
  bool SetShader(const std::string& shaderName);
  // -1: no limit of its own (Shader::globalMaximumLOD still applies).
  int maximumLOD = -1;
  // The variant this material draws with now.
  const Shader::Variant& variant() const { return shader_->Pick(maximumLOD); }
  int activeLOD() const { return variant().lod; }

  void SetFloat(const std::string& n, float f);
  void SetColor(const std::string& n, const Color& c);
  void SetVector(const std::string& n, const vec4& v);
  void SetMatrix(const std::string& n, const mat4& m);
  void SetTexture(const std::string& n, std::shared_ptr<Texture> t);
  // Missing properties read as 0, white, zero, identity and null.
  float GetFloat(const std::string& n) const;
  Color GetColor(const std::string& n) const;
  vec4 GetVector(const std::string& n) const;
  mat4 GetMatrix(const std::string& n) const;
  std::shared_ptr<Texture> GetTexture(const std::string& n) const;
  bool HasProperty(const std::string& n) const { return Find(n) != nullptr; }
  const std::vector<Property>& properties() const { return props_; }

  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }

  // Scene-file form: {"shader":"Lit","color":"#6b8e4e","maximumLOD":200,"name":"Grass",
  // "_Glossiness":0.5,"_Tint":[1,0,0],"_Offset":[0,0,0,1]}. A number is a float, "#hex" or
  // 3 numbers a colour, 4 numbers a vector, 16 numbers a matrix (column by column). Identical
  // descriptions share one material (so static geometry batches). Errors name the key.
  static std::shared_ptr<Material> FromJson(const Json& j, std::string& err);
  Json ToJson() const;

 private:
  Property* Find(const std::string& n);
  const Property* Find(const std::string& n) const;
  Property& Slot(const std::string& n, PropType t);
  const Shader* shader_ = nullptr;
  std::vector<Property> props_;
};

using MaterialRef = std::shared_ptr<Material>;

template <>
struct FieldTraits<MaterialRef> {
  static Json ToJson(const MaterialRef& m) { return m ? m->ToJson() : Json(nullptr); }
  static bool FromJson(MaterialRef& m, const Json& j, FieldContext&, std::string& e) {
    if (j.is_null()) return m = nullptr, true;
    m = Material::FromJson(j, e);
    return m != nullptr;
  }
};

}  // namespace engine
