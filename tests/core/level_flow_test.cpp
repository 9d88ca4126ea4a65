/*
 * Plays levels in a scene built in code and checks them from set-up to outcome: objective, kills,
 * waves, countdown, pause, dialogs, pay and weather. Build fills the scene and activates it,
 * ClickOk gets past the objective that stops time, and Seconds then runs engine frames while the
 * test raises deaths or presses buttons. The game manager holds the session with the outcome, and
 * the HUD shows it. Settings, MyGameConstants, the time scale and the render settings are static,
 * so the fixtures put them back after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/game_manager.h"
#include "core/level_weather.h"
#include "core/my_game_constants.h"
#include "platform/core/console_commands.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/globals.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/fps/hazards/hazards.h"
#include "platform/fps/look_controller.h"
#include "platform/fps/npc/npc_damage_receiver.h"
#include "platform/fps/player_character.h"
#include "platform/input/input.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "platform/scene/scene_loader.h"
#include "platform/settings/settings.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/hud.h"
#include "ui/sound_manager.h"

using namespace engine;
using engine::PlayerCharacter;
using game::GameManager;
using game::HUD;
using game::MyGameConstants;

namespace {

// A gameplay scene built in code: a game manager, its interface with every dialog and
// read-out, three level objects and their spawn markers.
class LevelFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's settings
    // folder.
    dir_ = std::filesystem::temp_directory_path() / ("km_flow_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(Settings::Open(dir_.string()));
    ResetGlobals(7);
  }
  void TearDown() override {
    ResetGlobals();  // a test may end paused, or with a mission chosen
    Input::Uninstall();
    Input::Reset();  // no back key left down for the next test
    Settings::Close();
    std::filesystem::remove_all(dir_);
    // The countdown test writes a time limit into this static table, so the zeros are put back
    // here.
    MyGameConstants::levelTimes = std::vector<int>(10, 0);
  }

  // Objects go into `scene_`, so this works only from Build onwards. A null parent leaves the
  // object at the root.
  GameObject* Make(const char* name, GameObject* parent, bool active = true) {
    GameObject* g = GameObject::Create(name, scene_);
    if (parent) g->transform().SetParent(&parent->transform(), false);
    g->SetActive(active);
    return g;
  }
  Text* MakeText(const char* name, GameObject* parent, bool active = true) {
    return Make(name, parent, active)->AddComponent<Text>();
  }

  // `extra` runs after the level objects are made and before the scene starts.
  void Build(int level, const std::function<void()>& extra = {}) {
    // Set before the scene is activated, because the manager's set-up reads it to pick the level,
    // the spawn and the weapon.
    MyGameConstants::currentLevel = level;
    auto scene = std::make_unique<Scene>("GamePlay", 1);
    // The scene itself is handed to the engine at the end of Build. This raw pointer stays behind
    // so that a test can add objects to the live scene.
    scene_ = scene.get();
    GameObject* canvas = Make("Canvas", nullptr);
    hudObj_ = Make("HUD", canvas);
    hud = hudObj_->AddComponent<HUD>();
    // The dialogs start inactive, so finding one active later proves that the level flow opened
    // it.
    hud->objDialogue = Make("Objective", canvas, false);
    hud->objText = MakeText("Objective Text", hud->objDialogue.get());
    hud->okButton = Make("OK", hud->objDialogue.get());
    hud->pauseDialogue = Make("Pause", canvas, false);
    hud->resumeText = Make("Resume", canvas, false);
    hud->resumeText->AddComponent<Text>();
    hud->levelFailDialogue = Make("Fail", canvas, false);
    hud->levelFailText = MakeText("Fail Text", hud->levelFailDialogue.get());
    hud->levelCompleteDialogue = Make("Complete", canvas, false);
    hud->levelCompText = MakeText("Complete Text", hud->levelCompleteDialogue.get());
    hud->loading = Make("Loading", canvas, false);
    hud->goToNextPosition = Make("Go", canvas, false);
    hud->touchSprite = Make("Touch", canvas);
    hud->warningBar = Make("Warning", canvas, false);
    hud->warningText = MakeText("Warning Text", hud->warningBar.get());
    hud->criminalCountText = MakeText("Criminals", canvas);
    hud->bulletCountText = MakeText("Bullets", canvas);
    hud->timeText = MakeText("Time", canvas);
    hud->healthFiller = Make("Health", canvas)->AddComponent<Image>();
    // The controls fill indices 0 to 14. Tests address them by number or by the HUD's constants,
    // so their order matters.
    for (int i = 0; i < 15; ++i)
      hud->fpControls.push_back(Make(("Control " + std::to_string(i)).c_str(), canvas));

    GameObject* gmObj = Make("GameManager", nullptr);
    gmObj->tag = "GameManager";
    gm = gmObj->AddComponent<GameManager>();
    hud->gameManager = gm;
    gm->uiHandlerScript = hud;
    gm->fpsPlayer = Make("Player", nullptr);
    gm->fpsCamera = Make("Camera", gm->fpsPlayer.get());
    gm->firstPersonData = Make("First Person", nullptr, false);
    gm->firstPersonPositions = Make("Spawns", nullptr);
    gm->levelObject = Make("Levels", nullptr);
    // Spawn i stands at x = 10 i and is turned by 30 i degrees, so a test can tell which one was
    // used: level 2 gives x = 20 and a yaw of 60. The levels start inactive, so set-up has to
    // switch the chosen one on.
    for (int i = 0; i < 3; ++i) {
      GameObject* spawn = Make(("Spawn " + std::to_string(i)).c_str(), gm->firstPersonPositions.get());
      spawn->transform().SetLocalPosition(vec3(10.f * i, 0, 5));
      spawn->transform().SetLocalRotation(EulerToQuat(vec3(0, 30.f * i, 0)));
      Make(("Level " + std::to_string(i)).c_str(), gm->levelObject.get(), false);
    }
    if (extra) extra();
    // Activation runs the manager's set-up at once, which is why tests can check the placed player
    // right after Build without a frame.
    Engine::Get().SetActiveScene(std::move(scene));
  }

  // Steps the engine in frames of 1/60 s, rounding to the nearest count: 0.05 s is 3 frames. The
  // time is real time, so game time passes more slowly when the time scale is below 1.
  void Seconds(double realSeconds) {
    for (int i = 0, n = int(realSeconds * 60 + 0.5); i < n; ++i) Engine::Get().Frame(1.0 / 60);
  }
  void ClickOk() {
    Seconds(1.1);  // the objective shows after 1 s
    // A failed fatal check leaves only this helper; the calling test goes on.
    ASSERT_TRUE(hud->objDialogue->activeSelf());
    hud->OkButtonClicked();
  }

  std::filesystem::path dir_;
  Scene* scene_ = nullptr;
  GameObject* hudObj_ = nullptr;
  HUD* hud = nullptr;
  GameManager* gm = nullptr;
};

TEST_F(LevelFlowTest, SetUpKeepsTheLevelPlacesThePlayerAndShowsTheObjective) {
  Build(2);
  EXPECT_EQ(gm->currentLevel, 2);
  EXPECT_EQ(gm->session().weapon(), 2);
  EXPECT_TRUE(gm->firstPersonData->activeSelf());
  EXPECT_NEAR(gm->fpsPlayer->transform().localPosition().x, 20.f, 1e-4);
  // The facing goes to the camera while the position goes to the player.
  EXPECT_NEAR(gm->fpsCamera->transform().eulerAngles().y, 60.f, 1e-3);
  Seconds(0.1);  // the other levels go at the end of the frame
  ASSERT_EQ(gm->levelObject->transform().childCount(), 1);
  EXPECT_EQ(gm->levelObject->transform().GetChild(0)->gameObject()->name, "Level 2");
  EXPECT_TRUE(gm->levelObject->transform().GetChild(0)->gameObject()->activeSelf());
  EXPECT_FALSE(hud->fpControls[1]->activeSelf());  // controls hidden until OK
  Seconds(1);
  EXPECT_TRUE(hud->objDialogue->activeSelf());
  EXPECT_EQ(hud->objText->text, MyGameConstants::objectivePerLvlText[2]);
  // Game time stands still while the objective is open, so nothing in the level moves before OK.
  EXPECT_EQ(Time::timeScale, 0);
  hud->OkButtonClicked();
  EXPECT_EQ(Time::timeScale, 1);
  EXPECT_FALSE(hud->objDialogue->activeSelf());
  EXPECT_TRUE(hud->fpControls[1]->activeSelf());
  // OK does not bring back every control: these stay hidden in this level while the others return.
  for (int hidden : {0, 4, 5, 6, 7, 12, 14}) EXPECT_FALSE(hud->fpControls[hidden]->activeSelf()) << hidden;
  EXPECT_EQ(hud->criminalCountText->text, "0/8");
}

// The last required kill sets the outcome at once, but the dialog and the pay come later. The wait
// is 2 s of game time, which at a scale of 0.4 takes 2 / 0.4 = 5 real seconds: not there after
// 4.9, there after 5.1.
TEST_F(LevelFlowTest, LastRequiredKillSlowsTimeThenCompletesAndPays) {
  Build(0);
  ClickOk();
  gm->OnEnemyDeath(false);  // not required: the text refreshes, nothing counts
  EXPECT_EQ(gm->session().kills(), 0);
  EXPECT_EQ(hud->criminalCountText->text, "0/2");
  gm->OnEnemyDeath(true);
  EXPECT_EQ(hud->criminalCountText->text, "1/2");
  EXPECT_EQ(Time::timeScale, 1);
  gm->OnEnemyDeath(true);
  EXPECT_DOUBLE_EQ(Time::timeScale, 0.4);
  // The session counts as paused and completed together, although time still runs in slow motion.
  EXPECT_TRUE(gm->session().paused());
  EXPECT_TRUE(gm->session().completed());
  Seconds(4.9);  // 2 s of scaled time at 0.4
  EXPECT_FALSE(hud->levelCompleteDialogue->activeSelf());
  Seconds(0.2);
  EXPECT_TRUE(hud->levelCompleteDialogue->activeSelf());
  EXPECT_EQ(Time::timeScale, 1);
  EXPECT_EQ(Settings::GetInt("Coins"), 150);
  EXPECT_EQ(Settings::GetInt("LevelsUnlocked"), 1);
  EXPECT_EQ(hud->levelCompText->text, gm->session().reason());
  // The praise is one of three texts, so the test looks for it inside all three joined together.
  EXPECT_NE(std::string("Great Job Sergeant Major!|That's how A Solider Performs|Task Completed! Great Job")
                .find(gm->session().reason()),
            std::string::npos);

  // Dying after the completion changes nothing: the first outcome wins.
  const std::string praise = gm->session().reason();
  gm->OnPlayerDeath();
  EXPECT_FALSE(gm->session().failed());
  EXPECT_EQ(gm->session().reason(), praise);
  EXPECT_FALSE(hud->levelFailDialogue->activeSelf());
}

TEST_F(LevelFlowTest, CoinsAndUnlocksFollowTheStoredValues) {
  // A level pays 150 + 30 * level, so level 3 adds 240 and level 9 adds 420. One more level is
  // unlocked only when the finished one equals the stored count.
  struct Case {
    int level, unlocked, coins;
    int wantUnlocked, wantCoins;
  } cases[] = {
      {3, 3, 10000, 4, 10000 + 150 + 90},  // at exactly 10000 the level still pays
      {1, 3, 10001, 3, 10001},             // a replay unlocks nothing; above 10000 no coins
      {9, 9, 0, 10, 420},
  };
  for (const Case& c : cases) {
    Settings::SetInt("LevelsUnlocked", c.unlocked);
    Settings::SetInt("Coins", c.coins);
    // Each case builds a new scene in place of the last one, so its session starts without an
    // outcome. The stored values are written first.
    Build(c.level);
    ClickOk();
    // Completing the session directly skips the slow motion, so the two seconds pass at full speed
    // and 2.2 s are enough, where a last kill needs 5.
    ASSERT_TRUE(gm->session().Complete());
    Seconds(2.2);  // the completion's two seconds, then its dialog and its pay
    ASSERT_TRUE(hud->levelCompleteDialogue->activeSelf());
    EXPECT_EQ(gm->session().reward().coinsWon, c.wantCoins - c.coins) << c.level;
    EXPECT_EQ(Settings::GetInt("LevelsUnlocked"), c.wantUnlocked) << c.level;
    EXPECT_EQ(Settings::GetInt("Coins"), c.wantCoins) << c.level;
  }
}

// Both kinds of death event feed the same counter. Disabling the manager makes it deaf to them,
// and a kill raised in that time is not counted afterwards: the total stays 2 until the next one
// after enabling completes the level.
TEST_F(LevelFlowTest, TheFrameworksDeathEventsReachTheManagerWhileItIsEnabled) {
  Build(1);  // three required kills
  ClickOk();
  NpcDamageReceiver::onEnemyDeath.Raise(true);
  ExplosiveProp::onEnemyDeath.Raise(true);
  EXPECT_EQ(gm->session().kills(), 2);
  gm->SetEnabled(false);
  NpcDamageReceiver::onEnemyDeath.Raise(true);
  EXPECT_EQ(gm->session().kills(), 2);
  gm->SetEnabled(true);
  NpcDamageReceiver::onEnemyDeath.Raise(true);
  EXPECT_TRUE(gm->session().completed());
}

TEST_F(LevelFlowTest, ThePlayersDeathFailsTheLevelWithItsReason) {
  Build(0);
  ClickOk();
  auto* player = gm->fpsPlayer->AddComponent<PlayerCharacter>();
  player->hudObject = hudObj_;
  // The bar shows health out of 100: 60 damage leaves 40, or 0.4. The second hit takes more than
  // is left, which fails the level in the same call.
  player->ApplyDamage(60);
  EXPECT_FLOAT_EQ(hud->healthFiller->fillAmount, 0.4f);
  EXPECT_FALSE(gm->session().failed());
  player->ApplyDamage(60);
  EXPECT_TRUE(gm->session().failed());
  EXPECT_TRUE(hud->levelFailDialogue->activeSelf());
  EXPECT_EQ(hud->levelFailText->text, "You ran out of Health! Come Back and Try again.");
}

TEST_F(LevelFlowTest, AFinishAfterAFailureShowsNoCompletion) {
  Build(0);
  ClickOk();
  // The fail dialog opens within the call itself, with no frame in between, unlike the delayed
  // completion dialog.
  ASSERT_TRUE(gm->session().Fail("Drooped into the water!"));
  EXPECT_TRUE(hud->levelFailDialogue->activeSelf());
  EXPECT_EQ(hud->levelFailText->text, "Drooped into the water!");
  EXPECT_FALSE(gm->session().Complete()) << "the first outcome wins";
  EXPECT_FALSE(gm->session().Fail("Oh shit! You lost your health."));
  // Longer than the completion's two-second wait, so a dialog that had been queued by mistake
  // would have appeared by now.
  Seconds(3);
  EXPECT_EQ(hud->levelFailText->text, "Drooped into the water!");
  EXPECT_FALSE(hud->levelCompleteDialogue->activeSelf());
}

TEST_F(LevelFlowTest, CountdownTurnsRedShowsZeroThenFails) {
  // Written before Build, so the limit is in place when the level is set up.
  MyGameConstants::levelTimes[0] = 12;
  Build(0);
  ClickOk();
  EXPECT_TRUE(hud->fpControls[HUD::kCountdown]->activeSelf());
  Seconds(0.05);
  EXPECT_EQ(hud->timeText->text, "0 : 12");
  Seconds(3);
  EXPECT_EQ(hud->timeText->text, "0 : 09");
  EXPECT_EQ(hud->timeText->color.g, 0.f);  // red from 9 on
  Seconds(9);
  EXPECT_EQ(hud->timeText->text, "0 : 00");
  // Reaching zero does not fail the level yet. The dialog is still closed about 12.05 s after OK
  // and open at about 13.1 s, so the player gets to see the zero.
  EXPECT_FALSE(hud->levelFailDialogue->activeSelf());
  Seconds(1.05);
  EXPECT_TRUE(hud->levelFailDialogue->activeSelf());
  EXPECT_EQ(hud->levelFailText->text, "Times Up! Try to complete the task in the provided time.");
}

TEST_F(LevelFlowTest, PauseAndTheResumeCountdownAtTheTinyTimeScale) {
  Build(0);
  ClickOk();
  hud->PauseButtonClicked();
  // The scale is tiny but not zero, so game time still creeps forward: one real second is 0.00001
  // s of it.
  EXPECT_DOUBLE_EQ(Time::timeScale, 0.00001);
  EXPECT_TRUE(gm->session().paused());
  EXPECT_TRUE(hud->pauseDialogue->activeSelf());
  hud->ResumeButtonClicked();
  auto* text = hud->resumeText->GetComponent<Text>();
  std::vector<std::string> seen;
  // The limit of 360 frames, 6 s, ends the loop if the countdown never restores the time scale;
  // the check below then fails instead of the test hanging.
  for (int frame = 0; frame < 6 * 60 && Time::timeScale != 1; ++frame) {
    Engine::Get().Frame(1.0 / 60);
    // A text is recorded only when it changes, so many frames of the same digit become one entry.
    // The empty first and last entries are the label before the count and after it.
    if (seen.empty() || seen.back() != text->text) seen.push_back(text->text);
  }
  EXPECT_EQ(Time::timeScale, 1);
  EXPECT_FALSE(gm->session().paused());
  EXPECT_FALSE(hud->resumeText->activeSelf());
  EXPECT_EQ(seen, (std::vector<std::string>{"", "3", "2", "1", "Go!", ""}));
}

TEST_F(LevelFlowTest, TheBackKeyPausesExceptWhileLoading) {
  Input::Install();
  // Presses the key through the console command and then runs one frame, so that the interface can
  // react to it.
  auto back = [] {
    std::string out;
    const ConsoleCommands::Entry* e = ConsoleCommands::Find("back");
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->handler({}, out)) << out;
    Engine::Get().Frame(1.0 / 60);
  };
  Build(0);
  ClickOk();
  // The same key press is tried with the loading panel up and then down, so the panel is the one
  // difference between the two results.
  hud->loading->SetActive(true);
  back();
  EXPECT_FALSE(hud->pauseDialogue->activeSelf());
  EXPECT_EQ(Time::timeScale, 1);
  hud->loading->SetActive(false);
  back();
  EXPECT_TRUE(hud->pauseDialogue->activeSelf());
  EXPECT_DOUBLE_EQ(Time::timeScale, 0.00001);
}

TEST_F(LevelFlowTest, ToMinuteSeconds) {
  // Seconds are padded to two digits and minutes are not: 75 is 1 minute and 15 seconds, "1 : 15".
  struct Case {
    float t;
    const char* want;
  } cases[] = {{0, "0 : 00"}, {9, "0 : 09"}, {45, "0 : 45"}, {75, "1 : 15"}, {600, "10 : 00"}};
  for (auto c : cases) EXPECT_EQ(GameManager::ToMinuteSeconds(c.t), c.want) << c.t;
}

TEST_F(LevelFlowTest, LeavingTheLevelSetsTheNextSceneAndShowsTheLoadingPanel) {
  // Each button from the dialog that offers it: Next on the completion dialog, Restart on the
  // fail dialog, Home on the pause dialog.
  Build(4);
  ClickOk();
  while (gm->session().kills() < 9) gm->session().EnemyKilled(true);
  // The first nine kills went straight to the session. The last one goes through the manager,
  // because that path starts the slow motion and the completion dialog.
  gm->OnEnemyDeath(true);
  Seconds(5.2);
  ASSERT_TRUE(hud->levelCompleteDialogue->activeSelf());
  hud->NextButtonClicked();
  // Next moves on to level 5 but asks for scene 0 with the level selection shown, so the next
  // level does not start directly.
  EXPECT_EQ(MyGameConstants::currentLevel, 5);
  EXPECT_EQ(MyGameConstants::sceneToLoad, 0);
  EXPECT_TRUE(MyGameConstants::isShowLevelSelection);
  EXPECT_EQ(gm->session().kills(), 0);
  EXPECT_TRUE(hud->loading->activeSelf());
  hud->NextButtonClicked();  // a second tap before the scene changes skips no level
  EXPECT_EQ(MyGameConstants::currentLevel, 5);
  // The scene is shut down before the next Build, while the static request survives; that is why
  // the selection flag is cleared by hand below.
  Engine::Get().Shutdown();

  MyGameConstants::isShowLevelSelection = false;
  Build(5);
  ClickOk();
  gm->OnPlayerDeath();
  hud->RestartButtonClicked();
  EXPECT_EQ(MyGameConstants::currentLevel, 5);
  EXPECT_EQ(MyGameConstants::sceneToLoad, 1);
  EXPECT_TRUE(MyGameConstants::isShowLevelSelection);
  EXPECT_TRUE(hud->loading->activeSelf());
  Engine::Get().Shutdown();

  Build(5);
  ClickOk();
  hud->PauseButtonClicked();
  hud->HomeButtonClicked();
  EXPECT_EQ(MyGameConstants::sceneToLoad, 0);
  // Home was pressed from the pause, where the time scale was 0.00001. It has to be back at 1 or
  // the next scene would barely move.
  EXPECT_EQ(Time::timeScale, 1);
  EXPECT_TRUE(hud->loading->activeSelf());
}

TEST_F(LevelFlowTest, HealthBarAndReadOuts) {
  Build(0);
  struct Case {
    // The fill is health / 100 held between 0 and 1, so 150 fills the bar and -20 empties it.
    float hp, fill;
  } cases[] = {{150, 1}, {50, 0.5f}, {-20, 0}};
  for (auto c : cases) {
    hud->UpdateHealthBar(c.hp);
    EXPECT_FLOAT_EQ(hud->healthFiller->fillAmount, c.fill);
  }
  // The method is called by its name with JSON arguments, as a caller that does not know the HUD
  // type would do.
  EXPECT_TRUE(hud->CallMethod("UpdateBulletsInMagzine", Json::array({24, 8})));
  EXPECT_EQ(hud->bulletCountText->text, "24/8");
}

TEST_F(LevelFlowTest, AWipedOutWaveSendsThePlayerOn) {
  Build(1);  // three required kills
  ClickOk();
  GameObject* dest = Make("Next Position", nullptr);
  dest->transform().SetLocalPosition(vec3(10, 0, 20));
  // The last argument is the number of enemies in the wave. With one, a single death wipes it out
  // and starts the walk, while the level itself still needs two more kills.
  gm->setEnemiesWaveReleased(true, dest, 1);
  gm->OnEnemyDeath(true);
  EXPECT_FALSE(gm->isEnemiesWaveReleased);
  EXPECT_TRUE(hud->goToNextPosition->activeSelf());
  // The look area gives way to the move-forward control during the walk and returns on arrival.
  EXPECT_FALSE(hud->touchSprite->activeSelf());
  EXPECT_TRUE(hud->fpControls[HUD::kMoveForward]->activeSelf());
  EXPECT_FALSE(hud->fpControls[1]->activeSelf());
  // Half a unit short of the destination already counts as arrived.
  gm->fpsPlayer->transform().SetLocalPosition(vec3(10, 0, 19.5f));
  Seconds(0.05);
  EXPECT_FALSE(gm->currentDestination);
  EXPECT_FALSE(hud->goToNextPosition->activeSelf());
  EXPECT_TRUE(hud->touchSprite->activeSelf());
}

// While a wave is still out (the next wave's first soldier released, the last of this one still
// standing) the player turns where he likes to fight it; the facing and the walk start only
// once the wave is wiped out.
TEST_F(LevelFlowTest, APlayerHoldingForTheWaveKeepsHisOwnFacing) {
  Build(1);
  ClickOk();
  GameObject* dest = Make("Next Position", nullptr);
  dest->transform().SetLocalPosition(vec3(10, 0, 20));
  // Facing -x is far from the way to the destination, so any turn made too early would show.
  const engine::quat aside = engine::LookRotation(vec3(-1, 0, 0), vec3(0, 1, 0));
  gm->fpsPlayer->transform().SetRotation(aside);
  gm->setEnemiesWaveReleased(true, dest, 2);
  Seconds(0.1);
  EXPECT_NEAR(glm::dot(gm->fpsPlayer->transform().forward(), vec3(-1, 0, 0)), 1.f, 1e-4f);
  // Standing on the next position before the wave is down does not end a walk not yet begun.
  gm->fpsPlayer->transform().SetLocalPosition(vec3(10, 0, 19.5f));
  Seconds(0.1);
  EXPECT_TRUE(gm->currentDestination);
  // The player goes back to the origin first; left beside the destination, he would arrive as soon
  // as the walk began.
  gm->fpsPlayer->transform().SetLocalPosition(vec3(0, 0, 0));
  // Two deaths clear the wave of two but stay below the level's three required kills, so the walk
  // starts and not the completion.
  gm->OnEnemyDeath(true);
  gm->OnEnemyDeath(true);
  Seconds(0.1);
  EXPECT_GT(glm::dot(gm->fpsPlayer->transform().forward(), glm::normalize(vec3(10, 0, 20))), 0.99f);
}

// Levels sit away from the island's origin: the walk between waves ends on the destination's
// world position, whatever its local one, and the camera takes the destination's world facing.
TEST_F(LevelFlowTest, TheWaveWalkEndsAtTheDestinationsWorldPosition) {
  Build(1);
  GameObject* rig = Make("Camera Rig", nullptr);
  // The camera hangs under a rig with a look controller here, so the manager has to turn the view
  // through the controller's yaw.
  gm->fpsCamera->transform().SetParent(&rig->transform(), false);
  auto* look = rig->AddComponent<LookController>();
  look->playerObj = gm->fpsPlayer;
  ClickOk();
  // The other levels are gone by now: the kept one is the only child.
  GameObject* level = gm->levelObject->transform().GetChild(0)->gameObject();
  ASSERT_EQ(level->name, "Level 1");
  // Moved and turned, the level makes local and world positions differ: with a yaw of 90 the
  // destination's local (0, 0, 20) lands at (120, 0, -40) in the world.
  level->transform().SetLocalPosition(vec3(100, 0, -40));
  level->transform().SetLocalRotation(EulerToQuat(vec3(0, 90, 0)));
  GameObject* dest = Make("Next Position", level);
  dest->transform().SetLocalPosition(vec3(0, 0, 20));
  dest->transform().SetLocalRotation(EulerToQuat(vec3(0, 30, 0)));
  const vec3 world = dest->transform().position();
  gm->setEnemiesWaveReleased(true, dest, 1);
  gm->OnEnemyDeath(true);
  ASSERT_TRUE(gm->currentDestination);
  // Standing on the destination's local coordinates is far from it in the world.
  gm->fpsPlayer->transform().SetLocalPosition(vec3(0, 0, 19.5f));
  Seconds(0.05);
  EXPECT_TRUE(gm->currentDestination);
  EXPECT_TRUE(hud->goToNextPosition->activeSelf());
  // The walk follows the view: the look of the camera rig turns toward the destination.
  const vec3 to = world - gm->fpsPlayer->transform().position();
  // From (0, 0, 19.5) the way is (120, 0, -59.5), a yaw of about 116.4. That is far enough from
  // the destination's own 120 for this check and the later one to tell the two apart.
  EXPECT_NEAR(look->yaw, glm::degrees(std::atan2(to.x, to.z)), 0.5f);
  gm->StopFiring();
  const quat facing = gm->fpsCamera->transform().rotation();
  const quat wanted = dest->transform().rotation();
  // The absolute value is needed because a quaternion and its negative are the same rotation.
  EXPECT_NEAR(std::abs(glm::dot(facing, wanted)), 1.0f, 1e-4f);
  EXPECT_NEAR(look->yaw, 120.f, 0.5f);  // the level's 90 and the destination's own 30
  gm->fpsPlayer->transform().SetLocalPosition(world + vec3(0.5f, 0, 0));
  Seconds(0.05);
  EXPECT_FALSE(gm->currentDestination);
  EXPECT_FALSE(hud->goToNextPosition->activeSelf());
}

}  // namespace

// ----- weather and time of day ----------------------------------------------------------------

namespace {
// Compares with a small tolerance for float rounding and ignores alpha.
bool SameColor(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f;
}
const Color kClearAmbient{0.8941177f, 0.8313726f, 0.7176471f, 1},
    kRainyAmbient{0.5058824f, 0.4705882f, 0.4078431f, 1};
}  // namespace

// Extends the level fixture with a weather setting on each level and a sun. The render settings
// are static and the base fixture does not reset them, so this TearDown does so first.
class LevelWeatherTest : public LevelFlowTest {
 protected:
  void TearDown() override {
    RenderSettings::Reset();
    LevelFlowTest::TearDown();
  }
  // Each level gets its own weather (level i: sun pitch 10 + 10 i, fog density 0.01 i; a clear
  // day, a snowy overcast, a rainy night), and the sun is made after the game manager, so it is
  // not yet enabled when the level is set up.
  void BuildWithWeather(int level, bool drawSky) {
    // The settings are added in the extra step, before the scene is activated, because set-up
    // already applies the weather.
    Build(level, [&] {
      const char* skies[] = {"Day", "Overcast", "Night"};
      const Precipitation falls[] = {Precipitation::None, Precipitation::Snow, Precipitation::Rain};
      for (int i = 0; i < 3; ++i) {
        GameObject* lv = gm->levelObject->transform().GetChild(i)->gameObject();
        auto* w = lv->AddComponent<game::LevelWeather>();
        w->drawSky = drawSky;
        w->sky = skies[i];
        w->precipitation = falls[i];
        w->ambientLight = Color(0.1f * i, 0.2f, 0.3f, 1);
        w->fogColor = Color(0.3f, 0.1f * i, 0.2f, 1);
        w->fogDensity = 0.01f * i;
        w->sunRotation = vec3(10 + 10.f * i, 40, 0);
        w->sunColor = Color(1, 0.5f, 0.1f * i, 1);
        w->sunIntensity = 1 + 0.1f * i;
        w->exposure = 1 + 0.5f * i;
        w->toneMapping = i == 2 ? ToneMapping::Filmic : ToneMapping::None;
      }
      sun = Make("Sun", nullptr)->AddComponent<Light>();
    });
  }
  // The manager's draw for the next call, found by drawing from the same seed.
  static bool RainyDraw(uint32_t seed) {
    Random::Seed(seed);
    const int r = Random::RangeInclusive(0, 8);
    // Seeding again rewinds the generator, so the manager's next draw gives the same number as
    // `r`. Nothing else may draw between this call and SetEnvironmentEffects. Four of the nine
    // numbers mean rain.
    Random::Seed(seed);
    return r == 0 || r == 2 || r == 6 || r == 8;
  }
  // Checks only what a level's setting decides even with drawSky on: haze, sun, exposure and tone
  // mapping. Sky, precipitation and ambient light are left to the caller.
  void ExpectLevelsOwn(int i) {
    EXPECT_TRUE(SameColor(RenderSettings::fogColor, Color(0.3f, 0.1f * i, 0.2f, 1))) << i;
    EXPECT_NEAR(RenderSettings::fogDensity, 0.01f * i, 1e-6) << i;
    EXPECT_NEAR(sun->transform().eulerAngles().x, 10 + 10.f * i, 1e-3) << i;
    EXPECT_NEAR(sun->transform().eulerAngles().y, 40, 1e-3) << i;
    EXPECT_TRUE(SameColor(sun->color, Color(1, 0.5f, 0.1f * i, 1))) << i;
    EXPECT_NEAR(sun->intensity, 1 + 0.1f * i, 1e-6) << i;
    EXPECT_FLOAT_EQ(RenderSettings::exposure, 1 + 0.5f * i) << i;
    EXPECT_EQ(RenderSettings::toneMapping, i == 2 ? ToneMapping::Filmic : ToneMapping::None) << i;
  }
  // Owned by the scene and null until BuildWithWeather has run, so ExpectLevelsOwn must not be
  // called after a plain Build.
  Light* sun = nullptr;
};

TEST_F(LevelWeatherTest, ALevelWithoutASettingKeepsTheDrawFourInNineRainy) {
  Build(1);
  int rainy = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    const bool wantRain = RainyDraw(seed);
    // These values are set again for every seed, so the loop shows which ones a call overwrites:
    // exposure and tone mapping go back to neutral, the fog density stays.
    RenderSettings::fogDensity = 0.5f;
    RenderSettings::exposure = 3;  // left by a night level before
    RenderSettings::toneMapping = ToneMapping::Filmic;
    gm->SetEnvironmentEffects();
    EXPECT_EQ(RenderSettings::exposure, 1) << seed;
    EXPECT_EQ(RenderSettings::toneMapping, ToneMapping::None) << seed;
    rainy += wantRain;
    EXPECT_EQ(RenderSettings::skybox, wantRain ? "Overcast" : "Day") << seed;
    EXPECT_EQ(RenderSettings::precipitation, wantRain ? Precipitation::Rain : Precipitation::None) << seed;
    EXPECT_TRUE(SameColor(RenderSettings::ambientLight, wantRain ? kRainyAmbient : kClearAmbient)) << seed;
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.5f) << seed;  // the scene's haze stays
  }
  // At 4 in 9, about 27 of 60 draws are rainy. The wide limits only make sure that both kinds of
  // weather were really tested.
  EXPECT_GT(rainy, 10);
  EXPECT_LT(rainy, 50);
}

TEST_F(LevelWeatherTest, TheKeptLevelsSettingReplacesTheDraw) {
  BuildWithWeather(1, false);
  // The set-up already applied level 1's setting, not level 0's or 2's.
  EXPECT_EQ(RenderSettings::skybox, "Overcast");
  EXPECT_EQ(RenderSettings::precipitation, Precipitation::Snow);
  EXPECT_TRUE(SameColor(RenderSettings::ambientLight, Color(0.1f, 0.2f, 0.3f, 1)));
  ExpectLevelsOwn(1);
  // The draw is still made, so the numbers after it are those of a level without a setting.
  Random::Seed(9);
  gm->SetEnvironmentEffects();
  // The first number after the manager's own draw. It matches the replay below only if the manager
  // drew exactly as a level without a setting does.
  const float after = Random::Value();
  Random::Seed(9);
  Random::RangeInclusive(0, 8);
  EXPECT_EQ(after, Random::Value());
}

TEST_F(LevelWeatherTest, TheSettingStillCountsOnceTheOtherLevelsAreGone) {
  BuildWithWeather(2, false);
  Seconds(0.1);
  // Level 2 is now the first and only child, so its setting can no longer be found by using the
  // level number as the child index.
  ASSERT_EQ(gm->levelObject->transform().childCount(), 1);
  // Clears what set-up applied, so the values checked below must come from the second call.
  RenderSettings::Reset();
  gm->SetEnvironmentEffects();
  EXPECT_EQ(RenderSettings::skybox, "Night");
  EXPECT_EQ(RenderSettings::precipitation, Precipitation::Rain);
  EXPECT_TRUE(SameColor(RenderSettings::ambientLight, Color(0.2f, 0.2f, 0.3f, 1)));
  ExpectLevelsOwn(2);
}

TEST_F(LevelWeatherTest, DrawSkyKeepsTheDrawButPlacesTheSunAndHaze) {
  BuildWithWeather(0, true);
  // Several seeds show that the sky follows each draw while the level's sun and haze stay the
  // same.
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    const bool wantRain = RainyDraw(seed);
    gm->SetEnvironmentEffects();
    EXPECT_EQ(RenderSettings::skybox, wantRain ? "Overcast" : "Day") << seed;
    EXPECT_EQ(RenderSettings::precipitation, wantRain ? Precipitation::Rain : Precipitation::None) << seed;
    EXPECT_TRUE(SameColor(RenderSettings::ambientLight, wantRain ? kRainyAmbient : kClearAmbient)) << seed;
    ExpectLevelsOwn(0);
  }
}

TEST_F(LevelWeatherTest, AnUnknownSkyOrNegativeLightIsALoadError) {
  // Each case puts one bad field into an otherwise valid component. Exposure is tried on both
  // sides of its range, 0 and 9 for 0.05..8.
  struct Case {
    const char* fields;
    const char* error;
  } cases[] = {
      {R"("sky": "Sunset")", "sky: \"Sunset\" is not a sky"},
      {R"("fogDensity": -0.1)", "fogDensity: below 0"},
      {R"("sunIntensity": -1)", "sunIntensity: below 0"},
      {R"("exposure": 0)", "exposure: must be 0.05..8"},
      {R"("exposure": 9)", "exposure: must be 0.05..8"},
      {R"("toneMapping": "Punchy")", "toneMapping: expected \"None\" or \"Filmic\""},
  };
  for (const Case& c : cases) {
    const Json doc = Json::parse(
        std::string(R"({"objects": [{"name": "Level 0", "components": [{"type": "LevelWeather", )") +
        c.fields + "}]}]}");
    Scene scene("T", -1);
    std::string err;
    EXPECT_FALSE(SceneLoader::LoadDocument(scene, doc, "levels/level0.json", err)) << c.fields;
    // The error has to lead to the spot: it names the file, the JSON path of the component and the
    // field with its problem.
    EXPECT_NE(err.find("levels/level0.json"), std::string::npos) << err;
    EXPECT_NE(err.find("/objects/0/components/0"), std::string::npos) << err;
    EXPECT_NE(err.find(c.error), std::string::npos) << err;
  }
  // The same shape with valid values loads, so the failures above come from the fields and not
  // from the document around them.
  const Json good = Json::parse(
      R"({"objects": [{"name": "L", "components": [{"type": "LevelWeather", "sky": "Night", "precipitation": "rain",
          "exposure": 1.8, "toneMapping": "Filmic"}]}]})");
  Scene scene("T", -1);
  std::string err;
  EXPECT_TRUE(SceneLoader::LoadDocument(scene, good, "levels/level0.json", err)) << err;
}
