/*
 * Holds the fixed shader table, picks a shader's variant by detail limit, and stores material
 * properties as named, typed slots. A material points into the shader table, which lives for the
 * whole run, so it never owns its shader. Setters go through Slot, which makes a missing property,
 * while getters go through Find and fall back to a default. FromJson builds a material with those
 * same setters and shares it between equal descriptions; ToJson writes the slots back in a form
 * FromJson accepts.
 */
#include "platform/render/material.h"

#include <map>

#include "platform/core/log.h"

namespace engine {

namespace {

// Built once on first use and const from then on, so pointers to its elements stay valid. Each
// shader needs at least one variant, listed from lowest to highest lod, because Pick relies on
// that order.
const std::vector<Shader>& BuiltInShaders() {
  static const std::vector<Shader> shaders = [] {
    std::vector<Shader> s;
    s.push_back({"Lit", {{100, true, false, false, false}}});
    s.push_back({"Unlit", {{100, false, false, false, false}}});
    s.push_back({"Transparent", {{100, false, true, false, false}}});
    // The water picks plain or reflective, opaque or see-through by level.
    s.push_back({"Water",
                 {{100, true, false, false, true},
                  {150, true, true, false, true},
                  {200, true, false, true, true},
                  {250, true, true, true, true}}});
    return s;
  }();
  return shaders;
}

}  // namespace

const Shader* Shader::Find(const std::string& name) {
  for (const Shader& s : BuiltInShaders())
    if (s.name == name) return &s;
  return nullptr;
}

// Takes the tighter of the material's and the global limit, where a negative value means no limit,
// then searches from the highest lod down. For Water, a material limit of 200 with a global limit
// of 160 gives 160, which picks the 150 variant; a limit of 50 falls through to the 100 one.
const Shader::Variant& Shader::Pick(int materialMaximumLOD) const {
  int limit = -1;
  if (materialMaximumLOD >= 0) limit = materialMaximumLOD;
  if (globalMaximumLOD >= 0) limit = limit < 0 ? globalMaximumLOD : std::min(limit, globalMaximumLOD);
  // Neither limit is set, so the most detailed variant wins.
  if (limit < 0) return variants.back();
  for (auto it = variants.rbegin(); it != variants.rend(); ++it)
    if (it->lod <= limit) return *it;
  // Nothing is cheap enough: draw the simplest variant rather than nothing.
  return variants.front();
}

Material::Material(const std::string& shaderName) {
  if (!SetShader(shaderName)) {
    KM_WARN("material: no shader \"" << shaderName << "\", using Lit");
    // Lit is in the built-in table, so shader_ is not null after construction.
    shader_ = Shader::Find("Lit");
  }
}

// An unknown name leaves the current shader in place and returns false.
bool Material::SetShader(const std::string& shaderName) {
  const Shader* s = Shader::Find(shaderName);
  if (!s) return false;
  shader_ = s;
  return true;
}

Material::Property* Material::Find(const std::string& n) {
  for (auto& p : props_)
    if (p.name == n) return &p;
  return nullptr;
}
const Material::Property* Material::Find(const std::string& n) const {
  for (auto& p : props_)
    if (p.name == n) return &p;
  return nullptr;
}
// Finds or creates the property and stamps it with the new type, so a name has one slot even when
// it is set again as another type. The setters write through the reference at once; adding another
// property may move the storage.
Material::Property& Material::Slot(const std::string& n, PropType t) {
  Property* p = Find(n);
  if (!p) {
    props_.push_back({});
    p = &props_.back();
    p->name = n;
  }
  p->type = t;
  return *p;
}

void Material::SetFloat(const std::string& n, float f) { Slot(n, PropType::Float).f = f; }
void Material::SetColor(const std::string& n, const Color& c) { Slot(n, PropType::Color).v = c.ToVec4(); }
void Material::SetVector(const std::string& n, const vec4& v) { Slot(n, PropType::Vector).v = v; }
void Material::SetMatrix(const std::string& n, const mat4& m) { Slot(n, PropType::Matrix).m = m; }
void Material::SetTexture(const std::string& n, std::shared_ptr<Texture> t) {
  Slot(n, PropType::Texture).texture = std::move(t);
}

float Material::GetFloat(const std::string& n) const {
  const Property* p = Find(n);
  return p ? p->f : 0.f;
}
Color Material::GetColor(const std::string& n) const {
  const Property* p = Find(n);
  // Vector counts as a colour too, because FromJson stores any four-number array as a Vector,
  // including a colour that ToJson wrote.
  if (!p || (p->type != PropType::Color && p->type != PropType::Vector)) return Color();
  return {p->v.x, p->v.y, p->v.z, p->v.w};
}
vec4 Material::GetVector(const std::string& n) const {
  const Property* p = Find(n);
  return p ? p->v : vec4(0);
}
mat4 Material::GetMatrix(const std::string& n) const {
  const Property* p = Find(n);
  return p && p->type == PropType::Matrix ? p->m : mat4(1);
}
std::shared_ptr<Texture> Material::GetTexture(const std::string& n) const {
  const Property* p = Find(n);
  return p ? p->texture : nullptr;
}

// Returns null with err filled in on bad input. Holders of equal descriptions share one object, so
// a setter called through one of them shows for all.
std::shared_ptr<Material> Material::FromJson(const Json& j, std::string& err) {
  if (j.is_string()) {
    // A bare shader name: a plain white material of that shader.
    Json o = {{"shader", j}};
    return FromJson(o, err);
  }
  if (!j.is_object()) {
    err = "material must be an object like {\"shader\":\"Lit\",\"color\":\"#ffffff\"}";
    return nullptr;
  }
  // Identical descriptions give the same material, so their static geometry merges.
  static std::map<std::string, std::weak_ptr<Material>> interned;
  const std::string key = j.dump();
  // The map holds weak pointers, so it does not keep materials alive. An expired entry falls
  // through, and the rebuilt material replaces it below.
  if (auto it = interned.find(key); it != interned.end())
    if (auto m = it->second.lock()) return m;

  std::string shaderName = "Lit";
  if (j.contains("shader")) {
    if (!j["shader"].is_string()) return err = "material/shader: expected a shader name", nullptr;
    shaderName = j["shader"].get<std::string>();
    // Checked before construction, since the constructor would quietly fall back to Lit instead of
    // reporting the name.
    if (!Shader::Find(shaderName))
      return err = "material/shader: no shader \"" + shaderName + "\" (Lit, Unlit, Transparent, Water)",
             nullptr;
  }
  auto m = std::make_shared<Material>(shaderName);
  // Set first so the property exists when the description has no colour; a "color" key then
  // overwrites this same slot.
  m->SetColor("_Color", Color());
  FieldContext ctx;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const Json& v = it.value();
    if (k == "shader") continue;
    if (k == "name") {
      if (!v.is_string()) return err = "material/name: expected a string", nullptr;
      m->name = v.get<std::string>();
    } else if (k == "maximumLOD") {
      if (!v.is_number_integer()) return err = "material/maximumLOD: expected a whole number", nullptr;
      m->maximumLOD = v.get<int>();
    } else {
      const std::string prop = k == "color" ? "_Color" : k;
      std::string e;
      // The value's shape alone decides the property type: a three-number array is a colour, four
      // numbers a vector, sixteen a matrix.
      if (v.is_number()) {
        m->SetFloat(prop, v.get<float>());
      } else if (v.is_string() || (v.is_array() && v.size() == 3)) {
        Color c;
        if (!FieldTraits<Color>::FromJson(c, v, ctx, e)) return err = "material/" + k + ": " + e, nullptr;
        m->SetColor(prop, c);
      } else if (v.is_array() && (v.size() == 4 || v.size() == 16)) {
        // The size test above admits only 4 or 16 elements, so the array cannot overflow.
        float f[16];
        for (size_t i = 0; i < v.size(); ++i) {
          if (!v[i].is_number()) return err = "material/" + k + ": expected numbers", nullptr;
          f[i] = v[i].get<float>();
        }
        if (v.size() == 4)
          m->SetVector(prop, glm::make_vec4(f));
        else
          m->SetMatrix(prop, glm::make_mat4(f));
      } else {
        return err = "material/" + k + ": expected a number, a colour, 4 numbers or 16 numbers", nullptr;
      }
    }
  }
  // Reached only after every key has parsed, so a failed description is never cached.
  interned[key] = m;
  return m;
}

Json Material::ToJson() const {
  Json j = {{"shader", shader_->name}};
  if (!name.empty()) j["name"] = name;
  if (maximumLOD >= 0) j["maximumLOD"] = maximumLOD;
  for (const auto& p : props_) {
    const std::string k = p.name == "_Color" ? "color" : p.name;
    switch (p.type) {
      case PropType::Float:
        j[k] = p.f;
        break;
      case PropType::Color:
        j[k] = Json::array({p.v.x, p.v.y, p.v.z, p.v.w});
        break;
      case PropType::Vector:
        j[k] = Json::array({p.v.x, p.v.y, p.v.z, p.v.w});
        break;
      case PropType::Matrix: {
        Json a = Json::array();
        // Written in glm's column-by-column memory order, the same order make_mat4 reads in
        // FromJson.
        for (int i = 0; i < 16; ++i) a.push_back(glm::value_ptr(p.m)[i]);
        j[k] = a;
        break;
      }
      case PropType::Texture:
        // Textures are put on at run time by their owner (the mirror's reflection) and have
        // no scene-file form: a copy of the material gets its own from that owner.
        break;
    }
  }
  return j;
}

}  // namespace engine
