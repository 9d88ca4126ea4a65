#include "controls/aim_assist.h"

#include <algorithm>
#include <cmath>

#include "core/player_options.h"
#include "platform/core/game_object.h"
#include "platform/fps/damage.h"
#include "platform/fps/npc/npc_brain.h"
#include "platform/fps/npc/npc_roster.h"
#include "platform/physics/physics.h"

namespace game {

using engine::vec2;
using engine::vec3;

engine::vec2 AimAssistPull(const engine::Transform& eye, float limit) {
  engine::NpcRoster* roster = engine::NpcRoster::Find();
  if (!roster || !(limit > 0)) return vec2(0);
  const vec3 from = eye.position();
  const engine::quat toLocal = glm::inverse(eye.rotation());
  const float cone = glm::radians(PlayerOptions::kAimAssistConeDegrees);
  float best = cone;
  vec2 pull(0);
  for (const engine::Ref<engine::NpcBrain>& ref : roster->npcs) {
    engine::NpcBrain* b = ref.get();
    // Soldiers who fight the player: the enemy and the raiders of every faction but the allies'.
    if (!b || b->isDead || !b->isActiveAndEnabled() || b->factionNum == 1) continue;
    // The chest, a little under the eyes.
    const vec3 at = b->transform().position() + b->transform().up() * (b->eyeHeight * 0.8f);
    const vec3 local = toLocal * (at - from);
    const float dist = glm::length(local);
    if (dist < 0.5f || dist > PlayerOptions::kAimAssistRange || local.z <= 0) continue;
    const float off = std::acos(std::clamp(local.z / dist, -1.f, 1.f));
    if (off >= best) continue;
    // Nothing solid in between (his own body is where the line may end).
    engine::RaycastHit hit;
    if (engine::Physics::Linecast(from, at, hit, engine::FpsLayers::kShotMask,
                                  engine::QueryTriggerInteraction::Ignore))
      if (engine::GameObject* h = hit.gameObject.get(); !h || !h->transform().IsChildOf(&b->transform()))
        continue;
    best = off;
    pull = vec2(glm::degrees(std::atan2(local.x, local.z)),
                glm::degrees(std::atan2(local.y, std::sqrt(local.x * local.x + local.z * local.z))));
  }
  return glm::clamp(pull, vec2(-limit), vec2(limit));
}

}  // namespace game
