#pragma once
// The on-screen controls as the player set them up. It sits on the controls' parent and
// places each movable control where the stored layout for this screen's aspect says (mirrored
// for the left-handed preset), and draws all of them at the player's opacity. While a keyboard
// or a gamepad is in use the controls fade out; the next touch or click brings them back (a
// faded control still takes the press).
//
// Layouts are kept in the right-handed frame under ControlLayout::KeyFor(canvas); without one
// the controls sit where the scene put them.
#include <vector>

#include "platform/core/component.h"
#include "platform/input/input.h"
#include "platform/ui/graphic.h"
#include "ui/control_layout.h"

namespace game {

class OnScreenControls : public engine::Component {
  KM_COMPONENT(OnScreenControls, engine::Component)
 public:
  std::vector<engine::Ref<engine::GameObject>> items;      // the controls the player may move
  std::vector<engine::Ref<engine::GameObject>> obstacles;  // read-outs and the crosshair: never covered
  std::vector<engine::Ref<engine::GameObject>> faded;      // drawn at the opacity, faded by keys and pads
  float fadeSeconds = 0.4f;                                // real seconds of a full fade
  float shown = 1;  // 1 shown, 0 faded out by a keyboard or a gamepad (for scripts; set each frame)

  void Awake() override;
  void Start() override;
  void Update() override;

  // The layout on screen now (mirrored when left-handed), for the layout editor.
  ControlLayout& layout() { return layout_; }
  void Apply();                           // places the controls from layout()
  void Save();                            // stores layout() for this aspect and saves at once
  void Reset();                           // the scene's places again (mirrored when left-handed)
  void SetLeftHanded(bool on);            // mirrors layout() and stores the choice
  void Reload();                          // layout() from the stored settings
  float fade() const { return fade_; }    // 1 shown, 0 faded out by a keyboard or a gamepad
  float alpha() const { return alpha_; }  // opacity times fade, as drawn
  // A screen point in the canvas units of layout() (origin bottom-left of the controls).
  engine::vec2 ToLayout(engine::vec2 screen) const;
  engine::vec2 ToScreen(engine::vec2 layoutPoint) const;
  float pixelsPerUnit() const;

 private:
  struct Original {
    engine::vec2 anchor{0.5f}, pivot{0.5f}, position{0}, size{0};
  };
  ControlLayout Defaults() const;  // the scene's places at the current canvas, right-handed
  engine::vec2 CanvasSize() const;
  void Fade();

  std::vector<Original> originals_;
  std::vector<std::pair<engine::Ref<engine::Graphic>, float>> graphics_;  // with their own alpha
  ControlLayout layout_;
  engine::vec2 canvas_{0};
  bool leftHanded_ = false;
  float fade_ = 1, alpha_ = 1, drawnAlpha_ = -1;
  engine::InputDevice seenDevice_ = engine::InputDevice::None;
  int64_t seenPresses_ = -1;
  bool pointerLast_ = true;
};

}  // namespace game
