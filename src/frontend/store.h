#pragma once
// The health-pack store: the coin balance, a dialog of four offers, and the not-enough-coins
// dialog. A purchase takes the price from the balance, adds the packs and saves both values
// at once, so a game ended right after buying keeps what was bought.
#include <string>

#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace game {

class SoundManager;

class Store : public engine::Component {
  KM_COMPONENT(Store, engine::Component)
 public:
  struct Offer {
    int price = 0;
    int packs = 0;
  };
  // The packs owned from which every offer is refused.
  static constexpr int kPackLimit = 100;

  engine::Ref<SoundManager> soundManager;
  engine::Ref<engine::GameObject> healthPacksDialog, notEnoughCoinsDialog;
  engine::Ref<engine::Text> coinsText, healthPacksText;

  void Start() override;
  void OnEnable() override;

  void HealthPacksButtonUp();
  void CloseButtonUpHealthPacksDialog();
  void BuyHealthPackButtonUp(engine::GameObject* obj);
  void OkButtonDownNoCoinsDialogUp();
  void HideHealthPacksDialogue();
  void HideNotEnoiughCoinsDialogue();

  // The offer an offer object's name picks by its last character ("1" to "4"), or none.
  static bool OfferFor(const std::string& objectName, Offer& out);
  int totalCoins() const { return TotalCoins; }
  int healthPacks() const { return noOfHealthPacks; }

 private:
  void Click();
  void DialogSound();
  void ShowCoins();
  void ShowPacks();
  static void PlayClip(engine::GameObject* go, const char* clip);
  int TotalCoins = 0;
  int noOfHealthPacks = 1;
  std::string name;
};

}  // namespace game
