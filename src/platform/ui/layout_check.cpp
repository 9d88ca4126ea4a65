#include "platform/ui/layout_check.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <cctype>

#include "platform/core/console_commands.h"
#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace engine {

namespace {

// Overlaps of a pixel or less are anti-aliased edges touching, not a clash.
constexpr float kSlack = 1.5f;

struct Unit {
  GameObject* go;
  Rect rect;
  bool text;
  bool holder;  // a panel or a control: what a label on it must stay inside
};

// The nearest object, itself or above, carrying `tag`; null when none does.
GameObject* Tagged(GameObject* go, const char* tag) {
  for (Transform* t = &go->transform(); t; t = t->parent())
    if (t->gameObject()->CompareTag(tag)) return t->gameObject();
  return nullptr;
}

bool Interactive(const GameObject* go) {
  for (const auto& c : go->components())
    if (c->enabled() && dynamic_cast<const PointerHandler*>(c.get())) return true;
  return false;
}

// Where a text's letters are: its lines laid out in its rectangle by its alignment.
Rect TextExtent(Text& t, const RectPlacement& p) {
  const Rect box = p.ScreenRect();
  const TextLayout& l = t.Layout();
  // Laid out in canvas units; the placement's rectangle is in pixels at the canvas's scale.
  const float w = l.width * p.canvasScale * std::abs(p.scale.x);
  const float h = l.height * p.canvasScale * std::abs(p.scale.y);
  const int a = int(t.alignment);
  const int col = a % 3, row = a / 3;  // 0 left / upper, 1 centre / middle, 2 right / lower
  Rect r;
  r.min.x = col == 0 ? box.min.x : col == 1 ? box.center().x - w / 2 : box.max.x - w;
  r.max.x = r.min.x + w;
  r.max.y = row == 0 ? box.max.y : row == 1 ? box.center().y + h / 2 : box.min.y + h;
  r.min.y = r.max.y - h;
  return r;
}

bool HasText(const Text& t) {
  return std::any_of(t.text.begin(), t.text.end(),
                     [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
}

vec2 Overlap(const Rect& a, const Rect& b) {
  return {std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x),
          std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y)};
}

// The control a part belongs to: the nearest object, itself or above, that takes the pointer.
const GameObject* OwningControl(const GameObject* go) {
  for (const Transform* t = &go->transform(); t; t = t->parent())
    if (Interactive(t->gameObject())) return t->gameObject();
  return nullptr;
}

// An invisible area that takes the pointer for the control it lies in (a lever's touch zone).
bool Zone(const GameObject* go) {
  const auto* img = go->GetComponent<Image>();
  return img && img->raycastTarget && img->color.a <= 0.05f && Interactive(go);
}

bool ZoneOf(const GameObject* zone, const GameObject* other) {
  const Transform* control = zone->transform().parent();
  return Zone(zone) && control && other->transform().IsChildOf(control);
}

// One on the other in the tree, two parts of one control (a button's icon and its ring), or a
// control and the invisible zone that takes the pointer for it.
bool Related(const GameObject* a, const GameObject* b) {
  if (a->transform().IsChildOf(&b->transform()) || b->transform().IsChildOf(&a->transform())) return true;
  if (ZoneOf(a, b) || ZoneOf(b, a)) return true;
  const GameObject* owner = OwningControl(a);
  return owner && owner == OwningControl(b);
}

std::string Px(vec2 v) {
  std::ostringstream os;
  os << int(std::lround(v.x)) << " x " << int(std::lround(v.y)) << " px";
  return os.str();
}

}  // namespace

std::vector<LayoutProblem> CheckLayout() {
  std::vector<UiDrawItem> items;
  UiSystem::Collect(items);
  const float screenArea = float(Screen::width) * float(Screen::height);
  const Rect screen{{0, 0}, {float(Screen::width), float(Screen::height)}};
  std::vector<Unit> units;
  for (const UiDrawItem& item : items) {
    Graphic* g = item.graphic;
    GameObject* go = g->gameObject();
    const Rect r = item.place.ScreenRect();
    const float area = std::max(0.f, r.width()) * std::max(0.f, r.height());
    if (g->raycastTarget && area >= 0.9f * screenArea && dynamic_cast<Image*>(g)) {
      // A dialog's shade dims what is behind it out of the way; a light sheet (the layout
      // editor's, over the controls it arranges) leaves it in view, and in the check.
      if (g->color.a >= 0.4f) units.clear();
      continue;
    }
    if (area > 0.25f * screenArea || Tagged(go, "Backdrop")) continue;
    // A picture drawn from shapes (a portrait) is one thing: the box around all its parts.
    if (GameObject* picture = Tagged(go, "Picture")) {
      auto it = std::find_if(units.begin(), units.end(), [&](const Unit& u) { return u.go == picture; });
      if (it == units.end()) {
        units.push_back({picture, r, false, false});
      } else {
        it->rect.min = glm::min(it->rect.min, r.min);
        it->rect.max = glm::max(it->rect.max, r.max);
      }
      continue;
    }
    if (auto* t = dynamic_cast<Text*>(g)) {
      if (HasText(*t) && t->color.a > 0.05f) units.push_back({go, TextExtent(*t, item.place), true, false});
    } else if (Interactive(go) || g->color.a > 0.05f) {
      units.push_back({go, r, false, true});
    }
  }

  std::vector<LayoutProblem> out;
  for (size_t i = 0; i < units.size(); ++i) {
    const Unit& a = units[i];
    // Wholly off the screen (a bar that slid away) is not seen at all; partly is a fault.
    const vec2 on = Overlap(a.rect, screen);
    if (on.x <= 0 || on.y <= 0) continue;
    if (on.x < a.rect.width() - kSlack || on.y < a.rect.height() - kSlack)
      out.push_back({"\"" + a.go->Path() + "\" reaches past the edge of the screen"});
    // A label stays on what it sits on: the nearest panel or control below it in the tree.
    if (a.text)
      for (size_t k = i; k-- > 0;) {
        const Unit& holder = units[k];
        if (!holder.holder || !a.go->transform().IsChildOf(&holder.go->transform())) continue;
        const vec2 in = Overlap(a.rect, holder.rect);
        if (in.x < a.rect.width() - kSlack || in.y < a.rect.height() - kSlack)
          out.push_back({"the text of \"" + a.go->Path() + "\" runs out of \"" + holder.go->Path() + "\""});
        break;
      }
    for (size_t j = i + 1; j < units.size(); ++j) {
      const Unit& b = units[j];
      if (Related(a.go, b.go)) continue;
      const vec2 o = Overlap(a.rect, b.rect);
      if (o.x > kSlack && o.y > kSlack)
        out.push_back({"\"" + a.go->Path() + "\" overlaps \"" + b.go->Path() + "\" by " + Px(o)});
    }
  }
  return out;
}

namespace {
[[maybe_unused]] const bool kCommand = ConsoleCommands::Add(
    "layoutcheck",
    "layoutcheck [NOTE]: fails when shown controls or read-outs overlap, a label runs out of its panel or "
    "anything reaches past the screen's edge (NOTE names the screen in the message)",
    [](const std::vector<std::string>& a, std::string& out) {
      const std::vector<LayoutProblem> problems = CheckLayout();
      std::ostringstream os;
      os << "layoutcheck";
      for (const std::string& w : a) os << " " << w;
      os << " at " << Screen::width << "x" << Screen::height << ": ";
      if (problems.empty()) {
        out = os.str() + "ok";
        return true;
      }
      os << problems.size() << (problems.size() == 1 ? " problem" : " problems");
      for (const LayoutProblem& p : problems) os << "\n  " << p.what;
      out = os.str();
      return false;
    });
}  // namespace

}  // namespace engine
