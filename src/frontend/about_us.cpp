/*
 * Runs the about dialog: activating the panel plays the dialog sound and the slide-in clip, and
 * its buttons click before they hide the panel or open an outbound link. Show only activates the
 * panel's own object, so the opening effects live in OnEnable and also play when something else
 * activates it.
 */
#include "frontend/about_us.h"

#include "frontend/outbound_links.h"
#include "platform/animation/animation.h"
#include "platform/core/game_object.h"
#include "ui/sound_manager.h"

namespace game {

void AboutUs::Reflect(engine::TypeBuilder<AboutUs>& t) {
  t.Field("soundManager", &AboutUs::soundManager)
      .Method("CrossButtonClicked", &AboutUs::CrossButtonClicked)
      .Method("FB", &AboutUs::FB)
      .Method("YT", &AboutUs::YT)
      .Method("GPlus", &AboutUs::GPlus)
      .Method("TW", &AboutUs::TW)
      .Method("MoreAppsButtonClicked", &AboutUs::MoreAppsButtonClicked)
      .Method("PrivacyPolicyClicked", &AboutUs::PrivacyPolicyClicked)
      .Method("Show", &AboutUs::Show);
}
KM_REFLECT(AboutUs)

void AboutUs::Click() {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
}

void AboutUs::OnEnable() {
  if (SoundManager* s = soundManager.get()) s->DialogueBoxSound();
  if (auto* a = gameObject()->GetComponentInChildren<engine::Animation>()) a->Play("dialogSlideIn");
}

void AboutUs::Show() {
  Click();
  gameObject()->SetActive(true);
}

void AboutUs::CrossButtonClicked() {
  Click();
  gameObject()->SetActive(false);
}

void AboutUs::FB() { Click(); }
void AboutUs::YT() { Click(); }
void AboutUs::GPlus() { Click(); }
void AboutUs::TW() { Click(); }

void AboutUs::MoreAppsButtonClicked() {
  Click();
  OutboundLinks::Open(Link::MoreGames);
}

void AboutUs::PrivacyPolicyClicked() {
  Click();
  OutboundLinks::Open(Link::PrivacyPolicy);
}

// As a coroutine this spreads the closing over time: the leaving clip starts, one second passes,
// and only then is the object deactivated. The wait is fixed rather than read from the clip, so
// the two must be kept in step.
engine::Routine AboutUs::HideAboutUsDialog() {
  if (auto* a = gameObject()->GetComponentInChildren<engine::Animation>()) a->Play("aboutUsAnimGone");
  co_await engine::WaitForSeconds(1);
  gameObject()->SetActive(false);
}

}  // namespace game
