/*
 * Keeps the enabled listeners in a stack ordered by when they were enabled, so disabling the
 * newest one hands hearing back to the one before it.
 */
#include "platform/audio/audio_listener.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
// Enabled listeners, oldest first; the last one hears.
std::vector<Ref<AudioListener>>& Stack() {
  static std::vector<Ref<AudioListener>> s;
  return s;
}
}  // namespace

void AudioListener::Reflect(TypeBuilder<AudioListener>&) {}
KM_REFLECT(AudioListener)

AudioListener* AudioListener::Active() {
  auto& s = Stack();
  while (!s.empty()) {
    AudioListener* l = s.back().get();
    if (l && l->isActiveAndEnabled()) return l;
    s.pop_back();
  }
  return nullptr;
}

void AudioListener::OnEnable() {
  auto& s = Stack();
  // Drops dead Refs and this listener's earlier entry, so enabling it again moves it to the end
  // without a duplicate.
  std::erase_if(s, [this](const Ref<AudioListener>& r) { return !r || r.get() == this; });
  s.push_back(this);
}

void AudioListener::OnDisable() {
  std::erase_if(Stack(), [this](const Ref<AudioListener>& r) { return !r || r.get() == this; });
}

}  // namespace engine
