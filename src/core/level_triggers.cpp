/*
 * Turns contact with trigger volumes into mission progress. Most handlers first filter on the
 * player's tag, then mark themselves spent by a flag or by switching off their collider, and
 * finally complete or fail the level session, show a warning or switch objects on and off.
 * Outcomes reach the session through the linked game manager or the running level, while on-screen
 * warnings need the manager. Checkpoints keep their passed state in once, which
 * LevelFinishCheckpoint reads and resets. StartLevel sets the current level number, under which
 * CollectCheckPoint later saves progress.
 */
#include "core/level_triggers.h"

#include "core/game_parts.h"
#include "core/game_manager.h"
#include "core/my_game_constants.h"
#include "core/progress.h"
#include "platform/animation/animation.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/fps/player_readout.h"
#include "platform/fps/scene_fader.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"

namespace game {

using engine::Collider;
using engine::GameObject;

namespace {
bool IsPlayer(Collider& other) { return other.gameObject() && other.gameObject()->tag == "Player"; }

// The level a trigger belongs to: its game manager's, else the running one.
LevelSession* SessionOf(const engine::Ref<GameManager>& gm) {
  if (GameManager* g = gm.get()) return &g->session();
  return LevelSession::Running();
}

// Looks the session up at the moment of the call; with neither a manager nor a running level it
// quietly does nothing.
void Complete(const engine::Ref<GameManager>& gm, bool slowMotion = false) {
  if (LevelSession* s = SessionOf(gm)) s->Complete(slowMotion);
}

void Fail(const engine::Ref<GameManager>& gm, const char* reason) {
  if (LevelSession* s = SessionOf(gm)) s->Fail(reason);
}

// Switches off the trigger volume of the given shape on this object, so it fires once.
template <class Shape>
void DisableOwnTrigger(engine::Component& self) {
  // Shape must match the collider the object carries: with none of that type, nothing is switched
  // off.
  if (auto* c = self.gameObject()->GetComponent<Shape>()) c->SetEnabled(false);
}

// Unlike SessionOf this has no fallback, so a trigger without a game manager gets null and its
// warning is skipped.
LevelScreen* ScreenOf(const engine::Ref<GameManager>& gm) {
  return gm ? Implementing<LevelScreen>(gm->uiHandlerScript) : nullptr;
}
}  // namespace

// ----- finishing points ---------------------------------------------------------------------

void LevelFinish::Reflect(engine::TypeBuilder<LevelFinish>& t) {
  t.Field("gameManager", &LevelFinish::gameManager).Field("once", &LevelFinish::once);
}
KM_REFLECT(LevelFinish)

void LevelFinish::OnTriggerEnter(Collider& other) {
  if (!IsPlayer(other) || once) return;
  // Set before the session is told, so a further player collider entering finds the finish already
  // used.
  once = true;
  Complete(gameManager);
  gameObject()->SetActive(false);
}

void LevelFinishCheckpoint::Reflect(engine::TypeBuilder<LevelFinishCheckpoint>& t) {
  t.Field("gameManager", &LevelFinishCheckpoint::gameManager)
      .Field("checkpoints", &LevelFinishCheckpoint::checkpoints)
      .Field("once", &LevelFinishCheckpoint::once)
      .Field("showWarning", &LevelFinishCheckpoint::showWarning)
      .Method("AreAllCheckpointsCleared", &LevelFinishCheckpoint::AreAllCheckpointsCleared)
      .Method("ResetCheckpointsStatus", &LevelFinishCheckpoint::ResetCheckpointsStatus);
}
KM_REFLECT(LevelFinishCheckpoint)

bool LevelFinishCheckpoint::AreAllCheckpointsCleared() {
  // An empty reference counts as cleared. With three entries, one passed, one empty and one not
  // passed, the third makes the result false.
  for (auto& c : checkpoints)
    if (Checkpoint* cp = c.get(); cp && !cp->once) return false;
  return true;
}

void LevelFinishCheckpoint::ResetCheckpointsStatus() {
  for (auto& c : checkpoints)
    if (Checkpoint* cp = c.get()) {
      // The flag is cleared as well as the object shown, because a checkpoint whose once is still
      // true ignores the player.
      cp->once = false;
      cp->gameObject()->SetActive(true);
    }
}

void LevelFinishCheckpoint::OnTriggerEnter(Collider& other) {
  if (!IsPlayer(other) || once) return;
  // Tested before showWarning, so a player who clears the last checkpoint during the 10 seconds
  // can still finish at once.
  if (AreAllCheckpointsCleared()) {
    once = true;
    Complete(gameManager);
    gameObject()->SetActive(false);
    return;
  }
  // Returning here also keeps checkpoint progress. If a failed attempt at 0 s resets them, another
  // at 4 s leaves those passed since untouched, and one at 11 s warns and resets again.
  if (showWarning) return;  // at most one warning and one reset every 10 s
  showWarning = true;
  StartCoroutine(WarningRoutine());
  ResetCheckpointsStatus();
}

engine::Routine LevelFinishCheckpoint::WarningRoutine() {
  // A missing screen skips just the message; the wait still runs, so resets stay spaced out.
  if (LevelScreen* screen = ScreenOf(gameManager)) screen->ShowWarning();
  co_await engine::WaitForSeconds(10);
  showWarning = false;
}

// ----- checkpoints --------------------------------------------------------------------------

void Checkpoint::Reflect(engine::TypeBuilder<Checkpoint>& t) {
  t.Field("once", &Checkpoint::once)
      .Field("explosive", &Checkpoint::explosive)
      .Field("gameManager", &Checkpoint::gameManager);
}
KM_REFLECT(Checkpoint)

void Checkpoint::OnTriggerEnter(Collider& other) {
  if (!IsPlayer(other) || once) return;
  once = true;
  GameObject* boom = explosive.get();
  if (!boom) {
    // Deactivated, not destroyed, so LevelFinishCheckpoint can still read once through its
    // reference and show the object again.
    gameObject()->SetActive(false);
    return;
  }
  LevelSession* level = SessionOf(gameManager);
  // The tally lives in the session because the explosive checkpoints are separate objects. The
  // once test above makes this a single call per passing. Without a session the result is 0 and
  // the completion below is not reached.
  const int setOff = level ? level->ExplosiveSetOff() : 0;
  // The marker disappears but its object stays, so its explosive can go off in place.
  if (auto* renderer = GetComponent<engine::MeshRenderer>()) renderer->SetEnabled(false);
  boom->SetActive(true);
  if (setOff >= 2) Complete(gameManager, true);  // the second one completes, in slow motion
}

void CollectCheckPoint::Reflect(engine::TypeBuilder<CollectCheckPoint>& t) {
  t.Field("currentCheckPoint", &CollectCheckPoint::currentCheckPoint)
      .Field("nextArea", &CollectCheckPoint::nextArea)
      .Field("gameManager", &CollectCheckPoint::gameManager);
}
KM_REFLECT(CollectCheckPoint)

void CollectCheckPoint::OnTriggerEnter(Collider& other) {
  if (!IsPlayer(other)) return;
  // There is no once flag here; the disabled sphere collider is what stops a second entry from
  // saving or completing again.
  DisableOwnTrigger<engine::SphereCollider>(*this);
  // Saved before the next area opens or the mission completes, so the stored checkpoint is already
  // current when either happens.
  Progress::ReachCheckpoint(MyGameConstants::currentLevel, currentCheckPoint);
  if (GameObject* next = nextArea.get()) {
    next->SetActive(true);
  } else {
    // No next area means this was the last checkpoint of the chain.
    Complete(gameManager, true);
  }
  // Comes last because the steps above still read this component's fields.
  engine::Destroy(gameObject());
}

// ----- water and warnings -------------------------------------------------------------------

void LevelOver::Reflect(engine::TypeBuilder<LevelOver>& t) {
  t.Field("gameManager", &LevelOver::gameManager);
}
KM_REFLECT(LevelOver)

void LevelOver::OnTriggerEnter(Collider& other) {
  KM_LOG(other.gameObject()->tag << " " << other.gameObject()->name);
  if (!IsPlayer(other)) return;
  DisableOwnTrigger<engine::BoxCollider>(*this);
  // Drowned: the health bar under the fail dialog reads empty.
  if (GameManager* gm = gameManager.get(); gm && !gm->session().hasOutcome())
    if (auto* readout = dynamic_cast<engine::PlayerReadout*>(gm->uiHandlerScript.get()))
      readout->ShowPlayerHealth(0);
  // Also runs without a game manager, failing the running level; just the health readout is
  // skipped then.
  Fail(gameManager, "Drooped into the water!");
}

void DrownEffect::Reflect(engine::TypeBuilder<DrownEffect>& t) {
  t.Field("gameManager", &DrownEffect::gameManager).Field("once", &DrownEffect::once);
}
KM_REFLECT(DrownEffect)

void DrownEffect::OnTriggerEnter(Collider& other) {
  if (!IsPlayer(other) || once) return;
  once = true;
  // Called before the manager is checked, since the session can also come from the running level.
  // What follows needs the manager itself.
  Fail(gameManager, "You were supposed to Complete the task without getting into the river");
  GameManager* gm = gameManager.get();
  if (!gm) return;
  // The screen darkens slowly behind the fail dialog.
  if (GameObject* tmpl = gm->faderTemplate.get()) {
    GameObject* fader = engine::Instantiate(tmpl);
    if (auto* f = fader->GetComponent<engine::SceneFader>()) f->FadeToBlack(100);
  }
  // Outside the fader block, so it happens even when there is no fader template.
  gm->TurnOffRelatedController();
}

void WarningAlert::Reflect(engine::TypeBuilder<WarningAlert>& t) {
  t.Field("gameManager", &WarningAlert::gameManager).Field("currentAlert", &WarningAlert::currentAlert);
}
KM_REFLECT(WarningAlert)

std::string WarningAlert::TextFor(AlertType type) {
  switch (type) {
    case AlertType::Explosive:
      return "Beware from Explosive!";
    case AlertType::Gugs:
      return "Beware from Gun Shoot!";
    case AlertType::OutOfBoundary:
      return "Restricted Area! Don't go away.";
  }
  return "";
}

void WarningAlert::OnTriggerEnter(Collider& other) {
  if (!IsPlayer(other)) return;
  // The zone is spent on first entry, even if no text or screen is found below.
  DisableOwnTrigger<engine::BoxCollider>(*this);
  const std::string text = TextFor(currentAlert);
  if (text.empty()) return;
  if (LevelScreen* screen = ScreenOf(gameManager)) screen->ShowWarning(text);
}

// ----- the guard's alarm ----------------------------------------------------------------------

void Alert::Reflect(engine::TypeBuilder<Alert>& t) {
  t.Field("AIComponent", &Alert::AIComponent)
      .Field("isIdle", &Alert::isIdle)
      .Field("alertPath", &Alert::alertPath)
      .Field("alertGameFail", &Alert::alertGameFail)
      .Field("once", &Alert::once)
      .Method("AlertIt", &Alert::AlertIt);
}
KM_REFLECT(Alert)

void Alert::OnTriggerEnter(Collider& other) {
  // once guards this entry path alone; AlertIt neither reads nor sets it, so a direct call starts
  // the routine regardless.
  if (!IsPlayer(other) || once) return;
  once = true;
  StartCoroutine(AlarmRoutine());
}

void Alert::AlertIt() { StartCoroutine(AlarmRoutine()); }

engine::Routine Alert::AlarmRoutine() {
  engine::Component* ai = AIComponent.get();
  // The guard is switched off before its orders change and stays off through the wait.
  if (ai) ai->SetEnabled(false);
  // Independent of the guard, so it is activated even when AIComponent is empty.
  if (GameObject* fail = alertGameFail.get()) fail->SetActive(true);
  if (auto* guard = Implementing<GuardOrders>(ai)) {
    // alertPath matters just for an idle guard; otherwise the guard is told to run on its patrol.
    if (isIdle)
      guard->PatrolRoute(alertPath.get());
    else
      guard->RunOnPatrol();
  }
  // The reference is read again after the half second because the guard may have been destroyed
  // meanwhile, which would leave the earlier pointer dangling.
  co_await engine::WaitForSeconds(0.5);
  // Re-enabling makes the guard take up its new orders.
  if (engine::Component* again = AIComponent.get()) again->SetEnabled(true);
}

// ----- controls switch, projectile catcher, utilities ---------------------------------------

void ControlChanger::Reflect(engine::TypeBuilder<ControlChanger>& t) {
  t.Field("uiHandler", &ControlChanger::uiHandler).Field("actualData", &ControlChanger::actualData);
}
KM_REFLECT(ControlChanger)

void ControlChanger::OnTriggerEnter(Collider& other) {
  if (!IsPlayer(other)) return;
  DisableOwnTrigger<engine::BoxCollider>(*this);
  if (auto* screen = Implementing<LevelScreen>(uiHandler)) screen->switchControls();
  // The marker is found by position, so it has to stay the first child of this object.
  if (engine::Transform* marker = transform().GetChild(0)) marker->gameObject()->SetActive(false);
  if (GameObject* data = actualData.get()) data->SetActive(true);
  gameObject()->SetActive(false);
}

// Nothing to load. The handler below has no tag test: whatever object enters is destroyed, so the
// placement of the volume decides what it removes.
void BulletResolved::Reflect(engine::TypeBuilder<BulletResolved>&) {}
KM_REFLECT(BulletResolved)

void BulletResolved::OnTriggerEnter(Collider& other) { engine::Destroy(other.gameObject()); }

void Hide::Reflect(engine::TypeBuilder<Hide>& t) { t.Method("HideIt", &Hide::HideIt); }
KM_REFLECT(Hide)

void Hide::HideIt() { gameObject()->SetActive(false); }

void Death::Reflect(engine::TypeBuilder<Death>& t) { t.Field("alreadyDown", &Death::alreadyDown); }
KM_REFLECT(Death)

void Death::Awake() {
  auto* anim = gameObject()->GetComponent<engine::Animation>();
  if (!anim) return;
  // Both ends are included, giving death1, death2 or death3; the object's animation needs clips
  // under these exact names.
  const std::string clip = "death" + std::to_string(engine::Random::RangeInclusive(1, 3));
  anim->Play(clip);
  if (engine::AnimationState* s = alreadyDown ? anim->GetState(clip) : nullptr) {
    s->wrapMode = engine::WrapMode::ClampForever;  // lies still at the last frame
    // Starting at the full length skips the fall: a 2 second clip begins at 2 and, being clamped,
    // holds that pose.
    s->time = s->length();
  }
}

void StartLevel::Reflect(engine::TypeBuilder<StartLevel>& t) {
  t.Field("levelNo", &StartLevel::levelNo)
      .Field("levelsHandler", &StartLevel::levelsHandler)
      .Field("soundManager", &StartLevel::soundManager)
      .Method("StartIt", &StartLevel::StartIt);
}
KM_REFLECT(StartLevel)

void StartLevel::StartIt() {
  // Played before the lock test, so a locked level's button clicks too.
  if (auto* s = Implementing<GameSounds>(soundManager)) s->PlayButtonClickedSound();
  // The lock is found by position: it must be the second child. A button without one counts as
  // unlocked.
  engine::Transform* lock = transform().GetChild(1);
  if (lock && lock->gameObject()->activeInHierarchy()) return;  // a locked level
  // Written only past the lock test, so pressing a locked level leaves the current choice alone.
  MyGameConstants::currentLevel = levelNo;
  MyGameConstants::sceneToLoad = 1;
  if (auto* owner = Implementing<LoadingPanelOwner>(levelsHandler))
    if (GameObject* panel = owner->loadingPanel()) panel->SetActive(true);
}

}  // namespace game
