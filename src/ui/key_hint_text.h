#pragma once
// A text that names the keyboard's keys as they are bound now: written each time its object is
// shown, so keys rebound on the settings page show up on the next pause. Empty unless the
// player's last press was on a keyboard (or a captured mouse).
#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace game {

class KeyHintText : public engine::Component {
  KM_COMPONENT(KeyHintText, engine::Component)
 public:
  engine::Ref<engine::Text> label;

  void OnEnable() override;
};

}  // namespace game
