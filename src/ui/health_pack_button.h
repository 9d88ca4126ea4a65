#pragma once
// The in-level health-pack control: shows how many packs the player owns (hidden at none) and,
// on a tap, the "Health Pack" key or gamepad button, spends one to bring the player back to
// full health. It acts only in play: with the on-screen controls showing (not in a dialog, a
// cut scene, the pause or the slow motion), the player alive and hurt. The count is saved at
// once, so a pack is never spent twice or lost.
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/fps/player_character.h"
#include "platform/ui/text.h"

namespace game {

class HealthPackButton : public engine::Component {
  KM_COMPONENT(HealthPackButton, engine::Component)
 public:
  engine::Ref<engine::GameObject> button;         // the visible control, hidden at no packs
  engine::Ref<engine::Text> countText;            // the number of packs
  engine::Ref<engine::GameObject> playIndicator;  // a control shown only in play (the fire button)
  engine::Ref<engine::PlayerCharacter> player;
  engine::Ref<engine::AudioSource> useSound;

  void Start() override;
  void Update() override;

  // Spends a pack if it can; true when one was spent.
  bool UseHealthPack();
  // Whether a pack may be used now (in play, alive, below full health, one owned).
  bool CanUse() const;
  int count() const { return count_; }

 private:
  bool InPlay() const;
  void Refresh();
  int count_ = 0;
  int shownCount_ = -1;
};

}  // namespace game
