/*
 * Swaps the player between two bodies each time the object is enabled or HandOver is called. Held
 * buttons are released before any control is hidden, and a returning player is placed before the
 * rig wakes. The roster is pointed at the new body last, after the controls have changed.
 */
#include "core/control_hand_over.h"

#include "core/game_parts.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/fps/npc/npc_roster.h"
#include "platform/fps/player_motor.h"

namespace game {

using engine::GameObject;

void ControlHandOver::Reflect(engine::TypeBuilder<ControlHandOver>& t) {
  t.Field("toThirdPerson", &ControlHandOver::toThirdPerson)
      .Field("firstPersonRig", &ControlHandOver::firstPersonRig)
      .Field("firstPersonPlayer", &ControlHandOver::firstPersonPlayer)
      .Field("firstPersonCamera", &ControlHandOver::firstPersonCamera)
      .Field("thirdPerson", &ControlHandOver::thirdPerson)
      .Field("character", &ControlHandOver::character)
      .Field("arrival", &ControlHandOver::arrival)
      .Field("hide", &ControlHandOver::hide)
      .Field("show", &ControlHandOver::show)
      .Field("roster", &ControlHandOver::roster)
      .Field("controls", &ControlHandOver::controls)
      .Method("HandOver", &ControlHandOver::HandOver);
}
KM_REFLECT(ControlHandOver)

// The switch activates this object when the player crosses it; waking is the hand-over.
void ControlHandOver::OnEnable() { HandOver(); }

void ControlHandOver::HandOver() {
  ++handOvers;
  if (auto* held = Implementing<PlayerControls>(controls)) held->ReleaseHeldButtons();
  GameObject* rig = firstPersonRig.get();
  GameObject* player = firstPersonPlayer.get();
  if (!toThirdPerson && player) {
    if (GameObject* at = arrival.get()) {
      // Put down while the rig is still off, so the body wakes where it is meant to be.
      player->transform().SetPosition(at->transform().position());
      // Only the camera takes the arrival's rotation; the body's own rotation is not set here.
      if (GameObject* cam = firstPersonCamera.get()) cam->transform().SetRotation(at->transform().rotation());
    }
  }
  // Going to third person, both bodies are briefly on; coming back, both are briefly off.
  if (GameObject* tp = thirdPerson.get()) tp->SetActive(toThirdPerson);
  if (rig) rig->SetActive(!toThirdPerson);
  // The position is given again through the motor, now that the rig has been switched on.
  if (!toThirdPerson && player)
    if (auto* motor = player->GetComponent<engine::PlayerMotor>())
      if (GameObject* at = arrival.get()) motor->Warp(at->transform().position());
  // Hiding runs before showing, so an object in both lists ends up active.
  for (auto& h : hide)
    if (GameObject* g = h.get()) g->SetActive(false);
  for (auto& s : show)
    if (GameObject* g = s.get()) g->SetActive(true);
  // An empty body reference is not skipped here: the roster receives it as it is.
  if (engine::NpcRoster* r = roster.get()) r->playerObj = toThirdPerson ? character : firstPersonPlayer;
}

}  // namespace game
