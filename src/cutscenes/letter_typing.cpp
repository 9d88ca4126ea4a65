/*
 * Types a translated string into a label from a coroutine and then freezes the game with the OK
 * button showing. StartPrinting keeps the handle of the newest routine, which is the one
 * SkipPrinting stops before it puts the whole text in place.
 */
#include "cutscenes/letter_typing.h"

#include "platform/core/time.h"
#include "platform/locale/strings.h"
#include "platform/ui/font.h"
#include "ui/hud.h"
#include "ui/sound_manager.h"

namespace game {

void LetterTyping::Reflect(engine::TypeBuilder<LetterTyping>& t) {
  t.Field("MyText", &LetterTyping::MyText)
      .Field("uiHandlerScript", &LetterTyping::uiHandlerScript)
      .Field("soundManager", &LetterTyping::soundManager)
      .Method("StartPrinting", &LetterTyping::StartPrinting)
      .Method("SkipPrinting", &LetterTyping::SkipPrinting);
}
KM_REFLECT(LetterTyping)

void LetterTyping::StartPrinting(std::string str) {
  printingCoroutine = StartCoroutine(Printing(std::move(str)));
}

engine::Routine LetterTyping::Printing(std::string str) {
  // The line is typed in the player's language, a whole character at a time.
  str = engine::Strings::Translate(str);
  co_await engine::WaitForSeconds(kLeadIn);
  for (size_t i = 0; i < str.size();) {
    const size_t from = i;
    // Moves i past one whole character, which is the loop's only advance. For a two-byte letter at
    // offset 3, from is 3, i becomes 5, and two bytes are appended.
    engine::NextCodepoint(str, i);
    if (engine::Text* t = MyText.get()) {
      t->translate = false;
      t->text.append(str, from, i - from);
    }
    co_await engine::WaitForSeconds(kLetterTime);
  }
  if (HUD* hud = uiHandlerScript.get())
    if (engine::GameObject* ok = hud->okButton.get()) ok->SetActive(true);
  if (SoundManager* s = soundManager.get()) s->PauseGP();
  engine::Time::timeScale = 0;  // the interface's OK sets it back
}

void LetterTyping::SkipPrinting(std::string str) {
  // Stopping comes first, or the routine would go on appending after the full text.
  StopCoroutine(printingCoroutine);
  if (engine::Text* t = MyText.get()) {
    t->translate = false;
    t->text = engine::Strings::Translate(str);
  }
}

}  // namespace game
