/*
 * Turns requests about a control into Down, Move and Up pointer events handed to UiInput. Held
 * controls sit in a list, while the look and joystick fingers have a slot each; all of them draw
 * ids from one counter, so an id of 0 marks an empty slot. A new press is sent only after a
 * reachability test at the control's centre, and a lift reuses the last recorded position.
 */
#include "bot/fingers.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/ui_system.h"

namespace bot {
namespace {

using engine::GameObject;
using engine::PointerPhase;
using engine::UiInput;
using engine::vec2;

bool Within(const GameObject* g, const GameObject* ancestor) {
  for (const engine::Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == ancestor) return true;
  return false;
}

engine::Rect ScreenRect(GameObject* go) {
  engine::Rect r = engine::PlaceObject(go).ScreenRect();
  // Sorts the corners so that sizes are never negative; Look compares distances with half the size
  // and would otherwise lift its finger on every call.
  return {glm::min(r.min, r.max), glm::max(r.min, r.max)};
}

// A finger at `at` lands on the control (or on something inside it, or on the control that
// holds it).
bool LandsOn(GameObject* control, vec2 at) {
  GameObject* hit = UiInput::Raycast(at);
  if (!hit) return false;
  GameObject* taker = UiInput::PressTargetAt(at);
  // The first test accepts a hit on a child, such as a label on a button; the second accepts a
  // control nested inside the object that takes the press.
  return Within(hit, control) || (taker && Within(control, taker));
}

void Send(int id, PointerPhase phase, vec2 at) { UiInput::Dispatch({id, phase, at}); }

}  // namespace

bool Fingers::Reachable(GameObject* control) {
  return control && engine::UiSystem::IsShown(control) && LandsOn(control, ScreenRect(control).center());
}

bool Fingers::Hold(GameObject* control) {
  if (Holding(control)) return true;
  if (!Reachable(control)) return false;
  Held h{nextId_++, control, ScreenRect(control).center()};
  held_.push_back(h);
  Send(h.id, PointerPhase::Down, h.at);
  return true;
}

void Fingers::Release(GameObject* control) {
  for (size_t i = 0; i < held_.size(); ++i) {
    if (held_[i].control.get() != control) continue;
    // Copied out because the erase invalidates the element, and the Up event still needs its id
    // and position.
    Held h = held_[i];
    held_.erase(held_.begin() + long(i));
    Send(h.id, PointerPhase::Up, h.at);
    return;
  }
}

bool Fingers::Holding(const GameObject* control) const {
  return std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.control.get() == control; });
}

void Fingers::MoveHeld(GameObject* control, vec2 pixels) {
  for (Held& h : held_)
    if (h.control.get() == control) {
      h.at += pixels;
      Send(h.id, PointerPhase::Move, h.at);
    }
}

bool Fingers::Tap(GameObject* control) {
  if (!Reachable(control)) return false;
  const int id = nextId_++;
  const vec2 at = ScreenRect(control).center();
  Send(id, PointerPhase::Down, at);
  Send(id, PointerPhase::Up, at);
  return true;
}

bool Fingers::Look(GameObject* lookArea, vec2 pixels) {
  if (!lookArea) return false;
  const engine::Rect r = ScreenRect(lookArea);
  const vec2 middle = r.center();
  const vec2 half = r.size() * 0.5f;
  if (look_.id && look_.control.get() != lookArea) LiftLook();
  if (!look_.id) {
    if (!Reachable(lookArea)) return false;
    look_ = {nextId_++, lookArea, middle};
    Send(look_.id, PointerPhase::Down, middle);
  }
  // With an area 400 wide the limit is 160 from the middle: a finger at 150 asked to move 20 would
  // reach 170, so it is pressed anew at the middle and those 20 pixels are dropped.
  const vec2 next = look_.at + pixels;
  // A thumb runs out of room before the edge: lift it and start again from the middle.
  if (std::abs(next.x - middle.x) > half.x * 0.8f || std::abs(next.y - middle.y) > half.y * 0.8f) {
    LiftLook();
    if (!Reachable(lookArea)) return false;
    look_ = {nextId_++, lookArea, middle};
    Send(look_.id, PointerPhase::Down, middle);
    // The press itself turns nothing; the move happens on the next frame.
    return true;
  }
  if (pixels.x != 0 || pixels.y != 0) {
    look_.at = next;
    Send(look_.id, PointerPhase::Move, next);
  }
  return true;
}

void Fingers::LiftLook() {
  if (look_.id) Send(look_.id, PointerPhase::Up, look_.at);
  // The id returns to 0, which makes a second lift harmless.
  look_ = {};
}

bool Fingers::Stick(GameObject* joystick, vec2 direction) {
  if (glm::length(direction) < 1e-3f || !joystick) {
    if (stick_.id) Send(stick_.id, PointerPhase::Up, stick_.at);
    stick_ = {};
    return true;
  }
  const engine::Rect r = ScreenRect(joystick);
  // The null joystick takes the lifting branch above, emptying the slot so that the new joystick
  // gets its own press.
  if (stick_.id && stick_.control.get() != joystick) Stick(nullptr, {0, 0});
  if (!stick_.id) {
    if (!Reachable(joystick)) return false;
    stick_ = {nextId_++, joystick, r.center()};
    Send(stick_.id, PointerPhase::Down, stick_.at);
  }
  // Measured from the centre on each call, so repeating a direction holds the stick still. On a
  // 200 by 160 joystick, (0, 0.76) puts the finger 60.8 from the centre.
  stick_.at =
      r.center() + glm::clamp(direction, vec2(-1), vec2(1)) * (std::min(r.width(), r.height()) * 0.5f);
  Send(stick_.id, PointerPhase::Move, stick_.at);
  return true;
}

void Fingers::LiftAll() {
  while (!held_.empty()) {
    Held h = held_.back();
    // Removed before its Up event goes out, so every pass shortens the list.
    held_.pop_back();
    Send(h.id, PointerPhase::Up, h.at);
  }
  LiftLook();
  Stick(nullptr, {0, 0});
}

}  // namespace bot
