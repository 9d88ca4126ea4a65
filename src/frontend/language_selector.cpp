/*
 * Works on parallel lists, where button i belongs to codes[i], options[i] and labels[i]. Select
 * switches the string tables first and stores the choice second, then Refresh recolours the
 * buttons. No selected index is kept: Refresh finds the button to highlight by comparing each code
 * with Strings::Current().
 */
#include "frontend/language_selector.h"

#include "platform/core/log.h"
#include "platform/locale/strings.h"
#include "platform/settings/settings.h"
#include "ui/sound_manager.h"

namespace game {

using engine::Strings;

void LanguageSelector::Reflect(engine::TypeBuilder<LanguageSelector>& t) {
  t.Field("codes", &LanguageSelector::codes)
      .Field("options", &LanguageSelector::options)
      .Field("labels", &LanguageSelector::labels)
      .Field("selectedColor", &LanguageSelector::selectedColor)
      .Field("idleColor", &LanguageSelector::idleColor)
      .Field("selectedLabelColor", &LanguageSelector::selectedLabelColor)
      .Field("idleLabelColor", &LanguageSelector::idleLabelColor)
      .Field("soundManager", &LanguageSelector::soundManager)
      .Method("Select", &LanguageSelector::Select);
}
KM_REFLECT(LanguageSelector)

bool LanguageSelector::OnFieldsLoaded(std::string& err) {
  // The comma operator fills err and then yields false, so the message and the failure leave in
  // one statement.
  if (codes.empty()) return err = "codes: a language selector needs the languages it offers", false;
  // Labels are not counted here; Refresh copes with fewer of them than buttons.
  if (options.size() != codes.size())
    return err = "options: " + std::to_string(options.size()) + " buttons for " +
                 std::to_string(codes.size()) + " languages",
           false;
  // Without tables (a test's own data folder) there is nothing to check the codes against.
  if (!Strings::loaded()) return true;
  for (size_t i = 0; i < codes.size(); ++i) {
    bool known = false;
    for (const Strings::Language& l : Strings::Languages()) known = known || l.code == codes[i];
    if (!known)
      return err = "codes/" + std::to_string(i) + ": \"" + codes[i] + "\" is not in strings/languages.json",
             false;
  }
  return true;
}

// The language may have changed while the page was hidden, so the highlight is worked out afresh.
void LanguageSelector::OnEnable() { Refresh(); }

void LanguageSelector::Select(int index) {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
  if (index < 0 || index >= int(codes.size())) {
    KM_WARN("LanguageSelector: no language " << index);
    return;
  }
  std::string err;
  // This must come before the settings are written: on failure the return below leaves both the
  // stored code and the highlight as they were.
  if (!Strings::Use(codes[size_t(index)], err)) {
    // A damaged table: say so and keep the language the player can read.
    KM_ERROR("language: " << err);
    return;
  }
  engine::Settings::SetString(Strings::kStoredKey, codes[size_t(index)]);
  engine::Settings::Save();
  Refresh();
}

void LanguageSelector::Refresh() {
  for (size_t i = 0; i < options.size(); ++i) {
    const bool on = i < codes.size() && codes[i] == Strings::Current();
    if (engine::Image* img = options[i].get()) img->color = on ? selectedColor : idleColor;
    if (i < labels.size())
      if (engine::Text* t = labels[i].get()) {
        t->translate = false;  // each language keeps its own name
        t->color = on ? selectedLabelColor : idleLabelColor;
      }
  }
}

}  // namespace game
