#pragma once
// Instant moves of the player.
//
// Teleporter: a trigger volume that puts the player who enters it at `destination` (its
// position and facing). The camera is told, so it follows at once instead of gliding across
// the level. TeleportPlayer does the same from code.
// OriginShifter: on the player; when the player gets farther than `threshold` metres from the
// world origin, every root object of the scene is moved back by the player's offset, so far
// away places keep full float precision. The camera reads lastRecenterTime.
#include "platform/core/component.h"

namespace engine {

class Teleporter : public Component {
  KM_COMPONENT(Teleporter, Component)
 public:
  Ref<GameObject> destination;  // where the player lands (its rotation gives the facing)
  bool once = false;            // works for the first entry only
  bool used = false;

  void OnTriggerEnter(Collider& other) override;
};

// Moves `player` (its eye) to `position` facing `yawDegrees`, snapping the camera and the view.
void TeleportPlayer(GameObject* player, const vec3& position, float yawDegrees);

class OriginShifter : public Component {
  KM_COMPONENT(OriginShifter, Component)
 public:
  float threshold = 2000;         // metres from the origin before a recentre
  double lastRecenterTime = -16;  // scaled time of the last recentre
  vec3 totalShift{0};             // sum of every shift so far (world offset of the origin)

  void LateUpdate() override;
  // Recentres now around the player; returns the shift applied to every root object.
  vec3 Recenter();
};

}  // namespace engine
