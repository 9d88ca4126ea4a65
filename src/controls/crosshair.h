#pragma once
// The crosshair test and the per-weapon zoom.
//
// ChangeCrossHair, on the player camera, casts a ray through the centre of the screen every
// frame and tells the PlayerCharacter whether it rests on a target, so that the enemy reticle
// shows instead of the normal one. It goes by layer numbers and names: layer 17 never blocks
// the view; on layer 13 a name containing "Enemy", "Deer" or "Mine" is a target and one
// containing "Good" is not; layers 0 and 10 are no target; anything else keeps the last verdict.
//
// WeaponBehaviourExtention, beside a weapon's WeaponHandler, lets the zoom slider set that
// weapon's zoomed field of view: the aiming rig's default field of view D less 10 after start,
// D - 9 at slider value 0, down to zoomFOVUPGArr[0] + 1 at slider value 1.
#include <vector>

#include "platform/core/component.h"
#include "platform/physics/physics.h"

namespace engine {
class Camera;
class PlayerCharacter;
class WeaponHandler;
}  // namespace engine

namespace game {

class ChangeCrossHair : public engine::Component {
  KM_COMPONENT(ChangeCrossHair, engine::Component)
 public:
  static constexpr int kSeeThroughLayer = 17;
  static constexpr int kTargetLayer = 13;

  float DetectorLength = 20000;          // length of the detection ray, metres
  bool isEnemyDetected = false;          // handed to the PlayerCharacter each frame; kept between frames
  engine::Ref<engine::Camera> myCamera;  // the camera on this object when empty
  engine::Ref<engine::PlayerCharacter> playerCharacter;  // receives the crosshair swap

  void Start() override;
  void Update() override;

  // The verdict for the hits of one ray, nearest first, given the previous verdict.
  static bool Judge(const std::vector<engine::RaycastHit>& sortedHits, bool previous);

 private:
  std::vector<engine::RaycastHit> hits_;
};

class WeaponBehaviourExtention : public engine::Component {
  KM_COMPONENT(WeaponBehaviourExtention, engine::Component)
 public:
  std::vector<float> zoomFOVUPGArr;           // zoom fields of view, degrees; entry 0 is the narrowest - 1
  float defaultZoom = 0;                      // base zoomed field of view: the rig's default - 10 degrees
  float zoomDiff = 0;                         // defaultZoom - zoomFOVUPGArr[0]
  engine::Ref<engine::GameObject> playerObj;  // the player the weapon belongs to (found at start)

  bool OnFieldsLoaded(std::string& err) override;
  void Start() override;
  void OnDestroy() override;
  // The slider's value, 0..1.
  void OnSliderValueChange(float v);

 private:
  engine::Ref<engine::WeaponHandler> weapon_;
  engine::Ref<engine::PlayerCharacter> character_;
  bool subscribed_ = false;
};

}  // namespace game
