/*
 * Runs a field of target boards that appear and vanish. The controller collects the tagged boards
 * at start, then two endless coroutines work on them: one flips a random board, the other shows
 * those near the player. A board's visibility is kept in its mesh renderer, which BoardFlip polls
 * each frame to play a turn when the board appears. ArcheryDamage takes the first hit and, a
 * second later, reports it to the running level and hides its parent.
 */
#include "world/target_boards.h"

#include <algorithm>

#include "core/level_session.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"

namespace game {

using engine::GameObject;

namespace {

// The collision box sits on the board's parent, not on the board; null when there is no parent or
// no box.
engine::BoxCollider* ParentBox(GameObject* board) {
  engine::Transform* p = board->transform().parent();
  return p ? p->gameObject()->GetComponent<engine::BoxCollider>() : nullptr;
}

// The gameplay scene holds every mission's level while the game manager keeps one and removes
// the others at the end of the set-up frame; a board of a removed level is not this field's.
bool BeingRemoved(GameObject* g) {
  // Starts at the object itself and climbs to the root, because a board goes when any ancestor is
  // destroyed.
  for (engine::Transform* t = &g->transform(); t; t = t->parent())
    if (t->gameObject()->IsDestroying()) return true;
  return false;
}

}  // namespace

// ----- TargetBoardsController ----------------------------------------------------------------

void TargetBoardsController::Reflect(engine::TypeBuilder<TargetBoardsController>& t) {
  t.Field("boards", &TargetBoardsController::boards)
      .Field("fpPlayer", &TargetBoardsController::fpPlayer)
      .Field("maxDelay", &TargetBoardsController::maxDelay)
      .Field("delay", &TargetBoardsController::delay)
      .Field("randomIndex", &TargetBoardsController::randomIndex)
      .Field("loopCount", &TargetBoardsController::loopCount)
      .Method("TogglePass", &TargetBoardsController::TogglePass)
      .Method("ProximityPass", &TargetBoardsController::ProximityPass);
}
KM_REFLECT(TargetBoardsController)

bool TargetBoardsController::IsShown(GameObject* board) {
  // A board without a renderer counts as hidden.
  auto* r = board->GetComponent<engine::MeshRenderer>();
  return r && r->enabled();
}

void TargetBoardsController::SetShown(GameObject* board, bool shown) {
  // The face and the rings painted on it show and hide together.
  if (auto* r = board->GetComponent<engine::MeshRenderer>()) r->SetEnabled(shown);
  for (engine::Transform* part : board->transform().children())
    if (auto* r = part->gameObject()->GetComponent<engine::MeshRenderer>()) r->SetEnabled(shown);
  // The box follows the renderers, so a hidden board does not go on stopping shots.
  if (auto* box = ParentBox(board)) box->SetEnabled(shown);
}

void TargetBoardsController::Start() {
  std::vector<GameObject*> found;
  GameObject::FindGameObjectsWithTag("TargetBoard", found);
  // The list is rebuilt from the tag search, so entries loaded from the scene are dropped.
  boards.clear();
  for (GameObject* b : found) {
    if (BeingRemoved(b)) continue;
    // A board whose parent has no collision box can still be flipped, but shots find nothing.
    if (!ParentBox(b)) KM_WARN(b->Path() << ": a target board's parent has no box collider to be shot at");
    boards.emplace_back(b);
  }
  // Both ends inclusive, whichever way round they are.
  const float lo = std::min(0.5f, maxDelay), hi = std::max(0.5f, maxDelay);
  // Drawn once and shared by both cycles for the whole run. A maxDelay of 2 gives 0.5 to 2
  // seconds; 0.2 gives 0.2 to 0.5.
  delay = engine::Random::Range(lo, hi);
  StartCoroutine(ToggleCycle());
  StartCoroutine(ProximityCycle());
}

void TargetBoardsController::TogglePass() {
  loopCount = 0;
  if (boards.empty()) return;
  // Draws again only when the drawn board no longer exists, five times at most, so a field of dead
  // references cannot hold up the frame. One pass flips at most one board.
  while (loopCount < 5) {
    ++loopCount;
    randomIndex = engine::Random::Range(0, int(boards.size()));
    if (GameObject* b = boards[randomIndex].get()) {
      SetShown(b, !IsShown(b));
      return;
    }
  }
}

void TargetBoardsController::ProximityPass() {
  GameObject* player = fpPlayer.get();
  if (!player) return;
  const engine::vec3 p = player->transform().position();
  // Only shows boards: walking away hides nothing, and a toggle can still hide a near board until
  // the next pass.
  for (const auto& ref : boards)
    if (GameObject* b = ref.get())
      if (glm::distance(p, b->transform().position()) < 5) SetShown(b, true);
}

engine::Routine TargetBoardsController::ToggleCycle() {
  for (;;) {
    co_await engine::WaitForSeconds(delay);
    TogglePass();
  }
}

engine::Routine TargetBoardsController::ProximityCycle() {
  for (;;) {
    co_await engine::WaitForSeconds(delay);
    ProximityPass();
  }
}

// ----- BoardFlip ------------------------------------------------------------------------------

void BoardFlip::Reflect(engine::TypeBuilder<BoardFlip>& t) { t.Field("turnTime", &BoardFlip::turnTime); }
KM_REFLECT(BoardFlip)

void BoardFlip::Start() {
  // The pose to end in; each turn is computed from it, so repeated flips do not drift.
  rest_ = transform().localRotation();
  // Taken at start so that a board already visible is not mistaken for one that has just appeared.
  wasShown_ = TargetBoardsController::IsShown(gameObject());
}

void BoardFlip::Update() {
  const bool shown = TargetBoardsController::IsShown(gameObject());
  // Only the change from hidden to shown restarts the turn.
  if (shown && !wasShown_) turn_ = 0;
  wasShown_ = shown;
  if (turn_ >= 1) return;
  // The floor of 0.01 avoids dividing by zero, and the cap at 1 makes the last step land exactly
  // on the resting pose.
  turn_ = std::min(1.f, turn_ + float(engine::Time::deltaTime) / std::max(0.01f, turnTime));
  // Fast at first, then slowing: at turn_ 0.5 eased is 0.75, leaving 22.5 of the 90 degrees.
  const float eased = 1 - (1 - turn_) * (1 - turn_);
  transform().SetLocalRotation(rest_ *
                               glm::angleAxis(glm::radians(90.f * (1 - eased)), engine::vec3(0, 1, 0)));
}

// ----- ArcheryDamage --------------------------------------------------------------------------

void ArcheryDamage::Reflect(engine::TypeBuilder<ArcheryDamage>& t) {
  t.Field("isHitted", &ArcheryDamage::isHitted)
      .Field("parent", &ArcheryDamage::parent)
      .Method("ApplyDamage", &ArcheryDamage::ApplyDamage);
}
KM_REFLECT(ArcheryDamage)

void ArcheryDamage::Start() {
  // Replaces any loaded value; an object at the root gets null and still reports its hit.
  engine::Transform* p = transform().parent();
  parent = p ? p->gameObject() : nullptr;
}

void ArcheryDamage::ApplyDamage(float) {
  if (isHitted) return;
  // Set before the one-second wait, so further hits in that time start no second report.
  isHitted = true;
  StartCoroutine(ReportHit());
}

engine::Routine ArcheryDamage::ReportHit() {
  co_await engine::WaitForSeconds(1);
  if (LevelSession* level = LevelSession::Running()) level->archeryHit.Raise();
  if (GameObject* p = parent.get()) p->SetActive(false);
}

}  // namespace game
