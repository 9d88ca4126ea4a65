#pragma once
// Slides the dialog panel it sits on in from a random screen edge each time the panel is shown,
// and out towards a random side when asked, hiding it at the end. Both slides play the
// dialog-box sound when the panel has a sound manager to play it.
#include "platform/core/component.h"

namespace game {

class SoundManager;

class DialogAnimation : public engine::Component {
  KM_COMPONENT(DialogAnimation, engine::Component)
 public:
  engine::Ref<SoundManager> soundManager;  // optional: the dialog-box sound

  static constexpr float kEnterTime = 2.0f;   // seconds
  static constexpr float kLeaveTime = 1.25f;  // seconds

  void OnEnable() override;  // the entrance, from the centre of the parent
  void exitAnimation();      // slide out, then hideObject
  void hideObject();         // deactivate the panel

  // The edge case for a draw of 1 to 9999: 0 right, 1 left, 2 bottom, 3 top (entrance), and
  // 0 left, 1 right, 2 bottom, 3 top (exit).
  static int EdgeCase(int draw) { return draw % 4; }

 private:
  void DialogSound();
};

}  // namespace game
