/*
 * Draws developer windows with Dear ImGui over the finished frame: registered panels, a statistics
 * and log overlay, and the application's notice. A static initialiser hooks the code into module
 * start and stop, the Render phase, platform events and the console. All of it shares one
 * PanelState, whose active flag is set only once both ImGui backends have started. Until then
 * panels can be added and the overlay switched, but nothing is drawn. The DebugGui controls draw
 * into the current ImGui window, so they belong inside a panel's draw function.
 */
#include "platform/ui/debug_panels.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/console_commands.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/core/platform_events.h"
#include "platform/core/reflection.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/ui/ui_renderer.h"

namespace engine {

namespace {

struct Panel {
  int id;
  std::string name;
  std::function<void()> draw;
};

struct PanelState {
  std::vector<Panel> panels;
  int nextId = 1;
  bool overlay = false;
  bool active = false;
  int eventHandler = 0;
  double smoothFrame = 1.0 / 60;
};
// Built on first use, so static initialisers, kRegistered among them, can reach the state whatever
// order they run in.
PanelState& P() {
  static PanelState s;
  return s;
}

// The scene renderer publishes its counters as static state; reading them by name keeps the
// toolkit free of a dependency on the renderer. -1 when there is no renderer.
double RenderStat(const char* name) {
  const TypeInfo* t = TypeRegistry::Get().Find("RenderStats");
  const FieldInfo* f = t ? t->FindField(name) : nullptr;
  if (!f) return -1;
  // The fields are static, so there is no instance to pass.
  Json v = f->get(nullptr);
  return v.is_number() ? v.get<double>() : -1;
}
int SceneDrawCalls() { return int(RenderStat("drawCalls")); }

void DrawOverlay() {
  PanelState& s = P();
  // Moves a tenth of the way to the newest frame time, so the figure stays readable: from 16.7 ms,
  // a single 100 ms frame shows as about 25 ms. Unscaled time keeps it truthful while the game is
  // slowed or paused.
  s.smoothFrame += (Time::unscaledDeltaTime - s.smoothFrame) * 0.1;
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.6f);
  ImGui::Begin("Developer overlay", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                   ImGuiWindowFlags_NoNav);
  double ms = s.smoothFrame * 1000.0;
  ImGui::Text("%.1f ms (%.0f fps)  frame %lld", ms, ms > 0 ? 1000.0 / ms : 0.0, (long long)Time::frameCount);
  // A scale above zero rules out the -1 of an absent counter as well.
  if (double scale = RenderStat("sceneScale"); scale > 0)
    ImGui::Text("time scale %g  scene at %.0f%%", Time::timeScale, scale * 100);
  else
    ImGui::Text("time scale %g", Time::timeScale);
  if (int scene = SceneDrawCalls(); scene >= 0)
    ImGui::Text("draw calls: scene %d, interface %d", scene, UiRenderer::lastDrawCalls());
  else
    ImGui::Text("draw calls: interface %d", UiRenderer::lastDrawCalls());
  ImGui::Separator();
  const auto& log = Log::Recent();
  // The size is unsigned, so subtracting 10 from a shorter log would wrap round. With 25 lines the
  // loop starts at 15.
  size_t from = log.size() > 10 ? log.size() - 10 : 0;
  for (size_t i = from; i < log.size(); ++i) ImGui::TextUnformatted(log[i].c_str());
  ImGui::End();
}

// The application's notice (a screenshot written, ...): a dark box at the top centre.
void DrawNotice(const std::string& text) {
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, 16.f), ImGuiCond_Always, ImVec2(0.5f, 0.f));
  ImGui::SetNextWindowBgAlpha(0.75f);
  ImGui::Begin("##notice", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs);
  // Readable on a phone's screen too: the built-in font grows with the screen's height, and a
  // long line wraps within three quarters of the width.
  ImGui::SetWindowFontScale(std::max(1.f, float(Screen::height) / 480.f));
  ImGui::PushTextWrapPos(io.DisplaySize.x * 0.75f);
  ImGui::TextUnformatted(text.c_str());
  ImGui::PopTextWrapPos();
  ImGui::End();
}

// Skips the whole ImGui frame when there is nothing to show. Otherwise both backends must begin
// their frame before ImGui::NewFrame, which uses the display size and input they supply.
void RenderPanels() {
  PanelState& s = P();
  const std::string& notice = Application::notice();
  if (!s.active || (s.panels.empty() && !s.overlay && notice.empty())) return;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  // Index loop: a panel may add or remove panels.
  for (size_t i = 0; i < s.panels.size(); ++i) {
    // A copy, because a panel added by the call may reallocate the vector and destroy the function
    // while it runs.
    auto draw = s.panels[i].draw;
    // Staggers new windows: the first opens at (20, 60), the second at (50, 90). The position
    // applies only on first use, so a dragged window stays put.
    ImGui::SetNextWindowPos(ImVec2(20.f + 30.f * float(i), 60.f + 30.f * float(i)), ImGuiCond_FirstUseEver);
    // ImGui identifies a window by its name, so two panels with equal names share one window.
    ImGui::Begin(s.panels[i].name.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize);
    if (draw) draw();
    ImGui::End();
  }
  if (s.overlay) DrawOverlay();
  if (!notice.empty()) DrawNotice(notice);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void OnSdlEvent(const void* ev) {
  const auto* e = static_cast<const SDL_Event*>(ev);
  // Key repeats are ignored, or holding F3 would flicker the overlay.
  if (e->type == SDL_KEYDOWN && e->key.keysym.sym == SDLK_F3 && !e->key.repeat)
    DebugPanels::SetOverlay(!P().overlay);
  if (P().active) ImGui_ImplSDL2_ProcessEvent(e);
}

// Returns true on every path: without a window, a GL context or a working ImGui, active stays
// false and the panels are simply absent.
bool StartPanels(const PlatformContext& ctx) {
  if (ctx.mode == RunMode::Headless || !ctx.sdlWindow) return true;
  auto* window = static_cast<SDL_Window*>(ctx.sdlWindow);
  SDL_GLContext gl = SDL_GL_GetCurrentContext();
  if (!gl) {
    KM_WARN("debug panels: no GL context is current; panels are off");
    return true;
  }
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  ImGui::StyleColorsDark();
  if (!ImGui_ImplSDL2_InitForOpenGL(window, gl) || !ImGui_ImplOpenGL3_Init("#version 300 es")) {
    KM_ERROR("debug panels: Dear ImGui did not start");
    ImGui::DestroyContext();
    return true;
  }
  P().active = true;
  return true;
}

// The backends go first because they keep their data in the ImGui context.
void StopPanels() {
  if (!P().active) return;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  P().active = false;
}

[[maybe_unused]] const bool kRegistered = [] {
  Modules::Add({"debug panels", 41, &StartPanels, &StopPanels});
  Engine::Get().AddHook(Phase::Render, RenderPanels, 200);
  P().eventHandler = PlatformEvents::Add(OnSdlEvent, 50);
  ConsoleCommands::Add("overlay", "overlay on|off: the developer overlay (F3)",
                       [](const std::vector<std::string>& a, std::string& out) {
                         // The return below uses the comma operator: it stores the usage text,
                         // then yields false.
                         if (a.size() != 1 || (a[0] != "on" && a[0] != "off"))
                           return out = "overlay: usage: overlay on|off", false;
                         DebugPanels::SetOverlay(a[0] == "on");
                         return true;
                       });
  return true;
}();

// Screen pixels (origin bottom-left) to ImGui's top-left coordinates.
ImVec2 ToImGui(vec2 p) { return ImVec2(p.x, float(Screen::height) - p.y); }

}  // namespace

// Ids only count up, so the id of a removed panel does not match a later one.
int DebugPanels::Add(const std::string& name, std::function<void()> draw) {
  int id = P().nextId++;
  P().panels.push_back({id, name, std::move(draw)});
  return id;
}

void DebugPanels::Remove(int id) {
  std::erase_if(P().panels, [id](const Panel& p) { return p.id == id; });
}

int DebugPanels::count() { return int(P().panels.size()); }
void DebugPanels::SetOverlay(bool on) { P().overlay = on; }
bool DebugPanels::overlay() { return P().overlay; }
bool DebugPanels::active() { return P().active; }
// WantCaptureMouse is refreshed only by NewFrame, which RenderPanels skips when idle; testing for
// panels or the overlay masks a stale value. A notice alone does not count, as its window takes no
// input.
bool DebugPanels::capturesMouse() {
  return P().active && (!P().panels.empty() || P().overlay) && ImGui::GetIO().WantCaptureMouse;
}

void DebugGui::Label(const std::string& text, float fontSize, const Color& c) {
  if (!P().active) return;
  float base = ImGui::GetFont() ? ImGui::GetFont()->FontSize : 13.f;  // the font as loaded, unscaled
  // A size of 26 over a base of 13 gives scale 2; zero or less keeps the normal size.
  ImGui::SetWindowFontScale(fontSize > 0 && base > 0 ? fontSize / base : 1.f);
  ImGui::TextColored(ImVec4(c.r, c.g, c.b, c.a), "%s", text.c_str());
  // The scale belongs to the window, so it is reset for the widgets that follow.
  ImGui::SetWindowFontScale(1);
}

float DebugGui::HorizontalScrollbar(const Rect& rect, float value, float thumbSize, float min, float max) {
  // The value marks the thumb's left edge, so it stops a thumb short of max: 0..100 with a thumb
  // of 20 allows 0..80. An oversized thumb gives hi equal to min, keeping the clamp's bounds in
  // order.
  float hi = std::max(min, max - thumbSize);
  value = std::clamp(value, min, hi);
  if (!P().active) return value;
  ImGui::PushID(&rect);
  ImGui::PushID(int(ImGui::GetCursorPosY()));
  ImVec2 size(200, ImGui::GetFrameHeight() * 0.8f);
  if (rect.width() > 0 && rect.height() > 0) {
    ImVec2 topLeft = ToImGui({rect.min.x, rect.max.y});
    ImGui::SetCursorScreenPos(topLeft);
    size = ImVec2(rect.width(), rect.height());
  }
  ImVec2 p0 = ImGui::GetCursorScreenPos();
  ImGui::InvisibleButton("scrollbar", size);
  float range = max - min;
  // A thumb of 20 in 0..100 on a 200 pixel bar is 40 wide, leaving 160 of travel. The 5% floor
  // keeps it grabbable.
  float thumbW = range > 0 ? std::clamp(thumbSize / range, 0.05f, 1.f) * size.x : size.x;
  float travel = size.x - thumbW;
  if (ImGui::IsItemActive() && travel > 0 && hi > min) {
    // Centres the thumb on the mouse: in that example, 100 pixels along gives 80 of 160, so the
    // value becomes 40.
    float mouse = ImGui::GetIO().MousePos.x - p0.x - thumbW * 0.5f;
    value = min + std::clamp(mouse / travel, 0.f, 1.f) * (hi - min);
  }
  // Worked out after the drag, so the thumb is drawn at its new place in the same frame.
  float t = hi > min ? (value - min) / (hi - min) : 0;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(p0, ImVec2(p0.x + size.x, p0.y + size.y), ImGui::GetColorU32(ImGuiCol_ScrollbarBg), 4);
  ImVec2 a(p0.x + t * travel, p0.y + 1), b(p0.x + t * travel + thumbW, p0.y + size.y - 1);
  ImU32 col =
      ImGui::GetColorU32(ImGui::IsItemActive() ? ImGuiCol_ScrollbarGrabActive : ImGuiCol_ScrollbarGrab);
  dl->AddRectFilled(a, b, col, 4);
  ImGui::PopID();
  ImGui::PopID();
  return value;
}

// The rectangle only places the checkbox and does not size it. The caller must store the result,
// since the argument is a copy.
bool DebugGui::Toggle(const Rect& rect, bool value, const std::string& label) {
  if (!P().active) return value;
  if (rect.width() > 0 && rect.height() > 0) ImGui::SetCursorScreenPos(ToImGui({rect.min.x, rect.max.y}));
  ImGui::Checkbox(label.c_str(), &value);
  return value;
}

}  // namespace engine
