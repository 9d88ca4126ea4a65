// Moving renderers drawn in instanced runs: the frame's buffer of model matrices and one call
// for every program, material and mesh.
#include <algorithm>

#include "platform/render/draw_internal.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer_gl.h"

namespace engine::render_gl {

// Uploads `n` model matrices into the frame's instance buffer and returns the index of the
// first. The buffer gets fresh storage when it is full and at the start of every frame, so
// draws already queued keep reading what they were given.
size_t UploadInstances(const mat4* data, size_t n) {
  State& s = state();
  if (!s.instanceVbo) glGenBuffers(1, &s.instanceVbo);
  glBindBuffer(GL_ARRAY_BUFFER, s.instanceVbo);
  if (s.instanceUsed + n > s.instanceCapacity) {
    size_t cap = std::max<size_t>(256, s.instanceCapacity);
    while (cap < n) cap *= 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(cap * sizeof(mat4)), nullptr, GL_STREAM_DRAW);
    s.instanceCapacity = cap;
    s.instanceUsed = 0;
  }
  const size_t first = s.instanceUsed;
  glBufferSubData(GL_ARRAY_BUFFER, GLintptr(first * sizeof(mat4)), GLsizeiptr(n * sizeof(mat4)), data);
  s.instanceUsed += n;
  return first;
}

// Binds a mesh's vertex arrays with the model matrix at attributes 4 to 7, one per instance,
// starting at matrix `first` of the instance buffer.
void BindInstances(const Mesh& mesh, size_t first) {
  glBindVertexArray(mesh.glVao);
  glBindBuffer(GL_ARRAY_BUFFER, state().instanceVbo);
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(4 + i);
    glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(mat4),
                          reinterpret_cast<void*>(first * sizeof(mat4) + i * sizeof(vec4)));
    glVertexAttribDivisor(4 + i, 1);
  }
}

void DrawInstances(const Mesh& mesh, size_t instances) {
  const GLsizei count = GLsizei(mesh.data().indices.size());
  glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, GLsizei(instances));
  ++RenderStats::drawCalls;
  RenderStats::triangles += int64_t(count / 3) * int64_t(instances);
}

// Draws the pass's queued moving renderers: one call for every program, material and mesh.
void DrawInstanceQueue(const Pass& pass) {
  State& s = state();
  auto& q = s.instanceQueue;
  if (q.empty()) return;
  std::sort(q.begin(), q.end());
  auto& mats = s.instanceMatrices;
  mats.clear();
  for (const InstanceDraw& d : q) mats.push_back(*d.model);
  const size_t base = UploadInstances(mats.data(), mats.size());
  for (size_t i = 0; i < q.size();) {
    size_t j = i + 1;
    while (j < q.size() && !(q[i] < q[j])) ++j;
    if (EnsureMesh(*q[i].mesh)) {
      Program& p = GetProgram(q[i].flags);
      UseProgram(p, pass);
      SetMaterial(p, *q[i].material, pass, vec3(1));
      BindInstances(*q[i].mesh, base + i);
      DrawInstances(*q[i].mesh, j - i);
    }
    i = j;
  }
  q.clear();
}

}  // namespace engine::render_gl
