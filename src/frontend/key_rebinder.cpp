#include "frontend/key_rebinder.h"

#include "core/key_bindings.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/locale/strings.h"
#include "platform/scene/assets.h"
#include "ui/sound_manager.h"

namespace game {

using engine::Input;

void KeyRebinder::Reflect(engine::TypeBuilder<KeyRebinder>& t) {
  t.Field("keyLabels", &KeyRebinder::keyLabels)
      .Field("hint", &KeyRebinder::hint)
      .Field("soundManager", &KeyRebinder::soundManager)
      .Method("Rebind", &KeyRebinder::Rebind)
      .Method("ResetKeys", &KeyRebinder::ResetKeys);
}
KM_REFLECT(KeyRebinder)

void KeyRebinder::OnEnable() {
  waiting_ = -1;
  KeyBindings::ApplyStored();
  Refresh();
}

void KeyRebinder::Rebind(int action) {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
  if (action < 0 || action >= int(KeyBindings::Actions().size())) return;
  waiting_ = action;
  skipFrame_ = true;
  Refresh();
}

void KeyRebinder::ResetKeys() {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
  KeyBindings::ForgetStored();
  std::string err;
  if (!Input::LoadBindings(engine::Assets::Root() + "/input.json", err)) KM_WARN(err);
  waiting_ = -1;
  Refresh();
}

void KeyRebinder::Update() {
  if (waiting_ < 0) return;
  if (skipFrame_) {
    skipFrame_ = false;
    return;
  }
  const int key = Input::AnyKeyDown();
  if (key < 0) return;
  if (Input::KeyName(key) != "Escape") KeyBindings::Rebind(KeyBindings::Actions()[size_t(waiting_)], key);
  waiting_ = -1;
  Refresh();
}

void KeyRebinder::Refresh() {
  const auto& actions = KeyBindings::Actions();
  for (size_t i = 0; i < keyLabels.size() && i < actions.size(); ++i)
    if (engine::Text* t = keyLabels[i].get()) {
      t->translate = false;  // key names as the keyboard calls them
      t->text = int(i) == waiting_ ? "..." : Input::KeyName(Input::ButtonKey(actions[i]));
    }
  if (engine::Text* h = hint.get()) {
    if (waiting_ >= 0) {
      h->text = "Press the new key for {0} (Escape keeps the old one)";
      h->args = {engine::Strings::Translate(actions[size_t(waiting_)])};
    } else {
      h->text = "Keys stay where they are on any keyboard layout.";
      h->args.clear();
    }
  }
}

}  // namespace game
