#pragma once
// The loading panel's progress bar. Reading and building a scene happens in one go, so the
// panel first shows itself for a moment with the bar running, then starts the scene launcher
// (a child kept inactive until then) and shows the load's own progress until the change.
#include "platform/core/component.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

class LoadingProgress : public engine::Component {
  KM_COMPONENT(LoadingProgress, engine::Component)
 public:
  engine::Ref<engine::Image> fill;        // a horizontally filled bar
  engine::Ref<engine::Text> percentText;  // optional "45%"
  engine::Ref<engine::GameObject> launcher;
  float showSeconds = 0.6f;  // real time the bar runs before the load starts

  void OnEnable() override;
  void Update() override;
  float progress() const { return shown_; }

 private:
  void Show(float p);
  double elapsed_ = 0;
  float shown_ = 0;
  int shownPercent_ = -1;
  bool launched_ = false;
};

}  // namespace game
