// The soldier models and their shared clips, as committed in assets/models/: every side's model
// takes the clips, the rifle hangs in the right hand pointing ahead when aiming, and every
// death ends lying on the ground.
#include <gtest/gtest.h>

#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/model/model_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_instance.h"
#include "platform/render/model_mesh.h"

using namespace engine;

namespace {

const char* const kClips[] = {"idle", "walk",   "run",    "aim",    "shoot", "reload",
                              "hit",  "crouch", "death1", "death2", "death3"};
const char* const kSoldiers[] = {"soldier_enemy", "soldier_general", "soldier_guard", "soldier_ally"};

class SoldierAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Clips::SetAssetsDir(std::string(KM_SOURCE_DIR) + "/assets");
    Engine::Get().SetActiveScene(std::make_unique<Scene>("Test", 0));
  }
  void TearDown() override {
    Engine::Get().Shutdown();
    ClearModelMeshes();
    Models::Clear();
    Clips::Clear();
    Clips::SetAssetsDir("");
    Time::Reset();
  }
  // A soldier as the templates make one: the model with the rifle, then its clip player.
  GameObject* Soldier(const std::string& model, Animation** anim) {
    GameObject* root = GameObject::Create("Soldier");
    GameObject* m = GameObject::Create("Model");
    m->transform().SetParent(&root->transform(), false);
    auto* mi = m->AddComponent<ModelInstance>();
    mi->model = model;
    mi->attachments = {"hand_R:soldier_rifle"};
    std::string err;
    EXPECT_TRUE(mi->OnFieldsLoaded(err)) << err;
    auto* a = m->AddComponent<Animation>();
    for (const char* c : kClips) a->clips.push_back(std::string("soldier_clips@") + c);
    EXPECT_TRUE(a->Bind(err)) << err;
    *anim = a;
    return root;
  }
  static void Run(double seconds) {
    for (int i = 0; i < int(seconds * 100 + 0.5); ++i) Engine::Get().Frame(0.01);
  }
};

TEST_F(SoldierAssets, EverySideTakesEveryClip) {
  for (const char* model : kSoldiers) {
    Animation* a = nullptr;
    GameObject* s = Soldier(model, &a);
    ASSERT_TRUE(a);
    for (const char* c : kClips) {
      AnimationState* st = a->GetState(c);
      ASSERT_TRUE(st) << model << " " << c;
      EXPECT_GT(st->length(), 0.2f) << c;
    }
    EXPECT_EQ(a->GetState("walk")->wrapMode, WrapMode::Loop);
    EXPECT_EQ(a->GetState("shoot")->wrapMode, WrapMode::Once);
    EXPECT_EQ(a->GetState("death2")->wrapMode, WrapMode::ClampForever);
    // Seventeen joints; hands, feet and neck ride on their parents' parts, so twelve are drawn.
    std::string err;
    auto m = Models::Find(model, err);
    ASSERT_TRUE(m && m->skins.size() == 1) << err;
    EXPECT_EQ(m->skins[0].joints.size(), 17u) << model;
    int parts = 0;
    std::vector<MeshRenderer*> rs;
    s->GetComponentsInChildren<MeshRenderer>(rs, true);
    for (MeshRenderer* r : rs)
      if (r->meshData() && r->model == model) ++parts;
    EXPECT_EQ(parts, 12) << model;
    EXPECT_TRUE(
        s->transform().Find("Model/Rig/Hips/Spine/Chest/UpperArm_R/Forearm_R/Hand_R/hand_R/soldier_rifle"))
        << model;
  }
}

TEST_F(SoldierAssets, AimedRiflePointsAheadAtChestHeight) {
  Animation* a = nullptr;
  GameObject* s = Soldier("soldier_enemy", &a);
  ASSERT_TRUE(a->Play("aim"));
  Run(0.5);
  Transform* muzzle = s->transform().Find(
      "Model/Rig/Hips/Spine/Chest/UpperArm_R/Forearm_R/Hand_R/hand_R/soldier_rifle/"
      "soldier_rifle/muzzle");
  Transform* grip =
      s->transform().Find("Model/Rig/Hips/Spine/Chest/UpperArm_R/Forearm_R/Hand_R/hand_R/soldier_rifle");
  ASSERT_TRUE(muzzle && grip);
  const vec3 along = glm::normalize(muzzle->position() - grip->position());
  EXPECT_GT(along.z, 0.9f);  // ahead of the soldier (+Z)
  EXPECT_GT(grip->position().y, 1.0f);
  EXPECT_LT(grip->position().y, 1.5f);
  EXPECT_GT(grip->position().x, 0.f);  // on his right
}

TEST_F(SoldierAssets, EveryDeathEndsLyingOnTheGround) {
  for (const char* death : {"death1", "death2", "death3"}) {
    Animation* a = nullptr;
    GameObject* s = Soldier("soldier_enemy", &a);
    ASSERT_TRUE(a->Play("walk"));
    Run(0.4);
    ASSERT_TRUE(a->CrossFade(death, 0.1f));
    Run(3.0);
    EXPECT_TRUE(a->IsPlaying(death));
    const float hips = s->transform().Find("Model/Rig/Hips")->position().y;
    EXPECT_GT(hips, 0.08f) << death;
    EXPECT_LT(hips, 0.3f) << death;
    // Head and feet down too: the whole body lies within a hand's breadth of the ground.
    for (const char* part : {"Model/Rig/Hips/Spine/Chest/Neck/Head", "Model/Rig/Hips/Thigh_L/Shin_L/Foot_L",
                             "Model/Rig/Hips/Thigh_R/Shin_R/Foot_R"}) {
      const float y = s->transform().Find(part)->position().y;
      EXPECT_GT(y, -0.05f) << death << " " << part;
      EXPECT_LT(y, 0.4f) << death << " " << part;
    }
    Destroy(s);
    Engine::Get().Frame(0.01);
  }
}

TEST_F(SoldierAssets, SoldierControllerFollowsTheMovementBools) {
  Animation* a = nullptr;
  GameObject* s = Soldier("soldier_guard", &a);
  GameObject* m = s->transform().Find("Model")->gameObject();
  a->SetEnabled(false);
  auto* an = m->AddComponent<Animator>();
  ASSERT_TRUE(an->SetController("soldier"));
  EXPECT_EQ(an->currentStateName(), "Idle");
  an->SetBool("Idle", false);
  an->SetBool("Run", true);
  Run(0.5);
  EXPECT_EQ(an->currentStateName(), "Run");
  an->SetBool("Run", false);
  an->SetBool("Attacking", true);
  Run(0.5);
  EXPECT_EQ(an->currentStateName(), "Shoot");
  an->SetInteger("DeathType", 3);
  an->SetTrigger("Die");
  Run(2.0);
  EXPECT_EQ(an->currentStateName(), "Death3");
  EXPECT_LT(s->transform().Find("Model/Rig/Hips")->position().y, 0.3f);
}

}  // namespace
