/*
 * Turns pointer events into callbacks on interface objects. Once a frame a hook feeds Dispatch()
 * the next batch of queued console drags and then the real pointer events. A press finds its
 * target by raycast and a walk up to the nearest handler; the moves and the release of that
 * pointer id then go to the same target, wherever the pointer is. The console commands send their
 * events through the same Dispatch() and share its one state. Callbacks may themselves start or
 * end presses, so a held record must not be relied on across a callback.
 */
#include "platform/ui/ui_input.h"

#include <cmath>
#include <deque>
#include <map>
#include <sstream>
#include <vector>

#include "platform/core/console_commands.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/ui/debug_panels.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace engine {

namespace {

// A pointer that is down. A press can last many frames, so the target is kept as a Ref and
// resolved again at each event; Send() accepts null.
struct Held {
  int id = 0;
  Ref<GameObject> target;  // the object that took the press (may be empty: pressed on nothing)
  vec2 pressPos{0}, lastPos{0};
  bool dragging = false;
};

struct DispatchState {
  std::vector<Held> held;
  std::deque<std::vector<PointerEvent>> queued;  // console drags, one entry per coming frame
  std::map<std::string, int> consolePresses;     // path -> pointer id of `press PATH`
  // Counts up from 1000 so that each console finger has an id of its own, apart from 0, which
  // FrameHook() treats as the mouse.
  int nextConsoleId = 1000;
  // Up to sixteen records, push_back does not reallocate and move the ones Find() has handed out.
  // Erasing still shifts them.
  DispatchState() { held.reserve(16); }
};
DispatchState& S() {
  static DispatchState s;
  return s;
}

// A disabled or dying handler does not count, so the press passes on to an ancestor's handler.
bool HasHandler(GameObject* go) {
  for (auto& c : go->components())
    if (!c->IsDestroying() && c->enabled() && dynamic_cast<PointerHandler*>(c.get())) return true;
  return false;
}

// Starts with the hit object itself, then climbs: a press on an icon inside a button reaches the
// button. Null when no object on the way has a handler.
GameObject* HandlerFrom(GameObject* hit) {
  for (GameObject* g = hit; g; g = g->transform().parent() ? g->transform().parent()->gameObject() : nullptr)
    if (HasHandler(g)) return g;
  return nullptr;
}

// Sends one callback to every live handler on the object. Handlers may deactivate or destroy
// things; the component list is walked by index and each one is checked before its call.
template <class F>
void Send(GameObject* go, F&& fn) {
  if (!go || go->IsDestroying() || !go->activeInHierarchy()) return;
  // The size is read again on each round because a callback may add or remove components.
  for (size_t i = 0; i < go->components().size(); ++i) {
    Component* c = go->components()[i].get();
    // Checked for each component, so when one handler deactivates the object the ones after it are
    // skipped.
    if (c->IsDestroying() || !c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<PointerHandler*>(c)) fn(*h);
  }
}

// The pointer holds only until a record is added or erased; look the id up again after a callback.
Held* Find(int id) {
  for (Held& h : S().held)
    if (h.id == id) return &h;
  return nullptr;
}

// Ends a press in a fixed order: up, end of drag if one began, then click. Cancelling drops only
// the click. A drag does not rule a click out: releasing over the original target still sends one.
// Erasing the record is left to the caller.
void Release(Held& h, vec2 pos, bool cancelled) {
  GameObject* go = h.target.get();
  PointerData d{h.id, pos, pos - h.lastPos, h.pressPos};
  Send(go, [&](PointerHandler& x) { x.OnPointerUp(d); });
  if (h.dragging) Send(go, [&](PointerHandler& x) { x.OnEndDrag(d); });
  // The raycast runs after the callbacks above, so a control that they hid or covered gets no
  // click.
  if (!cancelled && go && go->activeInHierarchy() && UiInput::PressTargetAt(pos) == go)
    Send(go, [&](PointerHandler& x) { x.OnPointerClick(d); });
}

void Erase(int id) {
  std::erase_if(S().held, [id](const Held& h) { return h.id == id; });
}

void FrameHook() {
  DispatchState& s = S();
  if (!s.queued.empty()) {
    // Taken out of the queue before dispatching, since a callback that calls Reset() clears the
    // queue under this loop.
    std::vector<PointerEvent> now = std::move(s.queued.front());
    s.queued.pop_front();
    for (const PointerEvent& e : now) UiInput::Dispatch(e);
  }
  const auto& events = Pointers::Events();
  // Only the mouse's press is withheld. Its moves and release still pass, and Dispatch() ignores
  // them when no press is held.
  const bool panelHasMouse = DebugPanels::capturesMouse();
  for (size_t i = 0; i < events.size(); ++i) {
    // A click on a developer panel is the panel's; a press that began elsewhere still ends.
    if (panelHasMouse && events[i].id == 0 && events[i].phase == PointerPhase::Down) continue;
    UiInput::Dispatch(events[i]);
  }
}

}  // namespace

// Collects the graphics afresh on each call, so changes made by an earlier callback count. The hit
// area is the whole rectangle, whatever shape is drawn in it.
GameObject* UiInput::Raycast(vec2 screen) {
  auto& list = UiSystem::SharedList();
  UiSystem::Collect(list);
  // Walked from the end, so of two overlapping graphics the later one in the list wins. The test
  // comes before the decrement, which lets the unsigned index visit 0 and stop: three entries give
  // 2, 1, 0.
  for (size_t i = list.size(); i-- > 0;) {
    Graphic* g = list[i].graphic;
    if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
    Rect r = list[i].place.ScreenRect();
    // A negative scale can swap the corners, and Contains() needs them in order.
    Rect n{glm::min(r.min, r.max), glm::max(r.min, r.max)};
    if (n.Contains(screen)) return g->gameObject();
  }
  return nullptr;
}

// Only the first graphic hit decides. If nothing above it handles pointers the result is null, and
// the graphics behind it are not tried.
GameObject* UiInput::PressTargetAt(vec2 screen) { return HandlerFrom(Raycast(screen)); }

void UiInput::Dispatch(const PointerEvent& e) {
  DispatchState& s = S();
  switch (e.phase) {
    case PointerPhase::Down: {
      ++presses;
      if (Held* old = Find(e.id)) {  // a lost release: finish the old press first
        Release(*old, old->lastPos, true);
        Erase(e.id);
      }
      GameObject* target = PressTargetAt(e.position);
      // Recorded even when the target is null: heldCount() includes the press, and sliding onto a
      // control later does not press it. It is stored before the callback, so a handler already
      // sees the pointer as held.
      s.held.push_back({e.id, target, e.position, e.position, false});
      PointerData d{e.id, e.position, {0, 0}, e.position};
      Send(target, [&](PointerHandler& x) { x.OnPointerDown(d); });
      break;
    }
    case PointerPhase::Move: {
      Held* h = Find(e.id);
      if (!h) break;  // a hovering mouse: nothing is pressed
      GameObject* go = h->target.get();
      // Measured in a straight line from the press point, so jitter around it does not add up to a
      // drag.
      if (!h->dragging && glm::length(e.position - h->pressPos) >= dragThreshold) {
        h->dragging = true;
        // The drag begins where the pointer went down, so its steps add up to the whole
        // movement (a look area turns by all of it, not all but the threshold).
        PointerData b{e.id, h->pressPos, {0, 0}, h->pressPos};
        Send(go, [&](PointerHandler& x) { x.OnBeginDrag(b); });
        h = Find(e.id);  // a handler may have pressed or released other pointers
        if (!h) break;
        // Undoes the small moves already noted. With a threshold of 10, moves to 6 and then 12
        // pixels send one drag step of 12, not 6.
        h->lastPos = h->pressPos;
      }
      if (h->dragging) {
        PointerData d{e.id, e.position, e.position - h->lastPos, h->pressPos};
        // Written before the callback, because the record may be gone or moved after it.
        h->lastPos = e.position;
        Send(go, [&](PointerHandler& x) { x.OnDrag(d); });
      } else {
        h->lastPos = e.position;
      }
      break;
    }
    case PointerPhase::Up:
    case PointerPhase::Cancel: {
      Held* h = Find(e.id);
      if (!h) break;
      // Release() needs the positions and the drag flag after the record is erased.
      Held copy = *h;
      Erase(e.id);  // before the callbacks, which may start new presses
      Release(copy, e.position, e.phase == PointerPhase::Cancel);
      break;
    }
  }
}

// Forgets the presses without telling their targets: no up, end of drag or click is sent. The id
// counter runs on, so later console presses do not reuse an earlier id.
void UiInput::Reset() {
  S().held.clear();
  S().queued.clear();
  S().consolePresses.clear();
}

int UiInput::heldCount() { return int(S().held.size()); }
// Falls by one each frame as FrameHook() takes a batch; at 0 no console drag has anything left to
// send.
int UiInput::queuedFrames() { return int(S().queued.size()); }

namespace {

// The active scene comes first, so its object hides one with the same path in the persistent
// scene.
GameObject* FindAny(const std::string& path) {
  GameObject* g = nullptr;
  if (Scene* s = Scene::Active()) g = s->Find(path, true);
  if (!g && Scene::Persistent()) g = Scene::Persistent()->Find(path, true);
  return g;
}

// Starts at the object itself, so an object counts as within itself.
bool IsWithin(const GameObject* g, const GameObject* ancestor) {
  for (const Transform* t = &g->transform(); t; t = t->parent())
    if (t->gameObject() == ancestor) return true;
  return false;
}

std::string Fmt(vec2 p) {
  std::ostringstream os;
  os << "(" << p.x << ", " << p.y << ")";
  return os.str();
}

// Finds the object and the screen point at its centre, and checks that a finger there lands on
// it (or inside it, or on the control that holds it), as it would for a player.
bool Aim(const std::vector<std::string>& a, const char* cmd, GameObject*& go, vec2& centre,
         std::string& out) {
  // The comma stores the message and then yields false, so a failure is reported in one statement;
  // the commands below do the same.
  if (a.empty()) return out = std::string(cmd) + ": needs an object path", false;
  go = FindAny(a[0]);
  if (!go) return out = std::string(cmd) + " " + a[0] + ": no object \"" + a[0] + "\"", false;
  if (!UiSystem::IsShown(go)) return out = std::string(cmd) + " " + a[0] + ": the object is not shown", false;
  // Says nothing about what lies on top. Commands that press call CheckHit() as well, while
  // `where` reports a covered object too.
  centre = PlaceObject(go).ScreenRect().center();
  return true;
}

bool CheckHit(const std::string& path, const char* cmd, GameObject* go, vec2 at, std::string& out) {
  GameObject* hit = UiInput::Raycast(at);
  if (!hit) return out = std::string(cmd) + " " + path + ": nothing takes the pointer at " + Fmt(at), false;
  GameObject* target = HandlerFrom(hit);
  // Passes for the object, anything inside it, or the control around it. Aiming at a label that
  // lets the pointer through hits the button's background; the label lies within that button, so
  // the tap is accepted.
  if (IsWithin(hit, go) || (target && IsWithin(go, target))) return true;
  out = std::string(cmd) + " " + path + ": covered by \"" + hit->Path() + "\" at " + Fmt(at);
  return false;
}

// Drops the parser's message, as the caller words its own.
bool ParseFloat(const std::string& s, float& v) {
  std::string err;
  return ParseConsoleNumber(s, v, err);
}

// Runs during static initialization. The variable exists for what the lambda registers, so no
// other code has to call in here.
[[maybe_unused]] const bool kCommands = [] {
  Engine::Get().AddHook(Phase::Input, FrameHook, 10);
  ConsoleCommands::Add("tap", "tap PATH: press and release at the centre of an interface object",
                       [](const std::vector<std::string>& a, std::string& out) {
                         GameObject* go;
                         vec2 c;
                         if (!Aim(a, "tap", go, c, out) || !CheckHit(a[0], "tap", go, c, out)) return false;
                         int id = S().nextConsoleId++;
                         // Both events go out within this call, with no frame between them, so
                         // objects see the press and the release before any update.
                         UiInput::Dispatch({id, PointerPhase::Down, c});
                         UiInput::Dispatch({id, PointerPhase::Up, c});
                         return true;
                       });
  ConsoleCommands::Add("press", "press PATH: put a finger down on an interface object and hold it",
                       [](const std::vector<std::string>& a, std::string& out) {
                         GameObject* go;
                         vec2 c;
                         if (!Aim(a, "press", go, c, out) || !CheckHit(a[0], "press", go, c, out))
                           return false;
                         // Presses are kept under the path as typed, so `release` must spell it
                         // the same way.
                         if (S().consolePresses.count(a[0]))
                           return out = "press " + a[0] + ": already pressed", false;
                         int id = S().nextConsoleId++;
                         S().consolePresses[a[0]] = id;
                         UiInput::Dispatch({id, PointerPhase::Down, c});
                         return true;
                       });
  ConsoleCommands::Add("release", "release PATH: lift the finger that `press PATH` put down",
                       [](const std::vector<std::string>& a, std::string& out) {
                         if (a.empty()) return out = "release: needs an object path", false;
                         // The press is looked up before the object, so a finger can be lifted
                         // even after its object has gone.
                         auto it = S().consolePresses.find(a[0]);
                         if (it == S().consolePresses.end()) {
                           if (!FindAny(a[0]))
                             return out = "release " + a[0] + ": no object \"" + a[0] + "\"", false;
                           return out = "release " + a[0] + ": not pressed (use press " + a[0] + " first)",
                                  false;
                         }
                         int id = it->second;
                         S().consolePresses.erase(it);
                         // Lift where the finger is; the object may have moved or gone since.
                         vec2 at{0};
                         // Without the object the point stays at (0, 0). The release is sent
                         // regardless, or the pointer would stay held.
                         if (GameObject* go = FindAny(a[0])) at = PlaceObject(go).ScreenRect().center();
                         UiInput::Dispatch({id, PointerPhase::Up, at});
                         return true;
                       });
  ConsoleCommands::Add(
      "drag",
      "drag PATH x1 y1 x2 y2 STEPS: a finger from (x1,y1) to (x2,y2), pixels from the centre of PATH; "
      "down next frame, one move per frame, up after: run frames STEPS+2 (STEPS 1 to 3600)",
      [](const std::vector<std::string>& a, std::string& out) {
        if (a.size() != 6) return out = "drag: usage: drag PATH x1 y1 x2 y2 STEPS", false;
        GameObject* go;
        vec2 c;
        if (!Aim(a, "drag", go, c, out)) return false;
        float v[5];
        for (int i = 0; i < 5; ++i)
          if (!ParseFloat(a[size_t(i) + 1], v[i]))
            return out = "drag " + a[0] + ": not a number: " + a[size_t(i) + 1], false;
        // A drag is queued a step a frame; a minute of frames is more than any gesture takes.
        constexpr int kMaxDragSteps = 3600;
        // Written as a negated range so that NaN, which fails every comparison, is refused too.
        // The range is checked before the conversion to int.
        if (!(v[4] >= 1 && v[4] <= float(kMaxDragSteps)) || std::floor(v[4]) != v[4])
          return out = "drag " + a[0] + ": STEPS must be a whole number from 1 to " +
                       std::to_string(kMaxDragSteps),
                 false;
        const int steps = int(v[4]);
        // With the centre at (400, 300), "-50 0 50 0" runs from (350, 300) to (450, 300). Positive
        // y is up.
        vec2 p1 = c + vec2(v[0], v[1]), p2 = c + vec2(v[2], v[3]);
        // Only the start has to land on the object; the drag may end anywhere.
        if (!CheckHit(a[0], "drag", go, p1, out)) return false;
        int id = S().nextConsoleId++;
        // Grows the queue but never shortens it, so a drag queued beside a longer one runs
        // together with it in the same frames. Three steps need five entries: 0 for down, 1 to 3
        // for moves, 4 for up.
        S().queued.resize(std::max<size_t>(S().queued.size(), size_t(steps) + 2));
        S().queued[0].push_back({id, PointerPhase::Down, p1});
        // Four steps over 100 pixels stop at 25, 50, 75 and 100, so the last move already reaches
        // the end and the release adds no movement.
        for (int k = 1; k <= steps; ++k)
          S().queued[size_t(k)].push_back(
              {id, PointerPhase::Move, p1 + (p2 - p1) * (float(k) / float(steps))});
        S().queued[size_t(steps) + 1].push_back({id, PointerPhase::Up, p2});
        return true;
      });
  ConsoleCommands::Add("text", "text PATH: print the text of a Text",
                       [](const std::vector<std::string>& a, std::string& out) {
                         if (a.empty()) return out = "text: needs an object path", false;
                         GameObject* go = FindAny(a[0]);
                         if (!go) return out = "text " + a[0] + ": no object \"" + a[0] + "\"", false;
                         Text* t = go->GetComponent<Text>();
                         if (!t) return out = "text " + a[0] + ": \"" + go->Path() + "\" has no Text", false;
                         // Prints what the player reads, translated and filled in, rather than the
                         // key in `text`.
                         out = t->shown();
                         return true;
                       });
  ConsoleCommands::Add("shown", "shown PATH: true when the object is active and its canvas enabled",
                       [](const std::vector<std::string>& a, std::string& out) {
                         if (a.empty()) return out = "shown: needs an object path", false;
                         GameObject* go = FindAny(a[0]);
                         if (!go) return out = "shown " + a[0] + ": no object \"" + a[0] + "\"", false;
                         // A hidden object is an answer, not a failure: the command fails only
                         // when the path is absent or finds nothing.
                         out = UiSystem::IsShown(go) ? "true" : "false";
                         return true;
                       });
  // For a driver outside the game (the browser test's real fingers): where to put them.
  ConsoleCommands::Add("where",
                       "where PATH: the screen rectangle of a shown interface object, in pixels from the "
                       "top-left corner: \"where PATH x y width height\"",
                       [](const std::vector<std::string>& a, std::string& out) {
                         GameObject* go;
                         vec2 c;
                         if (!Aim(a, "where", go, c, out)) return false;
                         const Rect r = PlaceObject(go).ScreenRect();
                         std::ostringstream os;
                         // Screen rectangles count y from the bottom, so the top edge is flipped:
                         // on a screen 1080 high, a top at 1000 prints as 80.
                         os << "where " << a[0] << " " << r.min.x << " " << (float(Screen::height) - r.max.y)
                            << " " << r.width() << " " << r.height();
                         out = os.str();
                         return true;
                       });
  return true;
}();

}  // namespace

}  // namespace engine
