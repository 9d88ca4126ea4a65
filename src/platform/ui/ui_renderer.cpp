#include "platform/ui/ui_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>

#include "platform/core/log.h"
#include "platform/ui/sprites.h"
#include "platform/ui/ui_mesh.h"

namespace engine {

namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aEdge;
layout(location = 4) in float aAA;
uniform vec2 uScreen;
uniform vec2 uUVScale;  // atlas coordinates onto the rows the atlas texture holds
out vec2 vUV;
out vec4 vColor;
flat out vec2 vEdge;  // the same on every vertex of a shape: nothing to interpolate
flat out float vAA;
void main() {
  vUV = aUV * uUVScale;
  vColor = aColor;
  vEdge = aEdge;
  vAA = aAA;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The atlas holds distance fields: 0.5 is a shape's edge. The anti-aliased band (vAA) comes
// with the vertices, from the shape's size on screen, so shapes stay crisp at any size. Each
// kind of shape has its own program, so no pixel pays for a branch or a step it does not use.
#define KM_UI_FIELD_HEAD        \
  "#version 300 es\n"           \
  "precision mediump float;\n"  \
  "uniform sampler2D uAtlas;\n" \
  "in vec2 vUV;\n"              \
  "in vec4 vColor;\n"           \
  "flat in vec2 vEdge;\n"       \
  "flat in float vAA;\n"        \
  "out vec4 oColor;\n"
const char* kEdgeFragment = KM_UI_FIELD_HEAD R"(
void main() {
  float d = texture(uAtlas, vUV).r;
  oColor = vec4(vColor.rgb, vColor.a * smoothstep(vEdge.x - vAA, vEdge.x + vAA, d));
}
)";
// Rings and holes: an inner edge as well.
const char* kRingFragment = KM_UI_FIELD_HEAD R"(
void main() {
  float d = texture(uAtlas, vUV).r;
  float a = smoothstep(vEdge.x - vAA, vEdge.x + vAA, d) * (1.0 - smoothstep(vEdge.y - vAA, vEdge.y + vAA, d));
  oColor = vec4(vColor.rgb, vColor.a * a);
}
)";
// The smooth ramps: the atlas value is the alpha itself.
const char* kRawFragment = KM_UI_FIELD_HEAD R"(
void main() { oColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUV).r); }
)";
#undef KM_UI_FIELD_HEAD

// A picture of the game's own (RawImage): plain colour. A program of its own rather than a
// switch in the atlas programs, which the software driver would pay for on every pixel.
const char* kPictureFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uAtlas;
in vec2 vUV;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = texture(uAtlas, vUV) * vColor; }
)";

struct UiProgram {
  GLuint id = 0;
  GLint uScreen = -1, uAtlas = -1, uUVScale = -1;
};

struct GlState {
  UiProgram shades[3];  // by UiShade
  UiProgram picture;
  GLuint vao = 0, vbo = 0, ibo = 0, texture = 0;
  int textureRows = 0;  // rows of the atlas texture as last made
  size_t vboBytes = 0, iboBytes = 0;
  int drawCalls = 0;
  bool ready = false;
};
GlState g;

GLuint Compile(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    KM_ERROR("interface shader: " << log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

bool Link(UiProgram& p, GLuint vs, GLuint fs) {
  p.id = glCreateProgram();
  glAttachShader(p.id, vs);
  glAttachShader(p.id, fs);
  glLinkProgram(p.id);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    KM_ERROR("interface shader did not link");
    return false;
  }
  p.uScreen = glGetUniformLocation(p.id, "uScreen");
  p.uAtlas = glGetUniformLocation(p.id, "uAtlas");
  p.uUVScale = glGetUniformLocation(p.id, "uUVScale");
  return true;
}

void Upload() {
  UiAtlas& atlas = UiAtlas::Get();
  glBindTexture(GL_TEXTURE_2D, g.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (g.textureRows != atlas.height()) {  // first upload, or the atlas grew
    g.textureRows = atlas.height();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, UiAtlas::kWidth, atlas.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.pixels().data());
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, UiAtlas::kWidth, atlas.height(), GL_RED, GL_UNSIGNED_BYTE,
                    atlas.pixels().data());
  }
  atlas.dirty = false;
}

}  // namespace

bool UiRenderer::Init() {
  if (g.ready) return true;
  UiAtlas::Get().Build();
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), efs = Compile(GL_FRAGMENT_SHADER, kEdgeFragment),
         rfs = Compile(GL_FRAGMENT_SHADER, kRingFragment), afs = Compile(GL_FRAGMENT_SHADER, kRawFragment),
         pfs = Compile(GL_FRAGMENT_SHADER, kPictureFragment);
  const bool linked = vs && efs && rfs && afs && pfs && Link(g.shades[int(UiShade::Edge)], vs, efs) &&
                      Link(g.shades[int(UiShade::Ring)], vs, rfs) &&
                      Link(g.shades[int(UiShade::Raw)], vs, afs) && Link(g.picture, vs, pfs);
  for (GLuint sh : {vs, efs, rfs, afs, pfs})
    if (sh) glDeleteShader(sh);
  if (!linked) return false;

  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  const GLsizei stride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, pos));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, uv));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)offsetof(UiVertex, rgba));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, edge));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, aa));
  glBindVertexArray(0);

  glGenTextures(1, &g.texture);
  glBindTexture(GL_TEXTURE_2D, g.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  Upload();
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    KM_ERROR("interface renderer: GL error 0x" << std::hex << err << " at start");
    return false;
  }
  g.ready = true;
  return true;
}

void UiRenderer::Shutdown() {
  if (!g.ready) return;
  for (const UiProgram& p : g.shades) glDeleteProgram(p.id);
  glDeleteProgram(g.picture.id);
  glDeleteVertexArrays(1, &g.vao);
  glDeleteBuffers(1, &g.vbo);
  glDeleteBuffers(1, &g.ibo);
  glDeleteTextures(1, &g.texture);
  g = GlState{};
}

bool UiRenderer::ready() { return g.ready; }
int UiRenderer::lastDrawCalls() { return g.drawCalls; }

void UiRenderer::Draw(const UiMesh& mesh, int width, int height) {
  g.drawCalls = 0;
  if (!g.ready || mesh.indices.empty() || width <= 0 || height <= 0) return;
  if (UiAtlas::Get().dirty) Upload();  // glyphs baked since the last frame

  const float atlasRows = float(UiAtlas::kMaxHeight) / float(UiAtlas::Get().height());
  for (const UiProgram* p : {&g.picture, &g.shades[0], &g.shades[1], &g.shades[2]}) {
    glUseProgram(p->id);
    glUniform2f(p->uScreen, float(width), float(height));
    glUniform1i(p->uAtlas, 0);
    // A picture's own coordinates; the atlas's onto the rows it holds.
    glUniform2f(p->uUVScale, 1, p == &g.picture ? 1.f : atlasRows);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, g.texture);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  // The buffers only grow (to the next power of two), so a steady interface uploads into the
  // same storage every frame.
  size_t vb = mesh.vertices.size() * sizeof(UiVertex), ib = mesh.indices.size() * sizeof(uint32_t);
  if (vb > g.vboBytes) {
    while (g.vboBytes < vb) g.vboBytes = g.vboBytes ? g.vboBytes * 2 : 64 * 1024;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.vboBytes), nullptr, GL_DYNAMIC_DRAW);
  }
  if (ib > g.iboBytes) {
    while (g.iboBytes < ib) g.iboBytes = g.iboBytes ? g.iboBytes * 2 : 32 * 1024;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(g.iboBytes), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vb), mesh.vertices.data());
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ib), mesh.indices.data());
  // Pictures break the pass into atlas stretches around them, and within a stretch each run
  // of one kind of shape is one call, in drawing order; an interface of text alone stays one.
  auto drawRange = [](uint32_t first, uint32_t count) {
    if (!count) return;
    glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(uintptr_t(first) * sizeof(uint32_t)));
    ++g.drawCalls;
  };
  size_t run = 0;  // shade runs are walked once, alongside the pictures
  auto drawAtlas = [&](uint32_t first, uint32_t end) {
    const auto& runs = mesh.shadeRuns;
    while (first < end) {
      while (run + 1 < runs.size() && runs[run + 1].firstIndex <= first) ++run;
      const bool more = run + 1 < runs.size();
      const uint32_t next = more ? std::min(runs[run + 1].firstIndex, end) : end;
      glUseProgram(g.shades[int(runs.empty() ? UiShade::Edge : runs[run].shade)].id);
      drawRange(first, next - first);
      first = next;
    }
  };
  uint32_t cursor = 0;
  for (const UiMesh::TextureRun& tr : mesh.textureRuns) {
    drawAtlas(cursor, tr.firstIndex);
    glBindTexture(GL_TEXTURE_2D, tr.glTexture);
    // Pictures are scaled to the screen: smooth them, whatever their owner chose.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glUseProgram(g.picture.id);
    drawRange(tr.firstIndex, tr.indexCount);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    cursor = tr.firstIndex + tr.indexCount;
  }
  drawAtlas(cursor, uint32_t(mesh.indices.size()));
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

}  // namespace engine
