#pragma once
// Swaps a character's animation set: talking, a second way of talking, or standing idle. Each
// set is an animator controller asset; assigning one restarts the character in it. The
// opening conversation drives the drill sergeant's body with it line by line.
#include <string>

#include "platform/animation/animator.h"
#include "platform/core/component.h"

namespace game {

class AnimationSwitcher : public engine::Component {
  KM_COMPONENT(AnimationSwitcher, engine::Component)
 public:
  engine::Ref<engine::Animator> animator;  // the character's state-machine player
  std::string talkingAnimator;             // controller asset names
  std::string talking2Animator;
  std::string idleAnimator;

  void PlayTalkingAnimation() { Assign(talkingAnimator); }
  void PlayTalking2Animation() { Assign(talking2Animator); }
  void PlayIdleAnimation() { Assign(idleAnimator); }

  // A set that names no controller asset fails the load here, not when a line wants it.
  bool OnFieldsLoaded(std::string& err) override;

 private:
  void Assign(const std::string& controller);
};

}  // namespace game
