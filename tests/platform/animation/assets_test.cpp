// The clips and controllers shipped in assets/ load and fit the rigs they are written for.
#include <gtest/gtest.h>

#include "anim_fixture.h"

namespace engine {
namespace {

// The soldiers' clips live in their model file: tests/platform/model tests them on the rig.
class ShippedAssets : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    Clips::SetAssetsDir(std::string(KM_SOURCE_DIR) + "/assets");
  }
  void TearDown() override {
    Clips::SetAssetsDir("");
    AnimTest::TearDown();
  }
};

TEST_F(ShippedAssets, DialogClipsTargetTheInterfaceRect) {
  for (const char* name : {"dialogSlideIn", "dialogSlideOut", "storeDialogueShow", "storeDialogueGone",
                           "notEnoughCoins", "notEnoughCoinsGone", "aboutUsAnimGone", "GoWarningBar"}) {
    std::string err;
    auto c = Clips::Find(name, err);
    ASSERT_TRUE(c) << err;
    // Without this check a clip with no curves would pass, since the loop below would have nothing
    // to look at.
    ASSERT_FALSE(c->curves.empty()) << name;
    for (auto& curve : c->curves)
      EXPECT_TRUE(curve.componentType == "RectTransform" || curve.property == CurveProperty::LocalScale)
          << name;
  }
}

}  // namespace
}  // namespace engine
