// Renderer state that needs no GL: lens maths, materials and their levels of detail, particle
// lifetimes, and a headless run keeping every component's state.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/module.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/render/renderer_gl.h"

using namespace engine;

namespace {

class RenderState : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::width = 200;
    Screen::height = 100;
    Shader::globalMaximumLOD = -1;
    Engine::Get().SetActiveScene(std::make_unique<Scene>("state", 0));
  }
  void TearDown() override { Engine::Get().SetActiveScene(nullptr); }
  Camera* MakeCamera(const vec3& pos, const vec3& euler = vec3(0)) {
    GameObject* g = GameObject::Create("Cam");
    g->transform().SetPosition(pos);
    g->transform().SetEulerAngles(euler);
    return g->AddComponent<Camera>();
  }
};

void ExpectNear(const vec3& a, const vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(RenderState, ScreenAndWorldPointsAgree) {
  Camera* cam = MakeCamera(vec3(1, 2, 3), vec3(0, 90, 0));  // looking along +X
  ExpectNear(cam->WorldToScreenPoint(vec3(11, 2, 3)), vec3(100, 50, 10));
  // Depth 0 at the screen centre is the eye itself (the crosshair ray starts there).
  ExpectNear(cam->ScreenToWorldPoint(vec3(100, 50, 0)), vec3(1, 2, 3));
  ExpectNear(cam->ScreenPointToRay(vec3(100, 50, 0)).direction, vec3(1, 0, 0));
  // Up on the screen is up in the world; a point off-centre goes there and back.
  EXPECT_GT(cam->WorldToScreenPoint(vec3(11, 4, 3)).y, 50.f);
  vec3 p(9, 3.5f, 1.2f);
  ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p);
  Ray r = cam->ScreenPointToRay(cam->WorldToScreenPoint(p));
  ExpectNear(glm::normalize(p - r.origin), r.direction);

  // A viewport on the right half: its own centre is the view direction.
  cam->rect = vec4(0.5f, 0, 0.5f, 1);
  EXPECT_EQ(cam->pixelWidth(), 100);
  EXPECT_FLOAT_EQ(cam->aspect(), 1.f);
  ExpectNear(cam->WorldToScreenPoint(vec3(11, 2, 3)), vec3(150, 50, 10));
}

TEST_F(RenderState, ExplicitMatricesReplaceDerivedOnes) {
  Camera* cam = MakeCamera(vec3(0, 0, -5));
  mat4 derivedView = cam->worldToCameraMatrix();
  // GL camera space: a point in front of the camera has negative z.
  EXPECT_LT((derivedView * vec4(0, 0, 0, 1)).z, 0.f);
  mat4 mirror = derivedView * glm::scale(mat4(1), vec3(1, -1, 1));
  cam->SetWorldToCameraMatrix(mirror);
  cam->SetProjectionMatrix(glm::perspective(0.5f, 2.f, 1.f, 10.f));
  cam->transform().SetPosition(vec3(100, 0, 0));  // moving no longer changes the view
  EXPECT_EQ(cam->worldToCameraMatrix(), mirror);
  EXPECT_EQ(cam->projectionMatrix(), glm::perspective(0.5f, 2.f, 1.f, 10.f));
  cam->ResetWorldToCameraMatrix();
  cam->ResetProjectionMatrix();
  ExpectNear(vec3(glm::inverse(cam->worldToCameraMatrix())[3]), vec3(100, 0, 0));
  // Derived from the field of view in degrees: equal to the last bits of rounding.
  const mat4 derived = cam->projectionMatrix(), expected = glm::perspective(60 * kDeg2Rad, 2.f, 0.3f, 1000.f);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(derived[c][r], expected[c][r], 1e-5f) << c << "," << r;
}

TEST_F(RenderState, MainCameraIsTheEnabledOneTaggedMainCamera) {
  Camera* other = MakeCamera(vec3(0));
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* main = MakeCamera(vec3(0));
  main->gameObject()->tag = "MainCamera";
  EXPECT_EQ(Camera::main(), main);
  EXPECT_EQ(Camera::allCameras().size(), 2u);
  main->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  other->gameObject()->SetActive(false);
  EXPECT_TRUE(Camera::allCameras().empty());
}

TEST_F(RenderState, ShaderLevelOfDetailPicksHighestVariantAtOrBelowLimits) {
  struct Case {
    int material, global, expect;
  } cases[] = {
      {-1, -1, 250},  {200, -1, 200},  {250, 150, 150}, {199, -1, 150},
      {-1, 210, 200}, {100, 400, 100}, {50, -1, 100},  // nothing low enough: the simplest variant still draws
  };
  Material water("Water");
  for (const Case& c : cases) {
    water.maximumLOD = c.material;
    Shader::globalMaximumLOD = c.global;
    EXPECT_EQ(water.activeLOD(), c.expect) << "material " << c.material << ", global " << c.global;
  }
  Shader::globalMaximumLOD = -1;
  water.maximumLOD = 150;
  EXPECT_TRUE(water.variant().transparent);
  EXPECT_FALSE(water.variant().reflective);
}

TEST_F(RenderState, MaterialPropertiesAndSceneForm) {
  Material m("Lit");
  EXPECT_EQ(m.GetColor("_Color"), Color());  // missing colour reads white
  EXPECT_EQ(m.GetMatrix("_ProjMatrix"), mat4(1));
  m.SetFloat("_Alpha", 0.25f);
  m.SetMatrix("_ProjMatrix", glm::translate(mat4(1), vec3(1, 2, 3)));
  auto rt = RenderTexture::Create(512, 512, 16, "__MirrorReflection7");
  m.SetTexture("_ReflectionTex", rt);
  EXPECT_FLOAT_EQ(m.GetFloat("_Alpha"), 0.25f);
  EXPECT_EQ(m.GetMatrix("_ProjMatrix")[3], vec4(1, 2, 3, 1));
  EXPECT_EQ(m.GetTexture("_ReflectionTex"), rt);
  EXPECT_TRUE(rt->isPowerOfTwo);
  EXPECT_EQ(rt->depthBits(), 16);

  std::string err;
  Json desc = {{"shader", "Lit"}, {"color", "#ff0000"}, {"_Gloss", 0.5}};
  auto a = Material::FromJson(desc, err), b = Material::FromJson(desc, err);
  ASSERT_TRUE(a) << err;
  EXPECT_EQ(a, b);  // identical descriptions share one material, so they batch
  EXPECT_EQ(a->color(), Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(a->GetFloat("_Gloss"), 0.5f);

  struct Bad {
    Json j;
    const char* mentions;
  } bads[] = {
      {{{"shader", "Glass"}}, "Glass"},
      {{{"color", "#zz0000"}}, "color"},
      {{{"_Offset", {1, 2}}}, "_Offset"},
      {{{"maximumLOD", "high"}}, "maximumLOD"},
  };
  for (const Bad& bad : bads) {
    err.clear();
    EXPECT_EQ(Material::FromJson(bad.j, err), nullptr) << bad.j.dump();
    EXPECT_NE(err.find(bad.mentions), std::string::npos) << err;
  }
}

// A copied object's material goes through its scene form: the reflection the mirror put on
// the water (or took off again) must not make that form unreadable.
TEST_F(RenderState, MaterialWithRuntimeTextureCopiesThroughItsSceneForm) {
  auto rt = RenderTexture::Create(64, 64, 16, "__MirrorReflection9");
  for (std::shared_ptr<Texture> tex : {std::shared_ptr<Texture>(rt), std::shared_ptr<Texture>()}) {
    Material water("Water");
    water.SetFloat("_Alpha", 0.5f);
    water.SetTexture("_ReflectionTex", tex);
    std::string err;
    auto copy = Material::FromJson(water.ToJson(), err);
    ASSERT_TRUE(copy) << err << " (texture " << (tex ? "set" : "taken off") << ")";
    EXPECT_FLOAT_EQ(copy->GetFloat("_Alpha"), 0.5f);
    EXPECT_FALSE(copy->GetTexture("_ReflectionTex"));
  }
}

TEST_F(RenderState, SceneMeshDescriptions) {
  GameObject* g = GameObject::Create("Prop");
  auto* mr = g->AddComponent<MeshRenderer>();
  mr->mesh = "box";
  mr->size = vec3(1, 2, 1);
  std::string err;
  ASSERT_TRUE(mr->OnFieldsLoaded(err)) << err;
  EXPECT_EQ(mr->meshData()->data().triangleCount(), 12u);
  EXPECT_NEAR(mr->meshData()->boundsRadius(), glm::length(vec3(0.5f, 1, 0.5f)), 1e-5f);

  auto* other = GameObject::Create("Prop 2")->AddComponent<MeshRenderer>();
  other->mesh = "box";
  other->size = vec3(1, 2, 1);
  ASSERT_TRUE(other->OnFieldsLoaded(err));
  EXPECT_EQ(other->meshData(), mr->meshData());  // same primitive, one mesh

  mr->mesh = "teapot";
  EXPECT_FALSE(mr->OnFieldsLoaded(err));
  EXPECT_NE(err.find("teapot"), std::string::npos);
  mr->mesh = "sphere";
  mr->segments = 1;
  EXPECT_FALSE(mr->OnFieldsLoaded(err));
  EXPECT_NE(err.find("segments"), std::string::npos);
}

// Counts of 0 or below once became 16 without a word.
TEST_F(RenderState, MeshCountsOutOfRangeAreLoadErrors) {
  struct Case {
    const char* mesh;
    int segments, columns, rows;
    const char* says;  // empty: loads
  } cases[] = {
      {"terrain", 16, 8, 8, ""},
      {"terrain", 16, 0, 8, "\"columns\" must be a whole number from 1 to 1024"},
      {"terrain", 16, 8, 0, "\"rows\" must be a whole number from 1 to 1024"},
      {"terrain", 16, -3, 8, "\"columns\""},
      {"terrain", 16, 8, 5000, "\"rows\""},
      {"sphere", 0, 16, 16, "\"segments\" must be a whole number from 3 to 256"},
      {"cylinder", -1, 16, 16, "\"segments\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mesh) + " " + std::to_string(c.segments) + " " + std::to_string(c.columns) +
                 " " + std::to_string(c.rows));
    auto* mr = GameObject::Create("Ground")->AddComponent<MeshRenderer>();
    mr->mesh = c.mesh;
    mr->segments = c.segments;
    mr->columns = c.columns;
    mr->rows = c.rows;
    mr->cellSize = 2;
    std::string err;
    if (*c.says == 0) {
      EXPECT_TRUE(mr->OnFieldsLoaded(err)) << err;
    } else {
      EXPECT_FALSE(mr->OnFieldsLoaded(err));
      EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
  }
}

TEST_F(RenderState, CompoundMeshMergesPaintedPartsAndNamesBadOnes) {
  const Json good = Json::parse(R"({"mesh":"compound","parts":[
      {"mesh":"box","size":[0.2,0.2,0.2],"position":[0,1,0],"color":"#ff0000"},
      {"mesh":"box","position":[2,0,0],"rotation":[0,45,0],"color":[0,0,1]}]})");
  std::string err;
  auto m = Mesh::FromDescription(good, err);
  ASSERT_TRUE(m) << err;
  const MeshData& d = m->data();
  EXPECT_EQ(d.triangleCount(), 24u);
  ASSERT_EQ(d.colors.size(), d.positions.size());
  EXPECT_EQ(d.colors.front().r, 1.f);  // the first part's colour in its vertices
  EXPECT_EQ(d.colors.back().b, 1.f);
  EXPECT_NEAR(d.positions.front().y, 1, 0.11f);    // placed
  EXPECT_EQ(Mesh::FromDescription(good, err), m);  // shared like any primitive

  struct Case {
    const char* json;
    const char* message;
  } bad[] = {
      {R"({"mesh":"compound"})", "parts"},
      {R"({"mesh":"compound","parts":[]})", "parts"},
      {R"({"mesh":"compound","parts":[3]})", "parts/0"},
      {R"({"mesh":"compound","parts":[{"mesh":"box"},{"mesh":"teapot"}]})", "parts/1: unknown mesh"},
      {R"({"mesh":"compound","parts":[{"mesh":"box","color":"red"}]})", "parts/0/color"},
      {R"({"mesh":"compound","parts":[{"mesh":"box","position":[1]}]})", "parts/0/position"},
      {R"({"mesh":"compound","parts":[{"mesh":"box","position":[1e20,0,0]}]})", "parts/0/position: number"},
      {R"({"mesh":"compound","parts":[{"mesh":"box","size":[1,1e39,1]}]})",
       "parts/0: \"size\" must be 2 or 3 numbers (number"},
      {R"({"mesh":"compound","parts":[{"mesh":"sphere","radius":1e30}]})", "\"radius\": number"},
      {R"({"mesh":"compound","parts":[{"mesh":"compound","parts":[{"mesh":"box"}]}]})", "another compound"},
  };
  for (const Case& c : bad) {
    err.clear();
    EXPECT_FALSE(Mesh::FromDescription(Json::parse(c.json), err)) << c.json;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.json << " gave: " << err;
  }
}

TEST_F(RenderState, CopiesOfACompoundRendererShareOnePartList) {
  // A crowd of copies of one soldier keeps its part lists once: in the shared mesh.
  const Json parts = Json::parse(R"([{"mesh":"box","size":[0.2,0.2,0.2],"color":"#ff0000"},
      {"mesh":"sphere","radius":0.3,"position":[0,1,0]}])");
  GameObject* g = GameObject::Create("Soldier");
  auto* mr = g->AddComponent<MeshRenderer>();
  mr->mesh = "compound";
  FieldContext ctx;
  std::string err;
  ASSERT_TRUE(FieldTraits<MeshParts>::FromJson(mr->parts, parts, ctx, err)) << err;
  ASSERT_TRUE(mr->OnFieldsLoaded(err)) << err;
  ASSERT_TRUE(mr->meshData());
  GameObject* copy = Instantiate(g);
  auto* mr2 = copy->GetComponent<MeshRenderer>();
  ASSERT_TRUE(mr2 && mr2->meshData());
  EXPECT_EQ(mr2->meshData(), mr->meshData());
  EXPECT_EQ(mr2->parts.list.get(), mr->parts.list.get());  // one list, not a copy each
  EXPECT_EQ(FieldTraits<MeshParts>::ToJson(mr2->parts), parts);
  EXPECT_TRUE(mr2->parts == mr->parts);
  // The list outlives the mesh being replaced (it holds the description, not the mesh).
  mr->SetMesh(primitives::Box());
  EXPECT_EQ(FieldTraits<MeshParts>::ToJson(mr->parts), parts);
}

TEST_F(RenderState, ParticlesEmitFitTheBufferAndDie) {
  GameObject* g = GameObject::Create("Sparks");
  auto* e = g->AddComponent<ParticleEmitter>();
  EXPECT_EQ(e->Emit(10), 10);
  EXPECT_EQ(e->particleCount(), 10);
  Engine::Get().Frame(1.0 / 60);
  EXPECT_EQ(e->particleCount(), 10);  // dust lives over half a second
  for (int i = 0; i < 90; ++i) Engine::Get().Frame(1.0 / 60);
  EXPECT_EQ(e->particleCount(), 0);

  // The buffer never grows: a burst larger than it spawns what fits.
  GameObject* h = GameObject::Create("Flash");
  auto* flash = h->AddComponent<ParticleEmitter>();
  flash->maxParticles = 5;  // set after the emitter woke: still the capacity
  ASSERT_TRUE(flash->ApplyPreset("muzzleFlash"));
  EXPECT_EQ(flash->Emit(10), 5);
  EXPECT_EQ(flash->Emit(1), 0);
  EXPECT_TRUE(flash->settings().additive);
  h->SetActive(false);
  EXPECT_EQ(flash->particleCount(), 0);  // a hidden emitter keeps nothing alive

  EXPECT_FALSE(e->ApplyPreset("confetti"));
  EXPECT_TRUE(e->ApplyPreset("rain"));
  EXPECT_GT(e->rate, 0.f);
  std::string err;
  e->preset = "confetti";
  EXPECT_FALSE(e->OnFieldsLoaded(err));
  EXPECT_NE(err.find("confetti"), std::string::npos);
}

TEST_F(RenderState, HeadlessRunKeepsStateAndDrawsNothing) {
  PlatformContext ctx;
  ctx.mode = RunMode::Headless;
  ASSERT_TRUE(Modules::StartAll(ctx));
  Camera* cam = MakeCamera(vec3(0));
  cam->fieldOfView = 35;
  cam->cullingMask = 1u << 3;
  cam->clearFlags = CameraClearFlags::Depth;
  int pre = 0;
  cam->onPreRender.Add(this, [&](Camera*) { ++pre; });
  auto* e = GameObject::Create("Fx")->AddComponent<ParticleEmitter>();
  e->Emit(3);
  RenderSettings::fog = true;
  Engine::Get().Frame(1.0 / 60);

  EXPECT_FALSE(Renderer::available());
  EXPECT_EQ(RenderStats::drawCalls, 0);
  EXPECT_EQ(pre, 0);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 35.f);
  EXPECT_EQ(cam->cullingMask, 1u << 3);
  EXPECT_EQ(cam->clearFlags, CameraClearFlags::Depth);
  EXPECT_EQ(e->particleCount(), 3);
  std::string err;
  EXPECT_FALSE(Renderer::SaveScreenshot("/tmp/never.png", &err));
  EXPECT_NE(err.find("headless"), std::string::npos);
  Modules::StopAll();
  RenderSettings::Reset();
  EXPECT_FALSE(RenderSettings::fog);
}

TEST(StaticCells, TrianglesAreSortedIntoCellsThatBoundThem) {
  // Boxes along X in four cells of 32 m, two of them in the same cell.
  MeshData merged;
  const float xs[] = {5, 40, 41, -20, 100};
  for (float x : xs) merged.Append(primitives::Box(), glm::translate(mat4(1), vec3(x, 0, 3)));
  const size_t boxIndices = primitives::Box().indices.size();
  std::vector<uint32_t> before = merged.indices;
  std::vector<render_gl::StaticCell> cells = render_gl::SplitIntoCells(merged, 32.f);
  ASSERT_EQ(cells.size(), 4u);  // x -20 | 5 | 40 and 41 | 100
  uint32_t next = 0;
  for (const auto& c : cells) {
    EXPECT_EQ(c.first, next);  // cells follow each other in the buffer
    next += c.count;
    for (uint32_t i = c.first; i < c.first + c.count; ++i)
      EXPECT_LE(glm::length(merged.positions[merged.indices[i]] - c.centre), c.radius + 1e-4f);
  }
  EXPECT_EQ(next, merged.indices.size());
  EXPECT_EQ(cells[2].count, 2 * boxIndices);  // both boxes of one cell together
  // The same triangles, reordered.
  std::sort(before.begin(), before.end());
  std::vector<uint32_t> after = merged.indices;
  std::sort(after.begin(), after.end());
  EXPECT_EQ(before, after);

  // Edge cases: nothing, a broken mesh (kept whole for the upload to refuse), far coordinates.
  MeshData empty;
  EXPECT_TRUE(render_gl::SplitIntoCells(empty, 32.f).empty());
  MeshData broken = primitives::Box();
  broken.indices.push_back(999);
  broken.indices.push_back(0);
  broken.indices.push_back(1);
  std::vector<uint32_t> brokenIndices = broken.indices;
  auto whole = render_gl::SplitIntoCells(broken, 32.f);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].count, brokenIndices.size());
  EXPECT_EQ(broken.indices, brokenIndices);
  MeshData far;
  far.Append(primitives::Box(), glm::translate(mat4(1), vec3(1e9f, 0, -1e9f)));
  far.Append(primitives::Box(), glm::translate(mat4(1), vec3(-1e9f, 0, 1e9f)));
  EXPECT_EQ(render_gl::SplitIntoCells(far, 32.f).size(), 2u);
}
