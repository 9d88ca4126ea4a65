#pragma once
// The about panel: who made the game, the developer's other games and the privacy policy.
// The close button hides it at once; HideAboutUsDialog slides it out first.
#include "platform/core/component.h"

namespace game {

class SoundManager;

class AboutUs : public engine::Component {
  KM_COMPONENT(AboutUs, engine::Component)
 public:
  engine::Ref<SoundManager> soundManager;

  void OnEnable() override;  // slides in with the dialog sound
  void CrossButtonClicked();
  // Social links: the game has no pages there, so these only click (no button shows them).
  void FB();
  void YT();
  void GPlus();
  void TW();
  void MoreAppsButtonClicked();
  void PrivacyPolicyClicked();
  // Opens the panel (the menu's About button).
  void Show();

 private:
  void Click();
  engine::Routine HideAboutUsDialog();
};

}  // namespace game
