// Input state and the frame step. Window events and console injections are queued when they
// arrive (the runner polls the window before the frame starts) and applied here at the start
// of the frame, after last frame's edges are cleared; so a press and a release that arrive
// together still give one Down and one Up edge, each seen for exactly one frame.
#include "platform/input/input.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/core/json_read.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform_events.h"
#include "platform/core/time.h"
#include "platform/input/input_state.h"

namespace engine {
namespace input {

// The one shared state behind every function here. As a function-local static it is built on first
// use, so callers in other static initialisers find it ready.
State& S() {
  static State s;
  return s;
}

void Enqueue(const RawEvent& e) { S().queue.push_back(e); }

void WarnOnce(const char* what, std::string_view name) {
  // Checked without building a string: a script may ask for the same wrong name every frame.
  auto& w = S().warned;
  const std::string_view kind(what);
  // Entries have the form kind:name, so "key" and "foo" match "key:foo" by length 3 + 1 + 3, then
  // by prefix, colon and suffix. Checking the length first keeps prefix and suffix from
  // overlapping.
  for (const std::string& k : w)
    if (k.size() == kind.size() + 1 + name.size() && k.starts_with(kind) && k[kind.size()] == ':' &&
        k.ends_with(name))
      return;
  w.push_back(std::string(kind) + ":" + std::string(name));
  KM_WARN("input: unknown " << what << " \"" << name << "\"; it reads as not pressed");
}

// Buttons and axes share their indices with the definitions in bindings, so this must run whenever
// bindings is replaced; UpdateButtons and UpdateAxes index both lists with the same number.
// Changing the keys inside an existing button does not need it.
void ResetBindingState() {
  State& s = S();
  s.buttons.assign(s.bindings.buttons.size(), ButtonState{});
  s.axes.assign(s.bindings.axes.size(), AxisState{});
  for (size_t i = 0; i < s.axes.size(); ++i)
    s.axes[i].smoothed.assign(s.bindings.axes[i].sources.size(), 0.f);
  // Queued console presses of named buttons refer to the old indices.
  auto stale = [](const RawEvent& e) {
    return e.kind == RawEvent::Kind::ButtonDown || e.kind == RawEvent::Kind::ButtonUp;
  };
  std::erase_if(s.queue, stale);
  std::erase_if(s.deferred, stale);
}

namespace {

void Press(Edge& e) {
  // A repeated key-down while the key is held is dropped here, so key repeat gives no new Down
  // edge.
  if (e.held) return;
  e.held = true;
  e.down = true;
}
void Release(Edge& e) {
  if (!e.held) return;
  // Leaves `down` alone: a press and release in one frame end with down and up both set and held
  // false.
  e.held = false;
  e.up = true;
}

Pad& PadFor(int64_t instance) {
  State& s = S();
  for (Pad& p : s.pads)
    if (p.instance == instance) return p;
  // Events can arrive from a pad we never saw added (opened before the handler existed, or a
  // test feeding events): start tracking it on first use.
  s.pads.push_back(Pad{});
  s.pads.back().instance = instance;
  // Use the reference at once, since adding or removing a pad may move the entries.
  return s.pads.back();
}

bool AnyPadHolds(int b) {
  for (const Pad& p : S().pads)
    if (p.held[b]) return true;
  return false;
}

// Sets one pad's button and updates the merged state: several pads act as one.
void SetPadButton(Pad& p, int b, bool on) {
  if (b < 0 || b >= kPadButtons || p.held[b] == on) return;
  // Stored before the merged state is worked out, because AnyPadHolds must already see the change.
  // If two pads hold the same button and one lets go, the other still holds it and no Up edge is
  // given.
  p.held[b] = on;
  Edge& m = S().pad[b];
  if (on)
    Press(m);
  else if (!AnyPadHolds(b))
    Release(m);
}

void SetPadAxis(Pad& p, int a, float v) {
  if (a < 0 || a >= kPadAxes) return;
  p.axis[a] = v;
  // Triggers double as buttons, with a little hysteresis so a resting finger does not chatter.
  if (a == kPadAxisLeftTrigger || a == kPadAxisRightTrigger) {
    int b = a == kPadAxisLeftTrigger ? kPadLeftTrigger : kPadRightTrigger;
    // A pull to 0.51 presses, easing back to 0.45 changes nothing, and 0.39 releases.
    if (!p.held[b] && v > 0.5f) SetPadButton(p, b, true);
    if (p.held[b] && v < 0.4f) SetPadButton(p, b, false);
  }
}

void RemovePad(int64_t instance) {
  State& s = S();
  auto it = std::find_if(s.pads.begin(), s.pads.end(), [&](const Pad& p) { return p.instance == instance; });
  if (it == s.pads.end()) return;
  // Released while the pad is still in the list, so the merged buttons get their Up edges. A pad
  // that is gone sends no more events, and its buttons would otherwise stay held.
  for (int b = 0; b < kPadButtons; ++b) SetPadButton(*it, b, false);
  s.pads.erase(it);
}

// Turns a touch device and finger pair into a small pointer id that stays the same from Down to
// Up. Id 0 is left to the mouse.
void Finger(const RawEvent& e) {
  State& s = S();
  auto it = std::find_if(s.fingers.begin(), s.fingers.end(),
                         [&](const FingerSlot& f) { return f.touch == e.device && f.finger == e.finger; });
  PointerEvent pe;
  pe.position = {e.x, e.y};
  if (e.kind == RawEvent::Kind::FingerDown && it == s.fingers.end()) {
    // The lowest id not in use: fingers are 1, 2, ... for as long as they touch.
    int id = 1;
    // With fingers 1, 2 and 3 touching, lifting 2 frees that id and the next finger down gets it.
    while (std::any_of(s.fingers.begin(), s.fingers.end(), [&](const FingerSlot& f) { return f.id == id; }))
      ++id;
    s.fingers.push_back({e.device, e.finger, id});
    pe.id = id;
    pe.phase = PointerPhase::Down;
  } else if (it == s.fingers.end()) {
    return;  // motion or lift of a finger whose touch we never saw
  } else if (e.kind == RawEvent::Kind::FingerUp) {
    // The id is copied first because the erase below invalidates `it`.
    pe.id = it->id;
    pe.phase = PointerPhase::Up;
    s.fingers.erase(it);
  } else {
    // A second FingerDown for a finger already tracked also ends up here and counts as a move.
    pe.id = it->id;
    pe.phase = PointerPhase::Move;
  }
  Pointers::Push(pe);
}

void MousePointer(PointerPhase phase) {
  State& s = S();
  PointerEvent pe;
  pe.id = 0;
  pe.phase = phase;
  pe.position = s.mousePos;
  Pointers::Push(pe);
  // Up and Cancel clear the flag. Callers set mousePos beforehand, as the event takes its position
  // from there.
  s.mousePointerDown = phase == PointerPhase::Down || phase == PointerPhase::Move;
}

InputDevice g_lastDevice = InputDevice::None;

void NoteDevice(const RawEvent& e, bool locked) {
  using K = RawEvent::Kind;
  switch (e.kind) {
    case K::KeyDown:
      // A phone's back key is no keyboard: the touch player stays a touch player.
      if (e.code != SDL_SCANCODE_AC_BACK) g_lastDevice = InputDevice::Keyboard;
      break;
    case K::ButtonDown:
      g_lastDevice = InputDevice::Keyboard;
      break;
    case K::MouseDown:
      // A captured mouse is used for looking alongside the keys, so its clicks count as keyboard
      // play; a free mouse counts as a pointer. Releases never change the last device.
      g_lastDevice = locked ? InputDevice::Keyboard : InputDevice::Pointer;
      break;
    case K::MouseMove:
      if (locked && (e.dx != 0 || e.dy != 0)) g_lastDevice = InputDevice::Keyboard;
      break;
    case K::FingerDown:
      g_lastDevice = InputDevice::Pointer;
      break;
    case K::Pointer:
      if (PointerPhase(e.code) == PointerPhase::Down) g_lastDevice = InputDevice::Pointer;
      break;
    case K::PadButtonDown:
      g_lastDevice = InputDevice::Gamepad;
      break;
    case K::PadAxis:
      // Needs more than half deflection, so a slightly drifting stick does not take over from the
      // device in use.
      if (std::fabs(e.x) > 0.5f) g_lastDevice = InputDevice::Gamepad;
      break;
    default:
      break;
  }
}

void Apply(const RawEvent& e) {
  using K = RawEvent::Kind;
  State& s = S();
  NoteDevice(e, s.cursorLocked);
  switch (e.kind) {
    case K::KeyDown:
      if (e.code >= 0 && e.code < kNumKeys) Press(s.keys[e.code]);
      break;
    case K::KeyUp:
      if (e.code >= 0 && e.code < kNumKeys) Release(s.keys[e.code]);
      break;
    case K::MouseDown:
    case K::MouseUp:
      if (e.code < 0 || e.code >= kMouseButtons) break;
      if (e.kind == K::MouseDown)
        Press(s.mouse[e.code]);
      else
        Release(s.mouse[e.code]);
      // The left button is also pointer 0 for the interface, unless the mouse is captured for
      // looking or the press came from the console (which has `pointer` for that).
      if (e.code == 0 && !s.cursorLocked && !e.injected) {
        s.mousePos = {e.x, e.y};
        // The flag pairs the events: a press made while the mouse was captured sent no Down, so
        // its release after unlocking sends no Up.
        if (e.kind == K::MouseDown && !s.mousePointerDown) MousePointer(PointerPhase::Down);
        if (e.kind == K::MouseUp && s.mousePointerDown) MousePointer(PointerPhase::Up);
      }
      break;
    case K::MouseMove:
      s.mousePos = {e.x, e.y};
      // Several moves in one frame add up in the delta, while the position keeps just the last
      // one.
      s.mouseDelta += vec2(e.dx, e.dy);
      if (s.mousePointerDown && !s.cursorLocked) MousePointer(PointerPhase::Move);
      break;
    case K::Wheel:
      s.wheel += vec2(e.x, e.y);
      break;
    case K::FingerDown:
    case K::FingerMove:
    case K::FingerUp:
      Finger(e);
      break;
    case K::PadAdded:
      PadFor(e.device);
      break;
    case K::PadRemoved:
      RemovePad(e.device);
      break;
    case K::PadButtonDown:
    case K::PadButtonUp:
      // The trigger buttons get their state from SetPadAxis, which derives it from the axis value.
      if (e.code >= 0 && e.code < kPadRealButtons)
        SetPadButton(PadFor(e.device), e.code, e.kind == K::PadButtonDown);
      break;
    case K::PadAxis:
      SetPadAxis(PadFor(e.device), e.code, e.x);
      break;
    case K::Back:
      s.backDown = true;
      break;
    case K::ButtonDown:
    case K::ButtonUp:
      if (e.code >= 0 && size_t(e.code) < s.buttons.size()) {
        ButtonState& b = s.buttons[e.code];
        // Remembers the press apart from the held state, so a ButtonDown followed by ButtonUp in
        // the same frame still reaches UpdateButtons as a press.
        if (e.kind == K::ButtonDown && !b.injected) b.injectedDown = true;
        b.injected = e.kind == K::ButtonDown;
      }
      break;
    case K::Pointer: {
      PointerEvent pe;
      pe.id = int(e.device);
      pe.phase = PointerPhase(e.code);
      pe.position = {e.x, e.y};
      // An injected pointer 0 stands for the mouse, so mousePosition follows it too.
      if (pe.id == 0) s.mousePos = pe.position;
      Pointers::Push(pe);
      break;
    }
    case K::CancelMousePointer:
      if (s.mousePointerDown) {
        MousePointer(PointerPhase::Cancel);
        s.mousePointerDown = false;
      }
      break;
  }
}

float MoveTowards(float v, float target, float step) {
  if (std::fabs(target - v) <= step) return target;
  return v + (target > v ? step : -step);
}

bool AnyHeld(const std::vector<int>& keys, const std::vector<int>& pads) {
  State& s = S();
  // The codes are used as indices without a check, so bindings may hold only valid ones. The Set
  // functions below keep to this through ValidKey and ValidPad.
  for (int k : keys)
    if (s.keys[k].held) return true;
  for (int b : pads)
    if (s.pad[b].held) return true;
  return false;
}

void UpdateButtons() {
  State& s = S();
  for (size_t i = 0; i < s.buttons.size(); ++i) {
    const ButtonDef& d = s.bindings.buttons[i];
    ButtonState& b = s.buttons[i];
    // Combines all sources of a button into one held state and one press flag. Pressing a second
    // bound key while the first is held gives no new Down, since the edge compares the combined
    // state with last frame's.
    bool held = b.injected, wentDown = b.injectedDown;
    for (int k : d.keys) held |= s.keys[k].held, wentDown |= s.keys[k].down;
    // Buttons marked this way ignore the mouse while the cursor is free, so a click on the
    // interface does not trigger them.
    if (!d.mouseWhileLocked || s.cursorLocked)
      for (int m : d.mouse) held |= s.mouse[m].held, wentDown |= s.mouse[m].down;
    for (int p : d.pad) held |= s.pad[p].held, wentDown |= s.pad[p].down;
    const bool was = b.edge.held;
    // A source that went down and up within this frame still counts as a press.
    b.edge.down = !was && (held || wentDown);
    // The second case is the tap inside one frame: not held before, not held now, but pressed in
    // between. Down and Up are then both true in the same frame.
    b.edge.up = (was && !held) || (!was && !held && wentDown);
    b.edge.held = held;
    // The press lasts one frame, while `injected` keeps the button held until a ButtonUp arrives.
    b.injectedDown = false;
  }
}

float StickValue(const AxisSource& src) {
  // The pad pushed furthest wins, with its sign kept, so an idle second pad does not weaken the
  // first.
  float best = 0;
  for (const Pad& p : S().pads)
    if (std::fabs(p.axis[src.padAxis]) > std::fabs(best)) best = p.axis[src.padAxis];
  // With a dead zone of 0.2, a tilt of 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5 before sensitivity is
  // applied.
  const float mag = std::fabs(best);
  if (mag <= src.deadZone) return 0;
  // Rescaled so the output starts at 0 at the edge of the dead zone and reaches 1 at full tilt.
  const float v = std::copysign(std::min(1.f, (mag - src.deadZone) / (1.f - src.deadZone)), best);
  return v * src.sensitivity * (src.invert ? -1.f : 1.f);
}

void UpdateAxes(float dt) {
  State& s = S();
  for (size_t i = 0; i < s.axes.size(); ++i) {
    const AxisDef& d = s.bindings.axes[i];
    AxisState& a = s.axes[i];
    float value = 0, raw = 0;
    for (size_t k = 0; k < d.sources.size(); ++k) {
      const AxisSource& src = d.sources[k];
      float v = 0, r = 0;
      switch (src.kind) {
        case AxisKind::Keys: {
          // Holding both sides gives a target of 0, the same as holding neither.
          float target =
              (AnyHeld(src.posKeys, src.posPad) ? 1.f : 0.f) - (AnyHeld(src.negKeys, src.negPad) ? 1.f : 0.f);
          if (src.invert) target = -target;
          float& sm = a.smoothed[k];
          if (src.snap && target != 0 && sm * target < 0) sm = 0;  // reversing starts from the centre
          // Sensitivity is the speed towards a held direction and gravity the speed back to 0. At
          // a sensitivity of 3 and a 0.02 s frame the value grows by 0.06, reaching 1 in 17
          // frames.
          sm = MoveTowards(sm, target, (target != 0 ? src.sensitivity : src.gravity) * dt);
          v = sm;
          r = target;
          break;
        }
        case AxisKind::Gamepad:
          v = r = StickValue(src);
          break;
        case AxisKind::Mouse: {
          // Not multiplied by dt: the delta is already the movement of this frame, and scaling it
          // would make turning depend on the frame rate.
          const float m = src.mouseAxis == kMouseX   ? s.mouseDelta.x
                          : src.mouseAxis == kMouseY ? s.mouseDelta.y
                                                     : s.wheel.y;
          v = r = m * src.sensitivity * (src.invert ? -1.f : 1.f);
          break;
        }
      }
      // The strongest source wins instead of the sum, so keys and stick together are no faster
      // than one alone. On a tie the earlier source stays. The raw value is picked separately and
      // may come from another source.
      if (std::fabs(v) > std::fabs(value)) value = v;
      if (std::fabs(r) > std::fabs(raw)) raw = r;
    }
    a.value = value;
    a.raw = raw;
  }
}

}  // namespace

void ApplyFrame() {
  State& s = S();
  // Last frame's edges end here, before this frame's events are applied.
  for (Edge& e : s.keys) e.down = e.up = false;
  for (Edge& e : s.mouse) e.down = e.up = false;
  for (Edge& e : s.pad) e.down = e.up = false;
  s.mouseDelta = vec2(0);
  s.wheel = vec2(0);
  s.backDown = false;
  Pointers::ClearFrame();

  // The release half of last frame's console taps, then everything that arrived since.
  s.nextDeferred.clear();
  for (const RawEvent& e : s.deferred) Apply(e);
  // Apply must not call Enqueue, since growing the queue during this loop could invalidate the
  // iteration.
  for (RawEvent& e : s.queue) {
    if (e.deferred) {
      // Held back for exactly one frame. The flag is cleared so that the next ApplyFrame applies
      // the event from `deferred`, after the press has been visible for a full frame.
      e.deferred = false;
      s.nextDeferred.push_back(e);
    } else {
      Apply(e);
    }
  }
  s.queue.clear();
  // Swapping keeps the storage of both lists for reuse; the old entries are cleared at the start
  // of the next frame.
  std::swap(s.deferred, s.nextDeferred);

  // Worked out after the events, because it reads this frame's Down edges. A Back event applied
  // above is kept by the first term.
  s.backDown = s.backDown || s.keys[SDL_SCANCODE_ESCAPE].down || s.keys[SDL_SCANCODE_AC_BACK].down ||
               s.pad[kPadButtonB].down || s.pad[kPadButtonBack].down;
  UpdateButtons();
  // Unscaled time keeps key axes responding at the same speed when game time is slowed or stopped.
  UpdateAxes(float(Time::unscaledDeltaTime));
}

}  // namespace input

using namespace input;

namespace {

template <class Fn>
auto WithButton(std::string_view name, Fn fn) {
  State& s = S();
  auto it = s.bindings.buttonIndex.find(name);
  if (it == s.bindings.buttonIndex.end()) {
    WarnOnce("button", name);
    return false;
  }
  // `fn` must return bool, because the deduced return type has to agree with the `return false`
  // above.
  return fn(s.buttons[it->second].edge);
}

template <class Fn>
float WithAxis(std::string_view name, Fn fn) {
  State& s = S();
  auto it = s.bindings.axisIndex.find(name);
  if (it == s.bindings.axisIndex.end()) {
    WarnOnce("axis", name);
    return 0.f;
  }
  const AxisState& a = s.axes[it->second];
  // An override replaces both the smoothed and the raw reading. UpdateAxes goes on computing the
  // real values underneath.
  return a.overridden ? a.overrideValue : fn(a);
}

template <class Fn>
bool WithKey(std::string_view name, Fn fn) {
  int k = KeyFromName(name);
  if (k < 0) {
    WarnOnce("key", name);
    return false;
  }
  return fn(S().keys[k]);
}

// The member pointer picks held, down or up, so the three public mouse queries share one range
// check and one warning.
bool MouseEdge(int button, bool Edge::*field) {
  if (button < 0 || button >= kMouseButtons) {
    char b[16];
    std::snprintf(b, sizeof b, "%d", button);
    WarnOnce("mouse button", b);
    return false;
  }
  return S().mouse[button].*field;
}

}  // namespace

bool Input::GetButton(std::string_view name) {
  return WithButton(name, [](const Edge& e) { return e.held; });
}
bool Input::GetButtonDown(std::string_view name) {
  return WithButton(name, [](const Edge& e) { return e.down; });
}
bool Input::GetButtonUp(std::string_view name) {
  return WithButton(name, [](const Edge& e) { return e.up; });
}
float Input::GetAxis(std::string_view name) {
  return WithAxis(name, [](const AxisState& a) { return a.value; });
}
float Input::GetAxisRaw(std::string_view name) {
  return WithAxis(name, [](const AxisState& a) { return a.raw; });
}
// Looks the name up without a warning, so it suits testing for an optional button, unlike
// GetButton.
bool Input::HasButton(std::string_view name) { return S().bindings.buttonIndex.contains(name); }
bool Input::HasAxis(std::string_view name) { return S().bindings.axisIndex.contains(name); }

bool Input::GetKey(std::string_view key) {
  return WithKey(key, [](const Edge& e) { return e.held; });
}
bool Input::GetKeyDown(std::string_view key) {
  return WithKey(key, [](const Edge& e) { return e.down; });
}
bool Input::GetKeyUp(std::string_view key) {
  return WithKey(key, [](const Edge& e) { return e.up; });
}
bool Input::GetMouseButton(int button) { return MouseEdge(button, &Edge::held); }
bool Input::GetMouseButtonDown(int button) { return MouseEdge(button, &Edge::down); }
bool Input::GetMouseButtonUp(int button) { return MouseEdge(button, &Edge::up); }
vec2 Input::mousePosition() { return S().mousePos; }
vec2 Input::mouseScrollDelta() { return S().wheel; }
bool Input::GetBackKeyDown() { return S().backDown; }

void Input::SetCursorLocked(bool locked) {
  State& s = S();
  // Without this check, asking for the lock every frame would queue a Cancel every time.
  if (s.cursorLocked == locked) return;
  s.cursorLocked = locked;
  SetRelativeMouse(locked);
  // A drag that was under way when the mouse is captured ends there for the interface.
  if (locked) {
    // Queued instead of pushed directly, so the Cancel comes after the pointer events already
    // waiting and is seen in the next applied frame.
    RawEvent e;
    e.kind = RawEvent::Kind::CancelMousePointer;
    Enqueue(e);
  }
}
bool Input::cursorLocked() { return S().cursorLocked; }
int Input::gamepadCount() { return int(S().pads.size()); }
void Input::Rumble(float low, float high, double seconds) { input::RumblePads(low, high, seconds); }
int Input::rumbleCount() { return input::g_rumbles; }
InputDevice Input::lastDevice() { return g_lastDevice; }

namespace {

// The keys (or the pad buttons) of a named button; null for an unknown name.
std::vector<int>* ButtonList(std::string_view button, bool pad) {
  State& s = S();
  auto it = s.bindings.buttonIndex.find(button);
  if (it == s.bindings.buttonIndex.end()) return nullptr;
  ButtonDef& b = s.bindings.buttons[size_t(it->second)];
  // Points into the live bindings, so a change made through it takes effect at the next
  // UpdateButtons. The pointer must not be kept across LoadBindingsJson.
  return pad ? &b.pad : &b.keys;
}

// One side of a key axis's first key source (its keys or its pad buttons); null when it has none.
std::vector<int>* AxisSide(std::string_view axis, bool positive, bool pad) {
  State& s = S();
  auto it = s.bindings.axisIndex.find(axis);
  if (it == s.bindings.axisIndex.end()) return nullptr;
  // Stops at the first key source; any further key sources of the axis keep their own keys.
  for (AxisSource& src : s.bindings.axes[size_t(it->second)].sources)
    if (src.kind == AxisKind::Keys)
      return pad ? (positive ? &src.posPad : &src.negPad) : (positive ? &src.posKeys : &src.negKeys);
  return nullptr;
}

// Gives -1 both for an unknown name and for a button with nothing bound.
int First(const std::vector<int>* list) { return list && !list->empty() ? list->front() : -1; }

// Makes `code` the list's first entry; its other entries stay, less any copy of `code`.
void SetFirst(std::vector<int>& list, int code) {
  if (list.empty())
    list.push_back(code);
  else
    list.front() = code;
  // The list has at least one entry by now, so begin() + 1 is valid. Setting C on {A, B, C} gives
  // {C, B}: A is replaced and the old C removed.
  list.erase(std::remove(list.begin() + 1, list.end(), code), list.end());
}

// Scancode 0 is SDL's unknown key and is refused, while pad button 0 is a real button.
bool ValidKey(int scancode) { return scancode > 0 && scancode < kNumKeys; }
bool ValidPad(int button) { return button >= 0 && button < kPadButtons; }

}  // namespace

int Input::ButtonKey(std::string_view button) { return First(ButtonList(button, false)); }
int Input::ButtonPad(std::string_view button) { return First(ButtonList(button, true)); }

bool Input::SetButtonKey(std::string_view button, int scancode) {
  std::vector<int>* keys = ButtonList(button, false);
  if (!keys || !ValidKey(scancode)) return false;
  // Other buttons bound to the same key keep it; RemoveButtonKey takes it away from them.
  SetFirst(*keys, scancode);
  return true;
}

bool Input::SetButtonPad(std::string_view button, int padButton) {
  std::vector<int>* pad = ButtonList(button, true);
  if (!pad || !ValidPad(padButton)) return false;
  SetFirst(*pad, padButton);
  return true;
}

void Input::RemoveButtonKey(std::string_view button, int scancode) {
  if (std::vector<int>* keys = ButtonList(button, false))
    keys->erase(std::remove(keys->begin(), keys->end(), scancode), keys->end());
}

void Input::RemoveButtonPad(std::string_view button, int padButton) {
  if (std::vector<int>* pad = ButtonList(button, true))
    pad->erase(std::remove(pad->begin(), pad->end(), padButton), pad->end());
}

bool Input::AxisFollowsButton(std::string_view axis, bool positive, std::string_view button) {
  std::vector<int>* keys = AxisSide(axis, positive, false);
  std::vector<int>* pad = AxisSide(axis, positive, true);
  const std::vector<int>* buttonKeys = ButtonList(button, false);
  const std::vector<int>* buttonPad = ButtonList(button, true);
  // All four lists are checked before anything is written, so a failure leaves the axis untouched.
  // The lists are copied, so a later change to the button needs another call.
  if (!keys || !pad || !buttonKeys || !buttonPad) return false;
  *keys = *buttonKeys;
  *pad = *buttonPad;
  return true;
}

int Input::AnyPadButtonDown() {
  const State& s = S();
  // When several buttons go down in one frame, the lowest number is returned.
  for (int b = 0; b < kPadButtons; ++b)
    if (s.pad[b].down) return b;
  return -1;
}

std::vector<std::string> Input::ButtonNames() {
  const State& s = S();
  std::vector<std::string> names;
  for (const ButtonDef& b : s.bindings.buttons) names.push_back(b.name);
  return names;
}

int Input::KeyFromName(std::string_view key) { return input::KeyFromName(key); }

int Input::AnyKeyDown() {
  const State& s = S();
  for (int i = 1; i < kNumKeys; ++i)
    if (s.keys[i].down) return i;
  return -1;
}

bool Input::LoadBindingsJson(const nlohmann::json& j, const std::string& source, std::string& error) {
  // Parsed into a local first, so a bad file leaves the current bindings working.
  Bindings b;
  if (!ParseBindings(j, source, b, error)) return false;
  S().bindings = std::move(b);
  // Key states survive this but button states do not, so a key held during the reload gives its
  // button a fresh Down in the next frame.
  ResetBindingState();
  return true;
}

bool Input::LoadBindings(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadRegularFile(path, text, error))
    return error = path + ": cannot open the input bindings file", false;
  nlohmann::json j;
  if (!ParseJsonText(text, path, j, error)) return false;
  return LoadBindingsJson(j, path, error);
}

void Input::HandleSdlEvent(const void* sdlEvent) { TranslateSdlEvent(sdlEvent); }

void Input::Install() {
  State& s = S();
  // A second handler would queue each window event twice, doubling mouse movement.
  if (s.installed) return;
  s.installed = true;
  s.handler = PlatformEvents::Add([](const void* ev) { TranslateSdlEvent(ev); });
  s.hook = Engine::Get().AddHook(
      Phase::Input, [] { ApplyFrame(); }, -100);
  RegisterConsoleCommands();
}

void Input::Uninstall() {
  State& s = S();
  if (!s.installed) return;
  PlatformEvents::Remove(s.handler);
  Engine::Get().RemoveHook(s.hook);
  s.installed = false;
  // Gives the mouse back to the system. Other state stays as it is until Reset.
  SetCursorLocked(false);
}

// Returns devices, queues and pointers to their starting state but keeps the bindings and the
// installed hooks.
void Input::Reset() {
  State& s = S();
  for (Edge& e : s.keys) e = {};
  for (Edge& e : s.mouse) e = {};
  for (Edge& e : s.pad) e = {};
  s.pads.clear();
  s.fingers.clear();
  s.mousePos = s.mouseDelta = s.wheel = vec2(0);
  s.mousePointerDown = false;
  s.backDown = false;
  g_lastDevice = InputDevice::None;
  s.queue.clear();
  s.deferred.clear();
  s.warned.clear();
  Pointers::Reset();
  if (s.cursorLocked) SetRelativeMouse(false);
  s.cursorLocked = false;
  // Comes last to rebuild the button and axis states to fit the bindings that were kept.
  ResetBindingState();
}

}  // namespace engine
