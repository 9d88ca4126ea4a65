#pragma once
// A hidden window with a GL ES 3.0 context for the tests that draw: either the platform's
// modules started on it (the renderer makes its own context there), or a bare context for
// code that draws without them (the interface renderer). One per test suite or test; Close()
// undoes whichever was opened.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/module.h"
#include "platform/core/screen.h"

namespace engine::test {

class GlWindow {
 public:
  // The modules started on a hidden `width` x `height` window, as an offscreen run does.
  ::testing::AssertionResult StartModules(const char* title, int width, int height) {
    if (auto opened = Open(title, width, height); !opened) return opened;
    PlatformContext ctx;
    ctx.mode = RunMode::Offscreen;
    ctx.sdlWindow = window_;
    ctx.width = width;
    ctx.height = height;
    if (!Modules::StartAll(ctx)) return ::testing::AssertionFailure() << "the modules did not start";
    modules_ = true;
    return ::testing::AssertionSuccess();
  }
  // A bare context made current on a hidden window.
  ::testing::AssertionResult BareContext(const char* title, int width, int height) {
    if (auto opened = Open(title, width, height); !opened) return opened;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return ::testing::AssertionFailure() << "no GL context: " << SDL_GetError();
    SDL_GL_MakeCurrent(window_, context_);
    return ::testing::AssertionSuccess();
  }
  void Close() {
    if (modules_) {
      Engine::Get().SetActiveScene(nullptr);
      Modules::StopAll();
      modules_ = false;
    }
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
  }
  SDL_Window* window() const { return window_; }

 private:
  ::testing::AssertionResult Open(const char* title, int width, int height) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return ::testing::AssertionFailure() << "no video: " << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    window_ = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) return ::testing::AssertionFailure() << "no window: " << SDL_GetError();
    Screen::width = width;
    Screen::height = height;
    return ::testing::AssertionSuccess();
  }
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool modules_ = false;
};

}  // namespace engine::test
