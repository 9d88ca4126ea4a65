#pragma once
// The "drag here to look around" hint: it stays until the player has turned the view a little,
// then fades out for good (the game manager may hide and show its object again between enemy
// waves; a faded hint stays faded).
#include "platform/core/component.h"
#include "platform/fps/look_controller.h"
#include "platform/ui/text.h"

namespace game {

class LookHint : public engine::Component {
  KM_COMPONENT(LookHint, engine::Component)
 public:
  engine::Ref<engine::LookController> look;  // whose yaw and pitch tell that the player looked
  engine::Ref<engine::Text> label;           // the hint's text, faded through its alpha
  float lookedDegrees = 12;                  // turn (yaw plus pitch) that counts as having looked
  float fadeSeconds = 0.6f;                  // real time the fade takes
  float turned = 0;                          // degrees turned while the hint was up
  float fade = 1;                            // 1 shown .. 0 gone

  void Start() override;
  void Update() override;

 private:
  float lastYaw_ = 0, lastPitch_ = 0, baseAlpha_ = 1;
  bool seen_ = false;
};

}  // namespace game
