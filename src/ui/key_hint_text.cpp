#include "ui/key_hint_text.h"

#include "core/key_bindings.h"
#include "platform/input/input.h"

namespace game {

void KeyHintText::Reflect(engine::TypeBuilder<KeyHintText>& t) { t.Field("label", &KeyHintText::label); }
KM_REFLECT(KeyHintText)

// A player on a touch screen or a pad has no use for the keys: the line stays empty.
void KeyHintText::OnEnable() {
  if (engine::Text* t = label.get()) {
    t->translate = false;  // put together in the player's language already
    t->text = engine::Input::lastDevice() == engine::InputDevice::Keyboard ? KeyBindings::KeyboardHint() : "";
  }
}

}  // namespace game
