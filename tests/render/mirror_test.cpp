// The water's mirror: its matrices on their own, its runtime objects and clean-up without GL,
// and the reflection itself read back from the offscreen GL ES driver.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include "support/gl_window.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/module.h"
#include "platform/core/scene.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "render/mirror_reflection.h"

using namespace engine;
using game::MirrorReflection;

namespace {

void Frame() { Engine::Get().Frame(1.0 / 60); }

GameObject* MakeWater(const vec3& scale = vec3(1), const vec2& size = vec2(40, 40)) {
  GameObject* w = GameObject::Create("Water");
  w->layer = MirrorReflection::kWaterLayer;
  w->transform().SetLocalScale(scale);
  w->SetActive(false);
  auto* mr = w->AddComponent<MeshRenderer>();
  mr->SetMesh(primitives::Plane(size));
  mr->sharedMaterial = std::make_shared<Material>("Water");
  mr->sharedMaterial->SetColor(Color(0.1f, 0.25f, 0.4f));
  w->AddComponent<MirrorReflection>();
  w->SetActive(true);
  return w;
}

Camera* MakeCamera(const vec3& pos, const vec3& euler) {
  GameObject* g = GameObject::Create("Camera");
  g->tag = "MainCamera";
  g->transform().SetPosition(pos);
  g->transform().SetEulerAngles(euler);
  auto* c = g->AddComponent<Camera>();
  c->clearFlags = CameraClearFlags::SolidColor;
  c->backgroundColor = Color(0.5f, 0.5f, 0.5f);
  return c;
}

class MirrorTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Get().SetActiveScene(std::make_unique<Scene>("mirror", 0)); }
  void TearDown() override {
    Engine::Get().SetActiveScene(nullptr);
    MirrorReflection::m_ReflectionTexture.reset();
    GL::invertCulling = false;
  }
};

}  // namespace

TEST(MirrorMath, ReflectionMatrixMirrorsPointsInThePlane) {
  struct Case {
    vec4 plane;
    vec3 in, out;
  } cases[] = {
      {{0, 1, 0, 0}, {1, 2, 3}, {1, -2, 3}},   // the ground plane
      {{0, 1, 0, -1}, {0, 3, 0}, {0, -1, 0}},  // a plane 1 m up
      {{1, 0, 0, 2}, {1, 5, 7}, {-5, 5, 7}},   // x = -2
      {{0, 1, 0, -1}, {4, 1, 4}, {4, 1, 4}},   // a point on the plane stays
  };
  for (const Case& c : cases) {
    mat4 m(0.f);
    MirrorReflection::CalculateReflectionMatrix(m, c.plane);
    const vec3 got = vec3(m * vec4(c.in, 1));
    EXPECT_NEAR(glm::distance(got, c.out), 0, 1e-5f) << c.in.x << "," << c.in.y << "," << c.in.z;
  }
}

TEST(MirrorMath, ObliqueProjectionPutsTheNearPlaneOnTheClipPlane) {
  mat4 p = glm::perspective(glm::radians(60.f), 16.f / 9, 0.3f, 1000.f);
  // A plane 2 m below a camera that looks down -Z, tilted a little, facing up.
  const vec3 n = glm::normalize(vec3(0, 1, 0.2f));
  const vec3 onPlane(0, -2, -5);
  const vec4 clip(n, -glm::dot(n, onPlane));
  MirrorReflection::CalculateObliqueMatrix(p, clip);
  for (vec3 q : {onPlane, onPlane + vec3(3, 0, 0), onPlane + glm::cross(n, vec3(1, 0, 0)) * 4.f}) {
    const vec4 c = p * vec4(q, 1);
    EXPECT_NEAR(c.z / c.w, -1, 1e-3f);  // on the near plane
  }
  const vec4 above = p * vec4(onPlane + n, 1);
  EXPECT_GT(above.z / above.w, -1);  // the kept side is in front of it
  EXPECT_EQ(MirrorReflection::sgn(-3), -1);
  EXPECT_EQ(MirrorReflection::sgn(0), 0);
  EXPECT_EQ(MirrorReflection::sgn(0.5f), 1);
}

TEST_F(MirrorTest, AlphaIsClampedAndTheLevelPicksTheVariant) {
  auto* mirror = MakeWater()->GetComponent<MirrorReflection>();
  Material& m = *mirror->oceanMaterial;  // taken from the renderer
  struct Case {
    bool on;
    float alpha, stored;
    int lod;
  } cases[] = {{false, 1.7f, 1, 100},
               {false, -0.2f, 0, 150},
               {false, 0.5f, 0.5f, 150},
               {true, 1, 1, 200},
               {true, 0.3f, 0.3f, 250}};
  for (const Case& c : cases) {
    mirror->enableMirrorReflection = c.on;
    mirror->alpha = c.alpha;
    Frame();  // no camera in the scene: nothing to reflect for, but the material is set
    EXPECT_FLOAT_EQ(mirror->alpha, c.stored) << c.alpha;
    EXPECT_FLOAT_EQ(m.GetFloat("_Alpha"), c.stored);
    EXPECT_EQ(m.maximumLOD, c.lod);
    EXPECT_EQ(m.activeLOD(), c.lod);
  }
  EXPECT_FALSE(mirror->m_ReflectionCamera);
  EXPECT_FALSE(MirrorReflection::m_ReflectionTexture);
}

TEST_F(MirrorTest, RuntimeObjectsAreNamedSharedAndRemovedWhenDisabled) {
  Camera* cam = MakeCamera(vec3(0, 2, -6), vec3(15, 0, 0));
  cam->depth = 3;
  auto* a = MakeWater()->GetComponent<MirrorReflection>();
  a->enableMirrorReflection = false;
  Frame();
  EXPECT_EQ(Camera::allCameras().size(), 1u);  // off: nothing made
  EXPECT_FALSE(MirrorReflection::m_ReflectionTexture);

  a->enableMirrorReflection = true;
  GameObject* far = MakeWater();
  far->transform().SetPosition(vec3(0, 0, 300));
  auto* b = far->GetComponent<MirrorReflection>();
  Frame();
  auto tex = MirrorReflection::m_ReflectionTexture;
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 512);
  EXPECT_EQ(tex->depthBits(), 16);
  EXPECT_TRUE(tex->isPowerOfTwo);
  EXPECT_EQ(tex->name, "__MirrorReflection" + std::to_string(a->InstanceId()));
  Camera* rc = a->m_ReflectionCamera.get();
  ASSERT_NE(rc, nullptr);
  EXPECT_EQ(rc->name(), "Mirror Refl Camera id" + std::to_string(a->InstanceId()) + " for " +
                            std::to_string(cam->InstanceId()));
  const std::string cameraName = rc->name();  // rc is gone once the mirror is disabled
  EXPECT_NE(rc->GetComponent<game::ReflectionCameraControl>(), nullptr);
  EXPECT_NE(rc->GetComponent<Skybox>(), nullptr);
  EXPECT_FLOAT_EQ(rc->depth, 2);
  EXPECT_TRUE(rc->hasExplicitView() && rc->hasExplicitProjection());
  EXPECT_EQ(rc->cullingMask & (1u << 4), 0u);
  EXPECT_EQ(rc->targetTexture, tex);
  EXPECT_EQ(a->oceanMaterial->GetTexture("_ReflectionTex"), tex);
  // One texture: the farther water draws plain while the nearer one reflects.
  EXPECT_FALSE(b->m_ReflectionCamera);
  EXPECT_FALSE(b->oceanMaterial->GetTexture("_ReflectionTex"));

  // Disabling one mirror drops the shared texture; the other makes a new one next frame.
  a->SetEnabled(false);
  EXPECT_FALSE(MirrorReflection::m_ReflectionTexture);
  EXPECT_FALSE(a->oceanMaterial->GetTexture("_ReflectionTex"));
  Frame();
  EXPECT_FALSE(a->m_ReflectionCamera);
  EXPECT_EQ(GameObject::Find(cameraName), nullptr);
  ASSERT_TRUE(MirrorReflection::m_ReflectionTexture);
  EXPECT_NE(MirrorReflection::m_ReflectionTexture, tex);
  EXPECT_EQ(b->m_ReflectionCamera->targetTexture, MirrorReflection::m_ReflectionTexture);
  EXPECT_EQ(b->oceanMaterial->GetTexture("_ReflectionTex"), MirrorReflection::m_ReflectionTexture);
  EXPECT_FALSE(GL::invertCulling);

  // Water out of sight switches its camera off and draws plain.
  cam->transform().SetEulerAngles(vec3(0, 180, 0));
  Frame();
  EXPECT_FALSE(b->m_ReflectionCamera->enabled());
  EXPECT_FALSE(b->oceanMaterial->GetTexture("_ReflectionTex"));
  cam->transform().SetEulerAngles(vec3(15, 0, 0));
  Frame();
  EXPECT_TRUE(b->m_ReflectionCamera->enabled());

  // Reflection off: the water draws plain and its camera stops drawing.
  b->enableMirrorReflection = false;
  Frame();
  EXPECT_FALSE(b->m_ReflectionCamera->enabled());
  EXPECT_EQ(b->oceanMaterial->activeLOD(), 100);
}

// Water whose nearest part the fog turns wholly to fog colour shows nothing of its reflection,
// so the mirror stands by; nearer, or in thinner fog, it reflects.
TEST_F(MirrorTest, WaterLostInTheFogIsNotMirrored) {
  struct Case {
    const char* what;
    bool fog;
    FogMode mode;
    float density, start, end;
    float waterZ;  // the 40 m water's centre ahead of the camera
    bool reflects;
  };
  const Case cases[] = {
      {"no fog, far off", false, FogMode::ExponentialSquared, 0.017f, 0, 0, 400, true},
      {"night rain, 80 m", true, FogMode::ExponentialSquared, 0.017f, 0, 0, 100, true},
      {"night rain, 200 m", true, FogMode::ExponentialSquared, 0.017f, 0, 0, 220, false},
      {"clear day, 200 m", true, FogMode::ExponentialSquared, 0.004f, 0, 0, 220, true},
      {"exponential, 150 m", true, FogMode::Exponential, 0.02f, 0, 0, 170, true},
      {"exponential, 350 m", true, FogMode::Exponential, 0.02f, 0, 0, 380, false},
      {"linear, before its end", true, FogMode::Linear, 0, 20, 150, 160, true},
      {"linear, past its end", true, FogMode::Linear, 0, 20, 150, 190, false},
  };
  const bool fog = RenderSettings::fog;
  const FogMode mode = RenderSettings::fogMode;
  const float density = RenderSettings::fogDensity, start = RenderSettings::fogStartDistance,
              end = RenderSettings::fogEndDistance;
  Camera* cam = MakeCamera(vec3(0, 2, 0), vec3(2, 0, 0));
  cam->farClipPlane = 1000;
  GameObject* water = MakeWater();
  auto* mirror = water->GetComponent<MirrorReflection>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderSettings::fog = c.fog;
    RenderSettings::fogMode = c.mode;
    RenderSettings::fogDensity = c.density;
    RenderSettings::fogStartDistance = c.start;
    RenderSettings::fogEndDistance = c.end;
    water->transform().SetPosition(vec3(0, 0, c.waterZ));
    Frame();
    Camera* rc = mirror->m_ReflectionCamera.get();
    EXPECT_EQ(rc && rc->enabled(), c.reflects);
    EXPECT_EQ(mirror->oceanMaterial->GetTexture("_ReflectionTex") != nullptr, c.reflects);
  }
  RenderSettings::fog = fog;
  RenderSettings::fogMode = mode;
  RenderSettings::fogDensity = density;
  RenderSettings::fogStartDistance = start;
  RenderSettings::fogEndDistance = end;
}

TEST_F(MirrorTest, ReflectionCameraSeesTheViewMirroredInTheWater) {
  Camera* cam = MakeCamera(vec3(0, 2, -6), vec3(15, 30, 0));
  GameObject* water = MakeWater();
  water->transform().SetPosition(vec3(0, 0.5f, 0));
  Frame();
  Camera* rc = water->GetComponent<MirrorReflection>()->m_ReflectionCamera.get();
  ASSERT_NE(rc, nullptr);
  // A point above the water seen by the reflection camera lands where its mirror image (under
  // the plane, which the clip offset lifts to 0.6 m) lands for the viewing camera.
  const vec3 p(1, 3, 5), mirrored(1, 2 * 0.6f - 3, 5);
  const vec4 a = rc->projectionMatrix() * rc->worldToCameraMatrix() * vec4(p, 1);
  const vec4 b = cam->projectionMatrix() * cam->worldToCameraMatrix() * vec4(mirrored, 1);
  EXPECT_NEAR(a.x / a.w, b.x / b.w, 1e-3f);
  EXPECT_NEAR(a.y / a.w, b.y / b.w, 1e-3f);
}

// ---- read back from the GL driver ----------------------------------------------------------

namespace {

constexpr int kW = 128, kH = 96;

class MirrorGL : public MirrorTest {
 protected:
  static inline engine::test::GlWindow gl;
  static void SetUpTestSuite() { ASSERT_TRUE(gl.StartModules("mirror test", kW, kH)); }
  static void TearDownTestSuite() { gl.Close(); }
  void SetUp() override {
    ASSERT_TRUE(Renderer::available());
    RenderSettings::Reset();
    MirrorTest::SetUp();
  }
  static GameObject* RedBox(const vec3& pos, int layer = 0) {
    GameObject* g = GameObject::Create("Red Box");
    g->layer = layer;
    g->transform().SetPosition(pos);
    g->SetActive(false);
    auto* mr = g->AddComponent<MeshRenderer>();
    mr->SetMesh(primitives::Box());
    mr->sharedMaterial = std::make_shared<Material>("Unlit");
    mr->sharedMaterial->SetColor(Color(1, 0, 0));
    g->SetActive(true);
    return g;
  }
  // Red pixels of the frame in the rows below `row` (the water line under the box).
  static int RedPixelsBelow(int row) {
    std::vector<uint8_t> px(size_t(kW) * kH * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, Renderer::frameFramebuffer());
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    int n = 0;
    for (int y = 0; y < row; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint8_t* p = &px[(size_t(y) * kW + x) * 4];
        if (p[0] > 70 && p[0] > p[1] + 40 && p[0] > p[2] + 20) ++n;
      }
    return n;
  }
};

}  // namespace

TEST_F(MirrorGL, RedBoxAboveTheWaterShowsMirroredBelowTheWaterLine) {
  struct Case {
    const char* what;
    vec3 waterScale;
    bool reflect;
    int boxLayer;
    bool expectRed;
  } cases[] = {
      {"reflection on", vec3(1), true, 0, true},
      {"water scaled (2, 1, 2)", vec3(2, 1, 2), true, 0, true},
      {"reflection off", vec3(1), false, 0, false},
      {"box on the water layer", vec3(1), true, MirrorReflection::kWaterLayer, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Get().SetActiveScene(std::make_unique<Scene>("mirror", 0));
    Camera* cam = MakeCamera(vec3(0, 1.5f, -6), vec3(12, 0, 0));
    GameObject* water = MakeWater(c.waterScale, vec2(40, 40) / vec2(c.waterScale.x, c.waterScale.z));
    water->GetComponent<MirrorReflection>()->enableMirrorReflection = c.reflect;
    RedBox(vec3(0, 1.2f, 4), c.boxLayer);
    Frame();
    Frame();  // the reflection texture holds last frame's mirrored view
    const int waterLine = int(cam->WorldToScreenPoint(vec3(0, 0, 4)).y);
    ASSERT_GT(waterLine, 10);
    ASSERT_LT(waterLine, kH - 10);
    const int red = RedPixelsBelow(waterLine - 1);
    if (c.expectRed)
      EXPECT_GT(red, 20);
    else
      EXPECT_EQ(red, 0);
    EXPECT_FALSE(GL::invertCulling);
  }
}
