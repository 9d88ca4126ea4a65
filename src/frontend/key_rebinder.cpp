/*
 * Runs a small state machine around waiting_, which is -1 when idle and otherwise an index into
 * KeyBindings::Actions(). Rebind starts a wait, Update polls for a key or pad button and ends it,
 * and OnEnable and ResetKeys abandon it. Refresh redraws the labels and the hint from that state,
 * so a change of waiting_ or showPad_ must be followed by a call to it.
 */
#include "frontend/key_rebinder.h"

#include "core/key_bindings.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/core/time.h"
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
  // A bad index leaves a wait already under way as it was.
  if (action < 0 || action >= int(KeyBindings::Actions().size())) return;
  waiting_ = action;
  skipFrame_ = true;
  Refresh();
}

void KeyRebinder::ResetKeys() {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
  // Without this, the next OnEnable would apply the stored keys again over the bindings reloaded
  // below.
  KeyBindings::ForgetStored();
  std::string err;
  if (!Input::LoadBindings(engine::Assets::Root() + "/input.json", err)) KM_WARN(err);
  waiting_ = -1;
  Refresh();
}

void KeyRebinder::Update() {
  // The page names the pad's buttons while the player is on a pad, the keys otherwise.
  if (const bool pad = Input::lastDevice() == engine::InputDevice::Gamepad; pad != showPad_) {
    showPad_ = pad;
    Refresh();
  }
  if (waiting_ < 0) return;
  if (skipFrame_) {
    skipFrame_ = false;
    return;
  }
  const int key = Input::AnyKeyDown();
  // The keyboard wins when both arrive in one frame: pad is then -1, and key >= 0 tells the two
  // apart from here on.
  const int pad = key < 0 ? Input::AnyPadButtonDown() : -1;
  if (key < 0 && pad < 0) return;
  const std::string& action = KeyBindings::Actions()[size_t(waiting_)];
  const bool keepOld = key == Input::KeyFromName("escape") || pad == Input::PadButtonFromName("back");
  if (!keepOld) {
    const std::string job =
        key >= 0 ? KeyBindings::KeyKeepsItsJob(key) : KeyBindings::PadButtonKeepsItsJob(pad);
    if (!job.empty()) {
      const std::string name = key >= 0 ? Input::KeyName(key) : Input::PadButtonName(pad);
      if (engine::Text* h = hint.get()) h->text = name + " " + job + ": press another";
      // waiting_ stays set, so the next Update polls again.
      return;
    }
    if (key >= 0)
      KeyBindings::Rebind(action, key);
    else
      KeyBindings::RebindPad(action, pad);
  }
  waiting_ = -1;
  // waiting_ is already -1 here, so this number is what lets TakesBackKey go on claiming the back
  // key until the frame ends.
  answeredFrame_ = engine::Time::frameCount;
  Refresh();
}

bool KeyRebinder::TakesBackKey() const { return waiting_ >= 0 || answeredFrame_ == engine::Time::frameCount; }

void KeyRebinder::Refresh() {
  const auto& actions = KeyBindings::Actions();
  for (size_t i = 0; i < keyLabels.size() && i < actions.size(); ++i)
    if (engine::Text* t = keyLabels[i].get()) {
      const std::string name = showPad_ ? Input::PadButtonName(Input::ButtonPad(actions[i]))
                                        : Input::KeyName(Input::ButtonKey(actions[i]));
      t->translate = false;  // key and button names as the keyboard and the pad call them
      // With waiting_ at 2, the third label shows the dots even though its action still has a key;
      // an empty name elsewhere means nothing is bound that can be named.
      t->text = int(i) == waiting_ ? "..." : name.empty() ? engine::Strings::Translate("(none)") : name;
    }
  if (engine::Text* h = hint.get()) {
    if (waiting_ >= 0) {
      h->text = "Press the new key or pad button for {0} (Escape or the pad's Back keeps the old one)";
      h->args = {engine::Strings::Translate(actions[size_t(waiting_)])};
    } else {
      h->text = "Keys stay where they are on any keyboard layout.";
      h->args.clear();
    }
  }
}

}  // namespace game
