// Canvas scaling, anchored layout and screen-point conversion.
#include <cmath>

#include "platform/core/screen.h"
#include "platform/ui/font.h"
#include "platform/ui/rect_utility.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

using LayoutTest = UiFixture;

TEST_F(LayoutTest, CanvasScaleMatchesWidthAndHeightHalfway) {
  struct Case {
    int w, h;
    float scale;
  } cases[] = {
      {1280, 720, 1.f},
      {2560, 1440, 2.f},
      {2400, 1080, std::sqrt(2400.f / 1280.f * 1080.f / 720.f)},  // wide phone: geometric mean
      {640, 720, std::sqrt(0.5f)},
  };
  for (const Case& c : cases) {
    Screen::width = c.w;
    Screen::height = c.h;
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h;
  }
}

// Expand keeps the whole 1280x720 reference on screen: a 19.5:9 phone gains width, a 4:3
// screen height.
TEST_F(LayoutTest, AnExpandingCanvasFitsTheReferenceOnEveryScreen) {
  Canvas* c = canvas->GetComponent<Canvas>();
  c->expand = true;
  struct Case {
    int w, h;
    float scale, unitsW, unitsH;
  } cases[] = {
      {1280, 720, 1.f, 1280, 720},   {2340, 1080, 1.5f, 1560, 720}, {1920, 1080, 1.5f, 1280, 720},
      {800, 600, 0.625f, 1280, 960}, {1024, 768, 0.8f, 1280, 960},
  };
  for (const Case& k : cases) {
    Screen::width = k.w;
    Screen::height = k.h;
    EXPECT_NEAR(c->scaleFactor(), k.scale, 1e-4f) << k.w << "x" << k.h;
    EXPECT_NEAR(k.w / c->scaleFactor(), k.unitsW, 0.01f);
    EXPECT_NEAR(k.h / c->scaleFactor(), k.unitsH, 0.01f);
  }
  Screen::width = 1280;
  Screen::height = 720;
}

TEST_F(LayoutTest, AnchorsAndPivotPlaceRectangles) {
  struct Case {
    const char* what;
    vec2 anchorMin, anchorMax, pivot, pos, size;
    Rect at720;  // expected screen rect at 1280x720 (scale 1)
  } cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {{590, 335}, {690, 385}}},
      {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {200, 100}, {{1060, 20}, {1260, 120}}},
      {"top-left, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 50}, {{10, 660}, {60, 710}}},
      {"stretched with a 20 inset",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-40, -40},
       {{20, 20}, {1260, 700}}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, {{0, 0}, {1280, 80}}},
  };
  for (const Case& c : cases) {
    GameObject* go = MakeRect(c.what, canvas, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
    auto* rt = go->GetComponent<RectTransform>();
    Screen::width = 1280;
    Screen::height = 720;
    Rect r = rt->ScreenRect();
    EXPECT_NEAR(r.min.x, c.at720.min.x, 1e-3f) << c.what;
    EXPECT_NEAR(r.min.y, c.at720.min.y, 1e-3f) << c.what;
    EXPECT_NEAR(r.max.x, c.at720.max.x, 1e-3f) << c.what;
    EXPECT_NEAR(r.max.y, c.at720.max.y, 1e-3f) << c.what;

    // On a 2400x1080 phone, offsets and sizes grow by the canvas scale while the anchors follow
    // the screen: the same anchored point, scaled distances from it.
    Screen::width = 2400;
    Screen::height = 1080;
    const float k = canvas->GetComponent<Canvas>()->scaleFactor();
    Rect w = rt->ScreenRect();
    vec2 a0 = vec2(2400, 1080) * c.anchorMin, a1 = vec2(2400, 1080) * c.anchorMax;
    vec2 size = (a1 - a0) + c.size * k;
    vec2 pivotAt = a0 + (a1 - a0) * c.pivot + c.pos * k;
    EXPECT_NEAR(w.width(), size.x, 1e-2f) << c.what;
    EXPECT_NEAR(w.height(), size.y, 1e-2f) << c.what;
    EXPECT_NEAR(w.min.x, pivotAt.x - size.x * c.pivot.x, 1e-2f) << c.what;
    EXPECT_NEAR(w.min.y, pivotAt.y - size.y * c.pivot.y, 1e-2f) << c.what;
    Destroy(go);
    Frame();
  }
}

TEST_F(LayoutTest, ChildrenFollowParentAndItsScale) {
  GameObject* panel = MakeRect("Panel", canvas, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200});
  GameObject* child = MakeRect("Child", panel, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 20});
  Rect r = child->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_EQ(r, (engine::Rect{{450, 280}, {500, 300}}));

  // Scaling the panel about its pivot (its bottom-left corner) doubles everything inside.
  panel->transform().SetLocalScale({2, 2, 1});
  r = child->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_EQ(r, (engine::Rect{{800, 460}, {900, 500}}));

  vec2 corners[4];
  child->GetComponent<RectTransform>()->GetWorldCorners(corners);
  EXPECT_EQ(corners[0], vec2(800, 460));
  EXPECT_EQ(corners[1], vec2(800, 500));
  EXPECT_EQ(corners[2], vec2(900, 500));
  EXPECT_EQ(corners[3], vec2(900, 460));
}

TEST_F(LayoutTest, WorldPositionIsThePivotInScreenPixels) {
  Screen::width = 2560;
  Screen::height = 1440;  // canvas scale 2
  GameObject* panel = MakeRect("Panel", canvas, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200});
  GameObject* dialog =
      MakeRect("Dialog", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {100, 50});
  auto* rt = dialog->GetComponent<RectTransform>();
  Rect before = rt->ScreenRect();
  EXPECT_EQ(vec2(dialog->transform().position()), before.center());

  // Moving the object in the world (as a tween does) moves the rectangle with it, and its
  // anchored position takes the move in canvas units.
  vec3 p = dialog->transform().position();
  dialog->transform().SetPosition({p.x - 600, p.y, p.z});
  Rect after = rt->ScreenRect();
  EXPECT_NEAR(after.min.x, before.min.x - 600, 1e-3f);
  EXPECT_EQ(after.min.y, before.min.y);
  EXPECT_NEAR(rt->anchoredPosition.x, 10 - 300, 1e-3f);
  // And the layout moves the Transform: a new anchored position shows in the world position.
  rt->anchoredPosition = {0, 40};
  rt->ScreenRect();
  EXPECT_EQ(vec2(dialog->transform().position()), vec2(2 * (100 + 200), 2 * (100 + 100 + 40)));
  // The same holds for objects that were hidden while the screen changed: enabling one places it.
  panel->SetActive(false);
  Screen::width = 1280;
  Screen::height = 720;
  panel->SetActive(true);
  EXPECT_EQ(vec2(dialog->transform().position()), vec2(100 + 200, 100 + 100 + 40));
}

TEST_F(LayoutTest, ScreenPointToLocalPoint) {
  // A 200 x 100 rectangle with its pivot at its bottom-left corner, at (100, 50) on screen.
  GameObject* go = MakeRect("R", canvas, {0, 0}, {0, 0}, {0, 0}, {100, 50}, {200, 100});
  auto* rt = go->GetComponent<RectTransform>();
  vec2 local;
  ASSERT_TRUE(RectUtility::ScreenPointToLocalPointInRectangle(rt, {150, 100}, &local));
  EXPECT_EQ(local, vec2(50, 50));
  EXPECT_TRUE(RectUtility::RectangleContainsScreenPoint(rt, {150, 100}));
  EXPECT_TRUE(RectUtility::RectangleContainsScreenPoint(rt, {300, 150}));  // the corner counts
  EXPECT_FALSE(RectUtility::RectangleContainsScreenPoint(rt, {301, 150}));

  // At twice the reference size, screen pixels are half a canvas unit: the same place on the
  // rectangle reads the same local point.
  Screen::width = 2560;
  Screen::height = 1440;
  ASSERT_TRUE(RectUtility::ScreenPointToLocalPointInRectangle(rt, {300, 200}, &local));
  EXPECT_NEAR(local.x, 50, 1e-4f);
  EXPECT_NEAR(local.y, 50, 1e-4f);

  // Points outside still convert (a drag may leave the rectangle); a zero scale cannot.
  ASSERT_TRUE(RectUtility::ScreenPointToLocalPointInRectangle(rt, {0, 0}, &local));
  EXPECT_NEAR(local.x, -100, 1e-4f);
  go->transform().SetLocalScale({0, 1, 1});
  EXPECT_FALSE(RectUtility::ScreenPointToLocalPointInRectangle(rt, {300, 200}, &local));
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// A label with a smallest size shrinks a text too long for its box until it fits, and grows
// back when the text is short again; without one it runs over, which the console's `overflow`
// reports by the label's path.
TEST_F(LayoutTest, ALongTextShrinksToFitItsBoxAndOverflowIsReported) {
  auto* label =
      MakeRect("Label", canvas, vec2(0.5f), vec2(0.5f), vec2(0.5f), {0, 0}, {120, 40})->AddComponent<Text>();
  label->fontSize = 30;
  label->wrap = false;
  label->text = "OK";
  EXPECT_TRUE(label->Fits());
  label->text = "ÜBERSPRINGEN";
  EXPECT_FALSE(label->Fits());
  std::string out;
  EXPECT_FALSE(Console("overflow", out));
  EXPECT_NE(out.find("Canvas/Label: \"ÜBERSPRINGEN\""), std::string::npos) << out;
  label->minFontSize = 12;
  EXPECT_TRUE(label->Fits());
  EXPECT_LE(label->Layout().width, 120.5f);
  EXPECT_TRUE(Console("overflow", out)) << out;
  // Wrapped text: too many lines for the box shrink too, and a word wider than the box.
  label->wrap = true;
  label->minFontSize = 0;
  label->text = "one two three four five six";
  EXPECT_FALSE(label->Fits());
  label->minFontSize = 8;
  EXPECT_TRUE(label->Fits());
  label->text = "OK";
  EXPECT_FLOAT_EQ(label->Layout().lineHeight, Font::Get(false).LineHeight(30)) << "back to its own size";
}

}  // namespace
}  // namespace engine::test
