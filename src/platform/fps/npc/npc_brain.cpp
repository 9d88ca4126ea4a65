/*
 * Supplies the small part of a soldier's mind that every behaviour shares: it records a move order
 * and works out the eye point and whether the soldier counts as living. Nothing here moves the
 * soldier or runs each frame.
 */
#include "platform/fps/npc/npc_brain.h"

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"

namespace engine {

void NpcBrain::Reflect(TypeBuilder<NpcBrain>& t) {
  t.Field("factionNum", &NpcBrain::factionNum)
      .Field("eyeHeight", &NpcBrain::eyeHeight)
      .Field("huntPlayer", &NpcBrain::huntPlayer)
      .Field("ignoreFriendlyFire", &NpcBrain::ignoreFriendlyFire)
      .Field("followPlayer", &NpcBrain::followPlayer)
      .Field("spawned", &NpcBrain::spawned)
      .Field("sneakRangeMod", &NpcBrain::sneakRangeMod)
      .Field("target", &NpcBrain::target)
      .Field("TargetAIComponent", &NpcBrain::TargetAIComponent)
      .Field("targetEyeHeight", &NpcBrain::targetEyeHeight)
      .Field("lastVisibleTargetPosition", &NpcBrain::lastVisibleTargetPosition)
      .Field("playerAttacked", &NpcBrain::playerAttacked)
      .Field("damaged", &NpcBrain::damaged)
      .Field("attackedTime", &NpcBrain::attackedTime)
      .Field("playerIsBehind", &NpcBrain::playerIsBehind)
      .Field("heardPlayer", &NpcBrain::heardPlayer)
      .Field("attackTime", &NpcBrain::attackTime)
      .Field("isDead", &NpcBrain::isDead)
      .Field("vocalFx", &NpcBrain::vocalFx)
      .Field("startPosition", &NpcBrain::startPosition)
      .Field("orderedMove", &NpcBrain::orderedMove)
      .Field("cancelRotate", &NpcBrain::cancelRotate);
}
KM_REFLECT(NpcBrain)

void NpcBrain::GoToPosition(const vec3& position, bool runToPos) {
  // The resident behaviour carries the order out: it runs to startPosition and stands there.
  startPosition = position;
  // Holds the pace, not whether an order is waiting: a walking order stores false here.
  orderedMove = runToPos;
  cancelRotate = true;
}

// Follows the object's own up axis, so a tilted body carries its eye along. Upright at height 2
// with eyeHeight 0.4, the eye is at 2.4.
vec3 NpcBrain::EyePoint() const {
  const Transform& t = transform();
  return t.position() + t.up() * eyeHeight;
}

// gameObject() is tested before it is dereferenced, so a detached brain answers false.
bool NpcBrain::IsAlive() const {
  return !isDead && !IsDestroying() && gameObject() && !gameObject()->IsDestroying() && isActiveAndEnabled();
}

}  // namespace engine
