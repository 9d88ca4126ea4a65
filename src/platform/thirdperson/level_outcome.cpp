#include "platform/thirdperson/level_outcome.h"

#include "platform/core/log.h"

namespace engine {

namespace {
// Constant-initialised, so a handler installed from another library's static start-up is kept.
constinit LevelOutcomeHandler* handler = nullptr;
}  // namespace

void LevelOutcome::Install(LevelOutcomeHandler* h) { handler = h; }

LevelOutcomeHandler* LevelOutcome::installed() { return handler; }

bool LevelOutcome::IsLevelFailed() { return handler && handler->IsLevelFailed(); }

bool LevelOutcome::Fail(const std::string& reason) {
  if (!handler) {
    KM_LOG("LevelOutcome: no outcome handler installed to fail the level (" << reason << ")");
    return false;
  }
  // The first outcome of a level wins: a second failure must not replace the reason shown.
  if (handler->IsLevelFailed()) return false;
  handler->FailLevel(reason);
  return true;
}

}  // namespace engine
