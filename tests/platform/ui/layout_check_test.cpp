// The layout check's rules on small screens of their own: what clashes, what is left out, and
// the console command's report.
#include "platform/ui/layout_check.h"

#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

class LayoutCheckTest : public UiFixture {
 protected:
  // A button: an image that takes the pointer, with a handler.
  GameObject* Button(const std::string& name, GameObject* parent, vec2 pos, vec2 size) {
    GameObject* b = Box(name, parent, pos, size);
    b->AddComponent<Recorder>();
    return b;
  }
  Text* Label(const std::string& name, GameObject* parent, vec2 pos, vec2 size, const std::string& s) {
    GameObject* go = MakeRect(name, parent, vec2(0.5f), vec2(0.5f), vec2(0.5f), pos, size);
    auto* t = go->AddComponent<Text>();
    t->text = s;
    t->wrap = false;
    t->alignment = TextAlignment::MiddleCenter;
    return t;
  }
  std::vector<std::string> Problems() {
    Frame();
    std::vector<std::string> out;
    for (const LayoutProblem& p : CheckLayout()) out.push_back(p.what);
    return out;
  }
};

TEST_F(LayoutCheckTest, ControlsAndReadoutsThatMeetAreReportedAndPartsOfOneAreNot) {
  GameObject* fire = Button("Fire", canvas, vec2(0), vec2(100, 100));
  Box("Icon", fire, vec2(0), vec2(60, 60));
  Box("Ring", fire, vec2(0), vec2(100, 100));              // two parts of one button
  Button("Reload", canvas, vec2(200, 0), vec2(100, 100));  // clear of it
  EXPECT_TRUE(Problems().empty());
  Button("Zoom", canvas, vec2(80, 60), vec2(100, 100));
  auto p = Problems();
  ASSERT_EQ(p.size(), 2u) << ::testing::PrintToString(p);  // the fire button and its ring; the icon is clear
  EXPECT_EQ(p[0], "\"Canvas/Fire\" overlaps \"Canvas/Zoom\" by 20 x 40 px");
  EXPECT_EQ(p[1], "\"Canvas/Fire/Ring\" overlaps \"Canvas/Zoom\" by 20 x 40 px");
}

TEST_F(LayoutCheckTest, ALabelRunningOutOfItsPanelAndOneOffTheEdgeAreFaults) {
  GameObject* card = Box("Card", canvas, vec2(0), vec2(120, 80));
  Label("Number", card, vec2(0), vec2(100, 60), "1");
  EXPECT_TRUE(Problems().empty());
  Text* n = Label("Long", card, vec2(0, -60), vec2(100, 30), "MISSION 10: LAST RESISTANCE");
  auto p = Problems();
  ASSERT_FALSE(p.empty());
  EXPECT_NE(p[0].find("the text of \"Canvas/Card/Long\" runs out of \"Canvas/Card\""), std::string::npos)
      << p[0];
  n->gameObject()->SetActive(false);
  Box("Edge", canvas, vec2(630, 0), vec2(40, 40));  // 20 of its 40 past the right edge
  p = Problems();
  ASSERT_EQ(p.size(), 1u) << ::testing::PrintToString(p);
  EXPECT_NE(p[0].find("\"Canvas/Edge\" reaches past the edge of the screen"), std::string::npos);
  Box("Gone", canvas, vec2(900, 0), vec2(40, 40));  // wholly off the screen: not seen
  EXPECT_EQ(Problems().size(), 1u);
}

TEST_F(LayoutCheckTest, ADimmingSheetHidesWhatIsBehindAndBackdropsArePassedOver) {
  Button("Fire", canvas, vec2(0), vec2(100, 100));
  GameObject* sheet = MakeRect("Shade", canvas, vec2(0), vec2(1), vec2(0.5f), vec2(0), vec2(0));
  auto* shade = sheet->AddComponent<Image>();
  shade->color = Color{0, 0, 0, 0.6f};
  Button("OK", sheet, vec2(40, 40), vec2(100, 100));  // over the fire button, on the dialog
  EXPECT_TRUE(Problems().empty());
  shade->color.a = 0.25f;  // a light sheet (the layout editor's) leaves the controls in view
  EXPECT_EQ(Problems().size(), 1u);
  shade->color.a = 0.6f;
  GameObject* medal = Box("Medal", sheet, vec2(60, 60), vec2(60, 60));
  EXPECT_EQ(Problems().size(), 1u);  // the medal on the OK button
  medal->tag = "Backdrop";
  EXPECT_TRUE(Problems().empty());
  std::string out;
  EXPECT_TRUE(Console("layoutcheck dialog", out)) << out;
  EXPECT_EQ(out, "layoutcheck dialog at 1280x720: ok");
  medal->tag = "Untagged";
  EXPECT_FALSE(Console("layoutcheck dialog", out));
  EXPECT_NE(out.find("layoutcheck dialog at 1280x720: 1 problem\n  \"Canvas/Shade/OK\" overlaps"),
            std::string::npos)
      << out;
}

}  // namespace
}  // namespace engine::test
