#include "frontend/game_settings.h"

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
  if (Settings::GetInt(MyGameConstants::rateUs, 0) == 1)
    if (engine::GameObject* b = rateUsBtn.get()) b->SetActive(false);
}

void GameSettings::CrossButtonClicked() {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
  gameObject()->SetActive(false);
}

void GameSettings::HideSettingDialogue() {
  if (engine::GameObject* d = settingsDialogue.get()) d->SetActive(false);
}

void GameSettings::RateUsClicked() {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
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
  if (defaultValue < 0 || defaultValue >= int(options.size())) {
    err = "defaultValue: " + std::to_string(defaultValue) + " is not one of the " +
          std::to_string(options.size()) + " options";
    return false;
  }
  return true;
}

int OptionSelector::Current() const {
  const int v = Settings::GetInt(key, defaultValue);
  return v >= 0 && v < int(options.size()) ? v : defaultValue;
}

void OptionSelector::OnEnable() { Refresh(); }

void OptionSelector::Select(int value) {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
  if (value < 0 || value >= int(options.size())) {
    KM_WARN("OptionSelector " << key << ": no option " << value);
    return;
  }
  Settings::SetInt(key, value);
  Settings::Save();
  Refresh();
}

void OptionSelector::Refresh() {
  const int current = Current();
  for (size_t i = 0; i < options.size(); ++i) {
    if (engine::Image* img = options[i].get()) img->color = int(i) == current ? selectedColor : idleColor;
    if (i < labels.size())
      if (engine::Text* t = labels[i].get())
        t->color = int(i) == current ? selectedLabelColor : idleLabelColor;
  }
}

}  // namespace game
