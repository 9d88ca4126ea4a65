#pragma once
// "Quit the game?": what the back key on the bare main menu opens on a desktop, so a stray
// Escape never ends the game. QUIT ends it; CANCEL, or the back key again, closes the dialog.
#include "platform/core/component.h"

namespace game {

class SoundManager;

class QuitPrompt : public engine::Component {
  KM_COMPONENT(QuitPrompt, engine::Component)
 public:
  engine::Ref<SoundManager> soundManager;

  void OnEnable() override;  // slides in with the dialog sound, as the other dialogs do
  void QuitClicked();
  void CancelClicked();
};

// What the back key does on the bare main menu where the game runs: a phone leaves the game
// at once (its back key is how a player leaves any app), a desktop asks first, and a page
// never ends (Escape is also how its player leaves full screen).
enum class MenuBackRule { Quit, Ask, Stay };
MenuBackRule MenuBackRuleHere();

}  // namespace game
