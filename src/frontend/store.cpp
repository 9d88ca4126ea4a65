/*
 * Shows the coin balance and sells health packs for coins. Progress holds the saved numbers;
 * TotalCoins and noOfHealthPacks are copies for the labels, read at the start and again after a
 * purchase, with the coins also read at every enabling. A dialog opens by activating its object
 * and playing a clip; it closes by playing the leaving clip and having Invoke deactivate the
 * object later.
 */
#include "frontend/store.h"

#include "core/progress.h"
#include "platform/animation/animation.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "ui/sound_manager.h"

namespace game {

void Store::Reflect(engine::TypeBuilder<Store>& t) {
  t.Field("soundManager", &Store::soundManager)
      .Field("healthPacksDialog", &Store::healthPacksDialog)
      .Field("notEnoughCoinsDialog", &Store::notEnoughCoinsDialog)
      .Field("coinsText", &Store::coinsText)
      .Field("healthPacksText", &Store::healthPacksText)
      .Method("HealthPacksButtonUp", &Store::HealthPacksButtonUp)
      .Method("CloseButtonUpHealthPacksDialog", &Store::CloseButtonUpHealthPacksDialog)
      .Method("BuyHealthPackButtonUp", &Store::BuyHealthPackButtonUp)
      .Method("OkButtonDownNoCoinsDialogUp", &Store::OkButtonDownNoCoinsDialogUp)
      .Method("HideHealthPacksDialogue", &Store::HideHealthPacksDialogue)
      .Method("HideNotEnoiughCoinsDialogue", &Store::HideNotEnoiughCoinsDialogue);
}
KM_REFLECT(Store)

bool Store::OfferFor(const std::string& objectName, Offer& out) {
  // back() must not be called on an empty string. A click without an object arrives here as an
  // empty name and is refused.
  if (objectName.empty()) return false;
  // Only the last character counts, so a name ending in "13" picks the same offer as one ending in
  // "3": 8 packs for 2200 coins. With any other ending, out is left as it was.
  switch (objectName.back()) {
    case '1':
      out = {300, 1};
      return true;
    case '2':
      out = {800, 3};
      return true;
    case '3':
      out = {2200, 8};
      return true;
    case '4':
      out = {3000, 12};
      return true;
    default:
      return false;
  }
}

void Store::Click() {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
}

void Store::DialogSound() {
  if (SoundManager* s = soundManager.get()) s->DialogueBoxSound();
}

// The clips move the dialog card inside the dialog's dimmed backdrop.
void Store::PlayClip(engine::GameObject* go, const char* clip) {
  if (go)
    if (auto* a = go->GetComponentInChildren<engine::Animation>()) a->Play(clip);
}

void Store::ShowCoins() {
  if (engine::Text* t = coinsText.get()) t->text = std::to_string(TotalCoins);
}

void Store::ShowPacks() {
  if (engine::Text* t = healthPacksText.get()) t->text = std::to_string(noOfHealthPacks);
}

void Store::Start() {
  TotalCoins = Progress::Coins();
  ShowCoins();
  noOfHealthPacks = Progress::HealthPacks();
  ShowPacks();
}

void Store::OnEnable() {
  TotalCoins = Progress::Coins();
  ShowCoins();
}

void Store::HealthPacksButtonUp() {
  Click();
  DialogSound();
  if (engine::GameObject* d = healthPacksDialog.get()) {
    CancelInvoke(&Store::HideHealthPacksDialogue);  // reopened while it was still sliding out
    d->SetActive(true);
    PlayClip(d, "storeDialogueShow");
  }
}

void Store::CloseButtonUpHealthPacksDialog() {
  Click();
  DialogSound();
  PlayClip(healthPacksDialog.get(), "storeDialogueGone");
  // The object has to stay active while the leaving clip plays, so hiding it waits 1.5 seconds.
  Invoke(&Store::HideHealthPacksDialogue, 1.5);
}

void Store::HideHealthPacksDialogue() {
  if (engine::GameObject* d = healthPacksDialog.get()) d->SetActive(false);
}

void Store::BuyHealthPackButtonUp(engine::GameObject* obj) {
  Click();
  name = obj ? obj->name : "";
  Offer offer;
  if (!OfferFor(name, offer)) {
    KM_WARN("Store: \"" << name << "\" is not one of the four offers");
    return;
  }
  // Progress decides the purchase and the copies here change only after it succeeds. At the pack
  // limit the click sound is the only response.
  const Purchase bought = Progress::BuyHealthPacks(offer.packs, offer.price, kPackLimit);
  if (bought == Purchase::AtLimit) return;
  if (bought == Purchase::TooFewCoins) {
    DialogSound();
    if (engine::GameObject* d = notEnoughCoinsDialog.get()) {
      // Closed at 10.0 and refused again at 11.0, the dialog would otherwise vanish at 11.5
      // through the older call.
      CancelInvoke(&Store::HideNotEnoiughCoinsDialogue);
      d->SetActive(true);
      PlayClip(d, "notEnoughCoins");
    }
    return;
  }
  // Both numbers are read back instead of worked out here, so the labels show what Progress holds.
  TotalCoins = Progress::Coins();
  ShowCoins();
  noOfHealthPacks = Progress::HealthPacks();
  ShowPacks();
  if (SoundManager* s = soundManager.get()) s->PlayCoinsIncrementSoundLevelComplete();
}

void Store::OkButtonDownNoCoinsDialogUp() {
  Click();
  DialogSound();
  PlayClip(notEnoughCoinsDialog.get(), "notEnoughCoinsGone");
  Invoke(&Store::HideNotEnoiughCoinsDialogue, 1.5);
}

void Store::HideNotEnoiughCoinsDialogue() {
  if (engine::GameObject* d = notEnoughCoinsDialog.get()) d->SetActive(false);
}

}  // namespace game
