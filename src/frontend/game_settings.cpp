/*
 * Drives the settings panel and two reusable controls that bind a stored setting to buttons or a
 * slider. The panel passes volume moves on to the sound manager, while OptionSelector and
 * OptionSlider read and write the settings store under their own key. Both controls read the store
 * again whenever they are enabled. A selector press saves at once, but a slider move only sets the
 * value, and CrossButtonClicked does the saving.
 */
#include "frontend/game_settings.h"

#include <cmath>
#include <cstdio>

#include "core/my_game_constants.h"
#include "frontend/outbound_links.h"
#include "frontend/rate_us.h"
#include "platform/animation/animation.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/settings/settings.h"
#include "ui/sound_manager.h"

namespace game {

using engine::Settings;

void GameSettings::Reflect(engine::TypeBuilder<GameSettings>& t) {
  t.Field("settingsDialogue", &GameSettings::settingsDialogue)
      .Field("musicSlider", &GameSettings::musicSlider)
      .Field("soundSlider", &GameSettings::soundSlider)
      .Field("soundManager", &GameSettings::soundManager)
      .Field("rateUsBtn", &GameSettings::rateUsBtn)
      .Field("pages", &GameSettings::pages)
      .Field("tabs", &GameSettings::tabs)
      .Field("selectedTabColor", &GameSettings::selectedTabColor)
      .Field("idleTabColor", &GameSettings::idleTabColor)
      .Method("ShowPage", &GameSettings::ShowPage)
      .Method("CrossButtonClicked", &GameSettings::CrossButtonClicked)
      .Method("HideSettingDialogue", &GameSettings::HideSettingDialogue)
      .Method("RateUsClicked", &GameSettings::RateUsClicked)
      .Method("MusicSliderValueChanged", &GameSettings::MusicSliderValueChanged)
      .Method("SoundSliderValueChanged", &GameSettings::SoundSliderValueChanged);
}
KM_REFLECT(GameSettings)

void GameSettings::OnEnable() {
  if (SoundManager* s = soundManager.get()) s->DialogueBoxSound();
  if (auto* a = gameObject()->GetComponentInChildren<engine::Animation>()) a->Play("dialogSlideIn");
}

void GameSettings::Start() {
  // Without notifying: placing the handles is not the player moving them.
  if (SoundManager* s = soundManager.get()) {
    if (engine::Slider* m = musicSlider.get()) m->SetValueWithoutNotify(s->musicValue);
    if (engine::Slider* f = soundSlider.get()) f->SetValueWithoutNotify(s->soundValue);
  }
  // A stored 1 means the player has already used the rate button, so it is not offered again.
  if (Settings::GetInt(MyGameConstants::rateUs, 0) == 1)
    if (engine::GameObject* b = rateUsBtn.get()) b->SetActive(false);
  ShowPage(0);
}

void GameSettings::ShowPage(int page) {
  // An index outside the list leaves the current page showing instead of hiding them all.
  if (page < 0 || page >= int(pages.size())) return;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (engine::GameObject* p = pages[i].get()) p->SetActive(int(i) == page);
    // There may be fewer tabs than pages; a page beyond the last tab still opens, with no tab to
    // light.
    if (i < tabs.size())
      if (engine::Image* t = tabs[i].get()) t->color = int(i) == page ? selectedTabColor : idleTabColor;
  }
}

void GameSettings::CrossButtonClicked() {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
  Settings::Save();  // the option sliders' last values
  gameObject()->SetActive(false);
}

// Hides the dialog object without a click sound and without saving, unlike CrossButtonClicked.
void GameSettings::HideSettingDialogue() {
  if (engine::GameObject* d = settingsDialogue.get()) d->SetActive(false);
}

void GameSettings::RateUsClicked() {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
  // Marked on the press itself, before the link opens, so it counts whether or not the player goes
  // on to rate.
  RateUs::MarkRated();
  OutboundLinks::Open(Link::RateUs);
  if (engine::GameObject* b = rateUsBtn.get()) b->SetActive(false);
}

void GameSettings::MusicSliderValueChanged() {
  SoundManager* s = soundManager.get();
  engine::Slider* m = musicSlider.get();
  if (s && m) s->MusicValueChanged(m->value());
}

void GameSettings::SoundSliderValueChanged() {
  SoundManager* s = soundManager.get();
  engine::Slider* f = soundSlider.get();
  if (s && f) s->SoundValueChanged(f->value());
}

// ----- OptionSelector ----------------------------------------------------------------------------

void OptionSelector::Reflect(engine::TypeBuilder<OptionSelector>& t) {
  t.Field("key", &OptionSelector::key)
      .Field("defaultValue", &OptionSelector::defaultValue)
      .Field("values", &OptionSelector::values)
      .Field("options", &OptionSelector::options)
      .Field("labels", &OptionSelector::labels)
      .Field("selectedColor", &OptionSelector::selectedColor)
      .Field("idleColor", &OptionSelector::idleColor)
      .Field("selectedLabelColor", &OptionSelector::selectedLabelColor)
      .Field("idleLabelColor", &OptionSelector::idleLabelColor)
      .Field("soundManager", &OptionSelector::soundManager)
      .Method("Select", &OptionSelector::Select);
}
KM_REFLECT(OptionSelector)

bool OptionSelector::OnFieldsLoaded(std::string& err) {
  if (key.empty()) {
    err = "key: an option selector needs the stored key it writes";
    return false;
  }
  if (options.empty()) {
    err = "options: an option selector needs at least one option";
    return false;
  }
  // A short list would mix two meanings, since ValueOf falls back to the index past its end: with
  // values 30 and 60 for three options, the third button would store 2.
  if (!values.empty() && values.size() != options.size()) {
    err = "values: " + std::to_string(values.size()) + " values for " + std::to_string(options.size()) +
          " options";
    return false;
  }
  // The default is a button's index, not a stored value. With values 30, 60, 0 a default of 1
  // means 60, and a default of 60 is refused here.
  if (defaultValue < 0 || defaultValue >= int(options.size())) {
    err = "defaultValue: " + std::to_string(defaultValue) + " is not one of the " +
          std::to_string(options.size()) + " options";
    return false;
  }
  return true;
}

// Turns the stored value back into a button index. With values 30, 60, 0 a stored 0 gives button
// 2, and a stored 45 matches none and gives defaultValue. If two buttons share a value, the first
// one is reported.
int OptionSelector::Current() const {
  const int v = Settings::GetInt(key, ValueOf(defaultValue));
  for (int i = 0; i < int(options.size()); ++i)
    if (ValueOf(i) == v) return i;
  return defaultValue;
}

void OptionSelector::OnEnable() { Refresh(); }

// The argument is the button's index, despite its name; ValueOf turns it into the number to store.
// An index out of range still clicks, but it is logged and the stored choice stays as it was.
void OptionSelector::Select(int value) {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
  if (value < 0 || value >= int(options.size())) {
    KM_WARN("OptionSelector " << key << ": no option " << value);
    return;
  }
  Settings::SetInt(key, ValueOf(value));
  Settings::Save();
  Refresh();
}

// Lights the button from the store, not from the index just pressed, so opening the panel and
// pressing a button go through the same path.
void OptionSelector::Refresh() {
  const int current = Current();
  for (size_t i = 0; i < options.size(); ++i) {
    if (engine::Image* img = options[i].get()) img->color = int(i) == current ? selectedColor : idleColor;
    if (i < labels.size())
      if (engine::Text* t = labels[i].get())
        t->color = int(i) == current ? selectedLabelColor : idleLabelColor;
  }
}

// ----- OptionSlider ------------------------------------------------------------------------------

void OptionSlider::Reflect(engine::TypeBuilder<OptionSlider>& t) {
  t.Field("key", &OptionSlider::key)
      .Field("defaultValue", &OptionSlider::defaultValue)
      .Field("slider", &OptionSlider::slider)
      .Field("valueText", &OptionSlider::valueText)
      .Field("percent", &OptionSlider::percent)
      .Method("ValueChanged", &OptionSlider::ValueChanged);
}
KM_REFLECT(OptionSlider)

bool OptionSlider::OnFieldsLoaded(std::string& err) {
  if (key.empty()) return err = "key: an option slider needs the stored key it writes", false;
  return true;
}

void OptionSlider::OnEnable() {
  engine::Slider* s = slider.get();
  if (!s) return;
  // Without notifying: placing the handle is not the player moving it.
  s->SetValueWithoutNotify(Settings::GetFloat(key, defaultValue));
  // Shows what the slider now holds, which keeps the label in step with the handle even if the
  // slider did not take the stored number exactly.
  ShowValue(s->value());
}

void OptionSlider::ValueChanged() {
  engine::Slider* s = slider.get();
  if (!s) return;
  // Runs for every move of the handle, so the value is set here and the save is left for later.
  Settings::SetFloat(key, s->value());
  ShowValue(s->value());
}

void OptionSlider::ShowValue(float v) {
  engine::Text* t = valueText.get();
  if (!t) return;
  // As a percentage the value is rounded, not cut: 0.796 shows as "80%". As a multiplier it keeps
  // two significant digits and drops trailing zeros, so 1.5 shows as "1.5x" and 1 as "1x".
  char buf[32];
  if (percent)
    std::snprintf(buf, sizeof buf, "%d%%", int(std::lround(v * 100)));
  else
    std::snprintf(buf, sizeof buf, "%.2gx", double(v));
  t->translate = false;  // a number, the same in every language
  t->text = buf;
}

}  // namespace game
