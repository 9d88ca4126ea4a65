/*
 * Fills the practice range's on-screen texts and health bar. Health and ammunition are pushed in
 * through the two reflected methods, while the weapon name and the death notice are polled every
 * frame and written only on a change. Start shows the first health value itself, so the bar is
 * right before any push arrives.
 */
#include "platform/fps/range_hud.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/fps/player_character.h"
#include "platform/fps/weapon_handler.h"
#include "platform/fps/weapon_set.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace engine {

void RangeHud::Reflect(TypeBuilder<RangeHud>& t) {
  t.Field("healthText", &RangeHud::healthText)
      .Field("healthFill", &RangeHud::healthFill)
      .Field("ammoText", &RangeHud::ammoText)
      .Field("weaponText", &RangeHud::weaponText)
      .Field("noticeText", &RangeHud::noticeText)
      .Field("player", &RangeHud::player)
      .Method("UpdateHealthBar", &RangeHud::UpdateHealthBar)
      .Method("UpdateBulletsInMagzine", &RangeHud::UpdateBulletsInMagzine);
}
KM_REFLECT(RangeHud)

void RangeHud::UpdateHealthBar(float hitPoints) {
  // Rounds up, so 0.4 hit points still reads 1, and 0 appears only when nothing is left.
  if (Text* t = healthText.get()) t->text = std::to_string(int(std::ceil(std::max(0.f, hitPoints))));
  if (Image* f = healthFill.get()) {
    f->fillAmount = std::clamp(hitPoints / 100.f, 0.f, 1.f);
    f->color = hitPoints > 30 ? Color{0.35f, 0.85f, 0.4f, 1} : Color{0.95f, 0.3f, 0.25f, 1};
  }
}

void RangeHud::UpdateBulletsInMagzine(std::vector<int> counts) {
  // A list of any other length is ignored and the old count stays on screen.
  if (counts.size() != 2) return;
  if (Text* t = ammoText.get()) t->text = std::to_string(counts[0]) + " / " + std::to_string(counts[1]);
}

void RangeHud::Start() {
  if (!player) player = GameObject::FindObjectOfType<PlayerCharacter>();
  if (PlayerCharacter* p = player.get()) UpdateHealthBar(p->hitPoints);
  if (Text* n = noticeText.get()) n->text = "";
}

void RangeHud::Update() {
  PlayerCharacter* p = player.get();
  if (!p) return;
  // The weapon name changes rarely: only then is the text rebuilt.
  WeaponHandler* w = p->CurrentWeapon();
  // The remembered weapon starts empty, so one already in hand on the first frame counts as a
  // change.
  if (Component* shown = shownWeapon_.get(); shown != w) {
    shownWeapon_ = w;
    if (Text* t = weaponText.get()) t->text = w ? w->weaponName : "";
    // Clears the count left by the previous gun.
    if (w && w->kind == WeaponKind::Melee)
      if (Text* a = ammoText.get()) a->text = "";
  }
  if (p->dead() != shownDead_) {
    shownDead_ = p->dead();
    if (Text* n = noticeText.get()) n->text = shownDead_ ? "You died" : "";
  }
}

}  // namespace engine
