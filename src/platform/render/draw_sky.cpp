// The sky, drawn over every pixel the solid geometry left empty.
#include "platform/render/draw_internal.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer_gl.h"

namespace engine::render_gl {

void DrawSky(const Pass& pass, int look) {  // 0 clear day, 1 overcast, 2 rainy night
  State& s = state();
  Program& p = s.skyProgram;
  glUseProgram(p.id);
  gCurrent = &p;
  // Rotation and lens only: the sky is infinitely far away.
  mat4 rot = pass.view;
  rot[3] = vec4(0, 0, 0, 1);
  glUniformMatrix4fv(p.Uniform("u_invViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(pass.proj * rot)));
  glUniform1i(p.Uniform("u_overcast"), look);
  glUniform3fv(p.sunDir, 1, glm::value_ptr(gLight.dir));
  glUniform3fv(p.sunColor, 1, glm::value_ptr(gLight.color));
  const Color& fc = RenderSettings::fogColor;
  glUniform4f(p.fogColor, fc.r, fc.g, fc.b, fc.a);
  glUniform1f(p.Uniform("u_fogOn"), RenderSettings::fog ? 1.f : 0.f);
  SetTone(p);
  // At the far plane (depth 1, the cleared depth): it only covers pixels nothing has drawn.
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(s.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  Count(3);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}

}  // namespace engine::render_gl
