/*
 * Decides in each frame whether the screen centre rests on a target, and turns the zoom slider
 * into a weapon's zoomed field of view. ChangeCrossHair sorts the ray's hits by distance, has
 * Judge reduce them to a verdict and passes that to the player character; the verdict also goes
 * back into Judge next frame. WeaponBehaviourExtention works apart from it: Start fixes the zoom
 * range, and slider events then write zoomFOV within that range.
 */
#include "controls/crosshair.h"

#include <utility>

#include "controls/zoom_slider.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/fps/aiming_rig.h"
#include "platform/fps/player_character.h"
#include "platform/fps/weapon_handler.h"
#include "platform/fps/weapon_set.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"

namespace game {

void ChangeCrossHair::Reflect(engine::TypeBuilder<ChangeCrossHair>& t) {
  t.Field("DetectorLength", &ChangeCrossHair::DetectorLength)
      .Field("isEnemyDetected", &ChangeCrossHair::isEnemyDetected)
      .Field("myCamera", &ChangeCrossHair::myCamera)
      .Field("playerCharacter", &ChangeCrossHair::playerCharacter);
}
KM_REFLECT(ChangeCrossHair)

void ChangeCrossHair::Start() {
  if (!myCamera) myCamera = GetComponent<engine::Camera>();
  hits_.reserve(16);
}

bool ChangeCrossHair::Judge(const std::vector<engine::RaycastHit>& hits, bool verdict) {
  if (hits.empty()) return false;
  if (!hits.front().collider) return verdict;  // its shape is gone: no new verdict
  size_t i = 0;
  // Skips only the see-through hits in front of the first solid one: layers 17, 17, 13 judge the
  // third hit. Starting on such a layer also drops the old verdict, so a ray that meets nothing
  // else ends as false.
  if (hits[0].gameObject && hits[0].gameObject->layer == kSeeThroughLayer) {
    verdict = false;
    while (i + 1 < hits.size() && hits[i].gameObject && hits[i].gameObject->layer == kSeeThroughLayer) ++i;
  }
  engine::GameObject* go = hits[i].gameObject.get();
  if (!go) return verdict;
  const std::string& n = go->name;
  int layer = go->layer;
  auto has = [&](const char* word) { return n.find(word) != std::string::npos; };
  // The words match anywhere in the name and are case-sensitive. This test comes before the one
  // for "Good", so a name holding both "Enemy" and "Good" is a target.
  if ((has("Enemy") || has("Deer") || has("Mine")) && layer == kTargetLayer) return true;
  if (has("Good") && layer == kTargetLayer) return false;
  if (layer == 10 || layer == 0) return false;
  return verdict;
}

void ChangeCrossHair::Update() {
  engine::Camera* cam = myCamera.get();
  if (cam) {
    // The world point of the screen centre at depth 0: the eye of the perspective camera.
    engine::vec3 centre(float(engine::Screen::width / 2), float(engine::Screen::height / 2), 0);
    engine::vec3 origin = cam->ScreenToWorldPoint(centre);
    engine::Physics::RaycastAll(origin, transform().forward(), hits_, DetectorLength);
    // Nearest first. An insertion sort keeps equal distances in the order the ray met them, like
    // a stable sort, without the buffer a stable sort takes from the heap every frame.
    for (size_t i = 1; i < hits_.size(); ++i)
      for (size_t j = i; j > 0 && hits_[j].distance < hits_[j - 1].distance; --j)
        std::swap(hits_[j], hits_[j - 1]);
    isEnemyDetected = Judge(hits_, isEnemyDetected);
  }
  // Runs without a camera too, handing on the last verdict.
  if (engine::PlayerCharacter* pc = playerCharacter.get()) pc->UpdateReticle(isEnemyDetected);
}

void WeaponBehaviourExtention::Reflect(engine::TypeBuilder<WeaponBehaviourExtention>& t) {
  t.Field("zoomFOVUPGArr", &WeaponBehaviourExtention::zoomFOVUPGArr)
      .Field("defaultZoom", &WeaponBehaviourExtention::defaultZoom)
      .Field("zoomDiff", &WeaponBehaviourExtention::zoomDiff)
      .Field("playerObj", &WeaponBehaviourExtention::playerObj)
      .Method("OnSliderValueChange", &WeaponBehaviourExtention::OnSliderValueChange);
}
KM_REFLECT(WeaponBehaviourExtention)

bool WeaponBehaviourExtention::OnFieldsLoaded(std::string& err) {
  // Start takes entry 0 as the narrow end of the range, so an empty list is refused here with a
  // message.
  if (zoomFOVUPGArr.empty()) {
    err = "zoomFOVUPGArr: needs at least one field of view (entry 0 is the narrowest zoom)";
    return false;
  }
  return true;
}

void WeaponBehaviourExtention::Start() {
  // Subscribes before the early return below, so OnDestroy has a matching entry to remove even
  // when no weapon handler was found.
  SliderController::onSliderValueChange.Add(this, &WeaponBehaviourExtention::OnSliderValueChange);
  subscribed_ = true;
  weapon_ = GetComponent<engine::WeaponHandler>();
  // An assigned player wins, then the one of the weapon set above this object, then a
  // PlayerCharacter found in the scene.
  if (!playerObj)
    if (engine::PlayerWeaponSet* set = gameObject()->GetComponentInParent<engine::PlayerWeaponSet>())
      playerObj = set->playerObj;
  if (!playerObj)
    if (engine::PlayerCharacter* pc = engine::GameObject::FindObjectOfType<engine::PlayerCharacter>())
      playerObj = pc->gameObject();
  engine::GameObject* player = playerObj.get();
  if (player) character_ = player->GetComponent<engine::PlayerCharacter>();
  engine::WeaponHandler* w = weapon_.get();
  if (!w) return;
  engine::AimingRig* rig = player ? player->GetComponent<engine::AimingRig>() : nullptr;
  // Without an aiming rig the weapon's own zoomFOV becomes the base of the range.
  defaultZoom = rig ? rig->defaultFov - 10 : w->zoomFOV;
  w->zoomFOV = defaultZoom;
  if (zoomFOVUPGArr.empty()) {
    KM_WARN(gameObject()->Path() << ": WeaponBehaviourExtention has no zoomFOVUPGArr; the slider keeps "
                                 << defaultZoom << " degrees");
    zoomDiff = 0;
  } else {
    zoomDiff = defaultZoom - zoomFOVUPGArr[0];
  }
}

void WeaponBehaviourExtention::OnDestroy() {
  // The event is static and can outlive this component, so a handler left in it would be called on
  // a destroyed object. The flag covers destruction before Start has run.
  if (subscribed_)
    SliderController::onSliderValueChange.Remove(this, &WeaponBehaviourExtention::OnSliderValueChange);
  subscribed_ = false;
}

void WeaponBehaviourExtention::OnSliderValueChange(float v) {
  // With a rig default of 75 and entry 0 at 19, defaultZoom is 65 and zoomDiff 46: slider 0 gives
  // 66 degrees, 0.5 gives 43 and 1 gives 20.
  if (engine::WeaponHandler* w = weapon_.get()) w->zoomFOV = defaultZoom - zoomDiff * v + 1;
}

}  // namespace game
