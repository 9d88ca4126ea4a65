#pragma once
// The language page of the settings: one button per string table, named in its own language.
// A press shows every text in that language at once and stores the choice (the stored
// "Language"); until the player picks one, the game follows the system's preferred language.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

class SoundManager;

class LanguageSelector : public engine::Component {
  KM_COMPONENT(LanguageSelector, engine::Component)
 public:
  std::vector<std::string> codes;                   // a table's code per button ("de"), in order
  std::vector<engine::Ref<engine::Image>> options;  // the buttons' backgrounds
  std::vector<engine::Ref<engine::Text>> labels;    // their labels: each language's own name
  engine::Color selectedColor{0.949f, 0.694f, 0.204f, 1};
  engine::Color idleColor{0.18f, 0.24f, 0.18f, 0.95f};
  engine::Color selectedLabelColor{0.106f, 0.106f, 0.078f, 1};
  engine::Color idleLabelColor{0.957f, 0.945f, 0.91f, 1};
  engine::Ref<SoundManager> soundManager;

  // Every code must name a table of strings/languages.json, one button each.
  bool OnFieldsLoaded(std::string& err) override;
  void OnEnable() override;
  // Button `index`: that language from now on, stored at once.
  void Select(int index);

 private:
  void Refresh();
};

}  // namespace game
