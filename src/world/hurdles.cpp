/*
 * Coroutine that enables the animator of one randomly drawn child after each wait of `delay`
 * seconds.
 */
#include "world/hurdles.h"

#include "core/level_session.h"
#include "platform/animation/animator.h"
#include "platform/core/random.h"

namespace game {

using engine::GameObject;

void StartHurdleAnimations::Reflect(engine::TypeBuilder<StartHurdleAnimations>& t) {
  t.Field("delay", &StartHurdleAnimations::delay);
}
KM_REFLECT(StartHurdleAnimations)

void StartHurdleAnimations::Start() { StartCoroutine(Cycle()); }

engine::Routine StartHurdleAnimations::Cycle() {
  for (;;) {
    co_await engine::WaitForSeconds(delay);
    // Tested after the wait, so a level that failed meanwhile gets no further pick; with no
    // running level the cycle goes on.
    if (const LevelSession* level = LevelSession::Running(); level && level->failed()) co_return;
    const int n = transform().childCount();
    if (n == 0) continue;
    // An already enabled child can be drawn again.
    GameObject* child = transform().GetChild(engine::Random::Range(0, n))->gameObject();
    if (auto* a = child->GetComponent<engine::Animator>()) a->SetEnabled(true);
  }
}

}  // namespace game
