#pragma once
// A fresh engine for each test: an empty active scene, time back at zero, the log quiet.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

class CoreTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Engine::Get().Shutdown();
    engine::Time::Reset();
    engine::Engine::Get().SetActiveScene(std::make_unique<engine::Scene>("Test", 0));
  }
  void TearDown() override {
    engine::Engine::Get().Shutdown();
    engine::Time::Reset();
    engine::Log::SetEcho(true);
  }

  static void Frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) engine::Engine::Get().Frame(dt);
  }
  // Runs frames until `done` or `limit` frames; returns how many ran, or -1 at the limit.
  template <class F>
  static int FramesUntil(F&& done, int limit, double dt = kFrame) {
    for (int i = 1; i <= limit; ++i) {
      engine::Engine::Get().Frame(dt);
      if (done()) return i;
    }
    return -1;
  }
  static engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr) {
    engine::GameObject* g = engine::GameObject::Create(name);
    if (parent) g->transform().SetParent(&parent->transform(), false);
    return g;
  }
};
