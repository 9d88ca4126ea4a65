/*
 * Places the movable controls from a ControlLayout and draws them at the player's opacity. Awake
 * records the scene's rectangles and alphas, Defaults turns those into a layout for the current
 * canvas, and Reload puts the stored settings and the mirroring on top before Apply writes the
 * result to the objects. Update reloads when the canvas size or the chosen hand changes, then
 * advances the fade. Awake must run before any Apply, or the recorded places would be moved ones.
 */
#include "ui/on_screen_controls.h"

#include <algorithm>
#include <cmath>

#include "core/player_options.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/settings/settings.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_input.h"

namespace game {

using engine::GameObject;
using engine::RectTransform;
using engine::Settings;
using engine::vec2;

void OnScreenControls::Reflect(engine::TypeBuilder<OnScreenControls>& t) {
  t.Field("items", &OnScreenControls::items)
      .Field("obstacles", &OnScreenControls::obstacles)
      .Field("faded", &OnScreenControls::faded)
      .Field("fadeSeconds", &OnScreenControls::fadeSeconds)
      .Field("shown", &OnScreenControls::shown)
      .Method("Reset", &OnScreenControls::Reset)
      .Method("Reload", &OnScreenControls::Reload);
}
KM_REFLECT(OnScreenControls)

void OnScreenControls::Awake() {
  // The scene's own places, taken before any layout moves them.
  originals_.clear();
  // An empty reference still adds an entry, because Defaults pairs items and originals_ by index.
  for (auto& ref : items) {
    Original o;
    if (GameObject* go = ref.get())
      if (auto* rt = go->GetComponent<RectTransform>()) {
        // A stretched rectangle is reduced to the middle of its anchors: 0 and 1 give 0.5.
        o.anchor = (rt->anchorMin + rt->anchorMax) * 0.5f;
        o.pivot = rt->pivot;
        o.position = rt->anchoredPosition;
        o.size = rt->sizeDelta;
      }
    originals_.push_back(o);
  }
  graphics_.clear();
  for (auto& ref : faded)
    if (GameObject* go = ref.get()) {
      std::vector<engine::Graphic*> found;
      go->GetComponentsInChildren(found, true);
      // Each graphic's own alpha is kept, so the fade multiplies a fixed value and not its last
      // result.
      for (engine::Graphic* g : found) graphics_.push_back({engine::Ref<engine::Graphic>(g), g->color.a});
    }
}

void OnScreenControls::Start() { Reload(); }

vec2 OnScreenControls::CanvasSize() const {
  const auto* rt = GetComponent<RectTransform>();
  return rt ? rt->rect().size() : vec2(1280, 720);
}

float OnScreenControls::pixelsPerUnit() const {
  const auto* rt = GetComponent<RectTransform>();
  const float w = rt ? rt->ScreenRect().width() : 0;
  // Falls back to 1 while either width is zero, since ToLayout and Defaults divide by this.
  return canvas_.x > 0 && w > 0 ? w / canvas_.x : 1.f;
}

vec2 OnScreenControls::ToLayout(vec2 screen) const {
  const auto* rt = GetComponent<RectTransform>();
  const vec2 origin = rt ? rt->ScreenRect().min : vec2(0);
  return (screen - origin) / pixelsPerUnit();
}

vec2 OnScreenControls::ToScreen(vec2 p) const {
  const auto* rt = GetComponent<RectTransform>();
  return (rt ? rt->ScreenRect().min : vec2(0)) + p * pixelsPerUnit();
}

ControlLayout OnScreenControls::Defaults() const {
  ControlLayout l;
  l.canvas = canvas_;
  for (size_t i = 0; i < items.size() && i < originals_.size(); ++i) {
    const GameObject* go = items[i].get();
    if (!go) continue;
    const Original& o = originals_[i];
    LayoutItem it;
    it.name = go->name;
    it.size = o.size;
    // Goes from anchor and pivot to a centre measured from the canvas corner. On a 1280-wide
    // canvas, anchor 1, position -100, pivot 1 and size 80 give 1280 - 100 - 40 = 1140.
    it.centre = o.anchor * canvas_ + o.position + (vec2(0.5f) - o.pivot) * o.size;
    l.items.push_back(it);
  }
  const float ppu = pixelsPerUnit();
  const auto* self = GetComponent<RectTransform>();
  const vec2 origin = self ? self->ScreenRect().min : vec2(0);
  for (auto& ref : obstacles)
    if (const GameObject* go = ref.get())
      if (const auto* rt = go->GetComponent<RectTransform>()) {
        const engine::Rect r = rt->ScreenRect();
        // Obstacles are measured on screen and brought into the same canvas units as the items.
        l.obstacles.push_back({(r.min - origin) / ppu, (r.max - origin) / ppu});
      }
  return l;
}

// Rebuilds layout_ from the scene and the settings, so edits that were not saved are replaced.
void OnScreenControls::Reload() {
  canvas_ = CanvasSize();
  leftHanded_ = PlayerOptions::LeftHanded();
  ControlLayout right = Defaults();
  if (!right.Valid())
    KM_WARN("OnScreenControls: the scene's own layout breaks the layout rules at " << canvas_.x << "x"
                                                                                   << canvas_.y);
  const std::string key = ControlLayout::KeyFor(canvas_);
  if (const std::string stored = Settings::GetString(key); !stored.empty()) {
    std::string err;
    if (!right.Parse(stored, err))
      KM_WARN("settings " << key << ": " << err << "; the controls keep their places");
  }
  layout_ = right;
  // Mirroring waits until after the parse because the stored text is in the right-handed frame.
  if (leftHanded_) layout_.Mirror();
  if (!layout_.Valid()) layout_ = Defaults();
  Apply();
}

void OnScreenControls::Apply() {
  for (const LayoutItem& it : layout_.items)
    for (auto& ref : items) {
      GameObject* go = ref.get();
      // Layout items are matched by object name, not by index, since Defaults leaves out empty
      // references. Two controls sharing a name would both take the same place.
      if (!go || go->name != it.name) continue;
      if (auto* rt = go->GetComponent<RectTransform>()) {
        // With both anchors at the corner and a centred pivot, anchoredPosition is the layout's
        // centre as it stands.
        rt->anchorMin = rt->anchorMax = vec2(0);
        rt->pivot = vec2(0.5f);
        rt->anchoredPosition = it.centre;
        rt->sizeDelta = it.size;
        go->transform().SetLocalScale(engine::vec3(it.scale, it.scale, 1));
      }
    }
}

void OnScreenControls::Save() {
  // A copy is turned back to the right-handed frame for storage; the layout on screen stays as it
  // is.
  ControlLayout right = layout_;
  if (leftHanded_) right.Mirror();
  Settings::SetString(ControlLayout::KeyFor(canvas_), right.Serialize());
  Settings::Save();
}

void OnScreenControls::Reset() {
  layout_ = Defaults();
  if (leftHanded_) layout_.Mirror();
  if (!layout_.Valid()) layout_ = Defaults();
  Apply();
}

void OnScreenControls::SetLeftHanded(bool on) {
  if (on != leftHanded_) {
    // Mirroring a copy leaves layout_ untouched when the result breaks a rule.
    ControlLayout mirrored = layout_;
    mirrored.Mirror();
    if (mirrored.Valid()) layout_ = mirrored;
    // Update reloads when leftHanded_ differs from PlayerOptions::LeftHanded(), so the field and
    // the stored choice have to change together.
    leftHanded_ = on;
    Apply();
  }
  Settings::SetInt(PlayerOptions::kLeftHanded, on ? 1 : 0);
  Settings::Save();
}

void OnScreenControls::Update() {
  // A new window shape has its own layout; the settings panel may have flipped the hand.
  if (CanvasSize() != canvas_ || PlayerOptions::LeftHanded() != leftHanded_) Reload();
  Fade();
}

void OnScreenControls::Fade() {
  // Whatever came last wins: a key or a pad's use, or a press on the interface.
  const engine::InputDevice d = engine::Input::lastDevice();
  // Only a change of device counts here, and one that is neither keyboard nor gamepad counts as a
  // pointer.
  if (d != seenDevice_) {
    seenDevice_ = d;
    pointerLast_ = d != engine::InputDevice::Keyboard && d != engine::InputDevice::Gamepad;
  }
  // Tested after the device, so a press in the same frame as a device change wins.
  if (engine::UiInput::presses != seenPresses_) {
    seenPresses_ = engine::UiInput::presses;
    pointerLast_ = true;
  }
  const bool away = !pointerLast_;
  // At 0.4 seconds, a frame of 0.02 moves the fade by 0.05, so a full fade takes 20 frames. A
  // duration of zero or less finishes in one step.
  const float step = fadeSeconds > 0 ? float(engine::Time::unscaledDeltaTime) / fadeSeconds : 1.f;
  fade_ = away ? std::max(0.f, fade_ - step) : std::min(1.f, fade_ + step);
  shown = fade_;
  alpha_ = PlayerOptions::ControlOpacity() * fade_;
  // Colours are rewritten only for a visible change. drawnAlpha_ starts at -1, which makes the
  // first frame draw.
  if (std::fabs(alpha_ - drawnAlpha_) < 0.002f) return;
  drawnAlpha_ = alpha_;
  for (auto& [ref, own] : graphics_)
    if (engine::Graphic* g = ref.get()) g->color.a = own * alpha_;
}

}  // namespace game
