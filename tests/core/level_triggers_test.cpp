/*
 * Plays the trigger volumes of a loaded scene from end to end: the player is put inside a volume,
 * frames run, and the test reads the outcome from the session, the canvas objects and the stored
 * settings. SetUp opens a settings store in a temporary folder, loads the scene and confirms the
 * objective dialog, so a test begins in play. Game time advances only through Steps, which Visit
 * uses on the way in and out of a volume. The cached pointers refer to objects of the loaded scene
 * and must be fetched again after a reload.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/game_manager.h"
#include "core/level_triggers.h"
#include "core/my_game_constants.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/globals.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/fps/scene_fader.h"
#include "platform/scene/scene_manager.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/settings/settings.h"
#include "platform/ui/text.h"
#include "ui/hud.h"

using namespace engine;
using namespace game;

namespace {

// Loads the trigger course (assets/levels/test-triggers.json inside a bare gameplay scene) and
// walks the player's capsule into its volumes through the physics.
class LevelTriggersTest : public ::testing::Test {
 protected:
  // One test also calls this by hand, so it must work on top of an earlier run: it empties the
  // folder, resets the globals and fetches each pointer again.
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("km_triggers_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(Settings::Open(dir_.string()));
    ResetGlobals();
    std::string err;
    ASSERT_TRUE(SceneManager::LoadSceneNow("test-triggers", err)) << err;
    player = GameObject::Find("Player");
    gm = GameObject::Find("GameManager")->GetComponent<GameManager>();
    hud = GameObject::Find("Canvas/HUD")->GetComponent<HUD>();
    // 55 frames of 0.02 s make 1.1 s, just past that second.
    Steps(55);  // the objective dialog stops time after a second; OK starts play
    ASSERT_EQ(Time::timeScale, 0);
    hud->OkButtonClicked();
  }
  void TearDown() override {
    ResetGlobals();
    Settings::Close();
    std::filesystem::remove_all(dir_);
  }
  // The fixed frame length makes 50 steps one second of unscaled time, however fast the machine
  // is.
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(0.02);
  }
  // The `true` makes the search return switched off objects too, so a test can read activeSelf on
  // a used volume. A null result therefore means the object is gone, not merely off.
  GameObject* Course(const std::string& name) {
    return Scene::Active()->Find("Levels/Trigger Course/" + name, true);
  }
  // Puts the player inside the named volume, then back out at the start.
  void Visit(const std::string& name) {
    GameObject* target = Course(name);
    ASSERT_TRUE(target) << name;
    // The overlap is noticed by the physics during the frames, so both moves need some. Going back
    // to the start lets a later visit to the same volume count as a new entry.
    player->transform().SetPosition(target->transform().position() - vec3(0, 1.5f, 0));
    Steps(3);
    player->transform().SetPosition(vec3(0, 0, 0));
    Steps(3);
  }
  std::string FailText() { return GameObject::Find("Canvas/Fail/Text")->GetComponent<Text>()->text; }
  bool FailShown() { return Scene::Active()->Find("Canvas/Fail", true)->activeSelf(); }
  bool CompleteShownAfter(double seconds) {
    // 2.1 s comes to about 105 frames. int() cuts off any fraction, so a quotient just short of
    // 105 would lose a frame; the two extra frames make up for that.
    Steps(int(seconds / 0.02) + 2);
    return Scene::Active()->Find("Canvas/Complete", true)->activeSelf();
  }

  std::filesystem::path dir_;
  GameObject* player = nullptr;
  GameManager* gm = nullptr;
  HUD* hud = nullptr;
};

TEST_F(LevelTriggersTest, FinishCompletesOnceAndLeaves) {
  Visit("Finish");
  EXPECT_TRUE(gm->session().completed());
  EXPECT_FALSE(Course("Finish")->activeSelf());
  EXPECT_TRUE(CompleteShownAfter(2.1));
}

TEST_F(LevelTriggersTest, FailReasonsReachTheFailDialog) {
  struct Case {
    const char* trigger;
    const char* reason;
  } cases[] = {{"Water", "Drooped into the water!"},
               {"River", "You were supposed to Complete the task without getting into the river"}};
  for (const Case& c : cases) {
    // gtest has already run SetUp once, but each case needs a new scene: a failed session refuses
    // a second Fail, so the river's reason would not replace the water's.
    SetUp();
    Visit(c.trigger);
    EXPECT_TRUE(gm->session().failed()) << c.trigger;
    EXPECT_TRUE(FailShown()) << c.trigger;
    EXPECT_EQ(FailText(), c.reason);
  }
}

TEST_F(LevelTriggersTest, TheRiverDarkensTheScreenBehindTheFailDialog) {
  Visit("River");
  auto* fader = GameObject::FindObjectOfType<SceneFader>();
  ASSERT_TRUE(fader) << "the river's fail makes a fader";
  EXPECT_TRUE(fader->fading());
  const float early = fader->opacity();
  // Comparing two readings, two seconds of frames apart, leaves the speed of the fade free to
  // change.
  Steps(100);
  EXPECT_GT(fader->opacity(), early) << "the screen darkens over time";
}

TEST_F(LevelTriggersTest, WaterAfterCompletionChangesNothing) {
  Visit("Finish");
  // The water is entered a few frames after the finish, well within the 2.1 s allowed for the
  // Complete dialog, so the dialog must still come after a late fail.
  Visit("Water");
  EXPECT_TRUE(gm->session().completed()) << "the first outcome wins";
  EXPECT_FALSE(gm->session().failed());
  EXPECT_FALSE(FailShown());
  EXPECT_TRUE(CompleteShownAfter(2.1));
}

// The finish needs both A and B. The first try has only A, so it warns and restores A; the second
// has A again but falls within the wait and changes nothing; the third has B as well and
// completes.
TEST_F(LevelTriggersTest, FinishWithAMissingCheckpointWarnsResetsAndWaits) {
  Visit("Checkpoint A");
  EXPECT_FALSE(Course("Checkpoint A")->activeSelf());  // consumed
  Visit("Finish With Checkpoints");
  EXPECT_FALSE(gm->session().completed());
  EXPECT_TRUE(Course("Checkpoint A")->activeSelf());  // reset: pass it again
  EXPECT_FALSE(Course("Checkpoint A")->GetComponent<Checkpoint>()->once);
  EXPECT_TRUE(Scene::Active()->Find("Canvas/Warning", true)->activeSelf());
  EXPECT_EQ(GameObject::Find("Canvas/Warning/Text")->GetComponent<Text>()->text,
            "You Are Required to Complete Your Task");
  auto* finish = Course("Finish With Checkpoints")->GetComponent<LevelFinishCheckpoint>();
  // The flag stays up for as long as the finish holds back further warnings and resets.
  EXPECT_TRUE(finish->showWarning);
  Visit("Checkpoint A");
  Visit("Finish With Checkpoints");  // within 10 s: no new warning, no reset
  EXPECT_FALSE(Course("Checkpoint A")->activeSelf());
  // These 500 frames cover the 10 s by themselves, and the visits since the warning have already
  // used up a little of it.
  Steps(int(10 / 0.02));
  EXPECT_FALSE(finish->showWarning);
  // A still counts from the second round, as nothing was reset then, so B is all that is missing.
  Visit("Checkpoint B");
  Visit("Finish With Checkpoints");
  EXPECT_TRUE(gm->session().completed());
}

TEST_F(LevelTriggersTest, TheSecondExplosiveCheckpointCompletesInSlowMotion) {
  Visit("Explosive 1");
  EXPECT_EQ(gm->session().explosivesSetOff(), 1);
  EXPECT_TRUE(Course("Explosive 1/Blast")->activeSelf());
  // Blast sits under this volume, which stays on after use, unlike the finish and the checkpoints.
  EXPECT_TRUE(Course("Explosive 1")->activeSelf());
  EXPECT_FALSE(gm->session().completed());
  Visit("Explosive 2");
  EXPECT_EQ(gm->session().explosivesSetOff(), 2);
  EXPECT_TRUE(gm->session().completed());
  EXPECT_DOUBLE_EQ(Time::timeScale, 0.4);
}

TEST_F(LevelTriggersTest, SavingCheckpointsStoreTheirNumber) {
  // The store was opened on an emptied folder, so this is the value read for a key not yet
  // written.
  EXPECT_EQ(Settings::GetInt("UnlockCheckPoint0"), 0);
  Visit("Saving Checkpoint");
  EXPECT_EQ(Settings::GetInt("UnlockCheckPoint0"), 3);
  EXPECT_FALSE(Settings::HasUnsavedChanges());  // saved at once
  EXPECT_TRUE(Course("Next Area")->activeSelf());
  EXPECT_FALSE(gm->session().completed());
  // A volume that was only switched off would still be found here.
  EXPECT_EQ(Course("Saving Checkpoint"), nullptr);  // destroyed
  Visit("Last Saving Checkpoint");
  EXPECT_EQ(Settings::GetInt("UnlockCheckPoint0"), 4);
  EXPECT_TRUE(gm->session().completed());
}

TEST_F(LevelTriggersTest, WarningAlertFiresOnce) {
  Visit("Warning");
  auto* text = GameObject::Find("Canvas/Warning/Text")->GetComponent<Text>();
  EXPECT_EQ(text->text, "Restricted Area! Don't go away.");
  // Blanking the text exposes a second firing, which would otherwise write the same words
  // unnoticed.
  text->text = "";
  Visit("Warning");
  EXPECT_EQ(text->text, "");
  EXPECT_EQ(WarningAlert::TextFor(AlertType::Explosive), "Beware from Explosive!");
  EXPECT_EQ(WarningAlert::TextFor(AlertType::Gugs), "Beware from Gun Shoot!");
  // A value with no text of its own gives an empty string.
  EXPECT_EQ(WarningAlert::TextFor(AlertType(7)), "");
}

TEST_F(LevelTriggersTest, ControlSwitchGoesThirdPerson) {
  Visit("Control Switch");
  EXPECT_TRUE(gm->session().thirdPerson());
  EXPECT_TRUE(Course("Third Person Rig")->activeSelf());
  EXPECT_FALSE(Course("Control Switch")->activeSelf());
  EXPECT_FALSE(Course("Control Switch/Marker")->activeSelf());
}

TEST_F(LevelTriggersTest, CatcherRemovesWhatEntersAndHideHides) {
  GameObject* arrow = GameObject::Create("Arrow");
  arrow->AddComponent<SphereCollider>()->radius = 0.1f;
  // A kinematic body is not pulled by gravity, so the arrow stays where it is put while the frames
  // run.
  arrow->AddComponent<Rigidbody>()->isKinematic = true;
  arrow->transform().SetPosition(Course("Catcher")->transform().position());
  Steps(3);
  // Looked up by name, because `arrow` may no longer be used once the object is removed.
  EXPECT_EQ(GameObject::Find("Arrow"), nullptr);
  Course("Hider")->GetComponent<Hide>()->HideIt();
  EXPECT_FALSE(Course("Hider")->activeSelf());
}

}  // namespace
