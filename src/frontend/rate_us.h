#pragma once
// The rate prompt the main menu shows every third counted visit. Rate and Never both store the
// mark that stops every later request; Not Now stores nothing, so the prompt comes back three
// counted visits later.
#include "platform/core/component.h"

namespace game {

class SoundManager;

class RateUs : public engine::Component {
  KM_COMPONENT(RateUs, engine::Component)
 public:
  engine::Ref<SoundManager> soundManager;

  void OnEnable() override;  // the prompt slides in with the dialog sound
  void RateUsClicked();
  void NotNowClicked();
  void NeverClicked();

  // Stores "RateUs" = 1 and saves at once (shared by every rate button of the front end).
  static void MarkRated();
};

}  // namespace game
