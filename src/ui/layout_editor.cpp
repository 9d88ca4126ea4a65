/*
 * Turns presses and drags on the editor sheet into changes to the ControlLayout held by
 * OnScreenControls, which then places the real controls. A press chooses an item and stores the
 * finger's offset, and drags and the resize buttons act on that choice. selected_ is an index into
 * layout().items, or -1 for none, and is checked against the item count before use. Moves and
 * resizes live only in memory until Done saves them.
 */
#include "ui/layout_editor.h"

#include "core/player_options.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"
#include "ui/hud.h"
#include "ui/on_screen_controls.h"
#include "ui/sound_manager.h"

namespace game {

using engine::vec2;

void LayoutEditor::Reflect(engine::TypeBuilder<LayoutEditor>& t) {
  t.Field("controls", &LayoutEditor::controls)
      .Field("hud", &LayoutEditor::hud)
      .Field("outline", &LayoutEditor::outline)
      .Field("handText", &LayoutEditor::handText)
      .Field("soundManager", &LayoutEditor::soundManager)
      .Field("resizeStep", &LayoutEditor::resizeStep)
      .Method("Open", &LayoutEditor::Open)
      .Method("Done", &LayoutEditor::Done)
      .Method("ResetLayout", &LayoutEditor::ResetLayout)
      .Method("MirrorLayout", &LayoutEditor::MirrorLayout)
      .Method("Bigger", &LayoutEditor::Bigger)
      .Method("Smaller", &LayoutEditor::Smaller);
}
KM_REFLECT(LayoutEditor)

void LayoutEditor::Click() {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
}

void LayoutEditor::Open() {
  Click();
  selected_ = -1;
  // A HUD that answers false keeps the editor closed. With no HUD set, the editor opens anyway.
  if (HUD* h = hud.get(); h && !h->ShowControlsForLayout(true)) return;
  gameObject()->SetActive(true);
}

void LayoutEditor::Done() {
  Click();
  if (OnScreenControls* c = controls.get()) c->Save();
  gameObject()->SetActive(false);
  if (HUD* h = hud.get()) h->ShowControlsForLayout(false);
}

void LayoutEditor::ResetLayout() {
  Click();
  if (OnScreenControls* c = controls.get()) c->Reset();
}

void LayoutEditor::MirrorLayout() {
  Click();
  if (OnScreenControls* c = controls.get()) c->SetLeftHanded(!PlayerOptions::LeftHanded());
}

void LayoutEditor::Bigger() { Resize(resizeStep); }
void LayoutEditor::Smaller() { Resize(-resizeStep); }

void LayoutEditor::Resize(float by) {
  Click();
  OnScreenControls* c = controls.get();
  if (!c || selected_ < 0 || selected_ >= int(c->layout().items.size())) return;
  // The step is added to the present scale, so with 0.1 a control at 1.0 asks for 1.1 or 0.9. The
  // controls are placed again only when the layout answers true.
  if (c->layout().Resize(size_t(selected_), c->layout().items[selected_].scale + by)) c->Apply();
}

void LayoutEditor::OnPointerDown(const engine::PointerData& e) {
  OnScreenControls* c = controls.get();
  if (!c) return;
  const vec2 p = c->ToLayout(e.position);
  const ControlLayout& l = c->layout();
  // Cleared first, so a press that hits no control drops the selection.
  selected_ = -1;
  for (size_t i = 0; i < l.items.size(); ++i)
    if (l.Bounds(i).Contains(p)) {
      selected_ = int(i);
      // Keeping this offset stops the control from jumping to the finger. With the centre at (200,
      // 100) and a press at (210, 95), grab_ is (10, -5); a drag to (260, 95) then asks for the
      // centre (250, 100).
      grab_ = p - l.items[i].centre;
      break;
    }
}

void LayoutEditor::OnDrag(const engine::PointerData& e) {
  OnScreenControls* c = controls.get();
  if (!c || selected_ < 0 || selected_ >= int(c->layout().items.size())) return;
  if (c->layout().Move(size_t(selected_), c->ToLayout(e.position) - grab_)) c->Apply();
}

void LayoutEditor::Update() {
  OnScreenControls* c = controls.get();
  if (engine::Text* t = handText.get())
    t->text = PlayerOptions::LeftHanded() ? "LEFT-HANDED" : "RIGHT-HANDED";
  engine::RectTransform* o = outline.get();
  if (!o) return;
  // The index is tested again each frame because a reload of the controls can replace the layout.
  const bool show = c && selected_ >= 0 && selected_ < int(c->layout().items.size());
  o->gameObject()->SetActive(show);
  if (!show) return;
  // The outline lives under the editor sheet, which covers the whole screen while the controls
  // keep inside the screen's safe area: place it through the screen.
  const engine::Rect r = c->layout().Bounds(size_t(selected_));
  const auto* sheet = GetComponent<engine::RectTransform>();
  const vec2 origin = sheet ? sheet->ScreenRect().min : vec2(0);
  o->anchorMin = o->anchorMax = vec2(0);
  o->pivot = vec2(0.5f);
  // Anchored at the sheet's corner, the outline needs an offset from that corner in canvas units.
  // At 2 pixels per unit and a zero origin, the screen point (400, 200) becomes (200, 100).
  o->anchoredPosition = (c->ToScreen(r.center()) - origin) / c->pixelsPerUnit();
  // The pivot is the centre, so the 12 extra units leave a margin of 6 on each side.
  o->sizeDelta = r.size() + vec2(12);
}

}  // namespace game
