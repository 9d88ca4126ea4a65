// Image fills, sprite names and text layout (all without a GPU).
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/sprites.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_mesh.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

using GraphicsTest = UiFixture;

TEST_F(GraphicsTest, FillsCoverTheirShareFromTheirOrigin) {
  // A 100 x 100 solid square centred on screen: centre (640, 360).
  GameObject* go = Box("Dial", canvas, {0, 0}, {100, 100});
  auto* img = go->GetComponent<Image>();
  struct Case {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float area;
    engine::Rect bounds;  // every vertex lies inside
  } cases[] = {
      {FillMethod::Horizontal, 0, true, 0.3f, 3000, {{590, 310}, {620, 410}}},
      {FillMethod::Horizontal, 1, true, 0.3f, 3000, {{660, 310}, {690, 410}}},
      {FillMethod::Vertical, 0, true, 0.5f, 5000, {{590, 310}, {690, 360}}},
      {FillMethod::Vertical, 1, true, 0.25f, 2500, {{590, 385}, {690, 410}}},
      // Clockwise from the bottom sweeps toward the left first.
      {FillMethod::Radial360, 0, true, 0.25f, 2500, {{590, 310}, {640, 360}}},
      {FillMethod::Radial360, 0, false, 0.25f, 2500, {{640, 310}, {690, 360}}},
      {FillMethod::Radial360, 2, true, 0.125f, 1250, {{640, 360}, {690, 410}}},
      {FillMethod::Radial360, 1, true, 0.75f, 7500, {{590, 310}, {690, 410}}},
      {FillMethod::Radial360, 3, true, 0.f, 0, {{590, 310}, {690, 410}}},
  };
  UiMesh mesh;
  for (const Case& c : cases) {
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->fillAmount = c.amount;
    mesh.Clear();
    img->Populate(mesh, PlaceObject(go));
    SCOPED_TRACE(testing::Message() << "method " << int(c.method) << " origin " << c.origin << " amount "
                                    << c.amount);
    EXPECT_NEAR(mesh.CoveredArea(), c.area, 1.f);
    for (const UiVertex& v : mesh.vertices) {
      EXPECT_GE(v.pos.x, c.bounds.min.x - 1e-3f);
      EXPECT_LE(v.pos.x, c.bounds.max.x + 1e-3f);
      EXPECT_GE(v.pos.y, c.bounds.min.y - 1e-3f);
      EXPECT_LE(v.pos.y, c.bounds.max.y + 1e-3f);
    }
  }
}

TEST_F(GraphicsTest, SpriteNamesAreCheckedWhenLoaded) {
  auto* img = Box("Icon", canvas, {0, 0}, {64, 64})->GetComponent<Image>();
  for (const char* name :
       {"none", "roundedRect", "circle", "ring", "fire", "pause", "crosshair", "enemyCrosshair", "scope",
        "weaponSwitch", "lock", "coin", "heart", "star", "settings", "close", "play"}) {
    img->sprite = name;
    std::string err;
    EXPECT_TRUE(img->OnFieldsLoaded(err)) << name << ": " << err;
  }
  img->sprite = "fireball";
  std::string err;
  EXPECT_FALSE(img->OnFieldsLoaded(err));
  EXPECT_NE(err.find("\"fireball\""), std::string::npos) << err;
  EXPECT_EQ(img->spriteIndex(), 0);  // drawn solid if it ever gets this far
}

TEST_F(GraphicsTest, TextWrapsBetweenWordsAtTheRectangleWidth) {
  GameObject* go = MakeRect("Label", canvas, vec2(0.5f), vec2(0.5f), vec2(0.5f), {0, 0}, {200, 100});
  auto* text = go->AddComponent<Text>();
  text->fontSize = 20;
  struct Case {
    const char* text;
    bool wrap;
    int lines;
  } cases[] = {
      {"", true, 1},
      {"OK", true, 1},
      {"Kill all the enemies in the camp before they raise the alarm", true, 4},
      {"Kill all the enemies in the camp before they raise the alarm", false, 1},
      {"First line\nSecond line", true, 2},
      {"Go!                                  ", true, 1},  // trailing spaces never wrap
      {"Supercalifragilisticexpialidocious", true, 2},     // one long word breaks inside
  };
  for (const Case& c : cases) {
    text->text = c.text;
    text->wrap = c.wrap;
    EXPECT_EQ(text->LineCount(), c.lines) << '"' << c.text << '"';
    for (const TextLine& l : text->Layout().lines)
      if (c.wrap) EXPECT_LE(l.width, 200.01f) << '"' << c.text << '"';
  }
  // Every line break of the long sentence falls on a space, and nothing is lost.
  text->text = "Kill all the enemies in the camp before they raise the alarm";
  text->wrap = true;
  std::string joined;
  for (const TextLine& l : text->Layout().lines) {
    if (!joined.empty()) joined += ' ';
    joined += text->text.substr(l.begin, l.end - l.begin);
  }
  EXPECT_EQ(joined, text->text);
}

TEST_F(GraphicsTest, TextAlignsItsGlyphsAndDrawsOutlineAndShadowUnderneath) {
  UiAtlas::Get().Build();  // glyph bitmaps are baked on the CPU; no GL needed
  GameObject* go = MakeRect("Label", canvas, vec2(0.5f), vec2(0.5f), vec2(0.5f), {0, 0}, {400, 100});
  auto* text = go->AddComponent<Text>();
  text->text = "HUD";
  text->fontSize = 40;
  auto bounds = [](const UiMesh& m, size_t from, size_t to) {
    engine::Rect r{vec2(1e9f), vec2(-1e9f)};
    for (size_t i = from; i < to; ++i) {
      r.min = glm::min(r.min, m.vertices[i].pos);
      r.max = glm::max(r.max, m.vertices[i].pos);
    }
    return r;
  };
  struct Case {
    TextAlignment align;
    float expectX;  // where the ink's centre lies, screen pixels
  } cases[] = {{TextAlignment::MiddleLeft, 440 + 40},
               {TextAlignment::MiddleCenter, 640},
               {TextAlignment::MiddleRight, 840 - 40}};
  UiMesh plain;
  for (const Case& c : cases) {
    text->alignment = c.align;
    plain.Clear();
    text->Populate(plain, PlaceObject(go));
    ASSERT_EQ(plain.vertices.size(), 12u);  // three glyphs
    engine::Rect ink = bounds(plain, 0, plain.vertices.size());
    EXPECT_NEAR(ink.center().x, c.expectX, 45) << int(c.align);  // within a letter's width
    EXPECT_NEAR(ink.center().y, 360, 12) << int(c.align);        // capitals sit about the middle
  }
  // Right-aligned text ends at the rectangle's edge (the last quad carries 5 px of soft rim).
  EXPECT_NEAR(bounds(plain, 8, 12).max.x, 840.f, 6.f);

  // Shadow first, then outline, then the letters: the same glyphs, shifted and widened.
  text->shadowColor = Color(0, 0, 0, 0.5f);
  text->outlineColor = Color(0, 0, 0, 1);
  UiMesh styled;
  text->Populate(styled, PlaceObject(go));
  ASSERT_EQ(styled.vertices.size(), 36u);
  EXPECT_EQ(styled.vertices[0].pos, plain.vertices[0].pos + vec2(1.5f, -1.5f));
  EXPECT_LT(styled.vertices[12].edge.x, 0.5f);  // the outline reaches past the letter's edge
  EXPECT_EQ(styled.vertices[12].pos, plain.vertices[0].pos);
  EXPECT_EQ(styled.vertices[24].edge.x, 0.5f);
}

TEST(FontTest, MetricsScaleWithSizeAndBoldIsWider) {
  const Font& regular = Font::Get(false);
  EXPECT_NEAR(regular.Advance('M', 40), 2 * regular.Advance('M', 20), 1e-4f);
  EXPECT_GT(regular.Advance('W', 20), regular.Advance('i', 20));
  TextLayout a, b;
  LayoutText("Sergeant Major", 24, false, 0, 1, a);
  LayoutText("Sergeant Major", 24, true, 0, 1, b);
  EXPECT_GT(b.width, a.width);
  EXPECT_GT(a.lineHeight, 24.f);  // ascent + descent + gap of DejaVu exceed the em
  // Bad UTF-8 reads as replacement characters instead of running off the string.
  std::string bad = "a\xC3";
  size_t i = 1;
  EXPECT_EQ(NextCodepoint(bad, i), 0xFFFDu);
  EXPECT_EQ(i, bad.size());
  std::string e = "\xC3\xA9";
  i = 0;
  EXPECT_EQ(NextCodepoint(e, i), 0xE9u);
}

}  // namespace
}  // namespace engine::test
