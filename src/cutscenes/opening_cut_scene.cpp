/*
 * Runs the conversation as a stepper: ConversationStarted raises index_, picks portrait and pose,
 * and StartLine launches Typing, which ends in LineComplete and brings up the Next button.
 * NextClicked sets advanceToNextDialog and steps again, while SkipClicked completes the current
 * line. The last line and SkipConversation both lead to HandOverNow, where handOvers_ lets the
 * work through once. The steps share str, printCo and typing_, so ConversationStarted stops a
 * running line before the next one replaces str.
 */
#include "cutscenes/opening_cut_scene.h"

#include "core/game_manager.h"
#include "core/my_game_constants.h"
#include "platform/locale/strings.h"
#include "platform/ui/font.h"
#include "ui/hud.h"
#include "ui/sound_manager.h"
#include "world/animation_switcher.h"

namespace game {

using engine::GameObject;

// The order is tied to the code: ConversationStarted chooses speaker and pose by index, and
// YesSirDialog and RogerDialog take entries 6 and 8 directly. Moving a line means changing those
// numbers too.
const char* const CutScene::kLineTexts[kLines] = {
    "Good to see you all so early in the morning at the training course.",
    "Welcome to the Keldmark.",
    "For the next few days you will be going through different trainings and survival missions.",
    "Be prepared to face the worst of the conditions and survive against all odds.",
    "The final survivalist will be acclaimed as the Brakmoor.",
    "Have I Made myself clear?",
    "Yes Sir",
    "Come'on! let's begin your first day at the training",
    "Roger!",
};

void CutScene::Reflect(engine::TypeBuilder<CutScene>& t) {
  t.Field("armyCommanderAnimations", &CutScene::armyCommanderAnimations)
      .Field("dialogObj", &CutScene::dialogObj)
      .Field("dialogImage", &CutScene::dialogImage)
      .Field("dialogText", &CutScene::dialogText)
      .Field("nextButton", &CutScene::nextButton)
      .Field("sargent", &CutScene::sargent)
      .Field("commando", &CutScene::commando)
      .Field("gameManager", &CutScene::gameManager)
      .Field("soundManager", &CutScene::soundManager)
      .Field("firstPersonHandOver", &CutScene::firstPersonHandOver)
      .Field("thirdPersonHandOver", &CutScene::thirdPersonHandOver)
      .Method("ConversationStarted", &CutScene::ConversationStarted)
      .Method("NextClicked", &CutScene::NextClicked)
      .Method("SkipClicked", &CutScene::SkipClicked)
      .Method("SkipConversation", &CutScene::SkipConversation)
      .Method("YesSirDialog", &CutScene::YesSirDialog)
      .Method("RogerDialog", &CutScene::RogerDialog)
      .Method("LineIndex", &CutScene::LineIndex)
      .Method("HandOverCount", &CutScene::HandOverCount);
}
KM_REFLECT(CutScene)

// The hand-over names are data: each must name a method, without an argument, of some component
// on the game manager's object.
bool CutScene::OnFieldsLoaded(std::string& err) {
  GameManager* gm = gameManager.get();
  for (const auto& [field, name] : {std::pair{"firstPersonHandOver", &firstPersonHandOver},
                                    std::pair{"thirdPersonHandOver", &thirdPersonHandOver}}) {
    if (name->empty()) {
      if (std::string(field) == "firstPersonHandOver")
        return err = "firstPersonHandOver: a method name is needed", false;
      // An empty third-person name is accepted because HandOverNow then falls back to the
      // first-person one.
      continue;
    }
    if (!gm) return err = std::string(field) + ": \"" + *name + "\" needs the gameManager reference", false;
    bool found = false;
    for (auto& c : gm->gameObject()->components())
      if (const engine::MethodInfo* m = c->GetType().FindMethod(*name); m && m->arg == engine::ArgKind::None)
        found = true;
    if (!found)
      return err = std::string(field) + ": no component on \"" + gm->gameObject()->Path() +
                   "\" has a method \"" + *name + "\" without an argument",
             false;
  }
  return true;
}

// This class marks the level seen in HandOverNow, not when the talk begins, so a conversation
// broken off halfway still opens the level next time.
bool CutScene::OpensLevel() const {
  return handOvers_ == 0 && !SeenCutScenes::Seen(SeenCutScenes::Kind::Opening, MyGameConstants::currentLevel);
}

void CutScene::Start() {
  // Seen on this visit: the game manager started the mission without it.
  if (handOvers_ == 0 && !OpensLevel()) {
    gameObject()->SetActive(false);
    return;
  }
  // The gameplay read-outs wait for the mission.
  if (GameManager* gm = gameManager.get())
    if (HUD* hud = HUD::Of(gm)) hud->ShowReadouts(false);
  // Lets the delayed call take index_ from -1 to 0. Without the flag that call would open the box
  // and return with no line.
  advanceToNextDialog = true;
  Invoke(&CutScene::ConversationStarted, kFirstStepDelay);
}

void CutScene::ClickSound() {
  if (SoundManager* s = soundManager.get()) s->PlayButtonClickedSound();
}

void CutScene::ShowPortrait(GameObject* portrait) {
  GameObject* frame = dialogImage.get();
  if (!frame || !portrait) return;
  // Touches the two known portraits and leaves the frame's other children, such as decoration, as
  // they are.
  for (engine::Transform* c : frame->transform().children()) {
    GameObject* p = c->gameObject();
    if (p == sargent.get() || p == commando.get()) p->SetActive(p == portrait);
  }
  portrait->SetActive(true);
}

void CutScene::SetPose(Pose pose) {
  AnimationSwitcher* a = armyCommanderAnimations.get();
  if (!a) return;
  switch (pose) {
    case Pose::Talking:
      a->PlayTalkingAnimation();
      break;
    case Pose::Talking2:
      a->PlayTalking2Animation();
      break;
    case Pose::Idle:
      a->PlayIdleAnimation();
      break;
  }
}

void CutScene::ConversationStarted() {
  if (GameObject* box = dialogObj.get()) box->SetActive(true);
  if (advanceToNextDialog) {
    advanceToNextDialog = false;
    showText = true;
    if (engine::Text* t = dialogText.get()) t->text.clear();
    if (GameObject* next = nextButton.get()) next->SetActive(false);
    // A line still typing (Next pressed twice in one frame) must not type into the next one.
    if (typing_) {
      StopCoroutine(printCo);
      typing_ = false;
    }
    ++index_;
  }
  if (!showText || index_ < 0 || index_ >= kLines) return;
  showText = false;
  switch (index_) {
    case 6:
      YesSirDialog();
      return;
    case 7:
      ShowPortrait(sargent.get());
      SetPose(Pose::Talking2);
      break;
    case 8:
      RogerDialog();
      return;
    case 1:
    case 5:
      SetPose(Pose::Talking2);
      break;
    default:
      SetPose(Pose::Talking);
      break;
  }
  StartLine(kLineTexts[index_]);
}

void CutScene::YesSirDialog() {
  ShowPortrait(commando.get());
  SetPose(Pose::Idle);
  StartLine(kLineTexts[6]);
}

void CutScene::RogerDialog() {
  ShowPortrait(commando.get());
  SetPose(Pose::Idle);
  StartLine(kLineTexts[8]);
  // However often "Roger!" is shown, the mission is handed over once.
  if (handOverStarted_) return;
  // SkipConversation sets this flag as well, so a later RogerDialog starts no second routine.
  handOverStarted_ = true;
  StartCoroutine(HandOver());
}

// Does not clear the label, and Typing only appends, so the text must have been emptied before, as
// ConversationStarted does. The translated line is kept in str because Typing reads it across its
// waits and SkipClicked shows it whole.
void CutScene::StartLine(const std::string& line) {
  str = engine::Strings::Translate(line);
  typing_ = true;
  if (engine::Text* t = dialogText.get()) t->translate = false;
  printCo = StartCoroutine(Typing());
}

engine::Routine CutScene::Typing() {
  // A whole character at a time: a translated line has letters of more than one byte.
  for (size_t i = 0; i < str.size();) {
    const size_t from = i;
    engine::NextCodepoint(str, i);
    if (engine::Text* t = dialogText.get()) t->text.append(str, from, i - from);
    co_await engine::WaitForSeconds(kLetterTime);
  }
  typing_ = false;
  // With the handle emptied, a Skip pressed after the line has finished only clicks.
  printCo = {};
  LineComplete();
}

void CutScene::LineComplete() {
  SetPose(Pose::Idle);
  if (GameObject* next = nextButton.get()) next->SetActive(true);
}

void CutScene::NextClicked() {
  ClickSound();
  advanceToNextDialog = true;
  ConversationStarted();
}

// The routine stays in printCo after a skip, so a second Skip on the same line repeats the same
// harmless steps.
void CutScene::SkipClicked() {
  ClickSound();
  if (!printCo) return;
  StopCoroutine(printCo);
  typing_ = false;
  if (engine::Text* t = dialogText.get()) t->text = str;
  // The stopped routine never reaches its own LineComplete call, so without this one the Next
  // button would stay hidden.
  LineComplete();
}

void CutScene::SkipConversation() {
  ClickSound();
  if (handOvers_ > 0) return;
  if (typing_) {
    StopCoroutine(printCo);
    typing_ = false;
  }
  // During the first two seconds the step scheduled by Start is still pending; cancelled, it
  // cannot open the box after the hand-over.
  CancelInvoke(&CutScene::ConversationStarted);
  handOverStarted_ = true;
  HandOverNow();
}

// The delay runs from the start of the line, not its end. The six letters of "Roger!" take 6 x
// 0.08 = 0.48 seconds, which leaves about two seconds to read it.
engine::Routine CutScene::HandOver() {
  co_await engine::WaitForSeconds(kHandOverDelay);
  HandOverNow();
}

void CutScene::HandOverNow() {
  if (handOvers_ > 0) return;
  SeenCutScenes::MarkSeen(SeenCutScenes::Kind::Opening, MyGameConstants::currentLevel);
  // Counted before the game manager is called, so a call that comes back here during the hand-over
  // stops at the check above. The same check stops a HandOver routine that was still waiting when
  // SKIP INTRO was pressed.
  ++handOvers_;
  GameManager* gm = gameManager.get();
  if (gm) {
    if (HUD* hud = HUD::Of(gm)) hud->ShowReadouts(true);
    const std::string& method = gm->session().thirdPerson() && !thirdPersonHandOver.empty()
                                    ? thirdPersonHandOver
                                    : firstPersonHandOver;
    gm->gameObject()->SendMessage(method);
    gm->SetLevel();
    if (HUD* hud = HUD::Of(gm)) hud->ShowObjectiveDialogue();
  }
  if (GameObject* box = dialogObj.get()) box->SetActive(false);
  gameObject()->SetActive(false);
}

}  // namespace game
