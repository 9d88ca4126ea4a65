/*
 * Keeps the enabled Animation and Animator players in two lists and advances them once a frame.
 * Add, called from a player's OnEnable, installs the frame hook on first use; Remove, called from
 * OnDisable, empties the player's slot, and Tick closes the gaps once both lists have run. The
 * console command reads players straight from an object's components, so it also shows disabled
 * ones.
 */
#include "platform/animation/animation_system.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/core/console_commands.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace engine {
namespace {

// Players leave by nulling their slot (a player may be disabled by another player's event in
// the middle of a tick); the lists are compacted after the tick.
struct Lists {
  std::vector<Animation*> animations;
  std::vector<Animator*> animators;
  // Set by Remove when it empties a slot; tells Tick that there is something to compact.
  bool dirty = false;
  bool hooked = false;
  bool ticking = false;
};
// A local static is built on first call, so the lists exist however early a player joins.
Lists& L() {
  static Lists l;
  return l;
}

void Hook() {
  Lists& l = L();
  if (l.hooked) return;
  l.hooked = true;
  Engine::Get().AddHook(Phase::Animate, &AnimationSystem::Tick, 0);
}

template <class T>
void Compact(std::vector<T*>& v) {
  // Keeps the order of the remaining players, so they go on advancing in the order they joined.
  std::erase(v, nullptr);
}

std::string Describe(GameObject* go) {
  std::string out;
  char buf[160];
  for (auto& c : go->components()) {
    if (auto* a = dynamic_cast<Animation*>(c.get())) {
      out += out.empty() ? "" : "; ";
      out += "Animation:";
      for (auto& s : a->states()) {
        // snprintf cuts an entry at 159 characters, so a long clip name shortens the output and
        // cannot overrun buf.
        std::snprintf(buf, sizeof buf, " %s(%s w=%.2f t=%.2f/%.2f layer %d)", s->name.c_str(),
                      s->enabled ? "playing" : "stopped", s->weight, s->time, s->length(), s->layer);
        out += buf;
      }
    } else if (auto* m = dynamic_cast<Animator*>(c.get())) {
      out += out.empty() ? "" : "; ";
      std::snprintf(buf, sizeof buf, "Animator %s: %s at %.2f%s%s", m->controller.c_str(),
                    m->currentStateName().c_str(), m->normalizedTime(),
                    m->IsInTransition() ? ", blending" : "", m->enabled() ? "" : ", disabled");
      out += buf;
    }
  }
  return out.empty() ? "no animation players" : out;
}

// `anim PATH`: what the players on an object are doing, for scripts and playtests.
[[maybe_unused]] const bool kConsole =
    ConsoleCommands::Add("anim", "anim PATH: the clips and states playing on an object",
                         [](const std::vector<std::string>& args, std::string& out) {
                           if (args.size() != 1) {
                             out = "usage: anim PATH";
                             return false;
                           }
                           GameObject* go = GameObject::Find(args[0]);
                           if (!go) {
                             out = "anim: no active object \"" + args[0] + "\"";
                             return false;
                           }
                           out = Describe(go);
                           return true;
                         });

}  // namespace

void AnimationSystem::Add(Animation* a) {
  Hook();
  auto& v = L().animations;
  // A player listed twice would advance twice a frame. One disabled and enabled again within a
  // tick finds its old slot null and gets a new one at the end.
  if (std::find(v.begin(), v.end(), a) == v.end()) v.push_back(a);
}
void AnimationSystem::Remove(Animation* a) {
  for (auto& p : L().animations)
    if (p == a) p = nullptr, L().dirty = true;
}
void AnimationSystem::Add(Animator* a) {
  Hook();
  auto& v = L().animators;
  if (std::find(v.begin(), v.end(), a) == v.end()) v.push_back(a);
}
void AnimationSystem::Remove(Animator* a) {
  for (auto& p : L().animators)
    if (p == a) p = nullptr, L().dirty = true;
}

void AnimationSystem::Tick() {
  Lists& l = L();
  l.ticking = true;
  double dt = Time::deltaTime, real = Time::unscaledDeltaTime;
  // Players that join during the tick (an event enabling another object) start next frame.
  size_t n = l.animations.size();
  // Goes by index because an event may call Add, and a growing vector would invalidate iterators.
  for (size_t i = 0; i < n; ++i)
    if (Animation* a = l.animations[i]) a->Advance(dt, real);
  // Counted after the first loop, so an Animator enabled by an Animation's event still advances in
  // this tick.
  n = l.animators.size();
  for (size_t i = 0; i < n; ++i)
    if (Animator* a = l.animators[i]) a->Advance(dt, real);
  l.ticking = false;
  if (l.dirty) {
    Compact(l.animations);
    Compact(l.animators);
    l.dirty = false;
  }
}

int AnimationSystem::activeCount() {
  int c = 0;
  // Skips null slots, which stay after a Remove until the next Tick: three players with one
  // removed count as 2.
  for (auto* a : L().animations) c += a != nullptr;
  for (auto* a : L().animators) c += a != nullptr;
  return c;
}

}  // namespace engine
