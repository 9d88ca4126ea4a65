/*
 * Searches an object tree depth first for the first component that implements a hook interface,
 * and remembers seen cut scenes as one bit a level in static masks, which outlive scenes until
 * Forget clears them.
 */
#include "core/cut_scene_hooks.h"

namespace game {

namespace {
template <class I, class Accept>
I* FindIn(engine::GameObject* go, bool activeOnly, const Accept& accept) {
  // Stopping here drops the whole branch, so an active child under an inactive parent is not
  // found.
  if (!go || (activeOnly && !go->activeSelf())) return nullptr;
  for (auto& c : go->components()) {
    if (c->IsDestroying() || (activeOnly && !c->enabled())) continue;
    if (I* found = dynamic_cast<I*>(c.get()); found && accept(*found)) return found;
  }
  for (engine::Transform* child : go->transform().children())
    if (I* found = FindIn<I>(child->gameObject(), activeOnly, accept)) return found;
  return nullptr;
}
}  // namespace

LevelOpening* FindLevelOpening(engine::GameObject* root) {
  return FindIn<LevelOpening>(root, true, [](const LevelOpening& o) { return o.OpensLevel(); });
}

SkippableCutScene* FindSkippableCutScene(engine::GameObject* root) {
  return FindIn<SkippableCutScene>(root, false, [](const SkippableCutScene&) { return true; });
}

bool SeenCutScenes::Seen(Kind kind, int level) {
  // Shifting a 32-bit mask by a negative count or by 32 is undefined, so such levels read as
  // unseen.
  if (level < 0 || level >= 32) return false;
  return ((kind == Kind::Opening ? opening_ : mission_) >> level) & 1u;
}

void SeenCutScenes::MarkSeen(Kind kind, int level) {
  if (level < 0 || level >= 32) return;
  (kind == Kind::Opening ? opening_ : mission_) |= 1u << level;
}

void SeenCutScenes::Forget() { opening_ = mission_ = 0; }

}  // namespace game
