#pragma once
// Keeps an interface rectangle inside the screen's safe area. Phones wider than about 19:9 put
// a camera cut-out and rounded corners at the short edges, so on such a screen the rectangle's
// anchors move in from the left and right by `sideInset` of the width each; on 16:9 and 4:3 it
// fills its parent. Put it on a stretched rectangle (the HUD) whose children anchor to it.
#include "platform/core/component.h"

namespace game {

class SafeArea : public engine::Component {
  KM_COMPONENT(SafeArea, engine::Component)
 public:
  float wideAspect = 1.9f;   // width / height from which a screen counts as a notched phone
  float sideInset = 0.045f;  // share of the width kept clear at each short edge there

  void Start() override;
  void Update() override;

  // The inset, as a share of the width, for a screen of w x h pixels.
  float InsetFor(int w, int h) const;

 private:
  void Apply();
  int seenW_ = -1, seenH_ = -1;
};

}  // namespace game
