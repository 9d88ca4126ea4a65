// Drawing one mesh with its material: the shader variant a material needs, its properties as
// uniforms and textures, and the bounds of a renderer in the world.
#include <algorithm>
#include <string>

#include "platform/core/game_object.h"
#include "platform/render/draw_internal.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer_gl.h"

namespace engine::render_gl {

const MaterialRef& DefaultMaterial() {
  static MaterialRef m = std::make_shared<Material>("Lit");
  return m;
}

unsigned FlagsOf(const Material& m) {
  const Shader::Variant& v = m.variant();
  unsigned f = (v.lit ? kLit : 0u) | (v.transparent ? kTransparent : 0u) | (v.reflective ? kReflective : 0u) |
               (v.water ? kWater : 0u);
  bool hasReflection = false;
  for (const auto& p : m.properties()) {
    if (p.name == "_MainTex" && p.texture) f |= kTextured;
    if (p.name == "_ReflectionTex" && p.texture) hasReflection = true;
  }
  // Until a mirror hands the water its reflection, it draws as plain water.
  if (!hasReflection) f &= ~unsigned(kReflective);
  return f;
}

void Count(GLsizei indices) {
  ++RenderStats::drawCalls;
  RenderStats::triangles += indices / 3;
}

void SetMaterial(Program& p, const Material& m, const Pass& pass, const vec3& objectScale) {
  Color c = m.HasProperty("_Color") ? m.GetColor("_Color") : Color();
  glUniform4f(p.Uniform("_Color"), c.r, c.g, c.b, c.a);
  if (p.objectScale >= 0) {
    glUniform3fv(p.objectScale, 1, glm::value_ptr(objectScale));
    glUniform1f(p.Uniform("_Alpha"), m.HasProperty("_Alpha") ? m.GetFloat("_Alpha") : 1.f);
    // Water no panel has tuned draws with its reflection and glints at their usual strength.
    // (The names are kept: too long to build on every draw without reaching the heap.)
    static const std::string kReflection = "_ReflectionIntensity", kShore = "_ShoreLineIntensity";
    glUniform1f(p.Uniform(kReflection), m.HasProperty(kReflection) ? m.GetFloat(kReflection) : 0.5f);
    glUniform1f(p.Uniform(kShore), m.HasProperty(kShore) ? m.GetFloat(kShore) : 4.8f);
  }
  int unit = 0;
  for (const auto& prop : m.properties()) {
    if (prop.name == "_Color") continue;
    GLint loc = p.Uniform(prop.name);
    if (loc < 0) continue;
    switch (prop.type) {
      case Material::PropType::Float:
        glUniform1f(loc, prop.f);
        break;
      case Material::PropType::Color:
      case Material::PropType::Vector:
        glUniform4fv(loc, 1, glm::value_ptr(prop.v));
        break;
      case Material::PropType::Matrix:
        glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(prop.m));
        break;
      case Material::PropType::Texture: {
        if (unit >= 6) break;
        GLuint t = prop.texture ? EnsureTexture(*prop.texture) : state().whiteTexture;
        // A camera can't read the texture it is drawing into; it sees plain white instead.
        if (t == pass.targetTexture || !t) t = state().whiteTexture;
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, t);
        glUniform1i(loc, unit++);
        break;
      }
    }
  }
  glActiveTexture(GL_TEXTURE0);
}

// Program, material and matrices for drawing `mesh`; false when it has nothing to draw.
bool PrepareDraw(Mesh& mesh, const mat4& model, const Material& m, const Pass& pass,
                 const vec3& objectScale) {
  if (!EnsureMesh(mesh)) return false;
  Program& p = GetProgram(FlagsOf(m));
  UseProgram(p, pass);
  SetMaterial(p, m, pass, objectScale);
  glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(model));
  mat3 nm = glm::transpose(glm::inverse(mat3(model)));
  glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
  glBindVertexArray(mesh.glVao);
  return true;
}

void DrawRange(uint32_t first, uint32_t count) {
  glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(uintptr_t(first) * sizeof(uint32_t)));
  Count(GLsizei(count));
}

void DrawMesh(Mesh& mesh, const mat4& model, const Material& m, const Pass& pass, const vec3& objectScale) {
  if (PrepareDraw(mesh, model, m, pass, objectScale)) DrawRange(0, uint32_t(mesh.data().indices.size()));
}

vec3 WorldScale(const Transform& t) { return t.lossyScale(); }

bool WorldSphere(MeshRenderer* r, vec3& centre, float& radius) {
  const auto& mesh = r->meshData();
  if (!mesh) return false;
  const mat4& m = r->transform().localToWorld();
  centre = vec3(m * vec4(mesh->boundsCentre(), 1));
  float sx = glm::length(vec3(m[0])), sy = glm::length(vec3(m[1])), sz = glm::length(vec3(m[2]));
  radius = mesh->boundsRadius() * std::max(sx, std::max(sy, sz));
  return true;
}

}  // namespace engine::render_gl
