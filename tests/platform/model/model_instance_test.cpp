/*
 * Builds two small models in memory, registers them under the names "tri" and "rig", and checks
 * what ModelInstance makes of them in a live scene. A test sets the component's fields and then
 * calls OnFieldsLoaded, which builds the child objects, so fields have to be set before that call.
 * The results are read back through transform paths such as "Rig/Root/Arm" and the MeshRenderers
 * found there. The engine, the model library and the clip library are shared state, set up and
 * cleared around each test.
 */
#include <gtest/gtest.h>

#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/model/model_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_instance.h"
#include "platform/render/model_mesh.h"
#include "tiny_glb.h"

using namespace engine;
using namespace engine::test;

namespace {

// Two joints "Root" and "Arm" (1 m up), one triangle following each, as a rig with rigid
// weights exports it; the inverse bind matrix of "Arm" moves its triangle down into its space.
GlbBuilder SkinnedModel() {
  GlbBuilder b;
  int pos = b.Floats({0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 1}, "VEC3");
  int nrm = b.Floats({0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0}, "VEC3");
  // Vertices 0 to 2 follow joint 0 and vertices 3 to 5 joint 1. These numbers index the skin's
  // "joints" list {1, 2}, not the nodes, so joint 1 is node 2, "Arm".
  int jnt = b.Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4", false);
  int wgt = b.Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4");
  int idx = b.Shorts({0, 1, 2, 3, 4, 5}, "SCALAR");
  // One matrix per joint, column by column: identity for "Root", then a move by (0, -1, 0) for
  // "Arm". Vertex 3 at (0, 1, 0) so lands at (0, 0, 0) in the arm's space.
  int ibm = b.Floats(
      {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1},
      "MAT4");
  Json attrs = {{"POSITION", pos}, {"NORMAL", nrm}, {"JOINTS_0", jnt}, {"WEIGHTS_0", wgt}};
  Json prim = {{"attributes", attrs}, {"indices", idx}};
  b.doc["meshes"] = Json::array({Json{{"name", "body"}, {"primitives", Json::array({prim})}}});
  b.doc["skins"] = Json::array({Json{{"joints", {1, 2}}, {"inverseBindMatrices", ibm}}});
  b.doc["nodes"] = Json::array(
      {Json{{"name", "Rig"}, {"children", {1, 3}}}, Json{{"name", "Root"}, {"children", {2}}},
       Json{{"name", "Arm"}, {"translation", {0, 1, 0}}}, Json{{"name", "Body"}, {"mesh", 0}, {"skin", 0}}});
  b.doc["scenes"] = Json::array({Json{{"nodes", {0}}}});
  return b;
}

class ModelInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Engine::Get().SetActiveScene(std::make_unique<Scene>("Test", 0));
    Add("tri", TriangleModel());
    Add("rig", SkinnedModel());
  }
  void TearDown() override {
    // The scene goes first, then the meshes, models and clips its objects were built from.
    Engine::Get().Shutdown();
    ClearModelMeshes();
    Models::Clear();
    Clips::Clear();
    Time::Reset();
  }
  // Packs the builder to bytes and reads them back, so the tests use a model that went through the
  // real reader. A failed ASSERT leaves only this function, and the model is then not registered.
  static void Add(const std::string& name, GlbBuilder b) {
    auto m = std::make_shared<Model>();
    std::string err;
    const auto bytes = b.Pack();
    ASSERT_TRUE(ReadGlb(bytes.data(), bytes.size(), "models/" + name + ".glb", *m, err)) << err;
    m->name = name;
    Models::Add(m);
  }
  // Returns null when the fields are refused, with the reason in err; the component stays on the
  // object either way.
  static ModelInstance* Make(GameObject* go, const std::string& model, std::vector<std::string> attach,
                             std::string& err) {
    auto* mi = go->AddComponent<ModelInstance>();
    mi->model = model;
    mi->attachments = std::move(attach);
    return mi->OnFieldsLoaded(err) ? mi : nullptr;
  }
};

TEST_F(ModelInstanceTest, BuildsNodesAsObjectsWithTheirMeshesAndAttachments) {
  GameObject* soldier = GameObject::Create("Soldier");
  std::string err;
  ASSERT_TRUE(Make(soldier, "rig", {"Arm:tri"}, err)) << err;
  Transform* arm = soldier->transform().Find("Rig/Root/Arm");
  ASSERT_TRUE(arm);
  EXPECT_NEAR(arm->position().y, 1.f, 1e-6);
  // The skinned body is cut by joint: the arm's triangle, moved into the arm's space.
  auto* armMesh = arm->gameObject()->GetComponent<MeshRenderer>();
  ASSERT_TRUE(armMesh && armMesh->meshData());
  const MeshData& piece = armMesh->meshData()->data();
  ASSERT_EQ(piece.indices.size(), 3u);
  // The vertices were exported at y = 1; the inverse bind matrix brings them to 0, and the arm's
  // own height of 1 puts them back when drawn.
  for (const vec3& p : piece.positions) EXPECT_NEAR(p.y, 0.f, 1e-6);
  auto* rootMesh = soldier->transform().Find("Rig/Root")->gameObject()->GetComponent<MeshRenderer>();
  ASSERT_TRUE(rootMesh);
  EXPECT_EQ(rootMesh->meshData()->data().indices.size(), 3u);
  // The attached model hangs at the arm, with its own nodes; its material tints the vertices.
  Transform* muzzle = arm->Find("tri/Gun/muzzle");
  ASSERT_TRUE(muzzle);
  // Heights add up along the path: 1 for the arm and 1 for the muzzle within its own model.
  EXPECT_NEAR(muzzle->position().y, 2.f, 1e-5);
  EXPECT_NEAR(muzzle->position().z, 0.5f, 1e-5);
  auto* gun = arm->Find("tri/Gun")->gameObject()->GetComponent<MeshRenderer>();
  ASSERT_TRUE(gun);
  EXPECT_EQ(gun->meshData()->data().colors[1], Color(0, 0, 0, 1));
  // Vertex 0 is white in the file and the material is red, so the product keeps red at 1 and drops
  // green to 0.
  EXPECT_NEAR(gun->meshData()->data().colors[0].r, 1.f, 1e-5);
  EXPECT_NEAR(gun->meshData()->data().colors[0].g, 0.f, 1e-5);
}

TEST_F(ModelInstanceTest, CopiesShareMeshesAndDoNotBuildTwice) {
  GameObject* original = GameObject::Create("Soldier");
  std::string err;
  ASSERT_TRUE(Make(original, "tri", {}, err)) << err;
  GameObject* copy = Instantiate(original);
  ASSERT_TRUE(copy);
  // The copy already brings the built "Gun" child along; building again would make a second one.
  EXPECT_EQ(copy->transform().children().size(), 1u);
  auto* a = original->transform().Find("Gun")->gameObject()->GetComponent<MeshRenderer>();
  auto* b = copy->transform().Find("Gun")->gameObject()->GetComponent<MeshRenderer>();
  ASSERT_TRUE(a && b && b->meshData());
  EXPECT_EQ(a->meshData(), b->meshData());
}

TEST_F(ModelInstanceTest, AStaticInstanceMakesStaticRenderersForItsAttachmentsToo) {
  // Both values are tried, so renderers that ignore the flag and are always static, or never, fail
  // one of the rounds.
  for (bool still : {false, true}) {
    GameObject* prop = GameObject::Create("Prop");
    auto* mi = prop->AddComponent<ModelInstance>();
    mi->model = "rig";
    mi->attachments = {"Arm:tri"};
    mi->isStatic = still;
    std::string err;
    ASSERT_TRUE(mi->OnFieldsLoaded(err)) << err;
    std::vector<MeshRenderer*> parts;
    prop->GetComponentsInChildren(parts, true);
    // At least the root's piece, the arm's piece and the attached gun; without this count an empty
    // list would pass the loop below.
    ASSERT_GE(parts.size(), 3u);
    for (MeshRenderer* r : parts) EXPECT_EQ(r->isStatic, still) << r->gameObject()->name;
  }
}

TEST_F(ModelInstanceTest, ModelClipsDriveTheBuiltNodes) {
  GameObject* go = GameObject::Create("Turret");
  std::string err;
  ASSERT_TRUE(Make(go, "tri", {}, err)) << err;
  auto* anim = go->AddComponent<Animation>();
  anim->clips = {"tri@spin"};
  ASSERT_TRUE(anim->OnFieldsLoaded(err)) << err;
  ASSERT_TRUE(anim->Play("spin"));
  // 50 steps of 0.01 s reach 0.5 s of a 1 s half turn, which is 90 degrees. One step turns 1.8
  // degrees, so the tolerance of 2 allows for being one frame off.
  for (int i = 0; i < 50; ++i) Engine::Get().Frame(0.01);
  // Half-way through: a quarter turn about Y.
  EXPECT_NEAR(go->transform().Find("Gun")->localEulerAngles().y, 90.f, 2.f);
}

TEST_F(ModelInstanceTest, BadNamesAreLoadErrors) {
  struct Case {
    const char* model;
    std::vector<std::string> attach;
    const char* expect;
  } cases[] = {
      {"nope", {}, "models/nope.glb"},
      {"tri", {"Gun"}, "attachments/0: expected \"node:model\""},
      {"tri", {"Hand:tri"}, "attachments/0: models/tri.glb has no node \"Hand\""},
      {"tri", {"Gun:nope"}, "attachments/0: "},
  };
  for (const Case& c : cases) {
    GameObject* go = GameObject::Create("X");
    std::string err;
    EXPECT_FALSE(Make(go, c.model, c.attach, err)) << c.model;
    EXPECT_NE(err.find(c.expect), std::string::npos) << err;
  }
  // A renderer can also name a model's node itself. "Body" is skinned and its mesh is cut by
  // joint, so a joint is required too, and it must be one of the skin's: "Root" or "Arm", not
  // "Hand".
  GameObject* go = GameObject::Create("Y");
  auto* r = go->AddComponent<MeshRenderer>();
  r->model = "rig";
  r->node = "Body";
  std::string err;
  EXPECT_FALSE(r->OnFieldsLoaded(err));
  EXPECT_NE(err.find("is skinned: name the joint"), std::string::npos) << err;
  r->joint = "Hand";
  EXPECT_FALSE(r->OnFieldsLoaded(err));
  EXPECT_NE(err.find("has no joint \"Hand\""), std::string::npos) << err;
}

}  // namespace
