// The soldier models and their shared clips, as committed in assets/models/: every side's model
// takes the clips, each piece keeps its own colour, the rifle hangs in the right hand pointing
// ahead when aiming, every death ends lying on the ground, and the cut scenes' acted clips put
// their people where the scenes need them.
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
const char* const kSoldiers[] = {"soldier_enemy",    "soldier_general", "soldier_guard",  "soldier_ally",
                                 "soldier_sergeant", "soldier_recruit", "soldier_player", "soldier_commando"};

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
  GameObject* Soldier(const std::string& model, Animation** anim, const std::vector<std::string>& acts = {}) {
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
    for (const std::string& c : acts) a->clips.push_back("soldier_acts@" + c);
    EXPECT_TRUE(a->Bind(err)) << err;
    *anim = a;
    return root;
  }
  static float Y(GameObject* s, const char* path) { return s->transform().Find(path)->position().y; }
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

// The colour of a model's vertices that follow `joint` most, as the game reads them.
std::vector<Color> JointColours(const Model& m, const std::string& node, const std::string& joint) {
  std::vector<Color> out;
  const ModelNode& n = m.nodes[m.FindNode(node)];
  const ModelSkin& skin = m.skins[n.skin];
  for (const ModelPrimitive& p : m.meshes[n.mesh].primitives)
    for (size_t v = 0; v < p.joints.size(); ++v) {
      int best = 0;
      for (int k = 1; k < 4; ++k)
        if (p.weights[v][k] > p.weights[v][best]) best = k;
      if (m.nodes[skin.joints[p.joints[v][best]]].name == joint) out.push_back(p.mesh.colors[v]);
    }
  return out;
}

bool Holds(const std::vector<Color>& colours, const Color& want) {
  for (const Color& c : colours)
    if (std::abs(c.r - want.r) < 0.02f && std::abs(c.g - want.g) < 0.02f && std::abs(c.b - want.b) < 0.02f)
      return true;
  return false;
}

Color Hex(unsigned rgb) {
  return Color(((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, 1);
}

// Every piece in its own colour, near and far: the face in the skin's tone, the boots dark.
// (An exporter that reads colours by the wrong index paints the face in the shirt's colour.)
TEST_F(SoldierAssets, EachPieceKeepsItsOwnColour) {
  const struct {
    const char* model;
    unsigned skin;
  } cases[] = {{"soldier_enemy", 0xc99a72},  {"soldier_general", 0xb98a66},  {"soldier_guard", 0xd0a27a},
               {"soldier_ally", 0xc99a72},   {"soldier_sergeant", 0xb98a66}, {"soldier_recruit", 0xc99a72},
               {"soldier_player", 0xd0a27a}, {"soldier_commando", 0xc08c68}};
  const Color boots = Hex(0x2a2520);
  for (const auto& c : cases) {
    std::string err;
    auto m = Models::Find(c.model, err);
    ASSERT_TRUE(m) << err;
    for (const char* body : {"Body", "Body_far"}) {
      EXPECT_TRUE(Holds(JointColours(*m, body, "Head"), Hex(c.skin))) << c.model << " " << body;
      for (const char* shin : {"Shin_L", "Shin_R"})
        EXPECT_TRUE(Holds(JointColours(*m, body, shin), boots)) << c.model << " " << body << " " << shin;
      EXPECT_FALSE(Holds(JointColours(*m, body, "Chest"), boots)) << c.model << " " << body;
    }
  }
}

// A clip puts back what the one before it moved: a soldier who stops running stands as one who
// never ran, legs together and hips at their height, not frozen mid-stride.
TEST_F(SoldierAssets, AClipPutsBackWhatTheLastOneMoved) {
  const char* const joints[] = {"Model/Rig/Hips", "Model/Rig/Hips/Thigh_L", "Model/Rig/Hips/Thigh_R/Shin_R"};
  Animation* still = nullptr;
  GameObject* a = Soldier("soldier_enemy", &still);
  ASSERT_TRUE(still->Play("idle"));
  Animation* ran = nullptr;
  GameObject* b = Soldier("soldier_enemy", &ran);
  ASSERT_TRUE(ran->Play("run"));
  Run(0.45);
  ASSERT_TRUE(ran->CrossFade("idle", 0.2f));
  Run(1.0);
  for (const char* j : joints) {
    const Transform* ta = a->transform().Find(j);
    const Transform* tb = b->transform().Find(j);
    EXPECT_LT(glm::length(ta->position() - tb->position()), 0.005f) << j;
    EXPECT_GT(std::fabs(glm::dot(ta->localRotation(), tb->localRotation())), 0.9999f) << j;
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

// The cut scenes' people on their feet or seat: the drop's actor sits on the cabin floor with his
// legs over its edge, lands from his jump on his feet, and the commando's death ends lying down.
TEST_F(SoldierAssets, ActedClipsPutThePeopleWhereTheScenesNeedThem) {
  const std::vector<std::string> acts = {"at_ease", "talk", "talk2", "attention", "seated", "jump", "death"};
  const char* const hips = "Model/Rig/Hips";
  const char* const feet[] = {"Model/Rig/Hips/Thigh_L/Shin_L/Foot_L", "Model/Rig/Hips/Thigh_R/Shin_R/Foot_R"};
  // The standing clips key no hips offset, so each plays on a soldier of its own.
  for (const char* still : {"attention", "at_ease", "talk", "talk2"}) {
    Animation* a = nullptr;
    GameObject* s = Soldier("soldier_sergeant", &a, acts);
    ASSERT_TRUE(a->Play(still));
    Run(0.7);
    EXPECT_NEAR(Y(s, hips), 0.95f, 0.05f) << still;
    for (const char* f : feet) EXPECT_NEAR(Y(s, f), 0.09f, 0.05f) << still << " " << f;
    Destroy(s);
    Engine::Get().Frame(0.01);
  }

  Animation* a = nullptr;
  GameObject* s = Soldier("soldier_player", &a, acts);
  for (const std::string& c : acts) ASSERT_TRUE(a->GetState(c)) << c;
  EXPECT_EQ(a->GetState("seated")->wrapMode, WrapMode::Loop);
  EXPECT_EQ(a->GetState("jump")->wrapMode, WrapMode::ClampForever);
  EXPECT_EQ(a->GetState("death")->wrapMode, WrapMode::ClampForever);

  ASSERT_TRUE(a->Play("seated"));
  Run(1.0);
  EXPECT_GT(Y(s, hips), 0.08f);
  EXPECT_LT(Y(s, hips), 0.3f);
  for (const char* f : feet) EXPECT_LT(Y(s, f), Y(s, hips) - 0.25f) << f;  // hanging over the edge

  ASSERT_TRUE(a->Play("jump"));
  Run(1.0);
  for (const char* f : feet) EXPECT_NEAR(Y(s, f), 0.09f, 0.08f) << "jump " << f;  // landed, not sunk
  EXPECT_LT(Y(s, hips), 0.85f);                                                   // in the landing crouch

  ASSERT_TRUE(a->Play("death"));
  Run(2.5);
  EXPECT_GT(Y(s, hips), 0.08f);
  EXPECT_LT(Y(s, hips), 0.3f);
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
