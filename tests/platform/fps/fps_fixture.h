#pragma once
// A small range built in code for the shooter tests: an empty active scene with default layers,
// helpers for boxes on layers, the player rig (player, camera rig, camera, the standard weapon
// set) and frames of 1/50 s.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/small_world.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/fps/aiming_rig.h"
#include "platform/fps/camera_view.h"
#include "platform/fps/fps_input.h"
#include "platform/fps/look_controller.h"
#include "platform/fps/player_character.h"
#include "platform/fps/player_motor.h"
#include "platform/fps/weapon_handler.h"
#include "platform/fps/weapon_set.h"
#include "platform/physics/character_motor.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace engine::test {

struct PlayerRig {
  GameObject* player = nullptr;
  FpsInput* input = nullptr;
  PlayerCharacter* character = nullptr;
  PlayerMotor* motor = nullptr;
  LookController* look = nullptr;
  Camera* camera = nullptr;
  PlayerWeaponSet* weapons = nullptr;
};

class FpsFixture : public SmallWorld {
 protected:
  FpsFixture() : SmallWorld("FpsTest") {}
  void SetUp() override {
    SmallWorld::SetUp();
    PlayerCharacter::onPlayerDeath.Clear();
  }
  void TearDown() override {
    PlayerCharacter::onPlayerDeath.Clear();
    SmallWorld::TearDown();
  }

  // Ground at y = 0 and the player standing on it at the origin, looking along +Z, armed with
  // weapon `first` of the standard set.
  PlayerRig MakePlayer(int first = 1) {
    Box("Ground", vec3(0, -0.5f, 0), vec3(200, 1, 200), FpsLayers::kGround);
    PlayerRig r;
    r.player = GameObject::Create("Player");
    r.player->tag = "Player";
    r.player->layer = FpsLayers::kPlayer;
    r.player->transform().SetPosition(vec3(0, 1.33f, 0));
    r.player->AddComponent<CharacterMotor>();
    r.input = r.player->AddComponent<FpsInput>();
    r.motor = r.player->AddComponent<PlayerMotor>();
    r.character = r.player->AddComponent<PlayerCharacter>();
    r.player->AddComponent<AimingRig>();

    GameObject* rig = GameObject::Create("Camera Rig");
    rig->transform().SetPosition(vec3(0, 1.33f, 0));
    r.look = rig->AddComponent<LookController>();
    r.look->playerObj = r.player;
    r.look->smoothing = 0;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetParent(&rig->transform(), false);
    r.camera = cam->AddComponent<Camera>();
    cam->AddComponent<FpsCameraView>()->playerObj = r.player;

    GameObject* weapons = GameObject::Create("Weapons");
    weapons->transform().SetParent(&cam->transform(), false);
    r.weapons = weapons->AddComponent<PlayerWeaponSet>();
    r.weapons->playerObj = r.player;
    r.weapons->aimCamera = cam;
    r.weapons->firstWeapon = first;
    r.weapons->buildDefaultWeapons = true;
    r.weapons->Awake();  // builds the arsenal now so tests can tune it before the first frame
    r.character->weaponObj = weapons;
    r.character->look = r.look;
    auto* aim = r.player->GetComponent<AimingRig>();
    aim->mainCamera = r.camera;
    aim->weaponObj = weapons;
    Step();
    return r;
  }

  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) Engine::Get().Frame(0.02);
  }
  static void StepSeconds(double seconds) { Step(int(seconds / 0.02 + 0.5)); }
};

}  // namespace engine::test
