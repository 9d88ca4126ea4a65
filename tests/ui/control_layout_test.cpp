#include "ui/control_layout.h"

#include <gtest/gtest.h>

using engine::Rect;
using engine::vec2;
using game::ControlLayout;
using game::LayoutItem;

namespace {

// Three thumb controls of a 1280x720 canvas and one fixed read-out, roughly the game's.
ControlLayout Fixture() {
  ControlLayout l;
  l.canvas = {1280, 720};
  l.items = {{"Move Pad", {200, 200}, {320, 320}, 1},
             {"Fire", {1110, 175}, {190, 190}, 1},
             {"Jump", {920, 230}, {104, 104}, 1}};
  l.obstacles = {Rect{{895, 482}, {1085, 538}}};  // the magazine read-out
  return l;
}

TEST(ControlLayout, TheFixtureFits) { EXPECT_TRUE(Fixture().Valid()); }

TEST(ControlLayout, MovesStayInsideTheSafeArea) {
  struct Case {
    const char* what;
    vec2 to, expect;
  };
  // Fire is 190 across: its centre stays 24 + 95 from every edge.
  const Case cases[] = {
      {"past the right edge", {1400, 175}, {1280 - 119, 175}},
      {"below the bottom", {1110, -50}, {1110, 119}},
      // The corner is under the magazine read-out: it slides along the right edge only.
      {"into the top-right corner", {2000, 2000}, {1161, 175}},
      {"to an open spot", {1100, 380}, {1100, 380}},
  };
  for (const Case& c : cases) {
    ControlLayout l = Fixture();
    l.Move(1, c.to);
    EXPECT_EQ(l.items[1].centre, c.expect) << c.what;
    EXPECT_TRUE(l.Valid()) << c.what;
  }
}

TEST(ControlLayout, AMoveNeverCoversAnotherControlOrAReadOut) {
  ControlLayout l = Fixture();
  // Sideways onto Jump: refused, Fire stays put.
  EXPECT_FALSE(l.Move(1, {920, 175}));
  EXPECT_EQ(l.items[1].centre, vec2(1110, 175));
  // Onto Jump from the side and above: it slides up along the free axis instead of sticking.
  EXPECT_TRUE(l.Move(1, {920, 230}));
  EXPECT_EQ(l.items[1].centre, vec2(1110, 230));
  EXPECT_TRUE(l.Valid());
  // Up under the magazine read-out: it stops where the read-out is not.
  ControlLayout r = Fixture();
  EXPECT_FALSE(r.Move(1, {990, 510}));
  EXPECT_TRUE(r.Move(1, {1110, 380}));
  EXPECT_TRUE(r.Valid());
  // Side by side (edges touching) is allowed.
  ControlLayout m = Fixture();
  EXPECT_TRUE(m.Move(2, {1110 - 95 - 52, 175}));
  EXPECT_TRUE(m.Valid());
}

TEST(ControlLayout, ResizeIsClampedAndRefusedWhenItWouldCover) {
  ControlLayout l = Fixture();
  EXPECT_FALSE(l.Resize(1, 1.5f));  // would grow into Jump
  ASSERT_TRUE(l.Move(2, {600, 500}));
  EXPECT_TRUE(l.Resize(1, 9));  // clamped to the largest size, nudged in from the edge
  EXPECT_FLOAT_EQ(l.items[1].scale, ControlLayout::kMaxScale);
  EXPECT_LE(l.Bounds(1).max.x, 1280 - ControlLayout::kSafeMargin);
  EXPECT_TRUE(l.Valid());
  EXPECT_TRUE(l.Resize(1, 0.1f));
  EXPECT_FLOAT_EQ(l.items[1].scale, ControlLayout::kMinScale);
  // Jump next to Fire: growing it into Fire is refused.
  ControlLayout m = Fixture();
  ASSERT_TRUE(m.Move(2, {1110 - 95 - 55, 175}));
  EXPECT_FALSE(m.Resize(2, 1.5f));
  EXPECT_FLOAT_EQ(m.items[2].scale, 1);
}

TEST(ControlLayout, LeftHandedMirrorSwapsSidesAndTwiceIsTheSame) {
  ControlLayout l = Fixture();
  l.Mirror();
  EXPECT_EQ(l.items[0].centre, vec2(1080, 200));  // the move pad under the right thumb
  EXPECT_EQ(l.items[1].centre, vec2(170, 175));   // fire under the left
  EXPECT_TRUE(l.Valid());
  l.Mirror();
  EXPECT_EQ(l.items[1].centre, Fixture().items[1].centre);
}

TEST(ControlLayout, AMirroredControlLandingOnAReadOutMovesToTheNearestFreeSpot) {
  ControlLayout l = Fixture();
  ASSERT_TRUE(l.Move(1, {1150, 380}));
  l.obstacles.push_back(Rect{{60, 420}, {200, 560}});  // where fire's mirror image would be
  ASSERT_TRUE(l.Valid());
  l.Mirror();
  EXPECT_TRUE(l.Valid());
  EXPECT_EQ(l.items[0].centre, vec2(1080, 200));
  EXPECT_LT(l.items[1].centre.x, 640);  // still on the left
}

TEST(ControlLayout, StoredTextRoundTripsAndBadTextChangesNothing) {
  ControlLayout l = Fixture();
  ASSERT_TRUE(l.Move(1, {1100, 380}));
  ASSERT_TRUE(l.Resize(2, 1.2f));
  ControlLayout back = Fixture();
  std::string err;
  ASSERT_TRUE(back.Parse(l.Serialize(), err)) << err;
  for (size_t i = 0; i < l.items.size(); ++i) {
    EXPECT_EQ(back.items[i].centre, l.items[i].centre);
    EXPECT_FLOAT_EQ(back.items[i].scale, l.items[i].scale);
  }
  const char* bad[] = {
      "Fire=1100,380",                 // no scale
      "Fire=1100,380,1.0x",            // trailing junk
      "Fire=nan,380,1.0",              // not a number
      "Fire=1100,380,7",               // scale out of range
      "=1100,380,1",                   // no name
      "Fire=920,230,1",                // on top of Jump
      "Fire=1300,175,1",               // off the screen (a layout of a wider screen)
      "Jump=1100,380,1;Fire=garbage",  // one good entry, one bad: all or nothing
  };
  for (const char* text : bad) {
    ControlLayout x = Fixture();
    EXPECT_FALSE(x.Parse(text, err)) << text;
    EXPECT_FALSE(err.empty()) << text;
    EXPECT_EQ(x.items[2].centre, Fixture().items[2].centre) << text;
    EXPECT_EQ(x.items[1].centre, Fixture().items[1].centre) << text;
  }
  // A control the layout does not know is skipped, the rest taken.
  ControlLayout y = Fixture();
  EXPECT_TRUE(y.Parse("Grenade=10,10,1;Fire=1100,380,1.00", err)) << err;
  EXPECT_EQ(y.items[1].centre, vec2(1100, 380));
}

TEST(ControlLayout, OneKeyPerScreenShape) {
  EXPECT_EQ(ControlLayout::KeyFor({1280, 720}), "controlLayout_178");
  EXPECT_EQ(ControlLayout::KeyFor({1404, 648}), "controlLayout_217");
  EXPECT_NE(ControlLayout::KeyFor({1108, 831}), ControlLayout::KeyFor({1280, 720}));
}

}  // namespace
