/*
 * Looks up the current mission's kill quota, resets the next-scene request, and registers the
 * blackboard with the console's reflection. Static fields are registered by address, while the
 * level's state goes through getter and setter pairs. These ask LevelSession::Running() at every
 * access, so no session pointer is kept between calls. A setter returns false with a message in
 * err when it refuses. Registration runs from the initializers of two namespace-scope constants,
 * not from a call in this code.
 */
#include "core/my_game_constants.h"

#include "core/level_session.h"
#include "platform/core/globals.h"
#include "platform/core/reflection.h"

namespace game {

// The range test uses the table's own size, since the table can differ in length from totalLevels.
// Level 4 gives 10; level -1, or 10 with the default table, gives 0.
int MyGameConstants::EnemyDeathCountPerLvl() {
  if (currentLevel < 0 || currentLevel >= int(perLvlEnemyCounter.size())) return 0;
  return perLvlEnemyCounter[currentLevel];
}

// Only the three request fields are put back. Setting keys and mission tables keep whatever was
// written to them during the run.
void MyGameConstants::ResetRequest() {
  currentLevel = 0;
  sceneToLoad = 1;
  isShowLevelSelection = false;
}

namespace {
using M = MyGameConstants;

// The comma expression drops the call's result and yields true, which lets a plain function call
// run as a constant's initializer.
[[maybe_unused]] const bool kGlobalReset =
    (engine::RegisterGlobalReset(&MyGameConstants::ResetRequest), true);

// The running level's names, as views of its session. Without a level (the menu) they read
// as a fresh level's, and writing them is refused.
bool NoLevel(std::string& err) {
  // Sets the message and returns false together, so a setter can refuse with a single return
  // statement.
  err = "no level is running";
  return false;
}

// The lambda is called on the spot by the trailing parentheses; its true result only gives the
// constant a value.
[[maybe_unused]] const bool kRegistered = [] {
  using S = LevelSession;
  engine::StaticTypeBuilder t("MyGameConstants");
  t.Field("levelsUnlocked", &M::levelsUnlocked)
      .Field("isShowLevelSelection", &M::isShowLevelSelection)
      .Field("coins", &M::coins)
      .Field("musicValue", &M::musicValue)
      .Field("fxVal", &M::fxVal)
      .Field("healthPacks", &M::healthPacks)
      .Field("rateUs", &M::rateUs)
      .Field("rateIt", &M::rateIt)
      .Field("currentLevel", &M::currentLevel)
      .Field("totalLevels", &M::totalLevels)
      .Field("perLvlEnemyCounter", &M::perLvlEnemyCounter)
      .Field("levelTimes", &M::levelTimes)
      .Field("gunUsedPerLvl", &M::gunUsedPerLvl)
      .Field("sceneToLoad", &M::sceneToLoad)
      .Field("objectivePerLvlText", &M::objectivePerLvlText)
      .Method("EnemyDeathCountPerLvl", &M::EnemyDeathCountPerLvl);

  // Setting an outcome flag from the console ends the level the way the game would: true
  // fails (with the reason set before) or completes it; an outcome cannot be taken back.
  t.Property<bool>(
      "isLevelFailed", [] { return S::Running() && S::Running()->failed(); },
      [](bool on, std::string& err) {
        S* s = S::Running();
        if (!s) return NoLevel(err);
        // Writing the value already held succeeds, so this test must precede the refusal: false on
        // a level that has not failed returns true, and only false on a failed one is an error.
        if (on == s->failed()) return true;
        if (!on) return (err = "a failed level cannot be taken back", false);
        s->Fail(s->reason());
        return true;
      });
  t.Property<bool>(
      "isLevelCompleted", [] { return S::Running() && S::Running()->completed(); },
      [](bool on, std::string& err) {
        S* s = S::Running();
        if (!s) return NoLevel(err);
        if (on == s->completed()) return true;
        if (!on) return (err = "a completed level cannot be taken back", false);
        s->Complete();
        return true;
      });
  t.Property<bool>(
      "isLevelPaused", [] { return S::Running() && S::Running()->paused(); },
      [](bool on, std::string& err) {
        S* s = S::Running();
        if (!s) return NoLevel(err);
        if (on == s->paused()) return true;
        // One condition covers both directions: on asks for Pause, off for FinishResume. If the
        // session turns the request down, the message names the phase it was in.
        if (on ? !s->Pause() : !s->FinishResume())
          return (err = std::string("the level cannot be ") + (on ? "paused" : "resumed") + " in " +
                        s->phaseName(),
                  false);
        return true;
      });
  t.Property<bool>(
      "isCutSceneEnabled", [] { return S::Running() && S::Running()->cutScenePlaying(); },
      [](bool on, std::string& err) {
        S* s = S::Running();
        if (!s) return NoLevel(err);
        s->SetCutScenePlaying(on);
        return true;
      });
  t.Property<std::string>(
      "gameOverReason", [] { return S::Running() ? S::Running()->reason() : std::string(); },
      [](const std::string& text, std::string& err) {
        S* s = S::Running();
        if (!s) return NoLevel(err);
        s->NoteReason(text);
        return true;
      });
  // Read-only in effect: the setter ignores its argument and refuses even the present value,
  // unlike the flags above. The next two properties do the same.
  t.Property<int>(
      "enemyDeathCount", [] { return S::Running() ? S::Running()->kills() : 0; },
      [](int, std::string& err) { return (err = "kills are counted by the level: shoot an enemy", false); });
  t.Property<int>(
      "explosiveCounter", [] { return S::Running() ? S::Running()->explosivesSetOff() : 0; },
      [](int, std::string& err) { return (err = "explosive checkpoints are counted by the level", false); });
  t.Property<int>(
      "currentGunID", [] { return S::Running() ? S::Running()->weapon() : 0; },
      [](int, std::string& err) { return (err = "the level's weapon is armed at its start", false); });
  // One entry per level: the running level's control mode at its own number.
  t.Property<std::vector<bool>>(
      "isThirdPersonExistStatus",
      [] {
        // Built anew at each read. With ten levels and level 3 running in third person, the result
        // is ten entries with only index 3 true.
        std::vector<bool> flags(M::totalLevels, false);
        if (const S* s = S::Running(); s && s->level() >= 0 && s->level() < int(flags.size()))
          flags[s->level()] = s->thirdPerson();
        return flags;
      },
      [](const std::vector<bool>& flags, std::string& err) {
        S* s = S::Running();
        if (!s) return NoLevel(err);
        // Only the entry at the running level's number counts. A list too short to reach it reads
        // as false: at level 3, a list of two entries switches third person off.
        s->SetThirdPerson(s->level() >= 0 && s->level() < int(flags.size()) && flags[s->level()]);
        return true;
      });
  // The unary plus turns the captureless lambda into a plain function pointer.
  t.Method(
      "IsThirdPersonExistInCurrentLvl", +[] { return S::Running() && S::Running()->thirdPerson(); });
  return true;
}();
}  // namespace

}  // namespace game
