// The in-level interface's one modal state at a time: every input judged against the state, and
// after each one the state, the time scale, the dialog on screen and the controls shown.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/game_manager.h"
#include "core/my_game_constants.h"
#include "platform/core/console_commands.h"
#include "platform/core/screen.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/globals.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/settings/settings.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/fps/look_controller.h"
#include "platform/ui/rect_transform.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/application.h"
#include "ui/focus_pause.h"
#include "ui/hud.h"
#include "ui/look_hint.h"
#include "ui/safe_area.h"

using namespace engine;
using game::GameManager;
using game::HUD;
using game::HudMode;
using game::MyGameConstants;

namespace {

enum class In { Back, PauseButton, Ok, Resume, Restart, Home, Next, Death, LastKill };
const char* InName(In i) {
  static const char* names[] = {"back", "pause button", "OK",    "Resume",   "Restart",
                                "Home", "Next",         "death", "last kill"};
  return names[int(i)];
}

// Mission 2 (three required kills) built in code: the manager, the interface with every dialog
// and 15 controls plus one extra, two level objects.
class HudModesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("km_hudmodes_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(Settings::Open(dir_.string()));
    ResetGlobals(3);
    Input::Install();
  }
  void TearDown() override {
    ResetGlobals();
    Input::Uninstall();
    Input::Reset();
    Settings::Close();
    std::filesystem::remove_all(dir_);
  }

  GameObject* Make(const std::string& name, GameObject* parent, bool active = true) {
    GameObject* g = GameObject::Create(name, scene_);
    if (parent) g->transform().SetParent(&parent->transform(), false);
    g->SetActive(active);
    return g;
  }

  void Build(bool withCutScene = false) {
    MyGameConstants::currentLevel = 1;
    auto scene = std::make_unique<Scene>("GamePlay", 1);
    scene_ = scene.get();
    GameObject* canvas = Make("Canvas", nullptr);
    hud = Make("HUD", canvas)->AddComponent<HUD>();
    hud->objDialogue = Make("Objective", canvas, false);
    hud->objText = Make("Objective Text", hud->objDialogue.get())->AddComponent<Text>();
    hud->okButton = Make("OK", hud->objDialogue.get());
    hud->pauseDialogue = Make("Pause", canvas, false);
    hud->settingsDialog = Make("Settings", canvas, false);
    hud->resumeText = Make("Resume", canvas, false);
    hud->resumeText->AddComponent<Text>();
    hud->levelFailDialogue = Make("Fail", canvas, false);
    hud->levelFailText = Make("Fail Text", hud->levelFailDialogue.get())->AddComponent<Text>();
    hud->levelCompleteDialogue = Make("Complete", canvas, false);
    hud->levelCompText = Make("Complete Text", hud->levelCompleteDialogue.get())->AddComponent<Text>();
    hud->coinsWonText = Make("Won", hud->levelCompleteDialogue.get())->AddComponent<Text>();
    hud->coinBalanceText = Make("Balance", hud->levelCompleteDialogue.get())->AddComponent<Text>();
    hud->cutSceneDialogue = Make("Cut Scene", canvas, false);
    hud->loading = Make("Loading", canvas, false);
    hud->goToNextPosition = Make("Go", canvas, false);
    hud->touchSprite = Make("Touch", canvas);
    hud->criminalCountText = Make("Criminals", canvas)->AddComponent<Text>();
    hud->rotateCard = Make("Rotate Card", canvas, false);
    for (int i = 0; i < 15; ++i) hud->fpControls.push_back(Make("Control " + std::to_string(i), canvas));
    hud->extraControls.push_back(Make("Sprint", canvas));

    GameObject* gmObj = Make("GameManager", nullptr);
    gmObj->tag = "GameManager";
    gm = gmObj->AddComponent<GameManager>();
    hud->gameManager = gm;
    gm->uiHandlerScript = hud;
    gm->fpsPlayer = Make("Player", nullptr);
    gm->firstPersonPositions = Make("Spawns", nullptr);
    gm->levelObject = Make("Levels", nullptr);
    for (int i = 0; i < 2; ++i) {
      Make("Spawn " + std::to_string(i), gm->firstPersonPositions.get());
      Make("Level " + std::to_string(i), gm->levelObject.get(), false);
    }
    if (withCutScene) gm->cutScenes[1] = Make("Mission Cut Scene", nullptr);
    Engine::Get().SetActiveScene(std::move(scene));
  }

  void Seconds(double realSeconds) {
    for (int i = 0, n = int(realSeconds * 60 + 0.5); i < n; ++i) Engine::Get().Frame(1.0 / 60);
  }

  // The device's back key, as the runner delivers it, and the frame that reads it.
  void Back() {
    std::string out;
    const ConsoleCommands::Entry* e = ConsoleCommands::Find("back");
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->handler({}, out)) << out;
    Engine::Get().Frame(1.0 / 60);
  }

  // The kill that makes the count (or, once the level is complete, one more kill).
  void LastKill() {
    const int required = MyGameConstants::EnemyDeathCountPerLvl();
    while (gm->session().kills() < required - 1) gm->session().EnemyKilled(true);
    gm->OnEnemyDeath(true);
  }

  // Each state reached the way a player reaches it.
  void Reach(HudMode m) {
    Build(m == HudMode::CutScene);
    Seconds(1.1);  // the objective shows after a second
    if (m == HudMode::Objective) return;
    hud->OkButtonClicked();
    switch (m) {
      case HudMode::Paused:
        hud->PauseButtonClicked();
        break;
      case HudMode::CountingDown:
        hud->PauseButtonClicked();
        hud->ResumeButtonClicked();
        Seconds(1.5);  // "3" is up
        break;
      case HudMode::Completing:
        LastKill();
        break;
      case HudMode::Completed:
        LastKill();
        Seconds(5.2);  // 2 s of scaled time at 0.4
        break;
      case HudMode::Failed:
        gm->OnPlayerDeath();
        break;
      default:
        break;
    }
  }

  void Apply(In in) {
    switch (in) {
      case In::Back:
        Back();
        break;
      case In::PauseButton:
        hud->PauseButtonClicked();
        break;
      case In::Ok:
        hud->OkButtonClicked();
        break;
      case In::Resume:
        hud->ResumeButtonClicked();
        break;
      case In::Restart:
        hud->RestartButtonClicked();
        break;
      case In::Home:
        hud->HomeButtonClicked();
        break;
      case In::Next:
        hud->NextButtonClicked();
        break;
      case In::Death:
        gm->OnPlayerDeath();
        break;
      case In::LastKill:
        LastKill();
        break;
    }
  }

  // What the screen must show in a state: the one dialog, the time scale, whether the controls
  // are up.
  void ExpectScreen(HudMode m, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(hud->mode(), m) << game::HudModeName(hud->mode());
    EXPECT_EQ(hud->modeName, game::HudModeName(m));
    double scale = 1;
    if (m == HudMode::Objective) scale = 0;
    if (m == HudMode::Paused || m == HudMode::CountingDown) scale = 0.00001;
    if (m == HudMode::Completing) scale = 0.4;
    EXPECT_DOUBLE_EQ(Time::timeScale, scale);
    const std::pair<const char*, GameObject*> dialogs[] = {
        {"objective", hud->objDialogue.get()},  {"pause", hud->pauseDialogue.get()},
        {"countdown", hud->resumeText.get()},   {"completion", hud->levelCompleteDialogue.get()},
        {"fail", hud->levelFailDialogue.get()}, {"cut scene", hud->cutSceneDialogue.get()},
        {"loading", hud->loading.get()},        {"settings", hud->settingsDialog.get()}};
    const char* want = m == HudMode::Objective      ? "objective"
                       : m == HudMode::Paused       ? "pause"
                       : m == HudMode::CountingDown ? "countdown"
                       : m == HudMode::Completed    ? "completion"
                       : m == HudMode::Failed       ? "fail"
                       : m == HudMode::CutScene     ? "cut scene"
                       : m == HudMode::Leaving      ? "loading"
                                                    : "";
    for (auto& [name, go] : dialogs) EXPECT_EQ(go->activeSelf(), std::string(name) == want) << name;
    const bool play = m == HudMode::Play;
    for (int i : {1, 2, 3, 9, 10, 11, 13})
      EXPECT_EQ(hud->fpControls[i]->activeSelf(), play) << "control " << i;
    EXPECT_EQ(hud->extraControls[0]->activeSelf(), play) << "extra control";
    // No grenades in this level: the grenade button never shows.
    EXPECT_FALSE(hud->fpControls[HUD::kGrenade]->activeSelf());
  }

  std::filesystem::path dir_;
  Scene* scene_ = nullptr;
  HUD* hud = nullptr;
  GameManager* gm = nullptr;
};

TEST_F(HudModesTest, EveryInputInEveryState) {
  using M = HudMode;
  const M states[] = {M::Play,         M::Objective,  M::CutScene,  M::Paused,
                      M::CountingDown, M::Completing, M::Completed, M::Failed};
  // One row per input: the state it leads to from each state above, in that order.
  struct Row {
    In in;
    M to[8];
  } table[] = {
      // from: Play      Objective     CutScene      Paused           CountingDown     Completing Completed
      // Failed
      {In::Back,
       {M::Paused, M::Objective, M::CutScene, M::CountingDown, M::CountingDown, M::Completing, M::Completed,
        M::Failed}},
      {In::PauseButton,
       {M::Paused, M::Objective, M::CutScene, M::Paused, M::CountingDown, M::Completing, M::Completed,
        M::Failed}},
      {In::Ok,
       {M::Play, M::Play, M::CutScene, M::Paused, M::CountingDown, M::Completing, M::Completed, M::Failed}},
      {In::Resume,
       {M::Play, M::Objective, M::CutScene, M::CountingDown, M::CountingDown, M::Completing, M::Completed,
        M::Failed}},
      {In::Restart,
       {M::Play, M::Objective, M::CutScene, M::Leaving, M::CountingDown, M::Completing, M::Leaving,
        M::Leaving}},
      {In::Home,
       {M::Play, M::Objective, M::CutScene, M::Leaving, M::CountingDown, M::Completing, M::Leaving,
        M::Leaving}},
      {In::Next,
       {M::Play, M::Objective, M::CutScene, M::Paused, M::CountingDown, M::Completing, M::Leaving,
        M::Failed}},
      {In::Death,
       {M::Failed, M::Failed, M::Failed, M::Failed, M::Failed, M::Completing, M::Completed, M::Failed}},
      {In::LastKill,
       {M::Completing, M::Completing, M::Completing, M::Completing, M::Completing, M::Completing,
        M::Completed, M::Failed}},
  };
  for (const Row& row : table) {
    for (int s = 0; s < 8; ++s) {
      const std::string where = std::string(game::HudModeName(states[s])) + " + " + InName(row.in);
      Reach(states[s]);
      ExpectScreen(states[s], where + " (before)");
      Apply(row.in);
      ExpectScreen(row.to[s], where);
      ResetGlobals(3);
    }
  }
}

// Back during the resume countdown used to open a second pause dialog while the first countdown
// ran on: the controls came back and the soldiers fired with PAUSED on screen.
TEST_F(HudModesTest, BackDuringTheCountdownChangesNothing) {
  Reach(HudMode::CountingDown);
  Back();
  bool pauseWithControls = false;
  for (int frame = 0; frame < 6 * 60; ++frame) {
    Engine::Get().Frame(1.0 / 60);
    pauseWithControls |= hud->pauseDialogue->activeSelf() && hud->fpControls[2]->activeSelf();
  }
  EXPECT_FALSE(pauseWithControls);
  ExpectScreen(HudMode::Play, "after the countdown");
  EXPECT_FALSE(gm->session().paused());
  gm->OnPlayerDeath();
  ExpectScreen(HudMode::Failed, "a death afterwards");
}

// Back on the objective, then Resume, used to show the controls and start the level (time scale
// 1) with the objective card still open.
TEST_F(HudModesTest, BackOnTheObjectiveKeepsItOpen) {
  Reach(HudMode::Objective);
  Back();
  hud->ResumeButtonClicked();
  Seconds(6);
  ExpectScreen(HudMode::Objective, "objective after back and Resume");
  hud->OkButtonClicked();
  ExpectScreen(HudMode::Play, "after OK");
}

// Back in the slow motion after the last kill, then Resume, used to bring the controls back
// around the completion dialog; back on the completion dialog opened an unreachable pause.
TEST_F(HudModesTest, BackAroundTheCompletionChangesNothing) {
  Reach(HudMode::Completing);
  Back();
  hud->ResumeButtonClicked();
  Seconds(5.2);
  ExpectScreen(HudMode::Completed, "completion after back and Resume");
  Back();
  Seconds(1);
  ExpectScreen(HudMode::Completed, "back on the completion dialog");
  hud->NextButtonClicked();
  ExpectScreen(HudMode::Leaving, "Next");
}

TEST_F(HudModesTest, BackClosesThePauseSettingsBeforeResuming) {
  Reach(HudMode::Paused);
  hud->SettingsButtonClicked();
  EXPECT_TRUE(hud->settingsDialog->activeSelf());
  Back();
  ExpectScreen(HudMode::Paused, "settings closed");
  Back();
  ExpectScreen(HudMode::CountingDown, "resuming");
}

// The walk to the next position shows the move-forward button alone; a pause on the way gives
// back that button, not the full set.
TEST_F(HudModesTest, ResumeGivesBackTheControlsAsTheyWere) {
  Reach(HudMode::Play);
  hud->HideBasicControls(false);
  hud->PauseButtonClicked();
  hud->ResumeIt();
  EXPECT_EQ(hud->mode(), HudMode::Play);
  EXPECT_TRUE(hud->fpControls[HUD::kMoveForward]->activeSelf());
  EXPECT_FALSE(hud->fpControls[2]->activeSelf());
}

TEST_F(HudModesTest, CutScenesEnterAndLeaveThroughTheInterface) {
  Reach(HudMode::CutScene);
  EXPECT_FALSE(hud->EnterCutScene());  // already in one
  EXPECT_TRUE(hud->LeaveCutScene());
  ExpectScreen(HudMode::Play, "left the cut scene");
  EXPECT_FALSE(hud->LeaveCutScene());
  // A cut scene that ends the old way, by showing the controls, leaves it too.
  EXPECT_TRUE(hud->EnterCutScene());
  hud->SetControls(true);
  ExpectScreen(HudMode::Play, "controls shown by the cut scene");
  // Showing the controls anywhere but in play does nothing.
  hud->PauseButtonClicked();
  hud->SetControls(true);
  ExpectScreen(HudMode::Paused, "controls asked for while paused");
}

TEST_F(HudModesTest, TheCompletionShowsTheCoinsWonAndCountsTheBalanceUp) {
  Settings::SetInt("Coins", 1000);
  Reach(HudMode::Completed);
  EXPECT_EQ(hud->coinsWonText->text, "+180");  // level 1: 150 + 30
  EXPECT_EQ(hud->coinBalanceText->text, "1000");
  Seconds(0.9);
  const int midway = std::stoi(hud->coinBalanceText->text);
  EXPECT_GT(midway, 1000);
  EXPECT_LT(midway, 1180);
  Seconds(1.5);
  EXPECT_EQ(hud->coinBalanceText->text, "1180");
  EXPECT_EQ(Settings::GetInt("Coins"), 1180);
}

// A phone turned upright shows the rotate card over the game and pauses play; turning it back
// hides the card and leaves the pause dialog for the player to resume from.
TEST_F(HudModesTest, APortraitScreenShowsTheRotateCardAndPauses) {
  Reach(HudMode::Play);
  Screen::width = 1080;
  Screen::height = 2340;
  Seconds(0.1);
  EXPECT_TRUE(hud->rotateCard->activeSelf());
  EXPECT_EQ(hud->mode(), HudMode::Paused);
  Screen::width = 2340;
  Screen::height = 1080;
  Seconds(0.1);
  EXPECT_FALSE(hud->rotateCard->activeSelf());
  ExpectScreen(HudMode::Paused, "landscape again");
  Screen::width = 1280;
  Screen::height = 720;
}

TEST_F(HudModesTest, TheLookHintFadesForGoodOnceThePlayerHasLooked) {
  Build();
  GameObject* rig = Make("Camera Rig", nullptr);
  auto* look = rig->AddComponent<LookController>();
  GameObject* hintObj = Make("Touch Hint", nullptr);
  auto* label = Make("Text", hintObj)->AddComponent<Text>();
  label->color.a = 0.8f;
  auto* hint = hintObj->AddComponent<game::LookHint>();
  hint->look = look;
  hint->label = label;
  Seconds(1);
  EXPECT_FLOAT_EQ(label->color.a, 0.8f);  // nobody looked
  look->yaw += 5;
  Seconds(1);
  EXPECT_FLOAT_EQ(label->color.a, 0.8f);  // a nudge is not a look
  look->yaw += 10;
  Seconds(1);
  EXPECT_FLOAT_EQ(label->color.a, 0);
  hintObj->SetActive(false);  // hidden and shown again between waves
  hintObj->SetActive(true);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(label->color.a, 0);
}

TEST(SafeArea, OnlyWidePhonesKeepTheirShortEdgesClear) {
  game::SafeArea area;
  struct Case {
    int w, h;
    float inset;
  } cases[] = {{1280, 720, 0},       {1920, 1080, 0},      {800, 600, 0},  {1024, 768, 0},
               {2340, 1080, 0.045f}, {2400, 1080, 0.045f}, {1080, 2340, 0}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(area.InsetFor(c.w, c.h), c.inset) << c.w << "x" << c.h;
}

// A gated control (the grenade button, a health-pack button) shows with the rest only while it
// can act, and goes as soon as it cannot.
TEST_F(HudModesTest, AGatedControlShowsOnlyWhileItCanAct) {
  Reach(HudMode::Play);
  GameObject* gated = hud->fpControls[3].get();
  bool canAct = false;
  hud->GateControl(gated, [&canAct] { return canAct; });
  EXPECT_FALSE(gated->activeSelf());
  hud->PauseButtonClicked();
  canAct = true;
  hud->ResumeIt();
  EXPECT_TRUE(gated->activeSelf());  // it can act again when play resumes
  canAct = false;
  Seconds(0.05);
  EXPECT_FALSE(gated->activeSelf());
  EXPECT_TRUE(hud->fpControls[2]->activeSelf());
}

// A call or another window takes the focus: play (or the resume countdown) pauses and every
// sound is muted; focus back unmutes and leaves the pause dialog up, so play resumes only
// through its countdown. A dialog that stops time is left alone.
TEST_F(HudModesTest, LosingFocusPausesAndMutesAndFocusBackShowsThePauseDialog) {
  struct Case {
    HudMode from, after;
  };
  for (const Case c : {Case{HudMode::Play, HudMode::Paused}, Case{HudMode::CountingDown, HudMode::Paused},
                       Case{HudMode::Objective, HudMode::Objective}}) {
    SCOPED_TRACE(HudModeName(c.from));
    Reach(c.from);
    hud->gameObject()->AddComponent<game::FocusPause>();
    Engine::Get().Frame(1.0 / 60);
    Application::focusChanged().Raise(false);
    EXPECT_TRUE(AudioListener::pause);
    Seconds(5);  // a countdown that was under way does not finish behind the pause dialog
    EXPECT_EQ(hud->mode(), c.after);
    Application::focusChanged().Raise(true);
    EXPECT_FALSE(AudioListener::pause);
    if (c.after == HudMode::Paused) {
      EXPECT_TRUE(hud->pauseDialogue->activeSelf());
      EXPECT_TRUE(gm->session().paused());
      EXPECT_FALSE(hud->fpControls[2]->activeSelf());
      hud->ResumeButtonClicked();
      Seconds(5);
      EXPECT_EQ(hud->mode(), HudMode::Play);
    }
    TearDown();
    SetUp();
  }
}

}  // namespace
