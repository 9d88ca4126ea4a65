#pragma once
// An empty gameplay scene with default layers and a running level (mission 1) for the props'
// tests, and small builders.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/small_world.h"
#include "core/level_session.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/globals.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/fps/damage.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"

namespace game::test {

using namespace engine;

class WorldFixture : public engine::test::SmallWorld {
 protected:
  WorldFixture() : engine::test::SmallWorld("GamePlay", 7) {}
  void SetUp() override {
    engine::test::SmallWorld::SetUp();
    session.Begin(0);
  }
  void TearDown() override {
    session.End();
    engine::test::SmallWorld::TearDown();
  }
  void Step(int frames = 1, double dt = 1.0 / 60) {
    for (int i = 0; i < frames; ++i) Engine::Get().Frame(dt);
  }
  void StepSeconds(double s, double dt = 1.0 / 60) {
    for (double t = 0; t < s; t += dt) Engine::Get().Frame(dt);
  }

  LevelSession session;  // the level the props belong to
};

}  // namespace game::test
