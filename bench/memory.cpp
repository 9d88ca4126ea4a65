// Peak resident memory, each figure from a fresh process (a forked child) at 1280 x 720 on the
// video driver in use (SDL_VIDEODRIVER; offscreen by default, x11 under a virtual display):
//
// - a bare GL ES context that clears and shows one frame: the floor any game on this driver pays;
// - the game at its menu and in the stress scene's battle, with their share above the floor;
// - the driver's part of that share: a bare context that is handed what the game handed the
//   driver (the same textures, render buffers and buffers, the same shader programs, each drawn
//   once), so what the game holds above it is the game's own.
//
// The game's runs also print where the memory arrives: resident and heap after each engine
// module starts, after the scene loads and after frames 1, 10 and the last. The GL calls that
// hand memory to the driver are counted on their way through (this file defines them and
// passes each on to the driver), which is what the driver's replay is made from.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/runner.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/core/time.h"

namespace {

const std::string kAssets = std::string(KM_SOURCE_DIR) + "/assets";
const std::string kSettings = (std::filesystem::temp_directory_path() / "km_bench_memory").string();
// The game's cache folder for these runs (made sounds, mission cards), so a run is a first start
// or a later one on purpose and never by what the machine's own cache happens to hold: a first
// start makes every sound and draws every card, some 14 MB more at its peak.
const std::string kCache = (std::filesystem::temp_directory_path() / "km_bench_memory_cache").string();

long StatusKb(const char* key) {
  std::ifstream f("/proc/self/status");
  std::string line;
  const size_t n = std::char_traits<char>::length(key);
  while (std::getline(f, line))
    if (line.compare(0, n, key) == 0) return std::atol(line.c_str() + n);
  return 0;
}
long PeakResidentKb() { return StatusKb("VmHWM:"); }

// ----- what the game hands the driver ----------------------------------------------------------

struct TextureSpec {
  GLint internalFormat = 0;
  GLsizei w = 0, h = 0;
  GLenum format = 0, type = 0;
  bool withPixels = false;
};
struct RenderbufferSpec {
  GLenum format = 0;
  GLsizei w = 0, h = 0;
};
struct ProgramSpec {
  std::string vertex, fragment;
};

// The GL objects alive in this process, by name, as the game made them.
struct Ledger {
  bool on = false;
  std::map<GLuint, TextureSpec> textures;
  std::map<GLuint, RenderbufferSpec> renderbuffers;
  std::map<GLuint, GLsizeiptr> buffers;
  std::map<GLuint, std::string> shaderSources;
  std::map<GLuint, std::vector<GLuint>> attached;
  std::map<GLuint, ProgramSpec> programs;
  // Draw calls and triangles of the frame being drawn, and the most of any frame so far.
  long draws = 0, triangles = 0, mostDraws = 0, mostTriangles = 0;
  void EndFrame() {
    mostDraws = std::max(mostDraws, draws);
    mostTriangles = std::max(mostTriangles, triangles);
    draws = triangles = 0;
  }
  void Draw(GLenum mode, GLsizei count, GLsizei instances) {
    ++draws;
    if (mode == GL_TRIANGLES) triangles += long(count / 3) * instances;
  }

  size_t TextureBytes() const {
    size_t b = 0;
    for (auto& [n, t] : textures) b += size_t(t.w) * size_t(t.h) * (t.format == GL_RED ? 1 : 4);
    return b;
  }
  size_t RenderbufferBytes() const {
    size_t b = 0;
    for (auto& [n, r] : renderbuffers) b += size_t(r.w) * size_t(r.h) * 4;
    return b;
  }
  size_t BufferBytes() const {
    size_t b = 0;
    for (auto& [n, s] : buffers) b += size_t(s);
    return b;
  }
};
Ledger gLedger;
Ledger gLastFrameLedger;  // as it stood when the run's last frame was drawn

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

GLuint Bound(GLenum binding) {
  GLint n = 0;
  glGetIntegerv(binding, &n);
  return GLuint(n);
}

GLenum BufferBinding(GLenum target) {
  switch (target) {
    case GL_ARRAY_BUFFER:
      return GL_ARRAY_BUFFER_BINDING;
    case GL_ELEMENT_ARRAY_BUFFER:
      return GL_ELEMENT_ARRAY_BUFFER_BINDING;
    case GL_UNIFORM_BUFFER:
      return GL_UNIFORM_BUFFER_BINDING;
    case GL_PIXEL_PACK_BUFFER:
      return GL_PIXEL_PACK_BUFFER_BINDING;
    case GL_PIXEL_UNPACK_BUFFER:
      return GL_PIXEL_UNPACK_BUFFER_BINDING;
    case GL_COPY_READ_BUFFER:
      return GL_COPY_READ_BUFFER_BINDING;
    case GL_COPY_WRITE_BUFFER:
      return GL_COPY_WRITE_BUFFER_BINDING;
    default:
      return GL_TRANSFORM_FEEDBACK_BUFFER_BINDING;
  }
}

}  // namespace

// The game's GL calls that give the driver memory to keep come through here on their way to it.
extern "C" {
void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border,
                  GLenum format, GLenum type, const void* pixels) {
  static auto next = Next<decltype(&glTexImage2D)>("glTexImage2D");
  if (gLedger.on && target == GL_TEXTURE_2D && level == 0)
    gLedger.textures[Bound(GL_TEXTURE_BINDING_2D)] = {internalFormat, w, h, format, type, pixels != nullptr};
  next(target, level, internalFormat, w, h, border, format, type, pixels);
}
void glDeleteTextures(GLsizei n, const GLuint* names) {
  static auto next = Next<decltype(&glDeleteTextures)>("glDeleteTextures");
  for (GLsizei i = 0; i < n; ++i) gLedger.textures.erase(names[i]);
  next(n, names);
}
void glRenderbufferStorage(GLenum target, GLenum format, GLsizei w, GLsizei h) {
  static auto next = Next<decltype(&glRenderbufferStorage)>("glRenderbufferStorage");
  if (gLedger.on) gLedger.renderbuffers[Bound(GL_RENDERBUFFER_BINDING)] = {format, w, h};
  next(target, format, w, h);
}
void glDeleteRenderbuffers(GLsizei n, const GLuint* names) {
  static auto next = Next<decltype(&glDeleteRenderbuffers)>("glDeleteRenderbuffers");
  for (GLsizei i = 0; i < n; ++i) gLedger.renderbuffers.erase(names[i]);
  next(n, names);
}
void glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
  static auto next = Next<decltype(&glBufferData)>("glBufferData");
  if (gLedger.on) gLedger.buffers[Bound(BufferBinding(target))] = size;
  next(target, size, data, usage);
}
void glDeleteBuffers(GLsizei n, const GLuint* names) {
  static auto next = Next<decltype(&glDeleteBuffers)>("glDeleteBuffers");
  for (GLsizei i = 0; i < n; ++i) gLedger.buffers.erase(names[i]);
  next(n, names);
}
void glShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths) {
  static auto next = Next<decltype(&glShaderSource)>("glShaderSource");
  if (gLedger.on) {
    std::string src;
    for (GLsizei i = 0; i < count; ++i)
      src +=
          lengths && lengths[i] >= 0 ? std::string(strings[i], size_t(lengths[i])) : std::string(strings[i]);
    gLedger.shaderSources[shader] = src;
  }
  next(shader, count, strings, lengths);
}
void glAttachShader(GLuint program, GLuint shader) {
  static auto next = Next<decltype(&glAttachShader)>("glAttachShader");
  if (gLedger.on) gLedger.attached[program].push_back(shader);
  next(program, shader);
}
void glLinkProgram(GLuint program) {
  static auto next = Next<decltype(&glLinkProgram)>("glLinkProgram");
  if (gLedger.on) {
    ProgramSpec p;
    for (GLuint s : gLedger.attached[program]) {
      GLint type = 0;
      glGetShaderiv(s, GL_SHADER_TYPE, &type);
      (type == GL_VERTEX_SHADER ? p.vertex : p.fragment) = gLedger.shaderSources[s];
    }
    gLedger.programs[program] = p;
  }
  next(program);
}
void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  static auto next = Next<decltype(&glDrawArrays)>("glDrawArrays");
  gLedger.Draw(mode, count, 1);
  next(mode, first, count);
}
void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  static auto next = Next<decltype(&glDrawElements)>("glDrawElements");
  gLedger.Draw(mode, count, 1);
  next(mode, count, type, indices);
}
void glDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices,
                             GLsizei instances) {
  static auto next = Next<decltype(&glDrawElementsInstanced)>("glDrawElementsInstanced");
  gLedger.Draw(mode, count, instances);
  next(mode, count, type, indices, instances);
}
void glDeleteProgram(GLuint program) {
  static auto next = Next<decltype(&glDeleteProgram)>("glDeleteProgram");
  gLedger.programs.erase(program);
  gLedger.attached.erase(program);
  next(program);
}
}

namespace {

// ----- stages of a run -----------------------------------------------------------------------

struct Stage {
  std::string name;
  long rssKb = 0, peakKb = 0, threads = 0;
  double heapMb = 0;
};
std::vector<Stage> gStages;

void Mark(const std::string& name) {
  struct mallinfo2 mi = mallinfo2();
  gStages.push_back({name, StatusKb("VmRSS:"), StatusKb("VmHWM:"), StatusKb("Threads:"),
                     double(mi.uordblks + mi.hblkhd) / (1024.0 * 1024.0)});
}

void PrintStages(const char* run) {
  std::fprintf(stderr, "\n%s: where the memory arrives (MB)\n", run);
  std::fprintf(stderr, "  %-34s %9s %9s %9s %8s\n", "stage", "resident", "peak", "heap", "threads");
  for (const Stage& s : gStages)
    std::fprintf(stderr, "  %-34s %9.1f %9.1f %9.1f %8ld\n", s.name.c_str(), s.rssKb / 1024.0,
                 s.peakKb / 1024.0, s.heapMb, s.threads);
  std::fprintf(stderr, "  the busiest frame: %ld draw calls, %ld triangles\n", gLastFrameLedger.mostDraws,
               gLastFrameLedger.mostTriangles);
  std::fprintf(stderr,
               "  handed to the driver: %zu textures %.1f MB, %zu render buffers %.1f MB, %zu buffers %.1f "
               "MB, %zu programs\n",
               gLastFrameLedger.textures.size(), gLastFrameLedger.TextureBytes() / 1048576.0,
               gLastFrameLedger.renderbuffers.size(), gLastFrameLedger.RenderbufferBytes() / 1048576.0,
               gLastFrameLedger.buffers.size(), gLastFrameLedger.BufferBytes() / 1048576.0,
               gLastFrameLedger.programs.size());
}

// Probes between the engine's modules (which start in ascending order) and on the frame's hooks.
constexpr std::pair<int, const char*> kProbes[] = {{-1, "window made, before the modules"},
                                                   {1, "settings started"},
                                                   {6, "input started"},
                                                   {11, "physics started"},
                                                   {21, "render started"},
                                                   {31, "audio started"},
                                                   {45, "interface started"}};
int gLastFrame = 0;

template <size_t I>
bool Probe(const engine::PlatformContext&) {
  Mark(kProbes[I].second);
  if (I + 1 == std::size(kProbes)) {
    engine::Engine& e = engine::Engine::Get();
    e.AddHook(
        engine::Phase::SceneLoaded, [] { Mark("scene loaded"); }, 1000);
    e.AddHook(
        engine::Phase::EndOfFrame,
        [] {
          gLedger.EndFrame();
          const int64_t f = engine::Time::frameCount;
          if (f == 1 || f == 10 || f == gLastFrame) Mark("frame " + std::to_string(f) + " drawn");
          if (f == gLastFrame) gLastFrameLedger = gLedger;
        },
        1000);
  }
  return true;
}

template <size_t... I>
void AddProbes(std::index_sequence<I...>) {
  (engine::Modules::Add({kProbes[I].second, kProbes[I].first, &Probe<I>, nullptr}), ...);
}

void AddProbes(int lastFrame) {
  gLastFrame = lastFrame;
  AddProbes(std::make_index_sequence<std::size(kProbes)>());
}

// Runs `work` in a child process and returns the child's peak resident memory in MB, or a
// negative number when it failed.
double PeakOf(const std::function<bool()>& work) {
  std::fflush(stderr);
  int fd[2];
  if (pipe(fd) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    long kb = work() ? PeakResidentKb() : -1;
    ssize_t ignored = write(fd[1], &kb, sizeof kb);
    (void)ignored;
    _exit(0);
  }
  close(fd[1]);
  long kb = -1;
  if (read(fd[0], &kb, sizeof kb) != ssize_t(sizeof kb)) kb = -1;
  close(fd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return kb < 0 ? -1 : double(kb) / 1024.0;
}

// The driver's load a replay hands a bare context: what a game run left alive at its end.
struct DriverLoad {
  std::vector<TextureSpec> textures;
  std::vector<RenderbufferSpec> renderbuffers;
  std::vector<GLsizeiptr> buffers;
  std::vector<ProgramSpec> programs;
  long draws = 0, triangles = 0;  // of the game's busiest frame
};

// A frame of `draws` draw calls sharing `triangles` between them, each a small cluster of
// triangles somewhere on the screen (the way a crowd's parts are), so the driver bins as many
// draws as the game's busiest frame.
void DrawLikeAFrame(long draws, long triangles) {
  if (draws <= 0) return;
  const char* vs =
      "#version 300 es\nlayout(location = 0) in vec2 p;\nuniform vec2 at;\n"
      "void main() { gl_Position = vec4(at + p, 0.5, 1.0); }\n";
  const char* fs =
      "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(0.5, 0.4, 0.3, 1.0); "
      "}\n";
  GLuint prog = glCreateProgram();
  for (auto [type, src] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
    GLuint sh = glCreateShader(type);
    glShaderSource(sh, 1, &src, nullptr);
    glCompileShader(sh);
    glAttachShader(prog, sh);
    glDeleteShader(sh);
  }
  glLinkProgram(prog);
  glUseProgram(prog);
  const GLint at = glGetUniformLocation(prog, "at");
  const long perDraw = std::max(1L, triangles / draws);
  std::vector<float> verts;
  for (long t = 0; t < perDraw; ++t) {  // a fan of slivers a few pixels long, as far soldiers are
    const float a = float(t) * 0.37f, r = 0.01f;
    verts.insert(verts.end(),
                 {0, 0, r * std::cos(a), r * std::sin(a), r * std::cos(a + 0.3f), r * std::sin(a + 0.3f)});
  }
  GLuint vbo = 0;
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(float)), verts.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  uint32_t seed = 12345;
  auto rnd = [&] {
    return float((seed = seed * 1664525u + 1013904223u) >> 8) / float(1 << 24) * 1.8f - 0.9f;
  };
  for (long d = 0; d < draws; ++d) {
    glUniform2f(at, rnd(), rnd());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(perDraw * 3));
  }
  glDisableVertexAttribArray(0);
}

// Opens a bare context, hands it `load` (if any), draws once with every program, clears and shows
// one frame.
bool BareContext(const DriverLoad* load) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  engine::RequestGameGlAttributes();
  SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w) return false;
  SDL_GLContext gl = SDL_GL_CreateContext(w);
  if (!gl) return false;
  if (load) {
    std::vector<uint8_t> zeros;
    for (const TextureSpec& t : load->textures) {
      GLuint name = 0;
      glGenTextures(1, &name);
      glBindTexture(GL_TEXTURE_2D, name);
      zeros.assign(size_t(t.w) * size_t(t.h) * 4, 0);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, t.internalFormat, t.w, t.h, 0, t.format, t.type,
                   t.withPixels ? zeros.data() : nullptr);
    }
    for (const RenderbufferSpec& r : load->renderbuffers) {
      GLuint name = 0;
      glGenRenderbuffers(1, &name);
      glBindRenderbuffer(GL_RENDERBUFFER, name);
      glRenderbufferStorage(GL_RENDERBUFFER, r.format, r.w, r.h);
    }
    for (GLsizeiptr size : load->buffers) {
      GLuint name = 0;
      glGenBuffers(1, &name);
      glBindBuffer(GL_ARRAY_BUFFER, name);
      zeros.assign(size_t(size), 0);
      glBufferData(GL_ARRAY_BUFFER, size, zeros.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    std::vector<uint8_t>().swap(zeros);
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    for (const ProgramSpec& p : load->programs) {
      GLuint prog = glCreateProgram();
      for (auto [type, src] :
           {std::pair{GL_VERTEX_SHADER, &p.vertex}, std::pair{GL_FRAGMENT_SHADER, &p.fragment}}) {
        GLuint s = glCreateShader(type);
        const char* text = src->c_str();
        glShaderSource(s, 1, &text, nullptr);
        glCompileShader(s);
        glAttachShader(prog, s);
        glDeleteShader(s);
      }
      glLinkProgram(prog);
      glUseProgram(prog);
      glDrawArrays(GL_TRIANGLES, 0, 3);  // the driver builds its shader code on the first draw
    }
    for (int frame = 0; frame < 3; ++frame) {
      DrawLikeAFrame(load->draws, load->triangles);
      SDL_GL_SwapWindow(w);
    }
  }
  glClearColor(0.2f, 0.3f, 0.4f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(w);
  glFinish();
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return true;
}

// Sends what the game handed the driver back to the parent (over `fd`) as plain lines.
void SendLoad(int fd) {
  std::string out;
  for (auto& [n, t] : gLastFrameLedger.textures)
    out += "t " + std::to_string(t.internalFormat) + " " + std::to_string(t.w) + " " + std::to_string(t.h) +
           " " + std::to_string(t.format) + " " + std::to_string(t.type) + " " +
           std::to_string(int(t.withPixels)) + "\n";
  for (auto& [n, r] : gLastFrameLedger.renderbuffers)
    out += "r " + std::to_string(r.format) + " " + std::to_string(r.w) + " " + std::to_string(r.h) + "\n";
  for (auto& [n, s] : gLastFrameLedger.buffers) out += "b " + std::to_string(s) + "\n";
  out += "d " + std::to_string(gLastFrameLedger.mostDraws) + " " +
         std::to_string(gLastFrameLedger.mostTriangles) + "\n";
  for (auto& [n, p] : gLastFrameLedger.programs)
    out += "p " + std::to_string(p.vertex.size()) + " " + std::to_string(p.fragment.size()) + "\n" +
           p.vertex + p.fragment;
  size_t sent = 0;
  while (sent < out.size()) {
    ssize_t k = write(fd, out.data() + sent, out.size() - sent);
    if (k <= 0) break;
    sent += size_t(k);
  }
}

DriverLoad ParseLoad(const std::string& in) {
  DriverLoad load;
  size_t i = 0;
  auto line = [&] {
    size_t e = in.find('\n', i);
    if (e == std::string::npos) e = in.size();
    std::string l = in.substr(i, e - i);
    i = e + 1;
    return l;
  };
  while (i < in.size()) {
    std::string l = line();
    if (l.empty()) continue;
    if (l[0] == 't') {
      TextureSpec t;
      int px = 0;
      std::sscanf(l.c_str(), "t %d %d %d %u %u %d", &t.internalFormat, &t.w, &t.h, &t.format, &t.type, &px);
      t.withPixels = px != 0;
      load.textures.push_back(t);
    } else if (l[0] == 'r') {
      RenderbufferSpec r;
      std::sscanf(l.c_str(), "r %u %d %d", &r.format, &r.w, &r.h);
      load.renderbuffers.push_back(r);
    } else if (l[0] == 'b') {
      load.buffers.push_back(GLsizeiptr(std::atoll(l.c_str() + 2)));
    } else if (l[0] == 'd') {
      std::sscanf(l.c_str(), "d %ld %ld", &load.draws, &load.triangles);
    } else if (l[0] == 'p') {
      size_t vs = 0, fs = 0;
      std::sscanf(l.c_str(), "p %zu %zu", &vs, &fs);
      ProgramSpec p;
      p.vertex = in.substr(i, vs);
      p.fragment = in.substr(i + vs, fs);
      i += vs + fs;
      load.programs.push_back(std::move(p));
    }
  }
  return load;
}

// A game run in a child: its peak (MB, negative when it failed), its stages printed, and what it
// handed the driver.
double GamePeak(const char* run, std::vector<std::string> args, int frames, DriverLoad& load) {
  std::fflush(stderr);
  int peakPipe[2], loadPipe[2];
  if (pipe(peakPipe) != 0 || pipe(loadPipe) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(peakPipe[0]);
    close(loadPipe[0]);
    engine::Log::SetEcho(false);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("XDG_CACHE_HOME", kCache.c_str(), 1);
    gLedger.on = true;
    AddProbes(frames);
    std::vector<std::string> all = {
        "keldmark", "--offscreen",    "--size",  "1280x720", "--assets",
        kAssets,    "--settings-dir", kSettings, "--frames", std::to_string(frames)};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    long kb = engine::RunGame(int(argv.size()), argv.data()) == 0 ? PeakResidentKb() : -1;
    PrintStages(run);
    ssize_t ignored = write(peakPipe[1], &kb, sizeof kb);
    (void)ignored;
    close(peakPipe[1]);
    SendLoad(loadPipe[1]);
    close(loadPipe[1]);
    _exit(0);
  }
  close(peakPipe[1]);
  close(loadPipe[1]);
  long kb = -1;
  if (read(peakPipe[0], &kb, sizeof kb) != ssize_t(sizeof kb)) kb = -1;
  close(peakPipe[0]);
  std::string in;
  char buf[65536];
  for (ssize_t k; (k = read(loadPipe[0], buf, sizeof buf)) > 0;) in.append(buf, size_t(k));
  close(loadPipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  load = ParseLoad(in);
  return kb < 0 ? -1 : double(kb) / 1024.0;
}

double gFloor = -1;
DriverLoad gMenuLoad, gStressLoad;

void Report(benchmark::State& state, double peak) {
  if (peak < 0) {
    state.SkipWithError("the run failed");
    return;
  }
  state.counters["peak_mb"] = peak;
  if (gFloor > 0) state.counters["above_bare_context_mb"] = peak - gFloor;
}

void BM_BareContextPeak(benchmark::State& state) {
  double peak = -1;
  for (auto _ : state) peak = PeakOf([] { return BareContext(nullptr); });
  gFloor = peak;
  Report(state, peak);
}
BENCHMARK(BM_BareContextPeak)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Empties the game's cache (a first start) or fills it with a start of its own (a later one).
void PrepareCache(bool firstStart) {
  std::error_code ec;
  std::filesystem::remove_all(kCache, ec);
  std::filesystem::create_directories(kCache, ec);
  if (firstStart) return;
  DriverLoad ignored;
  GamePeak("filling the cache", {}, 120, ignored);
}

// Argument: 0 a later start (the caches filled: what a player mostly sees), 1 a first start.
void BM_MenuPeak(benchmark::State& state) {
  double peak = -1;
  PrepareCache(state.range(0) != 0);
  for (auto _ : state) peak = GamePeak(state.range(0) ? "menu, first start" : "menu", {}, 60, gMenuLoad);
  Report(state, peak);
}
BENCHMARK(BM_MenuPeak)
    ->ArgName("first_start")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The driver's share of the menu: a bare context handed the menu's textures, buffers and programs.
void BM_MenuDriverReplayPeak(benchmark::State& state) {
  double peak = -1;
  for (auto _ : state) peak = PeakOf([] { return BareContext(&gMenuLoad); });
  Report(state, peak);
}
BENCHMARK(BM_MenuDriverReplayPeak)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StressScenePeak(benchmark::State& state) {
  double peak = -1;
  PrepareCache(false);
  for (auto _ : state) peak = GamePeak("stress scene", {"--scene", "npc-stress"}, 600, gStressLoad);
  Report(state, peak);
}
BENCHMARK(BM_StressScenePeak)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StressDriverReplayPeak(benchmark::State& state) {
  double peak = -1;
  for (auto _ : state) peak = PeakOf([] { return BareContext(&gStressLoad); });
  Report(state, peak);
}
BENCHMARK(BM_StressDriverReplayPeak)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
