#pragma once
// The list of animation players that the Animate phase advances. Players join when enabled and
// leave when disabled; the first one to join installs the frame hook.
namespace engine {

class Animation;
class Animator;

class AnimationSystem {
 public:
  static void Add(Animation* a);
  static void Remove(Animation* a);
  static void Add(Animator* a);
  static void Remove(Animator* a);
  // Advances every enabled player by this frame's time (called by the Animate hook).
  static void Tick();
  static int activeCount();
};

}  // namespace engine
