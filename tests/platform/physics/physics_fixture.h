#pragma once
// A small world built in code for the physics tests: an empty active scene, default layers,
// helpers that make collider objects, and frames of one physics step each.
#include <gtest/gtest.h>

#include <memory>

#include "support/small_world.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/character_motor.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace engine::test {

class PhysicsFixture : public SmallWorld {
 protected:
  PhysicsFixture() : SmallWorld("PhysicsTest") {}

  static GameObject* Box(const std::string& name, const vec3& pos, const vec3& size = vec3(1), int layer = 0,
                         bool trigger = false) {
    GameObject* g = SmallWorld::Box(name, pos, size, layer);
    g->GetComponent<BoxCollider>()->isTrigger = trigger;
    return g;
  }
  static GameObject* Ball(const std::string& name, const vec3& pos, float radius = 0.5f, float mass = 1.f) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(pos);
    g->AddComponent<SphereCollider>()->radius = radius;
    g->AddComponent<Rigidbody>()->mass = mass;
    return g;
  }
  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) Engine::Get().Frame(0.02);
  }
};

}  // namespace engine::test
