// Particles drawn as camera-facing quads or streaks, and the rain or snow that follows the
// main camera.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/draw_internal.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer_gl.h"

namespace engine::render_gl {

namespace {

// Four corners each make 40000 vertices, so the highest index, 39999, still fits the 16-bit
// indices. A cap above 16384 would wrap them.
constexpr int kMaxParticlesPerDraw = 10000;
constexpr int kParticleFloats = 9;  // position 3, uv 2, colour 4

}  // namespace

// Turns the live particles into quads on the CPU, four corners each, and draws them in one indexed
// call. Both buffers are shared by every simulation drawn, so each call overwrites the vertices of
// the one before.
void DrawParticles(const ParticleSim& sim, const Pass& pass) {
  State& s = state();
  if (sim.live <= 0) return;
  if (!s.particleVbo) {
    glGenVertexArrays(1, &s.particleVao);
    glGenBuffers(1, &s.particleVbo);
    glGenBuffers(1, &s.particleIbo);
    glBindVertexArray(s.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.particleVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.particleIbo);
    const GLsizei stride = kParticleFloats * 4;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(20));
    // Zero capacity makes the growth step below give the new, still empty buffers their storage.
    s.particleCapacity = 0;
  }
  // The buffers grow to the most particles one emitter has had alive (in steps of a power of
  // two, at most kMaxParticlesPerDraw), then stay: no allocation in later frames.
  if (sim.live > s.particleCapacity && s.particleCapacity < kMaxParticlesPerDraw) {
    // 300 live particles give 512; 9000 double up to 16384 and are cut to 10000.
    int cap = 256;
    while (cap < sim.live) cap *= 2;
    cap = std::min(cap, kMaxParticlesPerDraw);
    // The vertex array holds the index buffer binding, so it must be bound before the indices are
    // uploaded below.
    glBindVertexArray(s.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.particleVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(cap) * 4 * kParticleFloats * 4, nullptr, GL_DYNAMIC_DRAW);
    std::vector<uint16_t> idx(size_t(cap) * 6);
    for (int i = 0; i < cap; ++i) {
      // Corners run round the quad, so triangles 0-1-2 and 0-2-3 share a diagonal. Particle 2 uses
      // vertices 8 to 11.
      uint16_t b = uint16_t(i * 4);
      uint16_t q[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
      std::copy(q, q + 6, idx.begin() + i * 6);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
    s.particleVerts.resize(size_t(cap) * 4 * kParticleFloats);
    s.particleVerts.shrink_to_fit();
    s.particleCapacity = cap;
  }
  const ParticleSim::Settings& st = sim.settings;
  // The first two columns of the inverse view are the camera's right and up axes in world space,
  // which turn the quads to face it.
  mat4 inv = glm::inverse(pass.view);
  vec3 right = glm::normalize(vec3(inv[0])), up = glm::normalize(vec3(inv[1]));
  // Particles beyond the capacity are not drawn this call.
  int n = std::min(sim.live, s.particleCapacity);
  float* v = s.particleVerts.data();
  static const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < n; ++i) {
    const auto& p = sim.particles[size_t(i)];
    float t = std::clamp(p.age / p.life, 0.f, 1.f);
    float size = st.sizeStart + (st.sizeEnd - st.sizeStart) * t;
    vec4 col = glm::mix(st.colorStart.ToVec4(), st.colorEnd.ToVec4(), t);
    vec3 ax = right * size, ay = up * size;
    if (st.stretch > 0) {
      // Streaks right in front of the lens would fill the screen: fade them out up close.
      col.a *= std::clamp((glm::length(p.position - pass.position) - 1.5f) / 4.f, 0.f, 1.f);
      // Streaks: long along the fall, thin across it.
      vec3 vel = p.velocity * st.stretch;
      // Half the streak: half the stretched velocity plus `size` at the tip. A stretched velocity
      // 0.5 long with size 0.02 gives 0.27, so 0.54 from end to end. The tiny offset keeps a
      // motionless particle from normalizing a zero vector.
      ay = vel * 0.5f + glm::normalize(vel + vec3(1e-6f)) * size;
      // Square to both the streak and the line to the camera, so the streak shows its full width.
      // Seen end on, the cross product vanishes and the camera's right axis stands in.
      vec3 side = glm::cross(ay, pass.position - p.position);
      float sl = glm::length(side);
      ax = sl > 1e-6f ? side / sl * size : right * size;
    }
    vec3 corners[4] = {p.position - ax - ay, p.position + ax - ay, p.position + ax + ay,
                       p.position - ax + ay};
    for (int k = 0; k < 4; ++k) {
      *v++ = corners[k].x, *v++ = corners[k].y, *v++ = corners[k].z;
      *v++ = uvs[k][0], *v++ = uvs[k][1];
      *v++ = col.r, *v++ = col.g, *v++ = col.b, *v++ = col.a;
    }
  }
  Program& prog = s.particleProgram;
  glUseProgram(prog.id);
  gCurrent = &prog;
  glUniformMatrix4fv(prog.viewProj, 1, GL_FALSE, glm::value_ptr(pass.viewProj));
  glUniform1f(prog.Uniform("u_soft"), st.stretch > 0 ? 0.f : 1.f);
  glBindVertexArray(s.particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.particleVbo);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(n) * 4 * kParticleFloats * 4, s.particleVerts.data());
  glEnable(GL_BLEND);
  if (st.additive)
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  else
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Blended quads write no depth, so one can't cut out another drawn after it.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, nullptr);
  Count(n * 6);
  // Puts back fixed values, not the ones found on entry: culling and depth writes on, blending
  // off.
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Advances the one precipitation simulation. A change of kind drops the live particles and loads
// the new preset; without a main camera the particles stay frozen.
void StepPrecipitation() {
  State& s = state();
  Camera* main = Camera::main();
  const Precipitation want = RenderSettings::precipitation;
  if (want != s.precipitationKind) {
    s.precipitationKind = want;
    s.precipitation.live = 0;
    if (want != Precipitation::None) {
      ParticlePreset(want == Precipitation::Rain ? "rain" : "snow", s.precipitation.settings);
      s.precipitation.Reserve(want == Precipitation::Rain ? 2500 : 2000);
    }
  }
  if (want == Precipitation::None || !main) return;
  float dt = float(Time::deltaTime);
  s.precipitation.Step(dt);
  // Enough to keep the box around the camera full: capacity spread over a particle's life.
  const auto& st = s.precipitation.settings;
  // A capacity of 2500 with a mean life of 1.25 s gives 2000 a second. The 0.1 floor avoids
  // dividing by zero.
  float perSecond = float(s.precipitation.capacity()) / std::max(0.1f, 0.5f * (st.lifeMin + st.lifeMax));
  // Keeps the fraction of a particle between calls: 33.2 due emits 33 and carries 0.2, so short
  // frames still add up to the full rate.
  static float carry = 0;
  carry += perSecond * dt;
  int n = int(carry);
  carry -= float(n);
  vec3 above = main->transform().position() + vec3(0, want == Precipitation::Rain ? 14.f : 6.f, 0);
  s.precipitation.Emit(n, above, quat(1, 0, 0, 0));
}

}  // namespace engine::render_gl
