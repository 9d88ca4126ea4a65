// The crosshair's layer and name rules along the centre ray, and the slider's zoomed field of
// view for a weapon.
#include "controls/crosshair.h"

#include "controls/zoom_slider.h"
#include "controls_fixture.h"
#include "platform/fps/aiming_rig.h"
#include "platform/physics/collider.h"

namespace game::test {
namespace {

using engine::vec3;

// Puts the crosshair on a camera at the origin, so boxes placed along positive z lie on its centre
// ray.
class CrosshairTest : public ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    engine::GameObject* camObj = engine::GameObject::Create("Main Camera");
    camObj->AddComponent<engine::Camera>();
    cross = camObj->AddComponent<ChangeCrossHair>();
    cross->playerCharacter = pc;
    Frames(1);
  }
  engine::GameObject* Box(const std::string& name, int layer, float z) {
    engine::GameObject* g = engine::GameObject::Create(name);
    g->layer = layer;
    g->transform().SetPosition(vec3(0, 0, z));
    // A unit cube centred on z: a box at 5 has its near face at 4.5.
    g->AddComponent<engine::BoxCollider>()->size = vec3(1);
    return g;
  }
  ChangeCrossHair* cross = nullptr;
};

// Layer 17 is looked through, so glass, fence and then an enemy on 13 give true. Layer 12 keeps
// the previous verdict, and so does a name on 13 that matches no rule, such as the lower-case one.
// Layers 0 and 10 give false whatever the name, and so does a ray that meets nothing else.
TEST_F(CrosshairTest, LayerAndNameRulesOfTheNearestHit) {
  struct Obj {
    const char* name;
    int layer;
  };
  struct Case {
    const char* what;
    std::vector<Obj> objs;  // nearest first along the ray
    bool previous, expected;
  } cases[] = {
      {"nothing in front", {}, true, false},
      {"an enemy on 13", {{"Enemy Soldier 2", 13}}, false, true},
      {"an enemy behind a see-through 17", {{"Glass", 17}, {"Fence", 17}, {"Enemy", 13}}, false, true},
      {"only see-through objects", {{"Glass", 17}, {"Fence", 17}}, true, false},
      {"an enemy on 12 keeps true", {{"Enemy", 12}}, true, true},
      {"an enemy on 12 keeps false", {{"Enemy", 12}}, false, false},
      {"a friend on 13", {{"Good Soldier", 13}}, true, false},
      {"deer and mines count", {{"Red Deer", 13}}, false, true},
      {"a mine", {{"Mine 3", 13}}, false, true},
      {"lower case is no match", {{"enemy", 13}}, false, false},
      {"lower case keeps the last verdict", {{"enemy", 13}}, true, true},
      {"a wall on 0 in front of an enemy", {{"Wall", 0}, {"Enemy", 13}}, true, false},
      {"ground on 10", {{"Ground", 10}}, true, false},
      {"an enemy name on 10", {{"Enemy Tent", 10}}, true, false},
  };
  // The boxes stand at 5, 8, 11 and so on, which keeps the listed order along the ray without
  // overlap. The previous verdict is written before the frame because some rules keep it.
  for (const Case& c : cases) {
    std::vector<engine::GameObject*> made;
    for (size_t i = 0; i < c.objs.size(); ++i)
      made.push_back(Box(c.objs[i].name, c.objs[i].layer, 5.f + 3.f * i));
    cross->isEnemyDetected = c.previous;
    Frames(1);
    EXPECT_EQ(cross->isEnemyDetected, c.expected) << c.what;
    EXPECT_EQ(pc->enemyReticleShown(), c.expected) << c.what;
    for (engine::GameObject* g : made) engine::Destroy(g);
    // Lets the destruction finish, so that this case's boxes cannot block the next case's ray.
    Frames(1);
  }
}

TEST_F(CrosshairTest, ANearestHitWhoseShapeIsGoneKeepsTheVerdict) {
  // A hit reported for a collider destroyed since: no new verdict this frame, either way.
  engine::GameObject* enemy = Box("Enemy", 13, 5);
  // The collider stays null while the distance is the shortest, so this hit is judged first. The
  // enemy behind it must not decide the verdict, although the same hit alone gives true.
  engine::RaycastHit gone;
  gone.distance = 2;
  engine::RaycastHit behind;
  behind.collider = enemy->GetComponent<engine::BoxCollider>();
  behind.gameObject = enemy;
  behind.distance = 5;
  for (bool previous : {true, false}) EXPECT_EQ(ChangeCrossHair::Judge({gone, behind}, previous), previous);
  EXPECT_TRUE(ChangeCrossHair::Judge({behind}, false));
}

TEST_F(CrosshairTest, NothingWithinTheRayLengthShowsTheNormalReticle) {
  cross->DetectorLength = 20;
  Box("Enemy", 13, 30);
  // Starts from true so that the frame has to clear it. The box's near face is at 29.5, beyond the
  // ray length of 20.
  cross->isEnemyDetected = true;
  Frames(1);
  EXPECT_FALSE(cross->isEnemyDetected);
}

// No crosshair is needed here, so the test runs on the plain controls fixture.
TEST_F(ControlsFixture, SliderSetsTheWeaponsZoomedFieldOfView) {
  playerObj->AddComponent<engine::AimingRig>()->defaultFov = 60;
  engine::GameObject* rifle = engine::GameObject::Create("Sniper Rifle");
  auto* w = rifle->AddComponent<engine::WeaponHandler>();
  auto* ext = rifle->AddComponent<WeaponBehaviourExtention>();
  ext->zoomFOVUPGArr = {10, 20};
  Frames(1);
  EXPECT_FLOAT_EQ(w->zoomFOV, 50);
  EXPECT_FLOAT_EQ(ext->zoomDiff, 40);
  // The expected values follow 51 - 40 * value, where 40 is the zoomDiff checked above: 0.5 gives
  // 31 and 0.25 gives 41. Moving the slider up therefore narrows the view.
  struct Case {
    float value, fov;
  } cases[] = {{0, 51}, {0.5f, 31}, {1, 11}, {0.25f, 41}};
  for (const Case& c : cases) {
    SliderController::onSliderValueChange.Raise(c.value);
    EXPECT_FLOAT_EQ(w->zoomFOV, c.fov) << c.value;
  }
  // The event is shared, so the count is compared with the one before and not with a fixed number.
  // Destroying the weapon must take exactly one listener away, or the slider would go on calling a
  // dead component.
  size_t listeners = SliderController::onSliderValueChange.Count();
  engine::Destroy(rifle);
  Frames(1);
  EXPECT_EQ(SliderController::onSliderValueChange.Count(), listeners - 1);
}

// The check is called directly on a component outside any scene. The error has to name the empty
// field, and one entry is enough to pass.
TEST(WeaponZoomData, AnEmptyListOfFieldsOfViewFailsTheLoadWithItsName) {
  WeaponBehaviourExtention ext;
  std::string err;
  EXPECT_FALSE(ext.OnFieldsLoaded(err));
  EXPECT_NE(err.find("zoomFOVUPGArr"), std::string::npos) << err;
  ext.zoomFOVUPGArr = {12};
  EXPECT_TRUE(ext.OnFieldsLoaded(err));
}

}  // namespace
}  // namespace game::test
