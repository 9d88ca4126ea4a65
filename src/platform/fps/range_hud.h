#pragma once
// The practice range's interface: it takes the same read-outs the framework sends to the game's
// interface ("UpdateHealthBar" with the hit points, "UpdateBulletsInMagzine" with [magazine,
// reserve]) and shows them, with the name of the weapon in hand and a death notice.
#include <vector>

#include "platform/core/component.h"

namespace engine {

class Image;
class Text;
class PlayerCharacter;

class RangeHud : public Component {
  KM_COMPONENT(RangeHud, Component)
 public:
  Ref<Text> healthText;
  Ref<Image> healthFill;  // fill amount = hit points / 100
  Ref<Text> ammoText;
  Ref<Text> weaponText;
  Ref<Text> noticeText;  // "You died" while the player is down
  Ref<PlayerCharacter> player;

  void UpdateHealthBar(float hitPoints);
  void UpdateBulletsInMagzine(std::vector<int> counts);
  void Start() override;
  void Update() override;

 private:
  Ref<Component> shownWeapon_;
  bool shownDead_ = false;
};

}  // namespace engine
