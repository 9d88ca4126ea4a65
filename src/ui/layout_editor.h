#pragma once
// The on-screen controls' layout editor, opened from the pause dialog. It lays a clear sheet
// over the controls: a press picks the control under the finger (it is outlined), a drag moves
// it, SMALLER and BIGGER resize it, MIRROR switches to the left-handed preset and back, RESET
// puts every control back where the game had it, and DONE stores the layout for this screen
// shape and returns to the pause dialog. The rules (inside the safe area, covering nothing)
// are ControlLayout's, so a control simply stops where it would break one.
#include "platform/core/component.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/text.h"

namespace engine {
class RectTransform;
}

namespace game {

class HUD;
class OnScreenControls;
class SoundManager;

class LayoutEditor : public engine::Component, public engine::PointerHandler {
  KM_COMPONENT(LayoutEditor, engine::Component)
 public:
  engine::Ref<OnScreenControls> controls;
  engine::Ref<HUD> hud;
  engine::Ref<engine::RectTransform> outline;  // drawn around the chosen control
  engine::Ref<engine::Text> handText;          // "LEFT-HANDED" or "RIGHT-HANDED" on the mirror button
  engine::Ref<SoundManager> soundManager;
  float resizeStep = 0.1f;

  void Open();  // from the pause dialog: hides it and shows the controls to edit
  void Done();  // stores the layout and goes back to the pause dialog
  void ResetLayout();
  void MirrorLayout();
  void Bigger();
  void Smaller();
  int selected() const { return selected_; }

  void OnPointerDown(const engine::PointerData& e) override;
  void OnDrag(const engine::PointerData& e) override;
  void Update() override;

 private:
  void Click();
  void Resize(float by);
  int selected_ = -1;
  engine::vec2 grab_{0};  // the finger's offset from the chosen control's centre, canvas units
};

}  // namespace game
