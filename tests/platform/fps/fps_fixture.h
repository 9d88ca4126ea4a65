#pragma once
// A small range built in code for the shooter tests: an empty active scene, default layers,
// helpers for boxes on layers, and frames of one physics step each.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"

namespace engine::test {

class FpsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Engine::Get().Shutdown();
    Time::Reset();
    Layers::Reset();
    Physics::queriesHitTriggers = true;
    Physics::SetGravity(vec3(0, -9.81f, 0));
    Engine::Get().SetActiveScene(std::make_unique<Scene>("FpsTest", 1));
  }
  void TearDown() override { Engine::Get().Shutdown(); }

  static GameObject* Box(const std::string& name, const vec3& pos, const vec3& size = vec3(1), int layer = 0,
                         Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name);
    g->layer = layer;
    if (parent) g->transform().SetParent(parent, false);
    g->transform().SetPosition(pos);
    g->AddComponent<BoxCollider>()->size = size;
    return g;
  }
  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) Engine::Get().Frame(0.02);
  }
};

}  // namespace engine::test
