// Draws through GL ES 3 on SDL's offscreen driver and reads the pixels back.
#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/gl_window.h"
#include "platform/core/leak_check.h"
#include "platform/core/module.h"
#include "platform/core/screen.h"
#include "platform/ui/debug_panels.h"
#include "platform/ui/image.h"
#include "platform/ui/sprites.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_mesh.h"
#include "platform/ui/ui_renderer.h"
#include "platform/ui/ui_system.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

GameObject* MakeRectAt(GameObject* parent, float x, float y, float w, float h) {
  GameObject* go = GameObject::Create("Shape");
  go->transform().SetParent(&parent->transform(), false);
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = vec2(x / 256, y / 128);
  rt->anchorMax = vec2((x + w) / 256, (y + h) / 128);
  rt->sizeDelta = vec2(0);
  return go;
}

class GlTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    const ::testing::AssertionResult opened = gl_.BareContext("ui test", 256, 128);
    if (!opened && std::string(opened.message()).rfind("no video", 0) == 0) GTEST_SKIP() << opened.message();
    ASSERT_TRUE(opened);
    KeepGraphicsDriverLoaded();
    ASSERT_TRUE(UiRenderer::Init());
  }
  void TearDown() override {
    UiRenderer::Shutdown();
    gl_.Close();
    UiFixture::TearDown();
  }
  void DrawPass() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 256, 128);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    UiSystem::BuildMesh(mesh_);
    UiRenderer::Draw(mesh_, 256, 128);
    glFinish();
  }
  std::array<int, 4> Pixel(int x, int y) {
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
  }
  engine::test::GlWindow gl_;
  UiMesh mesh_;
};

TEST_F(GlTest, DrawsARedImageAndTextInOneCall) {
  GameObject* go = MakeRect("Red", canvas, {0.25f, 0.25f}, {0.75f, 0.75f}, vec2(0.5f), {0, 0}, {0, 0});
  go->AddComponent<Image>()->color = Color(1, 0, 0, 1);
  DrawPass();
  EXPECT_EQ(Pixel(128, 64), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(10, 10), (std::array<int, 4>{0, 0, 0, 255}));
  EXPECT_EQ(Pixel(70, 40), (std::array<int, 4>{255, 0, 0, 255}));  // just inside the corner
  EXPECT_EQ(Pixel(60, 28), (std::array<int, 4>{0, 0, 0, 255}));    // just outside

  // White bold text over the left quarter of the screen: some of its pixels are lit, and the
  // image and the text still go in one draw call.
  GameObject* label = MakeRect("Label", canvas, {0, 0}, {0.25f, 1}, vec2(0.5f), {0, 0}, {0, 0});
  auto* text = label->AddComponent<Text>();
  text->text = "HH";
  text->fontSize = 200;
  text->bold = true;
  text->alignment = TextAlignment::MiddleCenter;
  DrawPass();
  EXPECT_EQ(UiRenderer::lastDrawCalls(), 1);
  int lit = 0;
  for (int y = 0; y < 128; y += 4)
    for (int x = 0; x < 64; x += 2) lit += Pixel(x, y)[1] > 200 ? 1 : 0;
  EXPECT_GT(lit, 10);
}

// A white shape over a box of pixels (x, y from the bottom-left).
Image* Shape(GameObject* canvas, const char* sprite, float x, float y, float w, float h, Color c) {
  GameObject* go = MakeRectAt(canvas, x, y, w, h);
  auto* img = go->AddComponent<Image>();
  img->sprite = sprite;
  img->color = c;
  return img;
}

TEST_F(GlTest, ShapeEdgesStayOneAndAHalfPixelsSoftAtAnySize) {
  // The anti-aliased band comes with the vertices from the shape's size on screen: a small and a
  // large circle, a ring, a rounded rectangle stretched wide, and text, all with a rim about
  // 1.5 px wide. Partly covered pixels over the rim's length measure the band.
  struct Case {
    const char* what;
    const char* sprite;
    float x, y, w, h;
    float rimLength;  // pixels of edge drawn
  } cases[] = {
      {"small circle", "circle", 100, 40, 24, 24, 3.1416f * 24},
      {"large circle", "circle", 70, 6, 116, 116, 3.1416f * 116},
      {"ring (both edges)", "ring", 70, 6, 116, 116, 3.1416f * 116 * 1.75f},
      {"wide rounded rectangle", "roundedRect", 8, 40, 240, 48, 2 * (240 + 48) - 1.72f * 20},
  };
  for (const Case& c : cases) {
    GameObject* holder = MakeRect("Holder", canvas, {0, 0}, {1, 1}, vec2(0.5f), {0, 0}, {0, 0});
    Image* img = Shape(holder, c.sprite, c.x, c.y, c.w, c.h, Color(1, 1, 1, 1));
    img->radius = 20;
    img->thickness = 0.5f;
    DrawPass();
    std::vector<unsigned char> px(256 * 128 * 4);
    glReadPixels(0, 0, 256, 128, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    int partial = 0, full = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
      partial += px[i + 1] > 8 && px[i + 1] < 247 ? 1 : 0;
      full += px[i + 1] >= 247 ? 1 : 0;
    }
    EXPECT_GT(full, 0) << c.what;
    const float band = float(partial) / c.rimLength;
    EXPECT_GT(band, 0.7f) << c.what << ": a hard edge";
    EXPECT_LT(band, 2.2f) << c.what << ": a soft edge";
    Destroy(holder);
    Frame();
  }
}

TEST_F(GlTest, ShapesOfEachProgramKeepTheirDrawingOrder) {
  // A red square, a green ring over it, a fade (its alpha straight from the atlas), then a blue
  // square over the ring: four runs of three programs, drawn in order, four calls.
  GameObject* holder = MakeRect("Holder", canvas, {0, 0}, {1, 1}, vec2(0.5f), {0, 0}, {0, 0});
  Shape(holder, "none", 40, 14, 100, 100, Color(1, 0, 0, 1));
  Shape(holder, "ring", 40, 14, 100, 100, Color(0, 1, 0, 1))->thickness = 0.4f;
  Shape(holder, "gradient", 160, 14, 80, 100, Color(1, 1, 1, 1));
  Shape(holder, "none", 40, 54, 20, 20, Color(0, 0, 1, 1));
  DrawPass();
  EXPECT_EQ(UiRenderer::lastDrawCalls(), 4);
  EXPECT_EQ(Pixel(90, 64), (std::array<int, 4>{255, 0, 0, 255}));  // the ring's hole: the square
  EXPECT_EQ(Pixel(44, 90), (std::array<int, 4>{255, 0, 0, 255}));  // outside the ring: the square
  EXPECT_EQ(Pixel(45, 64), (std::array<int, 4>{0, 0, 255, 255}));  // the blue square over the ring
  const auto ring = Pixel(90, 108);                                // on the ring's band
  EXPECT_EQ(ring[1], 255);
  EXPECT_EQ(ring[0], 0);
  // The fade: clear at its bottom, opaque at its top, rising in between.
  EXPECT_LT(Pixel(200, 16)[0], 12);
  EXPECT_GT(Pixel(200, 111)[0], 243);
  EXPECT_LT(Pixel(200, 50)[0], Pixel(200, 80)[0]);
}

TEST_F(GlTest, TheAtlasGrowsWithoutMovingWhatItHolds) {
  // The atlas starts with the rows its shapes and printable glyphs need; glyphs met later make
  // it taller, and what it held before keeps its place, its texels and its look on screen.
  UiAtlas& atlas = UiAtlas::Get();
  const int rows = atlas.height();
  ASSERT_LT(rows, UiAtlas::kMaxHeight) << "the atlas starts at the size it needs";
  EXPECT_EQ(atlas.pixels().size(), size_t(UiAtlas::kWidth) * size_t(rows));
  GameObject* label = MakeRect("Label", canvas, {0, 0}, {1, 1}, vec2(0.5f), {0, 0}, {0, 0});
  auto* text = label->AddComponent<Text>();
  text->text = "Wg";
  text->fontSize = 90;
  text->alignment = TextAlignment::MiddleCenter;
  auto picture = [&] {
    DrawPass();
    std::vector<unsigned char> px(256 * 128 * 4);
    glReadPixels(0, 0, 256, 128, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
  };
  auto texels = [&](const AtlasGlyph& g) {
    std::vector<uint8_t> out;
    const int x0 = int(g.uv.min.x * UiAtlas::kWidth + 0.5f),
              y0 = int(g.uv.min.y * UiAtlas::kMaxHeight + 0.5f);
    for (int y = y0; y < y0 + int(g.size.y); ++y)
      for (int x = x0; x < x0 + int(g.size.x); ++x)
        out.push_back(atlas.pixels()[size_t(y) * UiAtlas::kWidth + x]);
    return out;
  };
  const std::vector<unsigned char> before = picture();
  const AtlasGlyph w = atlas.Glyph('W', false);
  const std::vector<uint8_t> wTexels = texels(w);
  // Cyrillic letters, both weights, until a shelf no longer fits.
  uint32_t cp = 0x410;
  while (atlas.height() == rows && cp < 0x2000) {
    atlas.Glyph(cp, false);
    atlas.Glyph(cp++, true);
  }
  ASSERT_GT(atlas.height(), rows);
  EXPECT_EQ(atlas.pixels().size(), size_t(UiAtlas::kWidth) * size_t(atlas.height()));
  const AtlasGlyph& last = atlas.Glyph(cp - 1, true);
  EXPECT_FALSE(last.empty);
  EXPECT_LE(last.uv.max.y * UiAtlas::kMaxHeight, float(atlas.height()));  // inside the rows held
  const AtlasGlyph& w2 = atlas.Glyph('W', false);
  EXPECT_EQ(w2.uv.min, w.uv.min);
  EXPECT_EQ(w2.uv.max, w.uv.max);
  EXPECT_EQ(texels(w2), wTexels);
  const std::vector<unsigned char> after = picture();
  int lit = 0, differ = 0;
  for (size_t i = 1; i < after.size(); i += 4) {
    lit += after[i] > 128 ? 1 : 0;
    differ += std::abs(int(after[i]) - int(before[i])) > 2 ? 1 : 0;
  }
  EXPECT_GT(lit, 50);
  EXPECT_EQ(differ, 0) << "the text looks the same once the atlas has grown";
}

TEST_F(GlTest, DebugPanelsDrawOverTheFrame) {
  const ModuleInfo* panels = nullptr;
  for (const ModuleInfo& m : Modules::All())
    if (m.name == "debug panels") panels = &m;
  ASSERT_NE(panels, nullptr);
  PlatformContext ctx;
  ctx.mode = RunMode::Offscreen;
  ctx.sdlWindow = gl_.window();
  ctx.width = 256;
  ctx.height = 128;
  ASSERT_TRUE(panels->start(ctx));
  ASSERT_TRUE(DebugPanels::active());

  int calls = 0;
  float value = 0, overRange = 0;
  bool toggled = false;
  int id = DebugPanels::Add("Water", [&] {
    ++calls;
    DebugGui::Label("frame: 60", 25);
    value = DebugGui::HorizontalScrollbar({}, 0.5f, 0.1f, 0, 1);
    overRange = DebugGui::HorizontalScrollbar({}, 7, 0.2f, 0, 5);  // the thumb keeps it below max - size
    toggled = DebugGui::Toggle({}, true, "Mirror reflection");
  });
  DebugPanels::SetOverlay(true);
  Frame();
  Frame();
  EXPECT_EQ(calls, 2);
  EXPECT_FLOAT_EQ(value, 0.5f);
  EXPECT_FLOAT_EQ(overRange, 4.8f);
  EXPECT_TRUE(toggled);
  // Something was drawn into the frame.
  int lit = 0;
  for (int y = 0; y < 128; y += 4)
    for (int x = 0; x < 256; x += 4) lit += Pixel(x, y)[0] + Pixel(x, y)[1] + Pixel(x, y)[2] > 0 ? 1 : 0;
  EXPECT_GT(lit, 20);
  DebugPanels::Remove(id);
  DebugPanels::SetOverlay(false);
  panels->stop();
  EXPECT_FALSE(DebugPanels::active());
}

}  // namespace
}  // namespace engine::test
