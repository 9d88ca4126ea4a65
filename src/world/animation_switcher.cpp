/*
 * Checks the three controller names when the fields load, then hands the requested one to the
 * animator. The public play methods all go through Assign, which holds the tests for missing
 * values.
 */
#include "world/animation_switcher.h"

#include "platform/animation/animator_controller.h"

namespace game {

void AnimationSwitcher::Reflect(engine::TypeBuilder<AnimationSwitcher>& t) {
  t.Field("animator", &AnimationSwitcher::animator)
      .Field("talkingAnimator", &AnimationSwitcher::talkingAnimator)
      .Field("talking2Animator", &AnimationSwitcher::talking2Animator)
      .Field("idleAnimator", &AnimationSwitcher::idleAnimator)
      .Method("PlayTalkingAnimation", &AnimationSwitcher::PlayTalkingAnimation)
      .Method("PlayTalking2Animation", &AnimationSwitcher::PlayTalking2Animation)
      .Method("PlayIdleAnimation", &AnimationSwitcher::PlayIdleAnimation);
}
KM_REFLECT(AnimationSwitcher)

bool AnimationSwitcher::OnFieldsLoaded(std::string& err) {
  const std::pair<const char*, const std::string*> sets[] = {{"talkingAnimator", &talkingAnimator},
                                                             {"talking2Animator", &talking2Animator},
                                                             {"idleAnimator", &idleAnimator}};
  for (const auto& [field, name] : sets) {
    if (name->empty()) continue;  // a set left out plays nothing
    std::string why;
    // The comma expression fills err and then returns false. The field name in front tells which
    // of the three sets is wrong, and the check stops at the first failure.
    if (!engine::AnimatorControllers::Find(*name, why)) return err = std::string(field) + ": " + why, false;
  }
  return true;
}

void AnimationSwitcher::Assign(const std::string& controller) {
  engine::Animator* a = animator.get();
  // With no animator or an empty name, the character stays in the set it has.
  if (!a || controller.empty()) return;
  // Assigning the set that plays already starts it over, as a fresh line starts the gesture.
  a->SetController(controller);
}

}  // namespace game
