/*
 * Runs a mission's cut scene: types its subtitles, drives the actor's animation and voice, and
 * hands the controls back at the end. Start raises the session's cut-scene flag and claims
 * holder_; FinishCutScene lowers the flag, or OnDestroy does if the scene never finished. showText
 * starts LineRoutine or, while a line is up, queues the id in pending_ for that same coroutine, so
 * two lines never type at once. Interface objects are looked up and tested for null at each use,
 * because waits lie between the uses.
 */
#include "cutscenes/cut_scene_controller.h"

#include "core/game_manager.h"
#include "core/my_game_constants.h"
#include "cutscenes/subtitle_box.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/fps/scene_fader.h"
#include "platform/locale/strings.h"
#include "platform/ui/font.h"
#include "ui/hud.h"

namespace game {

using engine::GameObject;

void CutSceneController::Reflect(engine::TypeBuilder<CutSceneController>& t) {
  t.Field("uiHandler", &CutSceneController::uiHandler)
      .Field("gameManager", &CutSceneController::gameManager)
      .Field("sceneData", &CutSceneController::sceneData)
      .Field("sceneFaderObj", &CutSceneController::sceneFaderObj)
      .Field("doubleCutScene", &CutSceneController::doubleCutScene)
      .Method("showText", &CutSceneController::showText)
      .Method("JumpPlayerFromCopter", &CutSceneController::JumpPlayerFromCopter)
      .Method("RunPlayerForPosition", &CutSceneController::RunPlayerForPosition)
      .Method("PlayPlayerVO", &CutSceneController::PlayPlayerVO)
      .Method("FinishCutScene", &CutSceneController::FinishCutScene)
      .Method("CompleteLine", &CutSceneController::CompleteLine)
      .Method("IsRunning", &CutSceneController::IsRunning);
}
KM_REFLECT(CutSceneController)

CutSceneController::CutSceneController() {
  // Level 0 has a line for each of the three ids. The other rows fill only id 0, so ids 1 and 2
  // there are empty text.
  cutSceneTxts[0] = {"Welcome Sergeant Major! You are on a Mission.",
                     "Watch out the enemies and kill all of them first!", "Jump and take the position!"};
  for (int level = 1; level < kLevelRows; ++level)
    cutSceneTxts[level][0] = "Be carefull and take the next position!";
}

void CutSceneController::Start() {
  if (LevelSession* level = LevelSession::Running()) level->SetCutScenePlaying(true);
  running_ = true;
  // holder_ is shared by all cut scenes, so the one that started last owns the flag.
  holder_ = this;
  std::vector<engine::AudioSource*> found;
  gameObject()->GetComponents(found);
  audioSources.clear();
  // Effects sources: the effects group's gain is the player's volume.
  for (engine::AudioSource* s : found) audioSources.emplace_back(s);
}

// A cut scene that never finished (the player went home from the pause dialog during it) must
// not leave the next level's enemies held back for good.
void CutSceneController::OnDestroy() {
  // If another cut scene has started before this one is destroyed, holder_ points to that one and
  // its flag must stay up.
  if (holder_ != this) return;
  holder_ = nullptr;
  if (LevelSession* level = LevelSession::Running(); level && running_) level->SetCutScenePlaying(false);
}

// The box is the parent of the HUD's subtitle text. A missing HUD, text or parent gives null.
GameObject* CutSceneController::SubtitleBoxObject() const {
  HUD* hud = uiHandler.get();
  engine::Text* text = hud ? hud->cutSceneTxt.get() : nullptr;
  engine::Transform* parent = text ? text->transform().parent() : nullptr;
  return parent ? parent->gameObject() : nullptr;
}

// A line is shown whole for kHold before the next takes its place: a line the timeline asks for
// sooner waits its turn.
void CutSceneController::showText(int id) {
  // lineUp_ stays true through the lead-in, the typing and the hold, so a request at any of these
  // points is queued.
  if (lineUp_) {
    pending_.push_back(id);
    return;
  }
  HUD* hud = uiHandler.get();
  if (engine::Text* t = hud ? hud->cutSceneTxt.get() : nullptr) t->text.clear();
  if (GameObject* box = SubtitleBoxObject()) {
    box->SetActive(true);
    if (auto* sb = box->GetComponent<SubtitleBox>()) sb->typist = this;
  }
  lineUp_ = true;
  StopCoroutine(line_);
  // Empty until the letters begin, so CompleteLine does nothing during the lead-in.
  typing_.clear();
  line_ = StartCoroutine(LineRoutine(id));
}

// A level or id outside the table gives empty text, which LineRoutine carries through its lead-in
// and hold without typing a letter.
std::string CutSceneController::LineText(int id) const {
  const int level = MyGameConstants::currentLevel;
  // In the player's language.
  if (level >= 0 && level < kLevelRows && id >= 0 && id < kLineIds)
    return engine::Strings::Translate(cutSceneTxts[level][id]);
  return {};
}

// Shows one line, then works through the queue in the same coroutine. A line of ten characters
// takes about 4.5 seconds: 1 of lead-in, 10 x 0.1 of typing and 2.5 of hold.
engine::Routine CutSceneController::LineRoutine(int id) {
  for (;;) {
    const std::string text = LineText(id);
    co_await engine::WaitForSeconds(kLeadIn);
    GameObject* box = SubtitleBoxObject();
    if (box) box->SetActive(true);
    if (id == 1 && MyGameConstants::currentLevel == 6) {
      KM_LOG("Black Screen");
      if (HUD* hud = uiHandler.get())
        if (GameObject* sheet = hud->fadeOutSheet.get()) sheet->SetActive(true);
    }
    typing_ = text;
    // Cleared for each line, so completing the previous one does not cut this one short.
    completeLine_ = false;
    // The line is already translated; it is typed a whole character at a time.
    for (size_t i = 0; i < text.size();) {
      // CompleteLine has already put the full text on screen, and appending more would repeat
      // letters. The flag is noticed once the current letter's wait is over.
      if (completeLine_) break;  // the whole line is up already
      const size_t from = i;
      // Moves i past one whole character, which is the loop's only step. A two-byte letter at byte
      // 4 leaves from at 4 and i at 6, so both bytes are appended together.
      engine::NextCodepoint(text, i);
      if (!audioSources.empty())
        if (engine::AudioSource* click = audioSources.front().get()) click->Play();
      if (HUD* hud = uiHandler.get())
        if (engine::Text* t = hud->cutSceneTxt.get()) {
          t->translate = false;
          t->text.append(text, from, i - from);
        }
      co_await engine::WaitForSeconds(kLetterTime);
    }
    // From here CompleteLine has nothing to complete, so a tap cannot shorten the hold.
    typing_.clear();
    co_await engine::WaitForSeconds(kHold);
    // Tested only after the hold, so a line queued during typing or hold follows on with the box
    // still up.
    if (pending_.empty()) break;
    id = pending_.front();
    pending_.erase(pending_.begin());
    if (HUD* hud = uiHandler.get())
      if (engine::Text* t = hud->cutSceneTxt.get()) t->text.clear();
  }
  // No wait lies between finding the queue empty and this line, so a request cannot be queued with
  // no coroutine left to show it.
  lineUp_ = false;
  if (GameObject* b = SubtitleBoxObject()) b->SetActive(false);
  if (HUD* hud = uiHandler.get())
    if (engine::Text* t = hud->cutSceneTxt.get()) t->text.clear();
}

void CutSceneController::CompleteLine() {
  if (typing_.empty()) return;
  if (HUD* hud = uiHandler.get())
    if (engine::Text* t = hud->cutSceneTxt.get()) t->text = typing_;
  // Only stops the typing loop; the hold that follows still runs in full.
  completeLine_ = true;
}

// Ends the cut scene whether its timeline ran out or it was skipped. The fade happens only while
// the session's flag is still up, so a second call starts no second fade and merely repeats the
// hiding and the return of the controls.
void CutSceneController::FinishCutScene() {
  SeenCutScenes::MarkSeen(SeenCutScenes::Kind::Mission, MyGameConstants::currentLevel);
  if (LevelSession* level = LevelSession::Running(); level && level->cutScenePlaying()) {
    level->SetCutScenePlaying(false);
    // With the claim given up, a later OnDestroy returns at once and leaves the flag alone.
    holder_ = nullptr;
    if (GameObject* tmpl = sceneFaderObj.get()) {
      // The fade runs on a copy, which destroys itself when clear, so the template stays
      // available.
      GameObject* fader = engine::Instantiate(tmpl);
      if (fader) fader->SetActive(true);  // a template kept inactive still fades
      if (auto* f = fader ? fader->GetComponent<engine::SceneFader>() : nullptr) {
        f->destroyWhenClear = true;  // a fade from black leaves nothing behind
        f->FadeFromBlack(kFadeTime);
      }
    }
    // The black sheet of a cut scene's dark line gives way to the fade from black.
    if (HUD* hud = uiHandler.get())
      if (GameObject* sheet = hud->fadeOutSheet.get(); sheet && MyGameConstants::currentLevel == 6)
        sheet->SetActive(false);
  }
  running_ = false;
  if (GameObject* second = doubleCutScene.get()) second->SetActive(false);
  if (HUD* hud = uiHandler.get()) {
    if (GameObject* overlay = hud->cutSceneDialogue.get()) overlay->SetActive(false);
    hud->SetControls(true);
    hud->ShowReadouts(true);
  }
  if (GameObject* props = sceneData.get()) props->SetActive(false);
  GameManager* gm = gameManager.get();
  const int level = MyGameConstants::currentLevel;
  // The list may be shorter than the level number, so the index is checked before the cut scene's
  // root is switched off.
  if (gm && level >= 0 && level < int(gm->cutScenes.size()))
    if (GameObject* root = gm->cutScenes[level].get()) root->SetActive(false);
}

GameObject* CutSceneController::FindActor() const {
  // The level may hold target boards under the same tag: the cut scene's own actor comes first.
  GameObject* found = nullptr;
  // A lambda cannot call itself by name, so it receives itself as self. The walk takes a parent
  // before its children, skips inactive branches and stops at the first match.
  auto visit = [&](auto& self, GameObject* go) -> void {
    if (found || !go->activeSelf()) return;
    if (go->CompareTag("TargetBoard")) {
      found = go;
      return;
    }
    for (engine::Transform* c : go->transform().children()) self(self, c->gameObject());
  };
  visit(visit, gameObject());
  return found ? found : GameObject::FindWithTag("TargetBoard");
}

void CutSceneController::JumpPlayerFromCopter() {
  GameObject* actor = FindActor();
  if (!actor) return;
  if (auto* anim = actor->GetComponentInChildren<engine::Animator>()) {
    anim->SetTrigger("MoveToJump");
    anim->SetBool("isJump", true);
  }
  // Without a second part the jump is the end of the cut scene. With one, the second part is
  // switched on and this object's grandparent off, while running_ and the session's flag are left
  // as they are.
  if (!doubleCutScene.get()) {
    FinishCutScene();
    return;
  }
  doubleCutScene->SetActive(true);
  engine::Transform* parent = transform().parent();
  if (engine::Transform* grand = parent ? parent->parent() : nullptr) grand->gameObject()->SetActive(false);
}

// Moves the actor into its sitting animation; the cut scene's own state does not change.
void CutSceneController::RunPlayerForPosition() {
  GameObject* actor = FindActor();
  if (!actor) return;
  if (auto* anim = actor->GetComponentInChildren<engine::Animator>()) {
    anim->SetTrigger("MoveToSitting");
    anim->SetBool("isSitting", true);
  }
}

// Each call plays the actor's next unplayed voice, using playOnAwake as the mark for played. With
// three sources, the first set to play on awake, the first call plays the second, the next call
// the third, and later calls nothing.
void CutSceneController::PlayPlayerVO() {
  GameObject* actor = FindActor();
  if (!actor) return;
  std::vector<engine::AudioSource*> voices;
  actor->GetComponents(voices);
  for (engine::AudioSource* v : voices) {
    if (v->playOnAwake) continue;  // played already
    v->Play();
    v->playOnAwake = true;
    return;
  }
}

}  // namespace game
