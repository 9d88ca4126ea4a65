#include "platform/ui/button.h"

#include "platform/core/game_object.h"

namespace engine {

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Field("interactable", &Button::interactable)
      .Field("normalColor", &Button::normalColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Field("targetGraphic", &Button::targetGraphic)
      .Field("onClick", &Button::onClick)
      .Field("onPress", &Button::onPress)
      .Field("onRelease", &Button::onRelease)
      .Method("SetInteractable", &Button::SetInteractable)
      .Method("IsInteractable", &Button::IsInteractable);
}
KM_REFLECT(Button)

bool Button::OnFieldsLoaded(std::string& err) {
  return ResolveBindings(onClick, "onClick", err) && ResolveBindings(onPress, "onPress", err) &&
         ResolveBindings(onRelease, "onRelease", err);
}

Graphic* Button::graphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

void Button::ApplyTint() {
  Graphic* g = graphic();
  if (!g) return;
  g->tint = !interactable ? disabledColor : isPressed() ? pressedColor : normalColor;
}

void Button::SetInteractable(bool on) {
  interactable = on;
  if (!on) pressCount_ = 0;
  wasInteractable_ = on;
  ApplyTint();
}

void Button::OnEnable() {
  pressCount_ = 0;
  wasInteractable_ = interactable;
  ApplyTint();
}

void Button::OnDisable() {
  pressCount_ = 0;
  ApplyTint();
}

// The field may be written directly (scene files, the console, game code); keep the look and
// the pressed state in step with it.
void Button::Update() {
  if (wasInteractable_ != interactable) SetInteractable(interactable);
}

void Button::OnPointerDown(const PointerData&) {
  if (!interactable || !isActiveAndEnabled()) return;
  // Two fingers on one button hold it once: it goes down with the first and up with the last,
  // so a held control (fire, move) never reads as released while a finger is still on it.
  if (++pressCount_ > 1) return;
  ApplyTint();
  InvokeBindings(onPress);
}

void Button::OnPointerUp(const PointerData&) {
  if (pressCount_ == 0) return;  // pressed while not interactable, or reset since
  if (--pressCount_ > 0) return;
  ApplyTint();
  if (interactable && isActiveAndEnabled()) InvokeBindings(onRelease);
}

void Button::OnPointerClick(const PointerData&) {
  if (!interactable || !isActiveAndEnabled()) return;
  InvokeBindings(onClick);
}

}  // namespace engine
