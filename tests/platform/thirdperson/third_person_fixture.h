#pragma once
// A flat yard built in code for the third-person tests: ground, the character on its capsule
// motor, and stand-ins for the game's outcome handler, level controller and sound manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/small_world.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/time.h"
#include "platform/physics/character_motor.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"
#include "platform/thirdperson/level_outcome.h"
#include "platform/thirdperson/third_person_character.h"

namespace engine::test {

// The game's blackboard as far as the level outcome goes.
struct GameState {
  static inline std::string gameOverReason;
  static inline bool isLevelFailed = false;
  static void Reset() {
    gameOverReason.clear();
    isLevelFailed = false;
  }
};

// Counts the level controller's fail calls and what the blackboard said at each.
class SpyGameManager : public Component {
  KM_COMPONENT(SpyGameManager, Component)
 public:
  void LevelFailHandler() {
    ++fails;
    reasonSeen = GameState::gameOverReason;
  }
  int fails = 0;
  std::string reasonSeen;
};

// What the game installs at start: the blackboard, then the level controller when there is one.
class SpyOutcome final : public LevelOutcomeHandler {
 public:
  bool IsLevelFailed() const override { return GameState::isLevelFailed; }
  void FailLevel(const std::string& reason) override {
    GameState::gameOverReason = reason;
    GameState::isLevelFailed = true;
    if (auto* gm = GameObject::FindObjectOfType<SpyGameManager>()) gm->LevelFailHandler();
  }
};

class SpySoundManager : public Component, public JumpSoundPlayer {
  KM_COMPONENT(SpySoundManager, Component)
 public:
  void PlayJump() override { ++jumps; }
  int jumps = 0;
};

class ThirdPersonFixture : public SmallWorld {
 protected:
  ThirdPersonFixture() : SmallWorld("ThirdPersonTest") {}
  void SetUp() override {
    SmallWorld::SetUp();
    GameState::Reset();
    LevelOutcome::Install(&outcome_);
    ThirdPersonCharacter::onDeath.Clear();
    Box("Ground", vec3(0, -0.5f, 0), vec3(100, 1, 100), 10);
  }
  void TearDown() override {
    ThirdPersonCharacter::onDeath.Clear();
    SmallWorld::TearDown();
    LevelOutcome::Install(nullptr);
  }
  SpyOutcome outcome_;

  ThirdPersonCharacter* MakeCharacter(const vec3& feet = vec3(0)) {
    GameObject* g = GameObject::Create("Commando");
    g->tag = "Player";
    g->layer = 8;
    g->transform().SetPosition(feet);
    auto* m = g->AddComponent<CharacterMotor>();
    m->height = 1.8f;
    m->radius = 0.35f;
    m->center = vec3(0, 0.9f, 0);
    auto* c = g->AddComponent<ThirdPersonCharacter>();
    c->readInput = false;
    c->jumpSound = "";
    return c;
  }
  SpyGameManager* MakeGameManager() {
    GameObject* g = GameObject::Create("Game Manager");
    g->tag = "GameManager";
    return g->AddComponent<SpyGameManager>();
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
};

}  // namespace engine::test
