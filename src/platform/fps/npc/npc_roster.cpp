/*
 * Keeps the list of soldiers and decides whom each one should fight. FindClosestTarget measures
 * the player, scans the list for the nearest hostile soldier, and writes the winner straight into
 * the asking brain. Entries can go empty or die while listed, so each loop checks them before use.
 */
#include "platform/fps/npc/npc_roster.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/fps/npc/npc_brain.h"
#include "platform/fps/player_motor.h"

namespace engine {

void NpcRoster::Reflect(TypeBuilder<NpcRoster>& t) {
  t.Field("npcs", &NpcRoster::npcs)
      .Field("playerObj", &NpcRoster::playerObj)
      .Field("proneRangeFactor", &NpcRoster::proneRangeFactor)
      .Method("MoveFollowersTo", &NpcRoster::MoveFollowersTo);
}
KM_REFLECT(NpcRoster)

NpcRoster* NpcRoster::Find() {
  GameObject* go = GameObject::Find("NPC Manager");
  return go ? go->GetComponent<NpcRoster>() : nullptr;
}

void NpcRoster::Register(NpcBrain* brain) {
  if (!brain) return;
  // Keeps entries unique, so a follower is ordered and counted once.
  for (const Ref<NpcBrain>& r : npcs)
    if (r == brain) return;
  npcs.emplace_back(brain);
}

void NpcRoster::Unregister(NpcBrain* brain) {
  // Also sweeps out entries whose soldier is gone.
  std::erase_if(npcs, [brain](const Ref<NpcBrain>& r) { return !r || r == brain; });
}

// Faction 3 does not fight its own members. The player is not covered here; FindClosestTarget
// handles the player separately.
bool NpcRoster::Attacks(int faction, int other) {
  switch (faction) {
    case 1:
      return other == 2 || other == 3;
    case 2:
      return other == 1 || other == 3;
    case 3:
      return other == 1 || other == 2;
    default:
      return false;
  }
}

GameObject* NpcRoster::Player() const {
  GameObject* p = playerObj.get();
  // The tag is searched only when playerObj is empty; an assigned but inactive player gives null.
  if (!p) p = GameObject::FindWithTag("Player");
  // A player rig switched off (third-person stretches, cut scenes) is nobody's target.
  return p && p->activeInHierarchy() && !p->IsDestroying() ? p : nullptr;
}

PlayerMotor* NpcRoster::Motor(GameObject* player) {
  return player ? player->GetComponent<PlayerMotor>() : nullptr;
}

float NpcRoster::PlayerAimHeight(GameObject* player) {
  PlayerMotor* m = Motor(player);
  // A capsule 2 metres high gives 0.5; a player without a motor gives 0.
  return m ? m->capsuleHeight() * 0.25f : 0.f;
}

bool NpcRoster::FindClosestTarget(GameObject* npcObj, NpcBrain* brain, const vec3& position, float range,
                                  int faction) {
  if (!brain) return false;
  GameObject* player = Player();
  const float inf = std::numeric_limits<float>::infinity();
  // Infinity makes a missing player lose each distance comparison.
  float playerDist = player ? glm::distance(position, player->transform().position()) : inf;

  // A crouching or prone player is noticed closer in, unless the soldier already heard them.
  float playerRange = range;
  // With range 30 and the default factors, a crouching player is noticed within 12 metres and a
  // prone one within 9. Prone is tested first, so it wins if both flags are set.
  if (!brain->heardPlayer) {
    if (PlayerMotor* m = Motor(player)) {
      if (m->prone)
        playerRange = range * brain->sneakRangeMod * proneRangeFactor;
      else if (m->crouched)
        playerRange = range * brain->sneakRangeMod;
    }
  }

  NpcBrain* candidate = nullptr;
  float candidateDist = inf;
  for (const Ref<NpcBrain>& r : npcs) {
    NpcBrain* other = r.get();
    // Destroyed, dead or switched-off soldiers are no targets; neither is the asker.
    if (!other || other == brain || other->gameObject() == npcObj || !other->IsAlive()) continue;
    if (!Attacks(faction, other->factionNum)) continue;
    float d = glm::distance(position, other->transform().position());
    // The strict comparison keeps the earlier entry when distances are equal.
    if (d < range && d < candidateDist) {
      candidate = other;
      candidateDist = d;
    }
  }

  // Both limits must hold: a crouching player at 10 metres is inside 12 but loses to a hostile
  // soldier at 8. On a tie the soldier wins.
  if (faction != 1 && player && playerDist < playerRange &&
      playerDist < (candidate ? candidateDist : range)) {
    brain->target = player;
    brain->targetEyeHeight = PlayerAimHeight(player);
    brain->TargetAIComponent.reset();
    return true;
  }
  // A hunter never switches to a soldier here, even when the player is out of range.
  if (!brain->huntPlayer && candidate) {
    brain->TargetAIComponent = candidate;
    brain->targetEyeHeight = candidate->eyeHeight;
    brain->target = candidate->gameObject();
    const Transform& ct = candidate->transform();
    brain->lastVisibleTargetPosition = ct.position() + ct.up() * candidate->eyeHeight;
    return true;
  }
  // The old target stays in the brain, so false does not mean it has none.
  return false;
}

int NpcRoster::OrderFollowersTo(const vec3& position, bool run) {
  int n = 0;
  for (const Ref<NpcBrain>& r : npcs) {
    NpcBrain* b = r.get();
    if (!b || !b->IsAlive() || !b->followPlayer) continue;
    // This call is virtual and runs inside the loop over npcs, so an override must not register or
    // unregister soldiers.
    b->GoToPosition(position, run);
    ++n;
  }
  return n;
}

// A null marker gives no order.
void NpcRoster::MoveFollowersTo(GameObject* marker) {
  if (marker) OrderFollowersTo(marker->transform().position(), true);
}

}  // namespace engine
