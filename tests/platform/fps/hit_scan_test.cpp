/*
 * Fires single shots along +Z at boxes on different layers and checks who takes the blow, and
 * where. A shot starts as a DamageInfo holding only an amount; FireHitScan picks the object and
 * hands the receiver the blow with point and direction filled in. Range, the skipping of the
 * shooter and the cone of SpreadDirection are tested apart from the layer table.
 */
#include <string>
#include <vector>

#include "platform/fps/fps_fixture.h"
#include "platform/fps/hit_scan.h"
#include "platform/fps/receivers.h"

namespace engine::test {
namespace {

// A lane along +Z from the origin: whatever a case puts in it, a shot from (0, 0, 0) decides.
class HitScanTest : public FpsFixture {
 protected:
  // The box is 1 m deep, so its front face lies half a metre before z: a target at 10 is hit at
  // 9.5.
  RecordingReceiver* Target(const std::string& name, float z, int layer) {
    GameObject* g = Box(name, vec3(0, 0, z), vec3(1), layer);
    return g->AddComponent<RecordingReceiver>();
  }
  ShotResult Shoot(float range = 100, const GameObject* shooter = nullptr) {
    DamageInfo info;
    info.amount = 10;
    return FireHitScan(vec3(0), vec3(0, 0, 1), range, FpsLayers::kShotMask, info, shooter, scratch_);
  }
  // One buffer serves every shot of a test, so a later shot gets it in the state the earlier one
  // left.
  std::vector<RaycastHit> scratch_;
};

// One row of the lane table. The far receiver is present in each row, so farHit also tells whether
// the near object let the shot pass.
struct LaneCase {
  const char* what;
  int nearLayer;   // layer of the object at z = 5 (-1: none)
  bool nearTakes;  // the near object is a receiver
  bool farHit;     // the receiver at z = 10 (layer 13) takes the shot
  bool nearHit;    // the near receiver takes the shot
};

TEST_F(HitScanTest, NearestReceiverOnShootableLayersAndNothingThroughWalls) {
  // In the last three rows the near object is a receiver on a layer outside the shot mask: a wrong
  // hit would show up as a blow on it and as a miss on the far one. The two foliage rows differ
  // only in whether the object can take damage.
  const LaneCase cases[] = {
      {"open lane", -1, false, true, false},
      {"wall in front", FpsLayers::kStructure, false, false, false},
      {"cover in front", FpsLayers::kCover, false, false, false},
      {"bush in front lets the bullet through", FpsLayers::kFoliage, false, true, false},
      {"fruit in a bush takes it", FpsLayers::kFoliage, true, false, true},
      {"nearer body takes it", FpsLayers::kCharacter, true, false, true},
      {"pickup layer is not hit", FpsLayers::kPickup, true, true, false},
      {"trigger volumes are not hit", FpsLayers::kVolume, true, true, false},
      {"the player's own layer is not hit", FpsLayers::kPlayer, true, true, false},
  };
  for (const LaneCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row needs an empty lane. Calling this by hand after the framework's own call is fine,
    // since it shuts the engine down before building a new scene.
    SetUp();
    RecordingReceiver* far = Target("Enemy Far", 10, FpsLayers::kCharacter);
    RecordingReceiver* near = nullptr;
    if (c.nearLayer >= 0) {
      GameObject* g = Box("Near", vec3(0, 0, 5), vec3(1), c.nearLayer);
      if (c.nearTakes) near = g->AddComponent<RecordingReceiver>();
    }
    ShotResult r = Shoot();
    EXPECT_EQ(far->blows.size(), c.farHit ? 1u : 0u);
    if (near) EXPECT_EQ(near->blows.size(), c.nearHit ? 1u : 0u);
    // Holds for the wall and cover rows too: a stopped shot is a hit even when nobody takes
    // damage.
    EXPECT_TRUE(r.hit);
    if (c.farHit) {
      EXPECT_NEAR(r.where.distance, 9.5f, 0.01f);
      EXPECT_NEAR(far->blows[0].point.z, 9.5f, 0.01f);
      EXPECT_NEAR(far->blows[0].direction.z, 1.f, 1e-4f);
    }
    TearDown();
  }
}

TEST_F(HitScanTest, RangeAndShooterAreRespected) {
  RecordingReceiver* far = Target("Enemy", 10, FpsLayers::kCharacter);
  // The front face is at 9.5, beyond a range of 5.
  EXPECT_FALSE(Shoot(5).hit);
  EXPECT_TRUE(far->blows.empty());

  // The shooter's own colliders (standing in the lane) are skipped.
  GameObject* shooter = Box("Shooter", vec3(0, 0, 1), vec3(1), FpsLayers::kCharacter);
  // Being a receiver on a shootable layer, with its front face at 0.5, the shooter would take the
  // shot if it were not passed to Shoot.
  shooter->AddComponent<RecordingReceiver>();
  ShotResult r = Shoot(100, shooter);
  EXPECT_TRUE(r.tookDamage);
  EXPECT_EQ(r.where.gameObject.get(), far->gameObject());
  EXPECT_TRUE(shooter->GetComponent<RecordingReceiver>()->blows.empty());
}

TEST_F(HitScanTest, SpreadStaysInsideItsCone) {
  // At 0 degrees the direction must come back straight; the 0.01 degree of slack covers float
  // rounding in the angle.
  for (float deg : {0.f, 1.f, 10.f}) {
    for (int i = 0; i < 200; ++i) {
      vec3 d = SpreadDirection(vec3(0, 0, 1), deg);
      EXPECT_NEAR(glm::length(d), 1.f, 1e-4f);
      EXPECT_LE(Angle(d, vec3(0, 0, 1)), deg + 0.01f);
    }
  }
}

}  // namespace
}  // namespace engine::test
