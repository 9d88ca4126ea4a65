/*
 * Handles the answers to the rate prompt. OnEnable plays the entrance each time the object is
 * switched on, and each answer clicks, stores the mark if it is a final one, and switches the
 * object off again.
 */
#include "frontend/rate_us.h"

#include "core/my_game_constants.h"
#include "frontend/outbound_links.h"
#include "platform/animation/animation.h"
#include "platform/core/game_object.h"
#include "platform/settings/settings.h"
#include "ui/sound_manager.h"

namespace game {

void RateUs::Reflect(engine::TypeBuilder<RateUs>& t) {
  t.Field("soundManager", &RateUs::soundManager)
      .Method("RateUsClicked", &RateUs::RateUsClicked)
      .Method("NotNowClicked", &RateUs::NotNowClicked)
      .Method("NeverClicked", &RateUs::NeverClicked);
}
KM_REFLECT(RateUs)

void RateUs::MarkRated() {
  engine::Settings::SetInt(MyGameConstants::rateUs, 1);
  engine::Settings::Save();
}

void RateUs::OnEnable() {
  if (SoundManager* s = soundManager.get()) s->DialogueBoxSound();
  if (auto* a = gameObject()->GetComponentInChildren<engine::Animation>()) a->Play("dialogSlideIn");
}

void RateUs::RateUsClicked() {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
  // Stored before the link is opened and whatever Open returns, so the request counts as answered
  // even when no address is configured.
  MarkRated();
  OutboundLinks::Open(Link::RateUs);
  gameObject()->SetActive(false);
}

void RateUs::NotNowClicked() {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
  gameObject()->SetActive(false);
}

void RateUs::NeverClicked() {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
  // The same mark as for rating, so the main menu also hides its rate button on later loads.
  MarkRated();
  gameObject()->SetActive(false);
}

}  // namespace game
