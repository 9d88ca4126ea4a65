#pragma once
// The rating on the completion dialog: the mission's stars light up one by one, under them the
// time, the health left and the share of shots that hit, and "NEW BEST!" when the mission's
// record on this difficulty improved. The rating is stored the moment the dialog opens.
#include <vector>

#include "core/mission_rating.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/fps/player_character.h"
#include "platform/fps/weapon_set.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

class SoundManager;

class CompletionRating : public engine::Component {
  KM_COMPONENT(CompletionRating, engine::Component)
 public:
  std::vector<engine::Ref<engine::Image>> starImages;  // the three stars, left to right
  engine::Ref<engine::Text> timeText, healthText, hitsText;
  engine::Ref<engine::GameObject> newBestMark;
  engine::Ref<engine::PlayerCharacter> player;   // health left
  engine::Ref<engine::PlayerWeaponSet> weapons;  // shots fired and hit
  engine::Ref<SoundManager> soundManager;
  engine::Color litColor{0.949f, 0.694f, 0.204f, 1};
  engine::Color dimColor{1, 1, 1, 0.18f};
  float starInterval = 0.35f;  // real seconds between two stars lighting

  // What the last completion earned, for scripts: stars (1 to 3), how many are lit so far,
  // and whether it beat the stored record.
  int stars = 0;
  int shownStars = 0;
  bool newBest = false;

  // Rates the mission that was just completed (`seconds` of play), stores the record and
  // starts counting the stars up.
  void Show(int level, double seconds);
  // The result of the mission being played, from the player's health and shots.
  MissionResult Result(double seconds) const;

 private:
  engine::Routine CountStars();
  void Light(int count);
  engine::RoutineHandle count_;
};

}  // namespace game
