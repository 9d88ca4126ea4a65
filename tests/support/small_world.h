#pragma once
// The start every fixture with a physical world shares: the process's globals reset (one
// engine::ResetGlobals for all), the random sequence from the fixture's seed, gravity, whether
// queries see triggers, an empty active scene of the fixture's name, and boxes on layers.
// The physics, shooter, third-person, soldier and world fixtures derive from it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/globals.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace engine::test {

class SmallWorld : public ::testing::Test {
 protected:
  explicit SmallWorld(std::string scene, uint64_t seed = 1, bool queriesHitTriggers = true)
      : scene_(std::move(scene)), seed_(seed), queriesHitTriggers_(queriesHitTriggers) {}

  void SetUp() override {
    Log::SetEcho(false);
    ResetGlobals(seed_);
    Physics::queriesHitTriggers = queriesHitTriggers_;
    Physics::SetGravity(vec3(0, -9.81f, 0));
    Engine::Get().SetActiveScene(std::make_unique<Scene>(scene_, 1));
  }
  void TearDown() override { ResetGlobals(); }

  // A box collider of `size` metres at `pos` on `layer`, under `parent` when given.
  static GameObject* Box(const std::string& name, const vec3& pos, const vec3& size = vec3(1), int layer = 0,
                         Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name);
    g->layer = layer;
    if (parent) g->transform().SetParent(parent, false);
    g->transform().SetPosition(pos);
    g->AddComponent<BoxCollider>()->size = size;
    return g;
  }

 private:
  std::string scene_;
  uint64_t seed_;
  bool queriesHitTriggers_;
};

}  // namespace engine::test
