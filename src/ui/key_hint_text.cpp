#include "ui/key_hint_text.h"

#include "core/key_bindings.h"

namespace game {

void KeyHintText::Reflect(engine::TypeBuilder<KeyHintText>& t) { t.Field("label", &KeyHintText::label); }
KM_REFLECT(KeyHintText)

void KeyHintText::OnEnable() {
  if (engine::Text* t = label.get()) {
    t->translate = false;  // put together in the player's language already
    t->text = KeyBindings::KeyboardHint();
  }
}

}  // namespace game
