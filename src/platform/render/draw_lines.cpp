// The debug lines of the frame, drawn by the main camera.
#include "platform/core/debug_draw.h"
#include "platform/render/draw_internal.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer_gl.h"

namespace engine::render_gl {

// Every line becomes two vertices of 7 floats, so 14 floats or 56 bytes a line. Three lines upload
// 168 bytes and draw 6 vertices. With no lines it returns before creating the vertex array or
// touching GL state.
void DrawLines(const Pass& pass) {
  State& s = state();
  const auto& lines = DebugDraw::Lines();
  if (lines.empty()) return;
  if (!s.lineVbo) {
    glGenVertexArrays(1, &s.lineVao);
    glGenBuffers(1, &s.lineVbo);
    glBindVertexArray(s.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.lineVbo);
    glEnableVertexAttribArray(0);
    // Stride 28 is 7 floats of 4 bytes: the position fills bytes 0 to 11, the colour starts at 12.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<void*>(12));
  }
  s.lineVerts.resize(lines.size() * 14);  // grows to the busiest frame, then stays
  float* v = s.lineVerts.data();
  for (const auto& l : lines) {
    for (const vec3& p : {l.a, l.b}) {
      *v++ = p.x, *v++ = p.y, *v++ = p.z;
      *v++ = l.color.r, *v++ = l.color.g, *v++ = l.color.b, *v++ = l.color.a;
    }
  }
  Program& p = s.lineProgram;
  glUseProgram(p.id);
  // Recorded because UseProgram skips glUseProgram when gCurrent matches; a stale value would send
  // its uniforms to the line program.
  gCurrent = &p;
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(pass.viewProj));
  glBindVertexArray(s.lineVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.lineVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(lines.size() * 14 * 4), s.lineVerts.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_LINES, 0, GLsizei(lines.size() * 2));
  ++RenderStats::drawCalls;
}

}  // namespace engine::render_gl
