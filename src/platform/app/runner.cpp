#include "platform/app/runner.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <thread>

#include "platform/app/console.h"
#include "platform/app/desktop.h"
#include "platform/app/frame_pacer.h"
#include "platform/app/script.h"
#ifdef __EMSCRIPTEN__
#include "platform/app/web_page.h"
#endif
#include "platform/core/application.h"
#include "platform/core/console_commands.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/module.h"
#include "platform/core/platform_events.h"
#include "platform/core/random.h"
#include "platform/core/screen.h"
#include "platform/core/startup_times.h"
#include "platform/core/time.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_manager.h"
#include "platform/settings/settings.h"

namespace engine {
namespace {

constexpr double kVirtualFrame = 1.0 / 60.0;  // the offscreen and headless clock
constexpr double kLongestFrame = 0.1;
// The stored frame-rate cap (frames a second; 0 for none). 60 spares a laptop's battery.
constexpr const char* kFrameRateCapKey = "frameRateCap";
constexpr int kDefaultFrameRateCap = 60;  // a stall (debugger, drag of the window) counts as this
#ifdef __EMSCRIPTEN__
// A phone's screen stays on while the game is in front and touched within this many seconds;
// a game left alone (paused, say) lets it sleep as usual.
constexpr double kAwakeAfterInput = 300;
#endif

struct Window {
  SDL_Window* window = nullptr;
  bool sdlStarted = false;

  bool Open(const Options& o, std::string& err) {
#ifndef __EMSCRIPTEN__  // a page always draws into its canvas; "offscreen" there is the virtual clock
    if (o.mode == RunMode::Offscreen && !std::getenv("SDL_VIDEODRIVER"))
      SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
#endif
    Uint32 systems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (o.mode == RunMode::Window) systems |= SDL_INIT_GAMECONTROLLER;
    if (SDL_Init(systems) != 0)
      return err = std::string("cannot start the video system: ") + SDL_GetError(), false;
    sdlStarted = true;
    StartupTimes::Mark("video system");
    // With no display SDL falls back on a driver that draws nowhere, and a windowed game would
    // run unseen. Only a driver the player chose (SDL_VIDEODRIVER) may do that.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (o.mode == RunMode::Window && !std::getenv("SDL_VIDEODRIVER") && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
      return err = "no display to open a window on (SDL found only its \"" + std::string(driver) +
                   "\" video driver); run with --offscreen or --headless, or set SDL_VIDEODRIVER",
             false;
    RequestGameGlAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __EMSCRIPTEN__
    flags |= SDL_WINDOW_RESIZABLE;
#else
    flags |= o.mode == RunMode::Window ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_HIDDEN;
#endif
    window = SDL_CreateWindow("Keldmark", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                              flags);
    if (!window) return err = std::string("cannot open the window: ") + SDL_GetError(), false;
    UpdateScreen();
    StartupTimes::Mark("window");
    return true;
  }

  void UpdateScreen() {
    if (!window) return;
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    if (pw <= 0 || ph <= 0) {
      pw = w;
      ph = h;
    }
    Screen::width = std::max(1, pw);
    Screen::height = std::max(1, ph);
    Screen::dpiScale = w > 0 ? float(pw) / float(w) : 1.f;
    Screen::fullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }

  void SetFullScreen(bool on) {
    if (!window) return;
    SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    UpdateScreen();
  }

  // Puts the window back where the player left it (a size given on the command line wins),
  // as long as that place is still on one of the screens.
  void RestorePlace(const Options& o) {
    if (!window) return;
    const desktop::WindowPlace p = desktop::StoredWindowPlace();
    if (p.hasSize && !o.sizeGiven) SDL_SetWindowSize(window, p.width, p.height);
    if (p.hasPosition) {
      int w = 0, h = 0, x = 0, y = 0;
      SDL_GetWindowSize(window, &w, &h);
      // The stored corner is the frame's; SDL moves the window's inside, less the frame it
      // knows of.
      desktop::InsideCornerFor(p.x, p.y, Borders(), x, y);
      const SDL_Rect placed{x, y, w, h};
      for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect bounds, overlap;
        // Enough of the title bar on a screen to grab it again.
        if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_IntersectRect(&placed, &bounds, &overlap) &&
            overlap.w >= 100 && overlap.h >= 50) {
          SDL_SetWindowPosition(window, x, y);
          break;
        }
      }
    }
    UpdateScreen();
  }

  // Minimised or hidden: nothing drawn would be seen. A page's tab put away gets no frames from
  // the browser anyway, so there the flags are not trusted to stop them.
  bool Hidden() const {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return window && (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
#endif
  }

  // Remembers a plain window's size and place (not full screen or maximised ones).
  void RememberPlace() {
    if (!window) return;
    const Uint32 f = SDL_GetWindowFlags(window);
    if (f &
        (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
      return;
    int x = 0, y = 0, w = 0, h = 0, frameX = 0, frameY = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    desktop::FrameCorner(x, y, Borders(), frameX, frameY);
    desktop::StoreWindowPlace(frameX, frameY, w, h);
  }

  // The window manager's frame as SDL knows it now (nothing where it cannot say).
  desktop::FrameBorders Borders() const {
    desktop::FrameBorders b;
    if (SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) != 0) b = {};
    return b;
  }

  void Close() {
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (sdlStarted) SDL_Quit();
    sdlStarted = false;
  }
};

bool TakeScreenshot(const std::string& path, std::string& err);

// F12: the last frame as a PNG in the pictures folder, and a notice of where it went.
void SaveScreenshotToPictures() {
  std::string err;
  const std::string folder = desktop::PicturesFolder(err);
  std::string path;
  if (!folder.empty()) path = desktop::NewScreenshotPath(folder, std::time(nullptr));
  if (path.empty() || !TakeScreenshot(path, err)) {
    Application::ShowNotice("Screenshot not saved: " + err);
    return;
  }
  Application::ShowNotice("Screenshot saved to " + path);
}

void SetFocus(bool focused) {
  if (Application::focused == focused) return;
  Application::focused = focused;
  Application::focusChanged().Raise(focused);
}

// Window events the runner itself handles; everything also goes to the modules.
void HandleEvent(const SDL_Event& e, Window& win, bool windowMode) {
#ifdef __EMSCRIPTEN__
  // A page's tab is put away and brought back for real whatever clock the game runs on.
  const bool focusEvents = true;
#else
  const bool focusEvents = windowMode;
#endif
  switch (e.type) {
    case SDL_QUIT:
      Application::Quit();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          if (focusEvents) SetFocus(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
#ifdef __EMSCRIPTEN__  // the page's tab shown again (hidden is the tab put away)
        case SDL_WINDOWEVENT_SHOWN:
#endif
          if (focusEvents) SetFocus(true);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          win.UpdateScreen();
          if (windowMode) win.RememberPlace();
          break;
        case SDL_WINDOWEVENT_MOVED:
          if (windowMode) win.RememberPlace();
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      SetFocus(false);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SetFocus(true);
      break;
    case SDL_KEYDOWN:
      if (windowMode && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
        bool on = !Screen::fullScreen;
        win.SetFullScreen(on);
        Settings::SetInt("fullscreen", on ? 1 : 0);
        Settings::Save();
      }
      if (windowMode && e.key.keysym.sym == SDLK_F12 && !e.key.repeat) SaveScreenshotToPictures();
      break;
  }
  PlatformEvents::Dispatch(&e);
}

// The data of an installed game: bin/../share/keldmark beside the running binary, when it is
// there. A build run from its own folder has none and reads ./assets (or --assets, $KM_ASSETS).
std::string InstalledDataDir() {
  char* base = SDL_GetBasePath();
  if (!base) return "";
  std::string dir = std::string(base) + KM_DATA_FROM_BINDIR;
  SDL_free(base);
  std::error_code ec;
  return std::filesystem::is_regular_file(dir + "/scenes/Menu.json", ec) ? dir : "";
}

bool LoadFirstScene(const Options& o, const GameHooks& hooks, std::string& err) {
  if (hooks.loadFirstScene) return hooks.loadFirstScene(o, err);
  if (o.level >= 0) return err = "--level needs the game's missions, which this build does not have", false;
  return LoadSceneFromOptions(o, err);
}

bool TakeScreenshot(const std::string& path, std::string& err) {
  const ConsoleCommands::Entry* shot = ConsoleCommands::Find("screenshot");
  if (!shot) return err = "screenshots need the renderer (run with a window or --offscreen)", false;
  std::string out;
  if (!shot->handler({path}, out)) return err = out, false;
  return true;
}

// What a run keeps from frame to frame.
struct RunLoop {
  Options o;
  ScriptRunner script;
  Window win;
  bool windowMode = false;
  int swapHook = -1;
  int exitCode = 0;
  bool scriptDone = false;
  int framesLeftForScript = 0;
  int frame = 0;
  int framesWhileHidden = 0;  // frames run since the window was minimised or hidden
  std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point started = last;
  FramePacer pacer;

  // One frame: the script's next lines, the events, the engine's frame. False when the run
  // is over.
  bool Step();
  // After the last frame: the screenshot, the shutdown; the exit code.
  int Finish();
};

#ifdef __EMSCRIPTEN__
// `page EVENT`: a script hands the page an event (a screenshot to take, real fingers to put
// down) and the game waits, its frames stopped, until the page carries on. The frame shown
// meanwhile is the one before the line, as for `screenshot`.
std::string& PendingPageEvent() {
  static std::string event;
  return event;
}

bool PageEventName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
  return true;
}

[[maybe_unused]] const bool kPageCommand = ConsoleCommands::AddLine(
    "page", "page EVENT: the page gets EVENT (letters, digits, - _ .) while the game waits for it",
    [](const std::string& rest, Console::Result& r) {
      std::string name = rest;
      while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
      while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.erase(0, 1);
      if (!PageEventName(name)) {
        r.ok = false;
        r.output = "page: EVENT must be 1 to 64 letters, digits, '-', '_' or '.', not \"" + name + "\"";
        return;
      }
      PendingPageEvent() = name;
      r.framesToRun = 1;
    });

// Stops the frames and tells the page; the page calls Module.resumeMainLoop() when it is done.
void HandPageEvent(const std::string& event) {
  emscripten_pause_main_loop();
  EM_ASM({ document.body.setAttribute("data-page-event", UTF8ToString($0)); }, event.c_str());
}

// The page learns how the run ended (its test reads it off the title).
void ReportExitToPage(int code) {
  EM_ASM(
      {
        document.title = "keldmark exit " + $0;
        if (Module.onGameExit) Module.onGameExit($0);
      },
      code);
}
#endif

}  // namespace

bool LoadSceneFromOptions(const Options& o, std::string& err) {
  std::string name = o.scene.empty() ? SceneManager::BuildList()[0] : o.scene;
  // --scene also takes a build index.
  if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
    // All of the digits count ("00001" is scene 1); too many for an int is no scene at all.
    int index = -1;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
    if (ec != std::errc() || end != name.data() + name.size() ||
        index >= SceneManager::sceneCountInBuildSettings())
      return err = "--scene " + name + ": no scene with that build index", false;
    name = SceneManager::BuildList()[size_t(index)];
  }
  return SceneManager::LoadSceneNow(name, err);
}

void RequestGameGlAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

int RunGame(int argc, char** argv, const GameHooks& hooks) {
  Options o;
  std::string err;
  if (!ParseOptions(argc, argv, o, err)) {
    std::cerr << "keldmark: " << err << "\n" << UsageText();
    return 2;
  }
  if (o.help) {
    std::cout << UsageText();
    return 0;
  }
  if (o.version) {
    std::cout << VersionText() << "\n";
    return 0;
  }
  if (o.mode == RunMode::Headless && !o.screenshot.empty()) {
    std::cerr << "keldmark: --screenshot needs a window or --offscreen, not --headless\n";
    return 2;
  }

  StartupTimes::Begin();
  StartupTimes::report = o.startupTimes;
  Random::Seed(o.seedGiven ? o.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
  if (!o.assetsDir.empty()) {
    Assets::SetRoot(o.assetsDir);
  } else if (const char* env = std::getenv("KM_ASSETS"); !env || !*env) {
    if (const std::string installed = InstalledDataDir(); !installed.empty()) Assets::SetRoot(installed);
  }

  ScriptRunner script;
  const bool hasScript = !o.script.empty();
  if (hasScript && !script.Open(o.script, err)) {
    std::cerr << "keldmark: " << err << "\n";
    return 1;
  }

  PlatformContext ctx;
  ctx.mode = o.mode;
  ctx.assetsDir = Assets::Root();
  ctx.settingsDir = o.settingsDir;
  ctx.language = o.language;
  // What the modules can make without the window (the interface's atlas) is made while the
  // window and its GL context, most of the start, are being set up.
  Modules::PrepareAll(ctx);

  Window win;
  if (o.mode == RunMode::Headless) {
    Screen::width = o.width;
    Screen::height = o.height;
  } else if (!win.Open(o, err)) {
    std::cerr << "keldmark: " << err << "\n";
    Modules::StopAll();
    win.Close();
    return 1;
  }
  const bool windowMode = o.mode == RunMode::Window;
  if (windowMode) {
    Application::urlOpener = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
  }

  ctx.sdlWindow = win.window;
  ctx.width = Screen::width;
  ctx.height = Screen::height;
  if (!Modules::StartAll(ctx)) {
    std::cerr << "keldmark: the engine did not start (see the log above)\n";
    Modules::StopAll();
    win.Close();
    return 1;
  }
  if (windowMode) {
    win.RestorePlace(o);
    const bool full = o.display == Options::Display::Remembered ? Settings::GetInt("fullscreen", 0) == 1
                                                                : o.display == Options::Display::FullScreen;
    if (full) win.SetFullScreen(true);
  }
#ifdef __EMSCRIPTEN__
  // A tab put away gets no frames, so the game could not hear of it until it is back: the
  // pause (and the sound's) happens in the browser's own event, at once.
  web::ConnectInstallOffer();
  if (win.window)
    emscripten_set_visibilitychange_callback(
        nullptr, false, [](int, const EmscriptenVisibilityChangeEvent* e, void*) -> EM_BOOL {
          SetFocus(!e->hidden);
          return false;
        });
#endif
  int swapHook = -1;
  if (win.window) {
    // After everything has drawn into the frame (the renderer, the interface, the panels).
    // The hook keeps the window's handle itself: in a browser this function returns before
    // the first frame, and its locals are gone by then.
    swapHook = Engine::Get().AddHook(
        Phase::Render,
        [window = win.window] {
          SDL_GL_SwapWindow(window);
          StartupTimes::FirstFrame();
        },
        1000);
  } else {
    // No window: the first frame is done when its render phase is.
    swapHook = Engine::Get().AddHook(
        Phase::Render, [] { StartupTimes::FirstFrame(); }, 1000);
  }

  int exitCode = 0;
  if (!LoadFirstScene(o, hooks, err)) {
    std::cerr << "keldmark: " << err << "\n";
    exitCode = 1;
  }
  StartupTimes::Mark("first scene");

  // The frames run from one function, called by the loop below on a desktop and by the
  // browser between its own frames (it owns the loop there, so the run's state lives on the
  // heap).
  auto* run = new RunLoop;
  run->o = std::move(o);
  run->script = std::move(script);
  run->win = win;
  run->windowMode = windowMode;
  run->swapHook = swapHook;
  run->exitCode = exitCode;
  run->scriptDone = !hasScript;
#ifdef __EMSCRIPTEN__
  // Scripted runs on the virtual clock are driven by a timer, which headless browsers keep
  // running; a player's page draws on the display's own beat.
  const int fps = run->o.mode == RunMode::Window ? 0 : 60;
  emscripten_set_main_loop_arg(
      [](void* p) {
        auto* r = static_cast<RunLoop*>(p);
        if (r->Step()) return;
        emscripten_cancel_main_loop();
        const int code = r->Finish();
        delete r;
        ReportExitToPage(code);
      },
      run, fps, 1);
  return 0;
#else
  while (run->Step()) {
  }
  const int code = run->Finish();
  delete run;
  return code;
#endif
}

bool RunLoop::Step() {
  if (exitCode != 0 || Application::quitRequested()) return false;
  if (!scriptDone && framesLeftForScript == 0 && !script.waiting()) {
    switch (script.Run(framesLeftForScript)) {
      case ScriptRunner::Step::NeedFrames:
#ifdef __EMSCRIPTEN__
        if (!PendingPageEvent().empty()) {
          HandPageEvent(PendingPageEvent());
          PendingPageEvent().clear();
          return true;
        }
#endif
        break;
      case ScriptRunner::Step::Failed:
        std::cerr << script.error() << "\n";
        exitCode = 1;
        return false;
      case ScriptRunner::Step::Quit:
        scriptDone = true;
        Application::Quit();
        return false;
      case ScriptRunner::Step::Finished:
        scriptDone = true;
        // A script ends the run unless --frames asks for more.
        if (o.frames < 0 || frame >= o.frames) Application::Quit();
        return !Application::quitRequested();
    }
  }
  if (o.frames >= 0 && frame >= o.frames && scriptDone) return false;

  SDL_Event e;
  bool event = false;
  // A still scene (an idle menu) or a window nobody sees costs nothing: the loop sleeps until
  // something happens. Not while frames are being counted (--frames, a script): those would
  // never come.
  FrameWants wants;
  wants.windowed = windowMode;
  wants.countingFrames = o.frames >= 0 || !scriptDone;
  wants.sceneStill = Application::stillFrame;
  wants.windowHidden = windowMode && win.Hidden();
  wants.framesWhileHidden = framesWhileHidden;
  if (win.sdlStarted) {
#ifndef __EMSCRIPTEN__  // a page must never block; it skips still frames below instead
    if (!FrameOwed(wants) && SDL_WaitEventTimeout(&e, 500)) {
      HandleEvent(e, win, windowMode);
      event = true;
    }
#endif
    while (SDL_PollEvent(&e)) {
      HandleEvent(e, win, windowMode);
      event = true;
    }
  }
  if (windowMode) {
    if (event) {
      Application::stillFrame = false;
      Application::secondsSinceInput = 0;
    }
    wants.eventArrived = event;
    wants.sceneStill = Application::stillFrame;
    wants.windowHidden = win.Hidden();
    if (!wants.windowHidden) framesWhileHidden = wants.framesWhileHidden = 0;
    if (!FrameOwed(wants)) {
      last = std::chrono::steady_clock::now();
      return true;
    }
    if (wants.windowHidden) ++framesWhileHidden;
  }

  double dt = kVirtualFrame;
  if (windowMode) {
    auto now = std::chrono::steady_clock::now();
    dt = std::min(kLongestFrame, std::chrono::duration<double>(now - last).count());
    last = now;
    Application::secondsSinceInput += dt;
  }
  Engine::Get().Frame(dt);
  ++frame;
#ifdef __EMSCRIPTEN__
  web::KeepScreenAwake(Application::focused && Application::secondsSinceInput < kAwakeAfterInput);
#endif
#ifndef __EMSCRIPTEN__  // the browser paces its own frames
  if (windowMode) {
    pacer.SetCap(Settings::GetInt(kFrameRateCapKey, kDefaultFrameRateCap));
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double wait = pacer.WaitAfterFrame(now);
    Application::frameWaitSeconds = std::max(0.0, wait);
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
#endif
  if (framesLeftForScript > 0) --framesLeftForScript;
  if (script.waiting()) {
    bool still = false;
    if (!script.AfterFrame(still)) {
      std::cerr << script.error() << "\n";
      exitCode = 1;
    }
    framesLeftForScript = still ? 1 : 0;
  }
  return true;
}

int RunLoop::Finish() {
  std::string err;
  // The game quit (the back key, the menu's quit) before the script was through.
  if (exitCode == 0 && !scriptDone && script.QuitEarly(framesLeftForScript)) {
    std::cerr << script.error() << "\n";
    exitCode = 1;
  }
  if (exitCode == 0 && !o.screenshot.empty() && !TakeScreenshot(o.screenshot, err)) {
    std::cerr << "keldmark: " << err << "\n";
    exitCode = 1;
  }
  if (windowMode) win.RememberPlace();
  if (swapHook >= 0) Engine::Get().RemoveHook(swapHook);
  Engine::Get().Shutdown();
  Modules::StopAll();
  win.Close();
  return exitCode;
}

}  // namespace engine
