#pragma once
// The settings panel: music and effects sliders (the sound manager applies and stores the
// volumes), the rate button, and option selectors for the camera tilt and the subtitles.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace game {

class SoundManager;

class GameSettings : public engine::Component {
  KM_COMPONENT(GameSettings, engine::Component)
 public:
  engine::Ref<engine::GameObject> settingsDialogue;
  engine::Ref<engine::Slider> musicSlider, soundSlider;
  engine::Ref<SoundManager> soundManager;
  engine::Ref<engine::GameObject> rateUsBtn;
  // The panel's pages (general, look, play) and their tab buttons, in the same order.
  std::vector<engine::Ref<engine::GameObject>> pages;
  std::vector<engine::Ref<engine::Image>> tabs;
  engine::Color selectedTabColor{0.949f, 0.694f, 0.204f, 1};
  engine::Color idleTabColor{0.18f, 0.24f, 0.18f, 0.95f};

  void Start() override;     // the sliders start where the sound manager's volumes are
  void ShowPage(int page);   // one page at a time, its tab lit
  void OnEnable() override;  // slides in with the dialog sound
  void CrossButtonClicked();
  void HideSettingDialogue();
  void RateUsClicked();
  void MusicSliderValueChanged();
  void SoundSliderValueChanged();
};

// A row of buttons for one stored whole-number setting ("CameraTilt": on, reduced, off). The
// chosen button is lit, the others dimmed; a press stores its value and saves at once. The
// value of button i is i, or values[i] when the row lists them ("frameRateCap": 30, 60, 0).
class OptionSelector : public engine::Component {
  KM_COMPONENT(OptionSelector, engine::Component)
 public:
  std::string key;                                  // the stored int
  int defaultValue = 0;                             // the button chosen when nothing is stored
  std::vector<int> values;                          // stored value of each button (optional)
  std::vector<engine::Ref<engine::Image>> options;  // one button background per value, in order
  std::vector<engine::Ref<engine::Text>> labels;    // their labels (optional)
  engine::Color selectedColor{0.949f, 0.694f, 0.204f, 1};
  engine::Color idleColor{0.18f, 0.24f, 0.18f, 0.95f};
  engine::Color selectedLabelColor{0.106f, 0.106f, 0.078f, 1};
  engine::Color idleLabelColor{0.957f, 0.945f, 0.91f, 1};
  engine::Ref<SoundManager> soundManager;

  bool OnFieldsLoaded(std::string& err) override;
  void OnEnable() override;
  void Select(int value);
  // The button of the stored choice; a value no button has (a damaged file) reads as the default.
  int Current() const;

 private:
  int ValueOf(int option) const { return option < int(values.size()) ? values[size_t(option)] : option; }
  void Refresh();
};

// A slider for one stored float setting (look sensitivity, control opacity): it starts at the
// stored value and stores every move, saved when the panel closes or the game loses focus.
class OptionSlider : public engine::Component {
  KM_COMPONENT(OptionSlider, engine::Component)
 public:
  std::string key;
  float defaultValue = 1;
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Text> valueText;  // shows the value ("1.5x", "80%"), optional
  bool percent = false;                 // show as a percentage instead of a multiplier

  bool OnFieldsLoaded(std::string& err) override;
  void OnEnable() override;
  void ValueChanged();

 private:
  void ShowValue(float v);
};

}  // namespace game
