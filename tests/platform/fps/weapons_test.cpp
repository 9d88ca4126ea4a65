#include <cmath>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"

#include "platform/fps/fps_fixture.h"
#include "platform/fps/receivers.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/model_instance.h"

namespace engine::test {
namespace {

class WeaponsTest : public FpsFixture {
 protected:
  void SetUp() override {
    FpsFixture::SetUp();
    rig = MakePlayer(1);
    hud = GameObject::Create("HUD")->AddComponent<ReadoutRecorder>();
    rig.weapons->hudObject = hud->gameObject();
    target = Box("Enemy", vec3(0, 1.33f, 8), vec3(1, 2, 1), FpsLayers::kCharacter)
                 ->AddComponent<RecordingReceiver>();
    // Raise the pistol fully.
    StepSeconds(0.5);
  }
  WeaponHandler* Current() { return rig.weapons->CurrentWeapon(); }
  // Holds fire for `seconds`, then lets go for a frame.
  void HoldFire(double seconds) {
    rig.input->fireHold = true;
    StepSeconds(seconds);
    rig.input->fireHold = false;
    Step();
  }
  PlayerRig rig;
  ReadoutRecorder* hud = nullptr;
  RecordingReceiver* target = nullptr;
};

TEST_F(WeaponsTest, PistolFiresOncePerPressIntoTheTarget) {
  WeaponHandler* pistol = Current();
  ASSERT_NE(pistol, nullptr);
  EXPECT_EQ(pistol->weaponName, "Pistol");
  pistol->spread = pistol->moveSpread = 0;
  HoldFire(1.0);  // held for a second: a non-automatic weapon fires once
  EXPECT_EQ(pistol->bulletsLeft, pistol->bulletsPerClip - 1);
  ASSERT_EQ(target->blows.size(), 1u);
  EXPECT_FLOAT_EQ(target->blows[0].amount, pistol->damage);
  EXPECT_EQ(target->blows[0].attacker.get(), rig.player);
  EXPECT_NEAR(pistol->shootStartTime, 0.54, 0.05);
  EXPECT_DOUBLE_EQ(rig.weapons->lastShotStartTime(), pistol->shootStartTime);
  ASSERT_FALSE(hud->bullets.empty());
  EXPECT_EQ(hud->bullets.back(), (std::vector<int>{pistol->bulletsPerClip - 1, pistol->ammo}));
}

TEST_F(WeaponsTest, EmptyMagazineReloadsFromReserveAndMeleeWhenNothingIsLeft) {
  WeaponHandler* pistol = Current();
  pistol->bulletsLeft = 1;
  pistol->ammo = 5;
  HoldFire(0.1);
  EXPECT_EQ(pistol->bulletsLeft, 0);
  // Trigger released on an empty magazine: it reloads by itself, taking what the reserve has.
  StepSeconds(0.2);
  EXPECT_TRUE(pistol->reloading());
  StepSeconds(pistol->reloadTime + 0.1);
  EXPECT_FALSE(pistol->reloading());
  EXPECT_EQ(pistol->bulletsLeft, 5);
  EXPECT_EQ(pistol->ammo, 0);
  EXPECT_EQ(hud->bullets.back(), (std::vector<int>{5, 0}));

  // Emptied completely: fire strikes a melee blow (the target is out of reach; move it close).
  pistol->bulletsLeft = 0;
  target->transform().SetPosition(vec3(0, 1.33f, 1.2f));
  size_t before = target->blows.size();
  HoldFire(0.1);
  ASSERT_EQ(target->blows.size(), before + 1);
  EXPECT_TRUE(target->blows.back().melee);
  EXPECT_FLOAT_EQ(target->blows.back().amount, pistol->meleeDamage);
  EXPECT_FALSE(pistol->reloading());

  // The input mapping's own melee request strikes too.
  StepSeconds(pistol->meleeInterval + 0.05);
  rig.input->meleePress = true;
  Step();
  rig.input->meleePress = false;
  EXPECT_EQ(target->blows.size(), before + 2);
}

TEST_F(WeaponsTest, ReloadPressTopsUpAndIsRefusedWhenFullOrDry) {
  WeaponHandler* pistol = Current();
  EXPECT_FALSE(pistol->Reload());  // full
  pistol->bulletsLeft = 3;
  int reserve = pistol->ammo;
  rig.input->reloadPress = true;
  Step();
  rig.input->reloadPress = false;
  EXPECT_TRUE(pistol->reloading());
  // No shooting while reloading.
  HoldFire(0.2);
  EXPECT_TRUE(target->blows.empty());
  StepSeconds(pistol->reloadTime);
  EXPECT_EQ(pistol->bulletsLeft, pistol->bulletsPerClip);
  EXPECT_EQ(pistol->ammo, reserve - (pistol->bulletsPerClip - 3));
  pistol->bulletsLeft = 1;
  pistol->ammo = 0;
  EXPECT_FALSE(pistol->Reload());
}

TEST_F(WeaponsTest, AutomaticWeaponKeepsFiringAtItsRate) {
  rig.weapons->GiveAndArm(2);  // submachine gun
  StepSeconds(0.5);
  WeaponHandler* smg = Current();
  ASSERT_EQ(smg->weaponName, "Submachine Gun");
  int start = smg->bulletsLeft;
  HoldFire(1.0);
  int fired = start - smg->bulletsLeft;
  EXPECT_GE(fired, int(1.0 / smg->fireInterval) - 1);
  EXPECT_LE(fired, int(1.0 / smg->fireInterval) + 1);
}

struct SelectCase {
  const char* what;
  std::vector<int> owned;  // weapons given besides the knife and the pistol
  int flag;                // selection flag set
  int armed;               // weapon in hand afterwards
};

TEST_F(WeaponsTest, SelectionFlagsArmOwnedWeapons) {
  const SelectCase cases[] = {
      {"knife", {}, 0, 0},
      {"owned rifle", {3}, 3, 3},
      {"sniper rifle", {6}, 6, 6},
      {"not owned: stays on the pistol", {}, 4, 1},
      {"no such weapon: stays", {}, 10, 1},
  };
  for (const SelectCase& c : cases) {
    SCOPED_TRACE(c.what);
    rig.weapons->GiveAndArm(1);
    for (int n : c.owned) rig.weapons->Weapon(n)->owned = true;
    rig.input->ClearSelectFlags();
    rig.input->SetSelectFlag(c.flag, true);
    StepSeconds(rig.weapons->switchTime + 0.1);
    EXPECT_EQ(rig.weapons->currentWeapon, c.armed);
    EXPECT_EQ(rig.character->CurrentWeapon(), rig.weapons->Weapon(c.armed));
    // Only the armed weapon's object is active.
    for (int i = 0; i < rig.weapons->weaponCount(); ++i)
      EXPECT_EQ(rig.weapons->weaponOrder[size_t(i)]->activeSelf(), i == c.armed) << i;
    for (int n : c.owned) rig.weapons->Weapon(n)->owned = false;
  }
}

TEST_F(WeaponsTest, FirstWeaponWrittenLaterIsGivenAndArmed) {
  rig.weapons->firstWeapon = 5;
  Step();
  EXPECT_EQ(rig.weapons->currentWeapon, 5);
  EXPECT_TRUE(rig.weapons->Weapon(5)->owned);
}

TEST_F(WeaponsTest, ZoomNarrowsTheViewToTheWeaponsZoomedFieldOfView) {
  auto* aim = rig.player->GetComponent<AimingRig>();
  EXPECT_NEAR(rig.camera->fieldOfView, aim->defaultFov, 0.5f);
  rig.weapons->GiveAndArm(6);
  StepSeconds(0.5);
  WeaponHandler* sniper = Current();
  sniper->zoomFOV = 20;
  rig.input->zoomHold = true;
  StepSeconds(1.0);
  EXPECT_TRUE(rig.character->zoomed);
  EXPECT_NEAR(rig.camera->fieldOfView, 20, 0.5f);
  // A slider moving the zoomed view while zoomed is followed at once.
  sniper->zoomFOV = 35;
  StepSeconds(1.0);
  EXPECT_NEAR(rig.camera->fieldOfView, 35, 0.5f);
  // Reloading drops out of the sights; letting go of zoom returns to the default view.
  sniper->bulletsLeft = 0;
  sniper->Reload();
  Step();
  EXPECT_FALSE(rig.character->zoomed);
  rig.input->zoomHold = false;
  StepSeconds(1.0);
  EXPECT_NEAR(rig.camera->fieldOfView, aim->defaultFov, 0.5f);
}

// The pistol's shot mixed by a device that renders into memory: the player's own weapon is in
// the effects group, so an effects volume of 0 silences it and 0.8 lets it be heard.
TEST_F(WeaponsTest, ThePlayersShotFollowsTheEffectsVolume) {
  ASSERT_TRUE(Audio::OpenLoopback(44100));
  WeaponHandler* pistol = Current();
  ASSERT_FALSE(pistol->fireSound.empty());
  std::vector<float> shot(44100 / 5);
  for (size_t i = 0; i < shot.size(); ++i) shot[i] = 0.5f * float(std::sin(double(i) * 0.14));
  AudioClip::Create(pistol->fireSound, 1, 44100, std::move(shot));
  if (!rig.weapons->audio) {
    auto* src = rig.weapons->gameObject()->AddComponent<AudioSource>();
    src->playOnAwake = false;
    rig.weapons->audio = src;
  }
  struct Case {
    float effects;
    bool heard;
  } cases[] = {{0.f, false}, {0.8f, true}};
  for (const Case& c : cases) {
    Audio::SetGroupGain(AudioGroup::Effects, c.effects);
    const int before = pistol->bulletsLeft;
    HoldFire(0.04);
    ASSERT_EQ(pistol->bulletsLeft, before - 1) << c.effects;
    std::vector<float> mix(2 * 2048);
    Audio::RenderLoopback(mix.data(), 2048);
    double sum = 0;
    for (float v : mix) sum += double(v) * v;
    const double rms = std::sqrt(sum / double(mix.size()));
    if (c.heard)
      EXPECT_GT(rms, 0.05) << c.effects;
    else
      EXPECT_LT(rms, 1e-4) << c.effects;
    StepSeconds(0.6);  // the shot has died away and the pistol is ready again
  }
  Audio::SetGroupGain(AudioGroup::Effects, 1);
  Engine::Get().Shutdown();
  Audio::End();
  Audio::CloseDevice();
  AudioClip::ClearAll();
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// Every weapon in the hands is drawn from its model in assets/models, its muzzle flash sits on
// the model's "muzzle" point, and a shot, a reload and a blow play the model's own clips.
TEST_F(WeaponsTest, EachWeaponIsDrawnFromItsModelAndPlaysItsClips) {
  const char* models[] = {"fp_knife",         "fp_pistol",  "fp_submachine_gun",
                          "fp_assault_rifle", "fp_shotgun", "fp_light_machine_gun",
                          "fp_sniper_rifle",  "fp_grenade"};
  ASSERT_EQ(rig.weapons->weaponCount(), 8);
  for (int n = 0; n < 8; ++n) {
    WeaponHandler* w = rig.weapons->Weapon(n);
    GameObject* model = w->model.get();
    ASSERT_NE(model, nullptr) << n;
    auto* inst = model->GetComponent<ModelInstance>();
    ASSERT_NE(inst, nullptr) << n;
    EXPECT_EQ(inst->model, models[n]);
    std::vector<MeshRenderer*> parts;
    model->GetComponentsInChildren(parts, true);
    EXPECT_FALSE(parts.empty()) << models[n];
    ASSERT_NE(w->animation.get(), nullptr) << models[n];
    if (w->kind == WeaponKind::HitScan) {
      ASSERT_NE(w->muzzleFlash.get(), nullptr) << models[n];
      EXPECT_EQ(w->muzzleFlash->transform().parent()->gameObject()->name, "muzzle") << models[n];
      EXPECT_EQ(w->fireClip, "fire");
      EXPECT_EQ(w->reloadClip, "reload");
      EXPECT_NE(w->animation->GetState("reload"), nullptr) << models[n];
    }
  }
  WeaponHandler* pistol = Current();
  Animation* clips = pistol->animation.get();
  EXPECT_FALSE(clips->isPlaying());
  ASSERT_TRUE(pistol->Fire());
  Step();
  EXPECT_TRUE(clips->IsPlaying("fire"));
  StepSeconds(1);
  ASSERT_TRUE(pistol->Reload());
  Step();
  EXPECT_TRUE(clips->IsPlaying("reload"));

  WeaponHandler* knife = rig.weapons->Weapon(0);
  rig.weapons->SelectWeapon(0);
  StepSeconds(1);
  ASSERT_EQ(Current(), knife);
  ASSERT_TRUE(knife->Melee());
  Step();
  EXPECT_TRUE(knife->animation->IsPlaying("strike"));
}

}  // namespace
}  // namespace engine::test
