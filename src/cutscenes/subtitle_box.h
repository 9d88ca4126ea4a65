#pragma once
// The box the mission cut scenes type their subtitles into. It dresses the line as the player
// chose in the settings (a normal or a large size, no backdrop or a dark one) each time it is
// shown, and a tap on it completes the line being typed at once.
#include <string>

#include "platform/core/component.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/text.h"

namespace game {

class CutSceneController;

class SubtitleBox : public engine::Component, public engine::PointerHandler {
  KM_COMPONENT(SubtitleBox, engine::Component)
 public:
  // Stored int keys, written by the settings panel.
  static inline const std::string kSizeKey = "SubtitleSize";              // 0 normal, 1 large
  static inline const std::string kBackgroundKey = "SubtitleBackground";  // 0 none, 1 dark

  engine::Ref<engine::Text> line;         // the typed text
  engine::Ref<engine::Image> backdrop;    // behind the text
  float normalSize = 32, largeSize = 44;  // canvas units
  engine::Color darkColor{0, 0, 0, 0.72f};

  // The cut scene typing into the box now; a tap completes its line.
  engine::Ref<CutSceneController> typist;

  void OnEnable() override;
  // Reads the two stored choices and applies them.
  void ApplySettings();
  void OnPointerClick(const engine::PointerData& e) override;
  // The tap, for the console and tests.
  void Tapped();
};

}  // namespace game
