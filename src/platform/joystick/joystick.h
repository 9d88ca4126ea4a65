#pragma once
// The on-screen movement joystick: a round pad on an interface rectangle. The finger that
// presses the pad drags its knob; the knob's offset from the pad's centre, divided by the
// travel radius and clamped to -1..1 on each axis, is the deflection. When that finger lifts,
// `isReleased` is set and the knob springs back to the centre on screen, but the last
// deflection stays in `horizontal` and `vertical` until the next press: a reader decides from
// `isReleased` whether the values still count. Anyone may set `isReleased` to stop the player
// (the game does between waves); the next drag step clears it again.
#include "platform/core/component.h"
#include "platform/ui/pointer_handler.h"

namespace engine {

class RectTransform;

class Joystick : public Component, public PointerHandler {
  KM_COMPONENT(Joystick, Component)
 public:
  Ref<RectTransform> knob;  // the knob image, a child centred in the pad (optional)
  float radius = 0;         // knob travel for a full deflection, canvas units; 0: half the pad's smaller side

  bool isReleased = true;  // no finger holds the pad (set on lift, cleared by every drag step)
  float horizontal = 0;    // last deflection, -1 left .. +1 right; kept after release
  float vertical = 0;      // last deflection, -1 down .. +1 up; kept after release

  void OnEnable() override;
  void OnDisable() override;

  void OnPointerDown(const PointerData& e) override;
  void OnDrag(const PointerData& e) override;
  void OnPointerUp(const PointerData& e) override;

  // Travel radius in use, canvas units.
  float travel() const;
  // Takes a deflection from a screen point as a drag step would (tests, scripted input).
  void DragTo(vec2 screenPoint);

 private:
  void PlaceKnob(vec2 deflection);
  int finger_ = -1;  // the pointer that holds the pad, -1 for none
};

}  // namespace engine
