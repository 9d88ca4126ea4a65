/*
 * Fills an arena with soldiers of several sides and sends them to a common battlefield. The loaded
 * fields are checked first; Start then bakes the navigation mesh and spawns nobody if that fails.
 * Soldiers are dealt to the sides in turn, each with a random place in its camp and a random goal,
 * drawn from one seeded generator. The goal is given as a running order, so the soldier's own AI
 * does the travelling.
 */
#include "npc/npc_arena.h"

#include <cmath>
#include <string>

#include "npc/ai.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_mesh.h"

namespace game {

using namespace engine;

void NpcArena::Reflect(TypeBuilder<NpcArena>& t) {
  t.Field("templates", &NpcArena::templates)
      .Field("factions", &NpcArena::factions)
      .Field("names", &NpcArena::names)
      .Field("camps", &NpcArena::camps)
      .Field("count", &NpcArena::count)
      .Field("campRadius", &NpcArena::campRadius)
      .Field("battlefield", &NpcArena::battlefield)
      .Field("battleRadius", &NpcArena::battleRadius)
      .Field("ground", &NpcArena::ground)
      .Field("seed", &NpcArena::seed);
}
KM_REFLECT(NpcArena)

bool NpcArena::OnFieldsLoaded(std::string& err) {
  // Start reserves space from count after a cast to an unsigned type, so a negative number must
  // not get that far.
  if (count < 0 || count > kMaxCount)
    return err = "NpcArena: count " + std::to_string(count) + " is not 0 to " + std::to_string(kMaxCount),
           false;
  if (campRadius < 0 || battleRadius < 0)
    return err = "NpcArena: campRadius and battleRadius must not be below 0", false;
  return true;
}

void NpcArena::Start() {
  GameObject* floor = ground ? ground.get() : gameObject();
  NavBakeResult baked = NavMesh::BakeFromColliders(floor);
  if (!baked.ok) {
    KM_WARN("NpcArena on \"" << gameObject()->Path() << "\": " << baked.error);
    return;
  }
  const int sides = static_cast<int>(templates.size());
  // Without this, the modulo that deals out the sides would divide by zero.
  if (sides == 0) return;

  // A small generator of its own, so the arena is the same whatever else drew numbers.
  uint32_t state = static_cast<uint32_t>(seed) * 2654435761u + 1u;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits over 2^24 fit a float exactly and stay below 1.
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };
  auto around = [&](const vec3& centre, float radius) {
    // The square root spreads places evenly over the area: a draw of 0.25 gives half the radius,
    // and that inner circle is a quarter of the disc.
    const float a = next() * 6.2831853f, r = radius * std::sqrt(next());
    return centre + vec3(std::cos(a) * r, 0, std::sin(a) * r);
  };

  soldiers_.reserve(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) {
    // With 2 sides, k = 0 to 3 gives sides 0, 1, 0, 1 and the name numbers 1, 1, 2, 2.
    const int side = k % sides;
    GameObject* tpl = templates[static_cast<size_t>(side)].get();
    if (!tpl) continue;
    vec3 camp = transform().position();
    if (side < static_cast<int>(camps.size()))
      if (GameObject* c = camps[static_cast<size_t>(side)].get()) camp = c->transform().position();
    const vec3 at = around(camp, campRadius);
    // Without a battlefield the goal is the spawn point, so facing is zero and the soldier keeps
    // the identity rotation.
    const vec3 to = battlefield ? around(battlefield->transform().position(), battleRadius) : at;
    vec3 facing = to - at;
    facing.y = 0;
    const quat rot = glm::length(facing) > 0.01f ? LookRotation(glm::normalize(facing)) : quat(1, 0, 0, 0);
    GameObject* s = Instantiate(tpl, at, rot);
    if (!s) continue;
    // The name says what a death counts as ("Enemy", "General", "Good").
    const bool named = side < static_cast<int>(names.size()) && !names[static_cast<size_t>(side)].empty();
    s->name = (named ? names[static_cast<size_t>(side)] : tpl->name) + " " + std::to_string(k / sides + 1);
    if (AI* ai = s->GetComponent<AI>()) {
      if (side < static_cast<int>(factions.size())) ai->factionNum = factions[static_cast<size_t>(side)];
      if (battlefield) ai->GoToPosition(to, true);
    }
    soldiers_.push_back(s);
  }
  KM_LOG("NpcArena: " << soldiers_.size() << " soldiers on " << sides << " sides");
}

}  // namespace game
