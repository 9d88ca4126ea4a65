#pragma once
// Drag-to-look. RQFPSTouchesHandler sits on the transparent look area of the interface and
// turns its drags into three touch position events. TouchScriptVela sits on the camera rig
// beside the LookController: it adds each drag step, divided by a sensitivity divisor, to the
// LookController's yaw and pitch, and passes every event on through its own three events, which
// are the lists the LookController listens to.
//
// A touch position is a screen point in pixels, origin bottom-left, y up. The event lists are
// static, so they outlive scenes: listeners remove themselves when they are destroyed.
#include <functional>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/fps/look_controller.h"
#include "core/player_options.h"
#include "platform/ui/pointer_handler.h"

namespace engine {
class PlayerCharacter;
}

namespace game {

class ChangeCrossHair;

// The callback of a touch position event: one screen position.
using TouchDelegate = std::function<void(engine::vec2)>;
using TouchEvent = engine::Event<engine::vec2>;

class RQFPSTouchesHandler : public engine::Component, public engine::PointerHandler {
  KM_COMPONENT(RQFPSTouchesHandler, engine::Component)
 public:
  static inline TouchEvent onTouchBeginEvent;  // a drag starts on the look area
  static inline TouchEvent onTouchMovEvent;    // the pointer moves during a drag
  static inline TouchEvent onTouchEndEvent;    // the drag ends, with the last position
  // The drag being relayed is the mouse's (a free mouse works the look area like a finger):
  // aim assist stays out of it.
  static inline bool mouseDrag = false;

  void OnBeginDrag(const engine::PointerData& e) override;
  void OnDrag(const engine::PointerData& e) override;
  void OnEndDrag(const engine::PointerData& e) override;
};

class TouchScriptVela : public engine::Component {
  KM_COMPONENT(TouchScriptVela, engine::Component)
 public:
  // Relayed events; the LookController subscribes to these very lists.
  static inline TouchEvent& onTouchBeginEvent = engine::LookTouchEvents::onTouchBeginEvent;
  static inline TouchEvent& onTouchMovEvent = engine::LookTouchEvents::onTouchMovEvent;
  static inline TouchEvent& onTouchEndEvent = engine::LookTouchEvents::onTouchEndEvent;

  float ZoomedTouchDrag = 50;         // screen pixels per degree of turn while zoomed
  float UnZoomedTouchDrag = 5;        // screen pixels per degree of turn otherwise
  float defaultZoomedTouchDrag = 50;  // ZoomedTouchDrag as the scene set it (taken at start)
  float sx = 0, sy = 0;               // last relayed pointer position, pixels
  engine::Ref<engine::PlayerCharacter> playerCharacter;  // its zoomed flag picks the divisor
  engine::Ref<engine::LookController> lookController;    // on this object, found at start
  engine::Ref<ChangeCrossHair> crosshair;  // its enemy verdict slows a finger's or pad's look (aim assist)
  float aimAssistPulled = 0;               // degrees aim assist has turned the view, all told (scripts)

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void OnTouchDown(engine::vec2 p);
  void OnTouchMoved(engine::vec2 p);  // a finger's step
  // A step of the drag from any input: the player's sensitivity for that input divides into
  // the divisor, the inverted-look option flips the pitch, and a finger over an enemy turns a
  // little slower when aim assist is on.
  void MoveFrom(engine::vec2 p, LookSource source);
  void OnTouchUp(engine::vec2 p);
  // For a slider's value-changed binding: 1 restores the default zoomed divisor, 0 makes it
  // equal to the unzoomed one.
  void updateTouchDragWithSlider(float sliderValue);
};

}  // namespace game
