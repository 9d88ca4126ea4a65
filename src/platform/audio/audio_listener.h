#pragma once
// The ears of the scene, normally on the active camera. Its transform places and turns the
// listener every frame. With several enabled, the most recently enabled one hears; with none,
// the world is heard from the origin facing +Z.
#include "platform/core/component.h"

namespace engine {

class AudioListener : public Component {
  KM_COMPONENT(AudioListener, Component)
 public:
  static inline float volume = 1;    // master volume, 0..1 (console: Audio.volume)
  static inline bool pause = false;  // pauses every source but those with ignoreListenerPause

  // The listener in use, or null.
  static AudioListener* Active();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
