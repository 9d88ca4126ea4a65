/*
 * Lowers a black image's opacity by one fixed step per frame, so the fade lasts longer at a lower
 * frame rate, then destroys the object or hides the image; enabling the object starts the fade
 * afresh.
 */
#include "world/bright_up.h"

#include "platform/ui/image.h"

namespace game {

using engine::GameObject;

void BrightUp::Reflect(engine::TypeBuilder<BrightUp>& t) {
  t.Field("isDestroyed", &BrightUp::isDestroyed)
      .Field("image", &BrightUp::image)
      .Field("currentTrans", &BrightUp::currentTrans)
      .Field("framesColoured", &BrightUp::framesColoured);
}
KM_REFLECT(BrightUp)

void BrightUp::OnEnable() {
  image = gameObject()->GetComponent<engine::Image>();
  currentTrans = 255;
  tenths_ = 2550;
  framesColoured = 0;
  if (engine::Image* i = image.get()) i->SetEnabled(true);
}

void BrightUp::LateUpdate() {
  engine::Image* i = image.get();
  // The 850th call draws the last step, 0.3/255; the 851st finds 0 and ends the fade.
  if (currentTrans > 0) {
    if (i) i->color = engine::Color{0, 0, 0, currentTrans / 255.f};
    ++framesColoured;
    // Counted in tenths so that 850 steps of 0.3 land on 0 exactly.
    tenths_ -= 3;
    currentTrans = float(tenths_) / 10.f;
  } else if (isDestroyed) {
    engine::Destroy(gameObject());
  } else if (i) {
    i->SetEnabled(false);
  }
}

}  // namespace game
