/*
 * Adds up how far the view turns and, once that reaches lookedDegrees, runs the label's alpha down
 * to zero.
 */
#include "ui/look_hint.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"

namespace game {

void LookHint::Reflect(engine::TypeBuilder<LookHint>& t) {
  t.Field("look", &LookHint::look)
      .Field("label", &LookHint::label)
      .Field("lookedDegrees", &LookHint::lookedDegrees)
      .Field("fadeSeconds", &LookHint::fadeSeconds)
      .Field("turned", &LookHint::turned)
      .Field("fade", &LookHint::fade);
}
KM_REFLECT(LookHint)

void LookHint::Start() {
  if (engine::Text* t = label.get()) baseAlpha_ = t->color.a;
}

void LookHint::Update() {
  engine::LookController* l = look.get();
  if (l && l->lookEnabled) {
    // The first enabled frame only records the angles, so the starting direction does not count.
    // Turns add up whatever their sign: 7 degrees right and 5 back make 12.
    if (seen_) turned += std::fabs(l->yaw - lastYaw_) + std::fabs(l->pitch - lastPitch_);
    lastYaw_ = l->yaw;
    lastPitch_ = l->pitch;
    seen_ = true;
  }
  if (turned >= lookedDegrees && fade > 0)
    fade = std::max(0.f, fade - float(engine::Time::unscaledDeltaTime) / std::max(0.01f, fadeSeconds));
  // Scaled from the label's starting alpha, so the fade does not compound.
  if (engine::Text* t = label.get()) t->color.a = baseAlpha_ * fade;
}

}  // namespace game
