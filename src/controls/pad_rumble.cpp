/*
 * Shots are found by polling the current weapon each frame, while hurts and blasts arrive through
 * events subscribed only between OnEnable and OnDisable. Each path checks the player's option just
 * before it rumbles.
 */
#include "controls/pad_rumble.h"

#include <algorithm>

#include "core/player_options.h"
#include "platform/core/game_object.h"
#include "platform/fps/player_character.h"
#include "platform/fps/weapon_handler.h"
#include "platform/input/input.h"

namespace game {

using engine::Input;

void PadRumble::Reflect(engine::TypeBuilder<PadRumble>& t) {
  t.Field("player", &PadRumble::player).Field("feltRadius", &PadRumble::feltRadius);
}
KM_REFLECT(PadRumble)

void PadRumble::OnEnable() {
  if (!player) player = GetComponent<engine::PlayerCharacter>();
  engine::PlayerCharacter::onPlayerHurt.Add(this, &PadRumble::OnHurt);
  engine::Explosions::onBlast.Add(this, &PadRumble::OnBlast);
}

void PadRumble::OnDisable() {
  engine::PlayerCharacter::onPlayerHurt.Remove(this, &PadRumble::OnHurt);
  engine::Explosions::onBlast.Remove(this, &PadRumble::OnBlast);
}

void PadRumble::Update() {
  engine::PlayerCharacter* pc = player.get();
  engine::WeaponHandler* w = pc ? pc->CurrentWeapon() : nullptr;
  if (!w) return;
  // A new shot stamps the weapon's start time.
  if (w->shootStartTime != lastShot_) {
    // The first stamp seen is only recorded, without a tap. Stamps are also recorded with the
    // option off, so switching it on replays no old shot.
    const bool first = lastShot_ < 0;
    lastShot_ = w->shootStartTime;
    if (!first && PlayerOptions::PadRumble()) Input::Rumble(0.15f, 0.4f, 0.07);
  }
}

void PadRumble::OnHurt(const engine::DamageInfo& info) {
  if (!PlayerOptions::PadRumble()) return;
  // Damage of 15 gives 0.6; from 39 up the strength stays at 1.
  const float k = std::clamp(0.35f + info.amount / 60.f, 0.35f, 1.f);
  Input::Rumble(k, 0.5f * k, 0.18);
}

void PadRumble::OnBlast(engine::vec3 center, float radius) {
  engine::PlayerCharacter* pc = player.get();
  if (!pc || !PlayerOptions::PadRumble()) return;
  // The floor keeps the division below from dividing by zero.
  const float reach = std::max(0.1f, radius * feltRadius);
  // Fades linearly: radius 5 with feltRadius 3 reaches 15, so a blast 6 away gives 0.6 for 0.44 s.
  const float k = std::clamp(1 - glm::distance(pc->transform().position(), center) / reach, 0.f, 1.f);
  if (k > 0) Input::Rumble(k, 0.7f * k, 0.2 + 0.4 * k);
}

}  // namespace game
