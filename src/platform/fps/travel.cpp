/*
 * Moves the player by teleport and moves the whole world back toward the origin. Both jumps must
 * also reach state kept outside the transforms: the look angles and the camera views' stored
 * positions for a teleport, those positions and the physics scene for a recentring.
 */
#include "platform/fps/travel.h"

#include <cmath>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/fps/camera_view.h"
#include "platform/fps/look_controller.h"
#include "platform/fps/player_character.h"
#include "platform/fps/player_motor.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace engine {

void Teleporter::Reflect(TypeBuilder<Teleporter>& t) {
  t.Field("destination", &Teleporter::destination)
      .Field("once", &Teleporter::once)
      .Field("used", &Teleporter::used);
}
KM_REFLECT(Teleporter)

void TeleportPlayer(GameObject* player, const vec3& position, float yawDegrees) {
  if (!player) return;
  // The motor's own move also clears the fall, so a drop before the teleport isn't counted on
  // landing.
  if (PlayerMotor* m = player->GetComponent<PlayerMotor>())
    m->Warp(position);
  else
    player->transform().SetPosition(position);
  player->transform().SetRotation(EulerToQuat(vec3(0, yawDegrees, 0)));
  if (LookController* look = GameObject::FindObjectOfType<LookController>()) {
    // The look controller must take the new yaw too, since it keeps the player's facing on the
    // view. Pitch is left as it was.
    look->SnapTo(yawDegrees, look->pitch);
  }
  std::vector<FpsCameraView*> views;
  GameObject::FindObjectsOfType<FpsCameraView>(views);
  // A view with no player assigned is snapped as well.
  for (FpsCameraView* v : views)
    if (v->playerObj.get() == player || !v->playerObj) v->SnapTo(position);
}

void Teleporter::OnTriggerEnter(Collider& other) {
  GameObject* go = other.gameObject();
  GameObject* dest = destination.get();
  if (!go || !dest || !go->GetComponent<PlayerCharacter>()) return;
  if (once && used) return;
  // Set only after the player check, so other objects passing through don't use up a single-use
  // teleporter.
  used = true;
  float yaw = QuatToEuler(dest->transform().rotation()).y;
  TeleportPlayer(go, dest->transform().position(), yaw);
}

void OriginShifter::Reflect(TypeBuilder<OriginShifter>& t) {
  t.Field("threshold", &OriginShifter::threshold)
      .Field("lastRecenterTime", &OriginShifter::lastRecenterTime)
      .Field("totalShift", &OriginShifter::totalShift)
      .Method("Recenter", &OriginShifter::Recenter);
}
KM_REFLECT(OriginShifter)

vec3 OriginShifter::Recenter() {
  vec3 p = transform().position();
  vec3 shift(-p.x, 0, -p.z);  // heights stay: the sea and the sky keep their meaning
  Scene* s = gameObject()->scene();
  if (!s) return vec3(0);
  std::vector<GameObject*> roots = s->roots();
  // Moving the roots carries their children along. From (1200, 5, -300) the shift is (-1200, 0,
  // 300), which brings this object to (0, 5, 0).
  for (GameObject* g : roots) g->transform().SetPosition(g->transform().position() + shift);
  Physics::SyncTransforms();
  // Subtracting this sum from a current position gives its place before any shift.
  totalShift += shift;
  lastRecenterTime = Time::time;
  // The camera's smoothed eye point moved with the world.
  std::vector<FpsCameraView*> views;
  GameObject::FindObjectsOfType<FpsCameraView>(views);
  for (FpsCameraView* v : views) {
    v->tempLerpPos += shift;
    v->targetPos += shift;
    v->camPos += shift;
  }
  return shift;
}

void OriginShifter::LateUpdate() {
  vec3 p = transform().position();
  // Only horizontal distance counts: at x 800 and z 700 it is about 1063, past a threshold of
  // 1000. A threshold of 0 turns automatic recentring off.
  if (threshold > 0 && std::sqrt(p.x * p.x + p.z * p.z) > threshold) Recenter();
}

}  // namespace engine
