/*
 * Picks a side at random on each entrance and each exit, and hands the slide to the tween library.
 * The exit ends in hideObject, so the panel stays active until it has left.
 */
#include "cutscenes/dialog_animation.h"

#include "platform/core/random.h"
#include "platform/core/screen.h"
#include "platform/tween/tween.h"
#include "ui/sound_manager.h"

namespace game {

using engine::Axis;
using engine::Screen;
using engine::Tween;

void DialogAnimation::Reflect(engine::TypeBuilder<DialogAnimation>& t) {
  t.Field("soundManager", &DialogAnimation::soundManager)
      .Method("exitAnimation", &DialogAnimation::exitAnimation)
      .Method("hideObject", &DialogAnimation::hideObject);
}
KM_REFLECT(DialogAnimation)

void DialogAnimation::DialogSound() {
  if (SoundManager* s = soundManager.get()) s->DialogueBoxSound();
}

// Screen-overlay panels stand at their pivot in screen pixels, so the screen's size in pixels
// is the far edge.
void DialogAnimation::OnEnable() {
  // Over 1 to 9999 the four cases are practically even: 0 comes up for 2499 draws, each of the
  // others for 2500.
  const int r = EdgeCase(engine::Random::RangeInclusive(1, 9999));
  // An earlier exit leaves the panel far off to one side, so it is put back before the entrance
  // begins.
  transform().SetLocalPosition(engine::vec3(0));
  const float w = float(Screen::width), h = float(Screen::height);
  const Axis axis = r < 2 ? Axis::X : Axis::Y;
  const float from = r == 0 ? w : r == 3 ? h : 0.f;
  Tween::MoveFrom(gameObject(), axis, from, kEnterTime);
  DialogSound();
}

void DialogAnimation::exitAnimation() {
  const int r = EdgeCase(engine::Random::RangeInclusive(1, 9999));
  const float w = float(Screen::width), h = float(Screen::height);
  const Axis axis = r < 2 ? Axis::X : Axis::Y;
  // Two screen sizes out: on a 1280 by 720 screen the targets are x = -2560 or 2560, y = -1440 or
  // 1440.
  const float to = r == 0 ? -2 * w : r == 1 ? 2 * w : r == 2 ? -2 * h : 2 * h;
  engine::CompletionCall done;
  done.call = {this, &DialogAnimation::hideObject};
  Tween::Stop(gameObject());  // an entrance still running would fight the exit
  Tween::MoveTo(gameObject(), axis, to, kLeaveTime, done);
  DialogSound();
}

void DialogAnimation::hideObject() { gameObject()->SetActive(false); }

}  // namespace game
