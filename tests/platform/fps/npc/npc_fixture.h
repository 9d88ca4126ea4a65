#pragma once
// A small camp built in code for the soldier tests: an empty active scene, default layers, a
// player (body, motor, hit points) and soldiers with a stand-in brain.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/small_world.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/fps/damage.h"
#include "platform/fps/npc/npc_brain.h"
#include "platform/fps/npc/npc_damage_receiver.h"
#include "platform/fps/npc/npc_roster.h"
#include "platform/fps/player_character.h"
#include "platform/fps/player_motor.h"
#include "platform/physics/character_motor.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"

namespace engine::test {

// Stands in for the game's behaviour: remembers the orders it gets.
class DummyBrain : public NpcBrain {
  KM_COMPONENT(DummyBrain, NpcBrain)
 public:
  void GoToPosition(const vec3& p, bool run) override {
    NpcBrain::GoToPosition(p, run);
    ++orders;
  }
  void SpawnNPC() override { ++spawns; }
  void OnDeath() override { ++deaths; }
  int orders = 0, spawns = 0, deaths = 0;
};

// Takes every blow and remembers it.
class SpyReceiver : public DamageReceiver {
  KM_COMPONENT(SpyReceiver, DamageReceiver)
 public:
  void TakeDamage(const DamageInfo& info) override {
    total += info.amount;
    ++blows;
    last = info;
  }
  float total = 0;
  int blows = 0;
  DamageInfo last;
};

class NpcFixture : public SmallWorld {
 protected:
  NpcFixture() : SmallWorld("NpcTest", 7) {}
  void SetUp() override {
    SmallWorld::SetUp();
    NpcDamageReceiver::onEnemyDeath.Clear();
    NpcDamageReceiver::onFriendDeath.Clear();
  }
  void TearDown() override {
    NpcDamageReceiver::onEnemyDeath.Clear();
    NpcDamageReceiver::onFriendDeath.Clear();
    SmallWorld::TearDown();
  }

  // The player: its origin is the eye; a 1.9 m capsule hangs below it, on the player layer.
  GameObject* MakePlayer(const vec3& eye) {
    GameObject* p = GameObject::Create("Player");
    p->tag = "Player";
    p->layer = FpsLayers::kPlayer;
    p->transform().SetPosition(eye);
    p->AddComponent<CharacterMotor>();
    motor = p->AddComponent<PlayerMotor>();
    motor->frozen = true;
    character = p->AddComponent<PlayerCharacter>();
    return p;
  }

  // A soldier: a 1.8 m capsule body on the character layer, a brain, a body and a roster entry.
  GameObject* MakeSoldier(const std::string& name, const vec3& pos, int faction = 2) {
    GameObject* g = GameObject::Create(name);
    g->layer = FpsLayers::kCharacter;
    g->tag = "Flesh";
    g->transform().SetPosition(pos);
    auto* col = g->AddComponent<CapsuleCollider>();
    col->height = 1.8f;
    col->radius = 0.35f;
    col->center = vec3(0, 0.9f, 0);
    auto* b = g->AddComponent<DummyBrain>();
    b->factionNum = faction;
    b->eyeHeight = 1.6f;
    g->AddComponent<NpcDamageReceiver>();
    if (roster) roster->Register(b);
    return g;
  }

  NpcRoster* MakeRoster() {
    GameObject* m = GameObject::Create("NPC Manager");
    roster = m->AddComponent<NpcRoster>();
    return roster;
  }

  static GameObject* Box(const std::string& name, const vec3& pos, const vec3& size, int layer) {
    GameObject* g = GameObject::Create(name);
    g->layer = layer;
    g->transform().SetPosition(pos);
    g->AddComponent<BoxCollider>()->size = size;
    return g;
  }

  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) Engine::Get().Frame(0.02);
  }
  static void StepSeconds(double s) { Step(int(s / 0.02 + 0.5)); }

  NpcRoster* roster = nullptr;
  PlayerMotor* motor = nullptr;
  PlayerCharacter* character = nullptr;
};

}  // namespace engine::test
