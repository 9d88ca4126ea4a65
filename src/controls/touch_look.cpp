#include "controls/touch_look.h"

#include <cmath>

#include "controls/aim_assist.h"
#include "controls/crosshair.h"
#include "platform/core/game_object.h"
#include "platform/fps/player_character.h"

namespace game {

void RQFPSTouchesHandler::Reflect(engine::TypeBuilder<RQFPSTouchesHandler>&) {}
KM_REFLECT(RQFPSTouchesHandler)

void RQFPSTouchesHandler::OnBeginDrag(const engine::PointerData& e) {
  mouseDrag = e.pointerId == 0;
  onTouchBeginEvent.Raise(e.position);
}
void RQFPSTouchesHandler::OnDrag(const engine::PointerData& e) {
  mouseDrag = e.pointerId == 0;
  onTouchMovEvent.Raise(e.position);
}
void RQFPSTouchesHandler::OnEndDrag(const engine::PointerData& e) { onTouchEndEvent.Raise(e.position); }

void TouchScriptVela::Reflect(engine::TypeBuilder<TouchScriptVela>& t) {
  t.Field("ZoomedTouchDrag", &TouchScriptVela::ZoomedTouchDrag)
      .Field("UnZoomedTouchDrag", &TouchScriptVela::UnZoomedTouchDrag)
      .Field("defaultZoomedTouchDrag", &TouchScriptVela::defaultZoomedTouchDrag)
      .Field("sx", &TouchScriptVela::sx)
      .Field("sy", &TouchScriptVela::sy)
      .Field("playerCharacter", &TouchScriptVela::playerCharacter)
      .Field("lookController", &TouchScriptVela::lookController)
      .Field("crosshair", &TouchScriptVela::crosshair)
      .Field("aimAssistPulled", &TouchScriptVela::aimAssistPulled)
      .Method("updateTouchDragWithSlider", &TouchScriptVela::updateTouchDragWithSlider);
}
KM_REFLECT(TouchScriptVela)

void TouchScriptVela::Awake() {
  if (!lookController) lookController = GetComponent<engine::LookController>();
}

// Subscribed from its start to its destruction: the lists are static and outlive the scene, so
// a relay of an unloaded scene must not stay in them.
void TouchScriptVela::Start() {
  if (!lookController) lookController = GetComponent<engine::LookController>();
  defaultZoomedTouchDrag = ZoomedTouchDrag;
  if (!crosshair) crosshair = engine::GameObject::FindObjectOfType<ChangeCrossHair>();
  RQFPSTouchesHandler::onTouchBeginEvent.Add(this, &TouchScriptVela::OnTouchDown);
  RQFPSTouchesHandler::onTouchMovEvent.Add(this, &TouchScriptVela::OnTouchMoved);
  RQFPSTouchesHandler::onTouchEndEvent.Add(this, &TouchScriptVela::OnTouchUp);
}

void TouchScriptVela::OnDestroy() {
  RQFPSTouchesHandler::onTouchBeginEvent.Remove(this, &TouchScriptVela::OnTouchDown);
  RQFPSTouchesHandler::onTouchMovEvent.Remove(this, &TouchScriptVela::OnTouchMoved);
  RQFPSTouchesHandler::onTouchEndEvent.Remove(this, &TouchScriptVela::OnTouchUp);
}

void TouchScriptVela::OnTouchDown(engine::vec2 p) {
  onTouchBeginEvent.Raise(p);
  sx = p.x;
  sy = p.y;
}

void TouchScriptVela::OnTouchMoved(engine::vec2 p) { MoveFrom(p, LookSource::Touch); }

void TouchScriptVela::MoveFrom(engine::vec2 p, LookSource source) {
  float dx = p.x - sx, dy = p.y - sy;
  onTouchMovEvent.Raise(p);
  // Chosen per step, so zooming mid-drag changes the sensitivity from the next step on.
  engine::PlayerCharacter* pc = playerCharacter.get();
  float d = pc && pc->zoomed ? ZoomedTouchDrag : UnZoomedTouchDrag;
  float scale = PlayerOptions::LookSensitivity(source);
  const bool mouse =
      source == LookSource::Mouse || (source == LookSource::Touch && RQFPSTouchesHandler::mouseDrag);
  const bool assisted = !mouse && PlayerOptions::AimAssist();
  if (assisted)
    if (ChangeCrossHair* c = crosshair.get(); c && c->isEnemyDetected)
      scale *= PlayerOptions::kAimAssistSlowdown;
  engine::LookController* look = lookController.get();
  // A divisor of 0 from the scene would throw the view to infinity; such a step turns nothing.
  if (look && d != 0) {
    // Yaw grows to the right, pitch upward: dragging up tilts the view down (unless inverted).
    const float yaw = dx * scale / d, pitch = -(PlayerOptions::InvertLook() ? -dy : dy) * scale / d;
    look->yaw += yaw;
    look->pitch += pitch;
    // The pull toward an enemy near the crosshair rides on the player's own step: turning
    // faster pulls harder, holding still pulls not at all.
    if (assisted)
      if (ChangeCrossHair* c = crosshair.get()) {
        const engine::vec2 pull =
            AimAssistPull(c->transform(), PlayerOptions::kAimAssistPull * std::hypot(yaw, pitch));
        look->yaw += pull.x;
        look->pitch += pull.y;
        aimAssistPulled += std::hypot(pull.x, pull.y);
      }
  }
  sx = p.x;
  sy = p.y;
}

void TouchScriptVela::OnTouchUp(engine::vec2 p) { onTouchEndEvent.Raise(p); }

void TouchScriptVela::updateTouchDragWithSlider(float sliderValue) {
  ZoomedTouchDrag = UnZoomedTouchDrag + (defaultZoomedTouchDrag - UnZoomedTouchDrag) * sliderValue;
}

}  // namespace game
