#pragma once
// Types a text into an interface label one letter at a time, then ends like the objective
// dialog: the interface's OK button shows, the gameplay music pauses and the game freezes
// until OK. The waits are in scaled time, so a pause stops the typing where it is.
#include <string>

#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace game {

class HUD;
class SoundManager;

class LetterTyping : public engine::Component {
  KM_COMPONENT(LetterTyping, engine::Component)
 public:
  engine::Ref<engine::Text> MyText;        // where the letters appear
  engine::Ref<HUD> uiHandlerScript;        // supplies the OK button
  engine::Ref<SoundManager> soundManager;  // gameplay music

  static constexpr double kLeadIn = 1;         // seconds before the first letter
  static constexpr double kLetterTime = 0.02;  // seconds per letter

  // Appends `str` to what the label already shows, letter by letter. A typing already running
  // goes on beside the new one; only the newest can be skipped.
  void StartPrinting(std::string str);
  // Stops the newest typing and shows `str` at once, without the OK ending.
  void SkipPrinting(std::string str);

 private:
  engine::Routine Printing(std::string str);
  engine::RoutineHandle printingCoroutine;
};

}  // namespace game
