// Pixels read back from the renderer on the offscreen GL ES driver (Mesa's llvmpipe).
#include <GLES3/gl3.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdio>
#include <filesystem>

#include "support/gl_window.h"
#include "platform/core/console_commands.h"
#include "platform/core/debug_draw.h"
#include "platform/core/engine.h"
#include "platform/core/module.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/render/renderer_gl.h"
#include "platform/render/texture.h"

using namespace engine;

namespace {

constexpr int kW = 96, kH = 64;
const Color kRed(1, 0, 0), kGreen(0, 1, 0), kBlue(0, 0, 1);

struct Rgb {
  int r, g, b;
};

class RenderGL : public ::testing::Test {
 protected:
  static inline test::GlWindow gl;

  static void SetUpTestSuite() { ASSERT_TRUE(gl.StartModules("render test", kW, kH)); }
  static void TearDownTestSuite() { gl.Close(); }
  void SetUp() override {
    ASSERT_TRUE(Renderer::available());
    RenderSettings::Reset();
    GL::invertCulling = false;
    Engine::Get().SetActiveScene(std::make_unique<Scene>("gl", 0));
  }
  void TearDown() override { Engine::Get().SetActiveScene(nullptr); }

  // A camera at `pos` looking along +Z that clears to a solid colour.
  Camera* MakeCamera(const vec3& pos = vec3(0), const Color& bg = kBlue, float depth = 0) {
    GameObject* g = GameObject::Create("Camera");
    g->tag = "MainCamera";
    g->transform().SetPosition(pos);
    auto* c = g->AddComponent<Camera>();
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = bg;
    c->depth = depth;
    return c;
  }
  MeshRenderer* MakeBox(const vec3& pos, const Color& color, int layer = 0, bool isStatic = false,
                        const std::string& shader = "Unlit") {
    GameObject* g = GameObject::Create("Box");
    g->layer = layer;
    g->transform().SetPosition(pos);
    g->SetActive(false);
    auto* mr = g->AddComponent<MeshRenderer>();
    mr->isStatic = isStatic;
    mr->SetMesh(primitives::Box());
    mr->sharedMaterial = std::make_shared<Material>(shader);
    mr->sharedMaterial->SetColor(color);
    g->SetActive(true);
    return mr;
  }
  static void Frame() { Engine::Get().Frame(1.0 / 60); }
  static Rgb Pixel(int x, int y, unsigned fbo = Renderer::frameFramebuffer()) {
    uint8_t p[4] = {};
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    glBindFramebuffer(GL_FRAMEBUFFER, Renderer::frameFramebuffer());
    return {p[0], p[1], p[2]};
  }
  static Rgb Centre() { return Pixel(kW / 2, kH / 2); }
  static std::vector<uint8_t> Frame_Pixels() {
    std::vector<uint8_t> px(size_t(kW) * kH * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, Renderer::frameFramebuffer());
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
  }
};

void ExpectColor(const Rgb& got, const Color& want, const char* where) {
  EXPECT_NEAR(got.r, want.r * 255, 3) << where;
  EXPECT_NEAR(got.g, want.g * 255, 3) << where;
  EXPECT_NEAR(got.b, want.b * 255, 3) << where;
}

}  // namespace

TEST_F(RenderGL, BoxInFrontOfTheCameraShowsItsColourOverTheSky) {
  Camera* cam = MakeCamera();
  cam->clearFlags = CameraClearFlags::Skybox;
  MakeBox(vec3(0, 0, 5), kRed);
  Frame();
  ExpectColor(Centre(), kRed, "box");
  Rgb sky = Pixel(2, kH - 2);  // top corner: the day sky, bluer than red
  EXPECT_GT(sky.b, sky.r + 40);

  // The lit shader under a sun: the face turned to the sun is brighter than in ambient light alone.
  GameObject* sunObj = GameObject::Create("Sun");
  sunObj->transform().SetEulerAngles(vec3(20, 0, 0));  // shining along +Z, onto the side the camera sees
  auto* sun = sunObj->AddComponent<Light>();
  sun->shadows = false;
  MakeBox(vec3(0, 0, 4), kRed, 0, false, "Lit");
  Frame();
  Rgb lit = Centre();
  sun->SetEnabled(false);
  Frame();
  Rgb ambient = Centre();
  EXPECT_GT(lit.r, ambient.r + 40);
  EXPECT_LT(lit.g, lit.r / 2);
}

TEST_F(RenderGL, MeshWithIndicesPastItsVerticesIsNotDrawn) {
  MakeCamera();
  MeshRenderer* box = MakeBox(vec3(0, 0, 5), kRed);
  MeshData broken = primitives::Box();
  broken.indices.push_back(9999);
  broken.indices.push_back(0);
  broken.indices.push_back(1);
  box->SetMesh(std::move(broken));
  Frame();
  ExpectColor(Centre(), kBlue, "nothing drawn");
  EXPECT_EQ(RenderStats::triangles, 0);
}

TEST_F(RenderGL, FogHidesDistantGeometry) {
  MakeCamera();
  MakeBox(vec3(0, 0, 50), kRed);
  RenderSettings::fog = true;
  RenderSettings::fogMode = FogMode::Linear;
  RenderSettings::fogStartDistance = 1;
  RenderSettings::fogEndDistance = 10;
  RenderSettings::fogColor = kGreen;
  Frame();
  ExpectColor(Centre(), kGreen, "fogged box");
}

TEST_F(RenderGL, DebugLinesDrawForOneFrameWhenEnabled) {
  MakeCamera();
  DebugDraw::SetEnabled(true);
  for (float y = -0.05f; y <= 0.05f; y += 0.01f) DebugDraw::Line3(vec3(-5, y, 5), vec3(5, y, 5), kRed);
  Frame();
  ExpectColor(Centre(), kRed, "line");
  EXPECT_TRUE(DebugDraw::Lines().empty());
  Frame();
  ExpectColor(Centre(), kBlue, "next frame");
  DebugDraw::SetEnabled(false);
}

TEST_F(RenderGL, ClearModesOfASecondCamera) {
  struct Case {
    CameraClearFlags flags;
    const char* name;
  } cases[] = {{CameraClearFlags::SolidColor, "solid"},
               {CameraClearFlags::Depth, "depth"},
               {CameraClearFlags::Nothing, "nothing"},
               {CameraClearFlags::Skybox, "sky"}};
  MakeCamera(vec3(0), kGreen, 0);
  Camera* top = MakeCamera(vec3(0), kBlue, 1);
  top->cullingMask = 0;  // draws nothing but its clear
  for (const Case& c : cases) {
    top->clearFlags = c.flags;
    Frame();
    Rgb px = Centre();
    switch (c.flags) {
      case CameraClearFlags::SolidColor:
        ExpectColor(px, kBlue, c.name);
        break;
      case CameraClearFlags::Depth:
      case CameraClearFlags::Nothing:
        ExpectColor(px, kGreen, c.name);
        break;
      case CameraClearFlags::Skybox:
        EXPECT_TRUE(px.g < 250 && px.b > px.r) << c.name;
        break;
    }
  }
}

TEST_F(RenderGL, CullingMaskHidesALayer) {
  Camera* cam = MakeCamera();
  MakeBox(vec3(0, 0, 5), kRed, 8);
  cam->cullingMask = ~(1u << 8);
  Frame();
  ExpectColor(Centre(), kBlue, "layer 8 hidden");
  cam->cullingMask = 1u << 8;
  Frame();
  ExpectColor(Centre(), kRed, "layer 8 shown");
}

TEST_F(RenderGL, CamerasDrawByDepthIntoTheirViewports) {
  Camera* left = MakeCamera(vec3(0), kRed, 1);
  left->rect = vec4(0, 0, 0.5f, 1);
  Camera* full = MakeCamera(vec3(0), kBlue, 0);
  Frame();
  ExpectColor(Pixel(10, kH / 2), kRed, "left viewport on top");
  ExpectColor(Pixel(kW - 10, kH / 2), kBlue, "right: the full camera");
  full->depth = 2;  // now drawn last, over everything
  Frame();
  ExpectColor(Pixel(10, kH / 2), kBlue, "full camera on top");
}

TEST_F(RenderGL, WeaponCameraDrawsOverTheWorld) {
  Camera* world = MakeCamera(vec3(0), kBlue, 0);
  world->cullingMask = ~(1u << 9);
  Camera* weapon = MakeCamera(vec3(0), kBlue, 1);
  weapon->gameObject()->tag = "Untagged";
  weapon->clearFlags = CameraClearFlags::Depth;
  weapon->cullingMask = 1u << 9;
  MakeBox(vec3(0, 0, 3), kRed)->transform().SetLocalScale(vec3(20, 20, 1));
  // The weapon sits behind the wall in world space, yet shows on top of it.
  const vec3 gun(0.8f, -0.6f, 6);
  MakeBox(gun, kGreen, 9);
  Frame();
  vec3 at = weapon->WorldToScreenPoint(gun);
  ExpectColor(Pixel(int(at.x), int(at.y)), kGreen, "weapon");
  ExpectColor(Pixel(4, kH - 4), kRed, "world");
  weapon->SetEnabled(false);
  Frame();
  ExpectColor(Pixel(int(at.x), int(at.y)), kRed, "no weapon camera");
}

TEST_F(RenderGL, ExplicitMatricesReplaceTheDerivedOnes) {
  Camera* cam = MakeCamera();
  cam->clearFlags = CameraClearFlags::Skybox;
  MakeBox(vec3(1, 0.5f, 6), kRed);
  MakeBox(vec3(-1, -0.5f, 4), kGreen);
  Frame();
  auto derived = Frame_Pixels();
  cam->SetWorldToCameraMatrix(cam->worldToCameraMatrix());
  cam->SetProjectionMatrix(cam->projectionMatrix());
  Frame();
  EXPECT_EQ(Frame_Pixels(), derived);  // the same matrices, the same image

  // Looking the other way through an explicit view: the boxes are gone.
  cam->SetWorldToCameraMatrix(cam->worldToCameraMatrix() * glm::rotate(mat4(1), 3.14159f, kUp));
  Frame();
  EXPECT_NE(Frame_Pixels(), derived);
  cam->ResetWorldToCameraMatrix();
  cam->ResetProjectionMatrix();
  Frame();
  EXPECT_EQ(Frame_Pixels(), derived);
}

TEST_F(RenderGL, InvertedCullingShowsTheOtherSideOfFaces) {
  Camera* cam = MakeCamera();
  GameObject* g = GameObject::Create("Quad");
  g->transform().SetPosition(vec3(0, 0, 5));
  g->transform().SetEulerAngles(vec3(-90, 0, 0));  // the plane's face turned toward the camera
  auto* mr = g->AddComponent<MeshRenderer>();
  mr->SetMesh(primitives::Plane(vec2(4, 4)));
  mr->sharedMaterial = std::make_shared<Material>("Unlit");
  mr->sharedMaterial->SetColor(kRed);
  Frame();
  ExpectColor(Centre(), kRed, "front face");
  // A mirror camera sets the switch only while it draws.
  cam->onPreRender.Add(this, [](Camera*) { GL::invertCulling = true; });
  cam->onPostRender.Add(this, [](Camera*) { GL::invertCulling = false; });
  Frame();
  ExpectColor(Centre(), kBlue, "front face culled");
  EXPECT_FALSE(GL::invertCulling);
}

TEST_F(RenderGL, CameraRendersIntoItsRenderTexture) {
  auto rt = RenderTexture::Create(32, 32, 16, "probe");
  Camera* probe = MakeCamera(vec3(0, 20, 0), kGreen, -1);
  probe->gameObject()->tag = "Untagged";
  probe->targetTexture = rt;
  MakeBox(vec3(0, 20, 5), kRed);
  // A screen camera looking at a quad that shows the texture.
  MakeCamera(vec3(0), kBlue, 0);
  GameObject* q = GameObject::Create("Screen");
  q->transform().SetPosition(vec3(0, 0, 3));
  q->transform().SetEulerAngles(vec3(-90, 0, 0));
  auto* mr = q->AddComponent<MeshRenderer>();
  mr->SetMesh(primitives::Plane(vec2(8, 8)));
  mr->sharedMaterial = std::make_shared<Material>("Unlit");
  mr->sharedMaterial->SetTexture("_MainTex", rt);
  Frame();
  ExpectColor(Pixel(16, 16, rt->glFramebuffer), kRed, "texture centre");
  ExpectColor(Pixel(1, 1, rt->glFramebuffer), kGreen, "texture corner");
  ExpectColor(Centre(), kRed, "screen shows the texture");
}

TEST_F(RenderGL, ReflectiveWaterProjectsItsTextureOntoTheScreen) {
  // A reflection texture that is red on its left quarter and green elsewhere.
  auto rt = RenderTexture::Create(64, 64, 16, "reflection");
  Camera* green = MakeCamera(vec3(0, -50, 0), kGreen, -2);
  Camera* red = MakeCamera(vec3(0, -50, 0), kRed, -1);
  for (Camera* c : {green, red}) {
    c->gameObject()->tag = "Untagged";
    c->targetTexture = rt;
    c->cullingMask = 0;
  }
  red->rect = vec4(0, 0, 0.25f, 1);

  Camera* cam = MakeCamera(vec3(0, 3, 0));
  cam->transform().SetEulerAngles(vec3(90, 0, 0));  // straight down at the water
  GameObject* water = GameObject::Create("Water");
  water->layer = 4;
  water->transform().SetLocalScale(vec3(2, 1, 2));
  auto* mr = water->AddComponent<MeshRenderer>();
  mr->SetMesh(primitives::Plane(vec2(20, 20)));
  mr->sharedMaterial = std::make_shared<Material>("Water");
  Material& m = *mr->sharedMaterial;
  m.maximumLOD = 200;
  m.SetColor(Color(0, 0, 1));
  m.SetTexture("_ReflectionTex", rt);
  // Screen-space texture coordinates of the viewing camera, with the water's scale taken out.
  const mat4 t = glm::translate(mat4(1), vec3(0.5f)) * glm::scale(mat4(1), vec3(0.5f));
  m.SetMatrix("_ProjMatrix", t * cam->projectionMatrix() * cam->worldToCameraMatrix() *
                                 glm::scale(mat4(1), vec3(1 / 2.f, 1, 1 / 2.f)));
  Frame();
  // Near the edge of the band, so a matrix that kept the scale would land in the green.
  Rgb left = Pixel(kW * 3 / 16, kH / 2), right = Pixel(kW * 3 / 4, kH / 2);
  EXPECT_GT(left.r, left.g + 60);
  EXPECT_GT(right.g, right.r + 60);

  m.maximumLOD = 100;  // the plain variant ignores the texture
  Frame();
  Rgb plain = Pixel(kW * 3 / 16, kH / 2);
  EXPECT_GT(plain.b, plain.r);
}

TEST_F(RenderGL, StaticBatchingMergesDrawCalls) {
  MakeCamera(vec3(0, 5, -30));
  std::vector<MeshRenderer*> boxes;
  auto shared = std::make_shared<Material>("Lit");
  for (int i = 0; i < 40; ++i) {
    boxes.push_back(MakeBox(vec3((i % 8) * 2 - 7, 0, (i / 8) * 2), kRed));
    boxes.back()->sharedMaterial = shared;
  }
  Frame();
  const int dynamicCalls = RenderStats::drawCalls;
  EXPECT_GE(dynamicCalls, 40);
  const int64_t triangles = RenderStats::triangles;
  for (auto* b : boxes) b->isStatic = true;  // noticed without a call
  Frame();
  EXPECT_LE(RenderStats::drawCalls, 2);
  EXPECT_EQ(RenderStats::triangles, triangles);
  EXPECT_EQ(RenderStats::staticBatches, 1);
  // Hiding a static prop rebuilds the batch without it.
  boxes[0]->gameObject()->SetActive(false);
  Frame();
  EXPECT_EQ(RenderStats::triangles, triangles - 12);
  // A static prop with a material of its own gets a batch of its own.
  boxes[1]->material().SetColor(kGreen);
  Frame();
  EXPECT_EQ(RenderStats::staticBatches, 2);
  boxes[2]->isStatic = false;
  Frame();
  EXPECT_EQ(RenderStats::staticBatches, 2);
  EXPECT_EQ(RenderStats::triangles, triangles - 12);
}

TEST_F(RenderGL, StaticCellsOutOfViewAreNotDrawn) {
  // One material, two rows of boxes: one in front of the camera, one 30 m behind it.
  Camera* cam = MakeCamera(vec3(0, 0, -10));
  auto shared = std::make_shared<Material>("Unlit");
  shared->SetColor(kRed);
  for (float z : {10.f, -40.f})
    for (int i = 0; i < 4; ++i) {
      MeshRenderer* box = MakeBox(vec3(float(i) * 3, 0, z), kRed, 0, true);
      box->sharedMaterial = shared;
    }
  Frame();
  EXPECT_EQ(RenderStats::staticBatches, 1);
  EXPECT_EQ(RenderStats::triangles, 4 * 12);  // only the row in front
  ExpectColor(Centre(), kRed, "the row in front");
  // Turned around, the camera sees the other row and not the first.
  cam->transform().SetEulerAngles(vec3(0, 180, 0));
  Frame();
  EXPECT_EQ(RenderStats::triangles, 4 * 12);
  ExpectColor(Centre(), kRed, "the row behind");
}

TEST_F(RenderGL, StaticBatchesComeBackWithANewContext) {
  // Merged static buffers live only on the GPU; a renderer restart merges them again.
  MakeCamera();
  MakeBox(vec3(0, 0, 5), kRed, 0, true);
  Frame();
  ExpectColor(Centre(), kRed, "static box");
  PlatformContext ctx;
  ctx.mode = RunMode::Offscreen;
  ctx.sdlWindow = gl.window();
  ctx.width = kW;
  ctx.height = kH;
  for (const ModuleInfo& m : Modules::All())
    if (m.name == "render") {
      m.stop();
      ASSERT_TRUE(m.start(ctx));
    }
  Frame();
  ExpectColor(Centre(), kRed, "static box after the restart");
  EXPECT_EQ(RenderStats::triangles, 12);
}

TEST_F(RenderGL, TexturesLetGoOfTheirPixelsOnceOnTheGpu) {
  // The driver keeps the pixels; the texture's own copy goes with the upload, and the texture
  // draws the same on the frames after.
  MakeCamera();
  MeshRenderer* box = MakeBox(vec3(0, 0, 5), Color(1, 1, 1, 1));
  std::vector<uint8_t> green(4 * 4 * 4);
  for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = green[i + 3] = 255;
  auto tex = Texture2D::Create(4, 4, green);
  EXPECT_EQ(tex->pixels().size(), green.size());  // kept until the renderer needs them
  box->sharedMaterial->SetTexture("_MainTex", tex);
  for (int frame = 0; frame < 2; ++frame) {
    Frame();
    ExpectColor(Centre(), Color(0, 1, 0, 1), frame ? "the frame after" : "first frame");
    EXPECT_TRUE(tex->uploaded());
    EXPECT_TRUE(tex->pixels().empty());
    EXPECT_EQ(tex->pixels().capacity(), 0u);
  }
}

TEST_F(RenderGL, ShadowsFollowWhatCastsThem) {
  // A camera high above lit ground; the sun comes in from the -Z side, so a box 2 m up throws
  // its shadow about 1.2 m towards +Z, clear of the box itself.
  Camera* cam = MakeCamera(vec3(0, 12, 0), kBlue);
  cam->transform().SetEulerAngles(vec3(90, 0, 0));
  GameObject* sunObj = GameObject::Create("Sun");
  sunObj->transform().SetEulerAngles(vec3(60, 0, 0));
  sunObj->AddComponent<Light>()->shadowStrength = 1;
  GameObject* ground = GameObject::Create("Ground");
  ground->SetActive(false);
  auto* gr = ground->AddComponent<MeshRenderer>();
  gr->isStatic = true;
  gr->SetMesh(primitives::Plane(vec2(40)));
  gr->sharedMaterial = std::make_shared<Material>("Lit");
  ground->SetActive(true);
  auto brightness = [&](const vec3& world) {
    vec3 sp = cam->WorldToScreenPoint(world);
    Rgb px = Pixel(int(sp.x), int(sp.y));
    return px.r + px.g + px.b;
  };
  const vec3 shadowOffset(0, -2, 1.2f);
  MeshRenderer* mover = MakeBox(vec3(-3, 2, 0), kRed, 0, false, "Lit");
  MeshRenderer* post = MakeBox(vec3(3, 2, -3), kRed, 0, true, "Lit");
  Frame();
  const int lit = brightness(vec3(0, 0, -4));
  EXPECT_LT(brightness(vec3(-3, 2, 0) + shadowOffset), lit - 60) << "the moving box's shadow";
  EXPECT_LT(brightness(vec3(3, 2, -3) + shadowOffset), lit - 60) << "the static box's shadow";

  // The moving box moves: its shadow goes with it, this frame and the ones after.
  mover->transform().SetPosition(vec3(-3, 2, -4));
  for (int frame = 0; frame < 2; ++frame) {
    Frame();
    EXPECT_NEAR(brightness(vec3(-3, 2, 0) + shadowOffset), lit, 6) << "where it was, frame " << frame;
    EXPECT_LT(brightness(vec3(-3, 2, -4) + shadowOffset), lit - 60) << "where it is, frame " << frame;
  }
  // A static box taken away takes its shadow along; moving casters stay.
  post->gameObject()->SetActive(false);
  Frame();
  EXPECT_NEAR(brightness(vec3(3, 2, -3) + shadowOffset), lit, 6);
  EXPECT_LT(brightness(vec3(-3, 2, -4) + shadowOffset), lit - 60);
  // The moving box gone too: the ground is lit all over.
  mover->gameObject()->SetActive(false);
  Frame();
  EXPECT_NEAR(brightness(vec3(-3, 2, -4) + shadowOffset), lit, 6);
}

TEST_F(RenderGL, SkyFillsOnlyWhatGeometryLeavesEmpty) {
  // The sky is drawn after solid geometry: a box keeps its colour, a see-through box blends
  // over the sky, and a second camera's viewport shows its own sky over the first camera's.
  Camera* cam = MakeCamera();
  cam->clearFlags = CameraClearFlags::Skybox;
  MakeBox(vec3(0, 0, 5), kRed);
  Frame();
  ExpectColor(Centre(), kRed, "box over the sky");
  Camera* inset = MakeCamera(vec3(0), kGreen, 1);
  inset->gameObject()->tag = "Untagged";
  inset->clearFlags = CameraClearFlags::Skybox;
  inset->rect = vec4(0, 0.5f, 0.25f, 0.5f);
  inset->cullingMask = 0;
  MeshRenderer* glass = MakeBox(vec3(3, 0, 6), kGreen);
  glass->sharedMaterial = std::make_shared<Material>("Water");
  glass->sharedMaterial->maximumLOD = 150;  // plain see-through
  glass->sharedMaterial->SetColor(kGreen);
  glass->sharedMaterial->SetFloat("_Alpha", 0.5f);
  Frame();
  Rgb blended = Pixel(kW / 2 + 30, kH / 2);  // the see-through box over the sky
  EXPECT_GT(blended.g, 60);
  EXPECT_GT(blended.b, 60);
  Rgb corner = Pixel(2, kH - 2);  // inside the inset: its sky, not its background colour
  EXPECT_GT(corner.b, corner.r + 40);
  EXPECT_GT(corner.b, corner.g + 10);
  ExpectColor(Centre(), kRed, "box outside the inset");
}

TEST_F(RenderGL, ParticleBuffersGrowToTheBusiestEmitter) {
  MakeCamera();
  GameObject* g = GameObject::Create("Blast");
  g->transform().SetPosition(vec3(0, 0, 6));
  auto* e = g->AddComponent<ParticleEmitter>();
  e->ApplyPreset("dust");
  e->maxParticles = 5000;
  for (int n : {10, 300, 3000}) {
    e->Clear();
    ASSERT_EQ(e->Emit(n), n);
    Frame();
    EXPECT_EQ(RenderStats::triangles, 2 * e->particleCount()) << n << " particles, all drawn";
  }
}

TEST_F(RenderGL, ParticlesDrawInOneCallPerEmitter) {
  MakeCamera();
  GameObject* g = GameObject::Create("Blast");
  g->transform().SetPosition(vec3(0, 0, 6));
  auto* e = g->AddComponent<ParticleEmitter>();
  e->ApplyPreset("explosion");
  Frame();
  const int before = RenderStats::drawCalls;
  e->Emit(50);
  Frame();
  EXPECT_EQ(RenderStats::drawCalls, before + 1);
  Rgb px = Centre();
  EXPECT_GT(px.r, 60);  // the fireball covers the middle of the view
}

TEST_F(RenderGL, ScreenshotWritesThePngOfTheFrame) {
  MakeCamera(vec3(0), kGreen);
  Frame();
  const std::string path = (std::filesystem::temp_directory_path() / "km_render_shot.png").string();
  std::remove(path.c_str());
  const auto* cmd = ConsoleCommands::Find("screenshot");
  ASSERT_NE(cmd, nullptr);
  std::string out;
  ASSERT_TRUE(cmd->handler({path}, out)) << out;
  int w = 0, h = 0, comp = 0;
  unsigned char* img = stbi_load(path.c_str(), &w, &h, &comp, 4);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(w, kW);
  EXPECT_EQ(h, kH);
  EXPECT_EQ(img[1], 255);  // green
  stbi_image_free(img);

  // After the window is resized the frame target follows, and so does the next shot.
  Screen::width = 40;
  Screen::height = 30;
  Frame();
  ASSERT_TRUE(Renderer::SaveScreenshot(path));
  ASSERT_TRUE(stbi_info(path.c_str(), &w, &h, &comp));
  Screen::width = kW;
  Screen::height = kH;
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 30);

  EXPECT_FALSE(cmd->handler({"/no/such/folder/shot.png"}, out));
  EXPECT_NE(out.find("/no/such/folder/shot.png"), std::string::npos);
  EXPECT_FALSE(cmd->handler({}, out));
}

TEST_F(RenderGL, MovingRenderersSharingMeshAndMaterialDrawInOneCall) {
  // A lit camera view of a row of boxes that share one mesh and one material, each turned and
  // scaled its own way, and one box with a material of its own.
  MakeCamera(vec3(0, 0, -10));
  GameObject* sunObj = GameObject::Create("Sun");
  sunObj->transform().SetEulerAngles(vec3(0, 0, 0));  // straight along +Z: lights the faces we see
  sunObj->AddComponent<Light>()->shadows = false;
  auto mesh = std::make_shared<Mesh>(primitives::Box());
  auto shared = std::make_shared<Material>("Lit");
  shared->SetColor(kRed);
  struct Case {
    float x;
    vec3 scale;
    float turn;
  };
  const Case cases[] = {
      {-6, vec3(1), 0}, {-3, vec3(1, 2, 1), 0}, {0, vec3(2, 1, 0.5f), 0}, {3, vec3(1), 180}};
  for (const Case& c : cases) {
    GameObject* g = GameObject::Create("Crate");
    g->transform().SetPosition(vec3(c.x, 0, 0));
    g->transform().SetLocalScale(c.scale);
    g->transform().SetEulerAngles(vec3(0, c.turn, 0));
    g->SetActive(false);
    auto* mr = g->AddComponent<MeshRenderer>();
    mr->SetMesh(mesh);
    mr->sharedMaterial = shared;
    g->SetActive(true);
  }
  MeshRenderer* odd = MakeBox(vec3(6, 0, 0), kGreen, 0, false, "Lit");
  odd->SetMesh(mesh);
  Frame();
  EXPECT_EQ(RenderStats::drawCalls, 2) << "one call for the four red boxes, one for the green";
  EXPECT_EQ(RenderStats::triangles, 5 * 12);
  Camera* cam = Camera::main();
  Rgb lit[4];
  for (int i = 0; i < 4; ++i) {
    vec3 sp = cam->WorldToScreenPoint(vec3(cases[i].x, 0, -0.5f));
    lit[i] = Pixel(int(sp.x), int(sp.y));
    EXPECT_GT(lit[i].r, 80) << "box " << i << " is drawn where it stands, facing the sun";
    EXPECT_LT(lit[i].g, 20) << "box " << i;
  }
  // Stretched, squashed and turned boxes take the same light on the same face.
  for (int i = 1; i < 4; ++i) EXPECT_NEAR(lit[i].r, lit[0].r, 3) << "box " << i;
  vec3 sp = cam->WorldToScreenPoint(vec3(6, 0, -0.5f));
  EXPECT_GT(Pixel(int(sp.x), int(sp.y)).g, 80) << "the green box keeps its material";
}

TEST_F(RenderGL, FarCompoundsDrawTheirLighterVersion) {
  // A head of a round face and a tiny nose: from afar it draws with fewer sides and no nose.
  const Json head = Json::parse(R"({"mesh": "compound", "parts": [
      {"mesh": "sphere", "radius": 0.12, "segments": 10, "rings": 7, "color": "#c99a72"},
      {"mesh": "box", "size": [0.03, 0.05, 0.03], "position": [0, 0, 0.12]}]})");
  std::string err;
  auto mesh = Mesh::FromDescription(head, err);
  ASSERT_TRUE(mesh) << err;
  ASSERT_TRUE(mesh->coarse);
  const int64_t full = int64_t(mesh->data().indices.size() / 3),
                coarse = int64_t(mesh->coarse->data().indices.size() / 3);
  EXPECT_LT(coarse * 2, full - 12) << "half the sides and rings, and no nose";
  struct Case {
    float distance;
    int64_t triangles;
  };
  // The head's bounding sphere is 7 pixels in radius 1 m before the 64-pixel-high view, under
  // one at 20 m.
  for (const Case& c : {Case{1.f, full}, Case{20.f, coarse}}) {
    Engine::Get().SetActiveScene(std::make_unique<Scene>("gl", 0));
    MakeCamera();
    GameObject* g = GameObject::Create("Head");
    g->transform().SetPosition(vec3(0, 0, c.distance));
    auto* mr = g->AddComponent<MeshRenderer>();
    mr->SetMesh(mesh);
    Frame();
    EXPECT_EQ(RenderStats::triangles, c.triangles) << "at " << c.distance << " m";
  }
}

// Night ground under one camera looking straight down: no sun, no ambient light, so only the
// lamps light it.
class RenderLamps : public RenderGL {
 protected:
  void SetUp() override {
    RenderGL::SetUp();
    RenderSettings::ambientLight = Color(0, 0, 0, 1);
    cam = MakeCamera(vec3(0, 14, 0), Color(0, 0, 0, 1));
    cam->transform().SetEulerAngles(vec3(90, 0, 0));
    GameObject* ground = GameObject::Create("Ground");
    ground->SetActive(false);
    auto* gr = ground->AddComponent<MeshRenderer>();
    gr->isStatic = true;
    gr->SetMesh(primitives::Plane(vec2(40)));
    gr->sharedMaterial = std::make_shared<Material>("Lit");
    ground->SetActive(true);
  }
  PointLight* MakeLamp(const vec3& at, float range, float intensity = 4,
                       const Color& color = Color(1, 1, 1, 1)) {
    GameObject* g = GameObject::Create("Lamp");
    g->transform().SetPosition(at);
    auto* l = g->AddComponent<PointLight>();
    l->range = range;
    l->intensity = intensity;
    l->color = color;
    return l;
  }
  int Brightness(const vec3& world) {
    vec3 sp = cam->WorldToScreenPoint(world);
    Rgb px = Pixel(int(sp.x), int(sp.y));
    return px.r + px.g + px.b;
  }
  Camera* cam = nullptr;
};

TEST_F(RenderLamps, ALampsPoolFadesSmoothlyToNothingAtItsRange) {
  MakeLamp(vec3(0, 1, 0), 5, 1.6f);
  Frame();
  // Along the ground away from the foot of the lamp: brightest under it, darker with every
  // step, the outer ring fading out with no edge, and black past the range (about 4.9 m along
  // the ground).
  int last = Brightness(vec3(0, 0, 0));
  EXPECT_GT(last, 200);
  for (float x = 0.5f; x <= 4.5f; x += 0.5f) {
    const int b = Brightness(vec3(x, 0, 0));
    EXPECT_LE(b, last + 3) << x;
    if (x >= 3.5f) EXPECT_LT(last - b, 12) << x;
    last = b;
  }
  EXPECT_LT(last, 12);
  EXPECT_EQ(Brightness(vec3(5.5f, 0, 0)), 0);
  EXPECT_EQ(Brightness(vec3(-6, 0, 3)), 0);
}

TEST_F(RenderLamps, TheLampsNearestTheCameraLightWhenThereAreMoreThanTheShaderTakes) {
  // One lamp more than the shader takes, in a row away from the camera's spot (x = 0): the
  // farthest is the one left out; switching a near one off brings it back.
  std::vector<PointLight*> lamps;
  for (int i = 0; i <= PointLight::kMaxPointLights; ++i)
    lamps.push_back(MakeLamp(vec3(-8 + 2.f * i, 0.5f, 0), 0.9f));
  Frame();
  for (int i = 0; i < PointLight::kMaxPointLights; ++i)
    EXPECT_GT(Brightness(vec3(-8 + 2.f * i, 0, 0)), 60) << "lamp " << i;
  const vec3 farthest(-8 + 2.f * PointLight::kMaxPointLights, 0, 0);
  EXPECT_EQ(Brightness(farthest), 0);
  lamps[4]->SetEnabled(false);
  Frame();
  EXPECT_GT(Brightness(farthest), 60);
  EXPECT_EQ(Brightness(vec3(0, 0, 0)), 0);
}

TEST(PointLightFalloff, IsOneAtTheLampAndZeroWithZeroSlopeAtTheRange) {
  EXPECT_FLOAT_EQ(PointLight::Falloff(0, 4), 1);
  EXPECT_FLOAT_EQ(PointLight::Falloff(4, 4), 0);
  EXPECT_FLOAT_EQ(PointLight::Falloff(9, 4), 0);
  EXPECT_FLOAT_EQ(PointLight::Falloff(1, 0), 0);
  EXPECT_LT(PointLight::Falloff(3.95f, 4), 1e-3f);
  for (float d = 0.25f; d <= 4; d += 0.25f)
    EXPECT_LT(PointLight::Falloff(d, 4), PointLight::Falloff(d - 0.25f, 4)) << d;
}

TEST_F(RenderGL, ExposureAndTheFilmicCurveTakeTheLevelsLight) {
  MakeCamera(vec3(0), Color(0, 0, 0, 1));
  MakeBox(vec3(0, 0, 5), Color(0.2f, 0.1f, 0.4f, 1));
  Frame();
  const Rgb plain = Centre();
  ExpectColor(plain, Color(0.2f, 0.1f, 0.4f), "plain");
  RenderSettings::exposure = 2;
  Frame();
  ExpectColor(Centre(), Color(0.4f, 0.2f, 0.8f), "twice the exposure");
  // The filmic curve lifts the middle tones (0.4 to about 0.54) and rolls the bright ones off
  // (0.8 to about 0.75); its dither moves a pixel by half a step at most.
  RenderSettings::toneMapping = ToneMapping::Filmic;
  Frame();
  const Rgb filmic = Centre();
  EXPECT_NEAR(filmic.r, 138, 3);
  EXPECT_NEAR(filmic.b, 192, 3);
  RenderSettings::Reset();
  Frame();
  ExpectColor(Centre(), Color(0.2f, 0.1f, 0.4f), "after a reset");
}
