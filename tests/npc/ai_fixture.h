#pragma once
// A small training ground built in code for the soldier behaviour tests: a flat baked navmesh
// floor, a player with a body, a lean object and one pistol, and soldiers carrying the real
// behaviour next to the framework's body, rifle and navmesh agent.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/small_world.h"
#include "core/level_session.h"
#include "core/my_game_constants.h"
#include "npc/ai.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/globals.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/fps/damage.h"
#include "platform/fps/npc/npc_damage_receiver.h"
#include "platform/fps/npc/npc_roster.h"
#include "platform/fps/npc/npc_spawning.h"
#include "platform/fps/npc/npc_weapon.h"
#include "platform/fps/player_character.h"
#include "platform/fps/player_motor.h"
#include "platform/fps/weapon_handler.h"
#include "platform/fps/weapon_set.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/character_motor.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"

namespace game::test {

using namespace engine;

class AiFixture : public engine::test::SmallWorld {
 protected:
  static constexpr double kDt = 0.02;

  AiFixture() : engine::test::SmallWorld("AiTest", 11, false) {}
  void SetUp() override {
    engine::test::SmallWorld::SetUp();
    session.Begin(0);
    level = GameObject::Create("Ground");
    Wall("Floor", vec3(0, -0.5f, 0), vec3(60, 1, 60), FpsLayers::kGround);
  }
  void TearDown() override {
    NpcDamageReceiver::onEnemyDeath.Clear();
    NpcDamageReceiver::onFriendDeath.Clear();
    session.End();
    engine::test::SmallWorld::TearDown();
  }

  // A static box under the ground object, so the bake sees it.
  GameObject* Wall(const std::string& name, const vec3& centre, const vec3& size,
                   int layer = FpsLayers::kStructure) {
    GameObject* g = GameObject::Create(name);
    g->layer = layer;
    g->transform().SetParent(&level->transform());
    g->transform().SetPosition(centre);
    g->AddComponent<BoxCollider>()->size = size;
    return g;
  }

  // Bakes the 60 x 60 m floor (top at y = 0) and the walls so far into a navmesh.
  void Bake() {
    NavBakeResult r = NavMesh::BakeFromColliders(level);
    ASSERT_TRUE(r.ok) << r.error;
  }

  // The player: its origin is the eye, the 1.9 m capsule hanging below it stands on the floor.
  GameObject* MakePlayer(const vec3& feet) {
    player = GameObject::Create("Player");
    player->tag = "Player";
    player->layer = FpsLayers::kPlayer;
    player->transform().SetPosition(feet + vec3(0, 1.9f * 0.7f + 0.02f, 0));
    player->AddComponent<CharacterMotor>();
    motor = player->AddComponent<PlayerMotor>();
    motor->frozen = true;
    character = player->AddComponent<PlayerCharacter>();
    GameObject* lean = GameObject::Create("Lean");
    lean->layer = FpsLayers::kPlayer;
    lean->transform().SetParent(&player->transform());
    lean->transform().SetLocalPosition(vec3(0.5f, 0, 0));
    auto* sphere = lean->AddComponent<SphereCollider>();
    sphere->radius = 0.2f;
    sphere->isTrigger = true;  // as on the rig: the body capsule must not push against it
    motor->leanObj = lean;
    motor->leanCollider = sphere;

    GameObject* weapons = GameObject::Create("Weapons");
    weapons->transform().SetParent(&player->transform());
    GameObject* pistol = GameObject::Create("Pistol");
    pistol->transform().SetParent(&weapons->transform());
    gun = pistol->AddComponent<WeaponHandler>();
    gun->owned = true;
    auto* set = weapons->AddComponent<PlayerWeaponSet>();
    set->weaponOrder = {pistol};
    set->firstWeapon = 0;
    set->playerObj = player;
    set->currentWeapon = 0;
    return player;
  }

  // Where the player's body is aimed at: a quarter of the capsule above its origin.
  vec3 PlayerAim() const { return player->transform().position() + vec3(0, motor->capsuleHeight() / 4, 0); }

  NpcRoster* MakeRoster() {
    GameObject* m = GameObject::Create("NPC Manager");
    roster = m->AddComponent<NpcRoster>();
    return roster;
  }

  // A soldier at `feet` facing `yaw` degrees (0 = +Z). `setup` runs before it wakes. Without a
  // navmesh the soldier stays inert (no routines run), which the perception tests use to
  // drive CanSeeTarget by hand.
  AI* MakeSoldier(const std::string& name, const vec3& feet, int faction, float yaw = 0,
                  const std::function<void(AI&)>& setup = {}, bool withAgent = true) {
    GameObject* g = GameObject::Create(name);
    g->SetActive(false);
    g->layer = FpsLayers::kCharacter;
    g->tag = "Flesh";
    g->transform().SetPosition(feet);
    g->transform().SetEulerAngles(vec3(0, yaw, 0));
    auto* col = g->AddComponent<CapsuleCollider>();
    col->height = 1.8f;
    col->radius = 0.35f;
    col->center = vec3(0, 0.9f, 0);
    if (withAgent) g->AddComponent<NavMeshAgent>();
    g->AddComponent<NpcDamageReceiver>();
    auto* w = g->AddComponent<NpcWeapon>();
    w->damage = 0;
    w->tracer = false;
    w->shotSound = "";
    w->reloadSound = "";
    auto* ai = g->AddComponent<AI>();
    ai->factionNum = faction;
    ai->eyeHeight = 1.6f;
    ai->useStateAnimation = true;  // no model: the animation calls find nothing and do nothing
    if (setup) setup(*ai);
    g->SetActive(true);
    return ai;
  }

  // An inert soldier whose first second is over, for hand-driven perception tests.
  AI* Watcher(const vec3& feet, int faction, float yaw = 0, const std::function<void(AI&)>& setup = {}) {
    AI* ai = MakeSoldier("Enemy Watcher", feet, faction, yaw, setup, false);
    ai->spawnTime = Time::time - 5;
    return ai;
  }

  static AudioClip* Clip(const std::string& name, float seconds) {
    return AudioClip::Create(name, 1, 8000, std::vector<float>(size_t(8000 * seconds), 0.f));
  }

  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) Engine::Get().Frame(kDt);
  }
  static void StepSeconds(double s) { Step(int(std::lround(s / kDt))); }
  // Steps until `done` holds or `limit` seconds passed; returns whether it held.
  static bool StepUntil(const std::function<bool()>& done, double limit) {
    for (int i = 0; i < int(limit / kDt); ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  static float Yaw(const GameObject* g) {
    vec3 f = g->transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  static float Flat(const vec3& a, const vec3& b) {
    return glm::distance(vec3(a.x, 0, a.z), vec3(b.x, 0, b.z));
  }

  GameObject* level = nullptr;
  LevelSession session;  // the running level (mission 1)
  GameObject* player = nullptr;
  PlayerMotor* motor = nullptr;
  PlayerCharacter* character = nullptr;
  WeaponHandler* gun = nullptr;
  NpcRoster* roster = nullptr;
};

}  // namespace game::test
