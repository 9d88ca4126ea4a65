#pragma once
// The gamepad's rumble: a short tap for each shot of the player's weapon, a heavier thump for
// each blow the player takes and a long one for a blast nearby, scaled by how near. Only while
// the player's "padRumble" option is on (the default); a pad without motors, or no pad, stays
// still.
#include "platform/core/component.h"
#include "platform/fps/damage.h"

namespace engine {
class PlayerCharacter;
}

namespace game {

class PadRumble : public engine::Component {
  KM_COMPONENT(PadRumble, engine::Component)
 public:
  engine::Ref<engine::PlayerCharacter> player;  // the one on this object when empty
  float feltRadius = 3;                         // times a blast's radius, as BlastShake feels it

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnHurt(const engine::DamageInfo& info);
  void OnBlast(engine::vec3 center, float radius);

 private:
  double lastShot_ = -1;
};

}  // namespace game
