#pragma once
// The black full-screen overlay that fades out.
#include "platform/core/component.h"

namespace engine {
class Image;
}

namespace game {

// Fades the black full-screen image on its object out, a step of 0.3/255 a frame.
class BrightUp : public engine::Component {
  KM_COMPONENT(BrightUp, engine::Component)
 public:
  bool isDestroyed = true;  // destroy the overlay when the fade ends (else hide the image)
  engine::Ref<engine::Image> image;
  float currentTrans = 255;
  int framesColoured = 0;  // frames the colour was set on in this fade

  void OnEnable() override;
  void LateUpdate() override;

 private:
  int tenths_ = 2550;
};

}  // namespace game
