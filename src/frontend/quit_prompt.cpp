/*
 * Runs the quit dialog and picks the back key's behaviour by platform. Activating the dialog's
 * object plays its sound and slide; cancelling deactivates the object again, so the next
 * activation goes through OnEnable and repeats both.
 */
#include "frontend/quit_prompt.h"

#include "platform/animation/animation.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "ui/sound_manager.h"

namespace game {

void QuitPrompt::Reflect(engine::TypeBuilder<QuitPrompt>& t) {
  t.Field("soundManager", &QuitPrompt::soundManager)
      .Method("QuitClicked", &QuitPrompt::QuitClicked)
      .Method("CancelClicked", &QuitPrompt::CancelClicked);
}
KM_REFLECT(QuitPrompt)

void QuitPrompt::OnEnable() {
  if (SoundManager* s = soundManager.get()) s->DialogueBoxSound();
  // A prompt with no Animation on it or below it still opens, just without the slide.
  if (auto* a = gameObject()->GetComponentInChildren<engine::Animation>()) a->Play("dialogSlideIn");
}

void QuitPrompt::QuitClicked() {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
  engine::Application::Quit();
}

void QuitPrompt::CancelClicked() {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
  gameObject()->SetActive(false);
}

MenuBackRule MenuBackRuleHere() {
#if defined(__EMSCRIPTEN__)
  return MenuBackRule::Stay;
#elif defined(__ANDROID__)
  return MenuBackRule::Quit;
#else
  return MenuBackRule::Ask;
#endif
}

}  // namespace game
