/*
 * Tests the game's cut scenes: typed lines, sliding dialogs, the opening conversation, and the
 * mission timelines with their subtitles. There are no scene files behind the fixtures; they build
 * small object trees in code, and the load tests pass JSON documents straight to SceneLoader. Time
 * moves when a test calls Step or Engine::Frame, so a typical check looks just before and just
 * after the moment something is due. The engine, the settings, the time scale, the current level
 * and the clip and controller registries are shared by the whole program, which is why SetUp and
 * TearDown reset much of it and test assets have names of their own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/game_manager.h"
#include "core/level_session.h"
#include "core/my_game_constants.h"
#include "cutscenes/cut_scene_controller.h"
#include "cutscenes/dialog_animation.h"
#include "cutscenes/letter_typing.h"
#include "cutscenes/opening_cut_scene.h"
#include "cutscenes/subtitle_box.h"
#include "npc/enemy_activation.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/fps/scene_fader.h"
#include "platform/scene/scene_loader.h"
#include "platform/settings/settings.h"
#include "platform/tween/tween.h"
#include "ui/hud.h"
#include "world/animation_switcher.h"

using namespace engine;
using namespace game;

// Counts the opening conversation's hand-over, standing in for the game manager's set-up.
class HandOverProbe : public Component {
  // Sits on the same object as the GameManager, where the conversation looks up its hand-over
  // method by name.
  KM_COMPONENT(HandOverProbe, Component)
 public:
  int calls = 0;
  void TakeOver() { ++calls; }
};
// The string is the name that firstPersonHandOver has to match; the C++ method cannot be found by
// name without this entry.
void HandOverProbe::Reflect(TypeBuilder<HandOverProbe>& t) { t.Method("TakeOver", &HandOverProbe::TakeOver); }
KM_REFLECT(HandOverProbe)

namespace {

// Fine frames, so that waits end close to their times.
constexpr double kFrame = 0.0005;

// Gives a test an empty GamePlay scene, an open settings store and a running level 0, with helpers
// to build objects and move time. Time::timeScale and MyGameConstants::currentLevel are put back
// on both sides, because a test that ends frozen or on another level would otherwise change the
// next one.
class CutScenesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("km_cutscenes_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(Settings::Open(dir_.string()));
    // An absolute path from the build, so the tests do not depend on the folder they are started
    // in.
    Clips::SetAssetsDir(KM_SOURCE_DIR "/assets");
    Engine::Get().SetActiveScene(std::make_unique<Scene>("GamePlay", 1));
    MyGameConstants::currentLevel = 0;
    SeenCutScenes::Forget();  // every test is a fresh visit
    Time::timeScale = 1;
    level.Begin(0);
  }
  void TearDown() override {
    // A fresh scene rather than a shutdown: the engine's frame hooks stay in place for the
    // next test.
    Engine::Get().SetActiveScene(std::make_unique<Scene>("Empty", -1));
    // One frame in the empty scene before tweens and settings are taken away, so nothing of the
    // test's own scene is running when they go.
    Engine::Get().Frame(kFrame);
    Tween::Clear();
    Settings::Close();
    std::filesystem::remove_all(dir_);
    Time::timeScale = 1;
    MyGameConstants::currentLevel = 0;
    level.End();
  }
  // Whether the running level (the game manager's, when one was built) holds its enemies back.
  static bool CutScenePlaying() {
    // Also false when no level session is running, as after leaving for the menu.
    const LevelSession* s = LevelSession::Running();
    return s && s->cutScenePlaying();
  }
  // Begun in SetUp and ended in TearDown, so there is a level session even in tests that build no
  // GameManager.
  LevelSession level;
  static void Step(double seconds, double frame = kFrame) {
    // Counts the frame time handed to the engine, not scaled time, so the loop ends even with a
    // time scale of 0. The small slack keeps rounding in the sum from adding a frame: Step(1) is
    // 2000 frames of 0.0005 s, not 2001.
    for (double t = 0; t < seconds - 1e-9; t += frame) Engine::Get().Frame(frame);
  }
  static GameObject* Make(const std::string& name, GameObject* parent = nullptr, bool active = true) {
    GameObject* g = GameObject::Create(name);
    if (parent) g->transform().SetParent(&parent->transform(), false);
    // An object made inactive can be given its components and fields first and be started later
    // with SetActive(true). The dialog panel and the cut scene root depend on that.
    g->SetActive(active);
    return g;
  }
  // The in-level interface's pieces the cut scenes use: OK button, subtitle box, black sheet.
  HUD* MakeHud() {
    GameObject* go = Make("HUD");
    auto* hud = go->AddComponent<HUD>();
    hud->okButton = Make("OK", go, false);
    hud->cutSceneDialogue = Make("Cut Scene", go, false);
    GameObject* box = Make("Subtitle Box", hud->cutSceneDialogue.get(), false);
    box->AddComponent<Image>();
    auto* sb = box->AddComponent<SubtitleBox>();
    GameObject* line = Make("Subtitle", box);
    hud->cutSceneTxt = line->AddComponent<Text>();
    // The box and its line must belong together: tests reach the box as the parent of cutSceneTxt.
    sb->line = hud->cutSceneTxt;
    sb->backdrop = box->GetComponent<Image>();
    hud->fadeOutSheet = Make("Fade Sheet", go, false);
    return hud;
  }
  std::filesystem::path dir_;
};

// ----- typed lines --------------------------------------------------------------------------

TEST_F(CutScenesTest, LetterTypingRunsInScaledTimeAndEndsFrozenWithOk) {
  HUD* hud = MakeHud();
  GameObject* go = Make("Typist");
  auto* lt = go->AddComponent<LetterTyping>();
  GameObject* label = Make("Label");
  lt->MyText = label->AddComponent<Text>();
  lt->MyText->text = "> ";
  lt->uiHandlerScript = hud;
  Engine::Get().Frame(kFrame);
  const std::string fifty(50, 'x');
  // The lead-in takes about 1 s and the 50 letters about another, so the line should be whole near
  // 2 s of scaled time.
  lt->StartPrinting(fifty);
  Step(0.98);
  EXPECT_EQ(lt->MyText->text, "> ");  // the lead-in
  // A pause (the paused time scale) holds the typing where it is.
  Step(0.52);
  // Read at 1.5 s, about halfway through the letters, so that both a stop and a jump ahead would
  // show.
  const size_t typed = lt->MyText->text.size();
  Time::timeScale = 0.00001;
  Step(3);
  EXPECT_EQ(lt->MyText->text.size(), typed);
  EXPECT_FALSE(hud->okButton->activeSelf());
  Time::timeScale = 1;
  // The 3 s under the tiny time scale add next to nothing, so this reaches 1.95 s, just short of
  // the end, and the next step passes it.
  Step(0.45);
  EXPECT_FALSE(hud->okButton->activeSelf());
  Step(0.12);
  EXPECT_EQ(lt->MyText->text, "> " + fifty);  // what was there stays in front
  EXPECT_TRUE(hud->okButton->activeSelf());
  // The ending freezes the game while the OK button is up; Step still returns because it does not
  // count scaled time.
  EXPECT_EQ(Time::timeScale, 0);
}

TEST_F(CutScenesTest, SkipPrintingShowsTheLineWithoutTheEnding) {
  HUD* hud = MakeHud();
  auto* lt = Make("Typist")->AddComponent<LetterTyping>();
  lt->MyText = Make("Label")->AddComponent<Text>();
  lt->uiHandlerScript = hud;
  Engine::Get().Frame(kFrame);
  lt->SkipPrinting("nothing typing");  // no typing yet: only the text
  EXPECT_EQ(lt->MyText->text, "nothing typing");
  lt->StartPrinting("Hold the line");
  Step(1.1);
  // At 1.1 s the lead-in is over and a few of the 13 letters are up. Left alone the line would end
  // well within the 2 s that follow, so a hidden OK button and a time scale of 1 show that the
  // typing was stopped, not just overtaken.
  lt->SkipPrinting("Hold the line");
  Step(2);
  EXPECT_EQ(lt->MyText->text, "Hold the line");
  EXPECT_FALSE(hud->okButton->activeSelf());
  EXPECT_EQ(Time::timeScale, 1);
}

// ----- sliding dialogs ------------------------------------------------------------------------

TEST_F(CutScenesTest, DialogEntersFromEveryEdgeAndLeavesHidden) {
  Screen::width = 1280;
  Screen::height = 720;
  // A fixed seed makes each run draw the same edges. With four equally likely edges, 60 rounds
  // would miss a given one about 3 times in 100 million.
  Random::Seed(3);
  GameObject* parent = Make("Parent");
  parent->transform().SetLocalPosition(vec3(640, 360, 0));  // the screen's centre
  GameObject* panel = Make("Panel", parent, false);
  panel->AddComponent<DialogAnimation>();
  std::set<std::pair<int, int>> starts;  // (axis, coordinate) the entrance began at
  for (int i = 0; i < 60; ++i) {
    // Off centre on both axes, at (940, 560) on the screen, so the entrance has to set both
    // coordinates itself. If it left one alone, neither test below would match and the set would
    // come out short.
    panel->transform().SetLocalPosition(vec3(300, 200, 0));
    panel->SetActive(true);
    // Read before any frame runs: the jump to the edge has to happen during activation, or the
    // panel would show for a moment where it was last left.
    const vec3 p = panel->transform().position();
    // The panel jumps to the start on one axis; the other stays at the centre.
    if (p.y == 360)
      starts.insert({0, int(p.x)});
    else if (p.x == 640)
      starts.insert({1, int(p.y)});
    Step(2.05);
    EXPECT_NEAR(panel->transform().localPosition().x, 0, 1e-3);
    EXPECT_NEAR(panel->transform().localPosition().y, 0, 1e-3);
    panel->GetComponent<DialogAnimation>()->exitAnimation();
    Step(1.3);
    // Asserted because the next round needs a real change from hidden to shown; a panel still
    // active would not start a new entrance.
    ASSERT_FALSE(panel->activeSelf()) << "the exit slide ends hidden";
  }
  const std::set<std::pair<int, int>> edges = {{0, 1280}, {0, 0}, {1, 0}, {1, 720}};
  EXPECT_EQ(starts, edges);
}

// ----- the opening conversation ----------------------------------------------------------------

class ConversationTest : public CutScenesTest {
 protected:
  // Builds the conversation as a level would hold it, with the sergeant, the dialog box and both
  // portraits. It may run again after the scene is replaced, and then the pointers below refer to
  // the new objects.
  void Build(const std::string& handOver = "TakeOver") {
    gm = Make("GameManager");
    manager = gm->AddComponent<GameManager>();
    probe = gm->AddComponent<HandOverProbe>();
    // Registered before the Animator below refers to t_idle by name.
    Controllers();
    GameObject* sergeant = Make("Sergeant");
    auto* anim = sergeant->AddComponent<Animator>();
    anim->controller = "t_idle";
    switcher = sergeant->AddComponent<AnimationSwitcher>();
    switcher->animator = anim;
    switcher->talkingAnimator = "t_talk";
    switcher->talking2Animator = "t_talk2";
    switcher->idleAnimator = "t_idle";
    // Starts hidden; the conversation opens the box itself when its first line begins.
    GameObject* box = Make("Dialog Box", nullptr, false);
    GameObject* frame = Make("Portrait", box);
    GameObject* s = Make("Sergeant Portrait", frame);
    GameObject* c = Make("Recruit Portrait", frame, false);
    cs = Make("Conversation")->AddComponent<CutScene>();
    cs->armyCommanderAnimations = switcher;
    cs->dialogObj = box;
    cs->dialogImage = frame;
    cs->dialogText = Make("Line", box)->AddComponent<Text>();
    cs->nextButton = Make("Next", box, false);
    cs->sargent = s;
    cs->commando = c;
    cs->firstPersonHandOver = handOver;
    cs->gameManager = manager;
  }
  static void Controllers() {
    // One state with a one-second clip is enough, because the tests look at which controller is in
    // use and not at the motion.
    for (const char* n : {"t_talk", "t_talk2", "t_idle"}) {
      auto c = std::make_shared<AnimatorController>();
      c->name = n;
      auto clip = std::make_shared<AnimationClip>();
      clip->name = std::string(n) + "_clip";
      clip->length = 1;
      c->states.push_back({"Play", clip->name, clip, 1, true});
      AnimatorControllers::Add(c);
    }
  }
  std::string Pose() const { return switcher->animator->runtimeAnimatorController(); }
  // Completes the current line at once and checks what the table wants of it.
  void SkipAndNext() {
    // Skip comes first because that is the order a player has to click in: Next is hidden while a
    // line types, and Skip brings it back.
    cs->SkipClicked();
    cs->NextClicked();
  }
  // Owned by the active scene, not by the fixture. These pointers are stale once the scene is
  // replaced, until Build runs again.
  GameObject* gm = nullptr;
  GameManager* manager = nullptr;
  HandOverProbe* probe = nullptr;
  AnimationSwitcher* switcher = nullptr;
  CutScene* cs = nullptr;
};

TEST_F(ConversationTest, EveryLineWithItsPortraitAndPose) {
  Build();
  Engine::Get().Frame(kFrame);
  Step(1.95);
  EXPECT_EQ(cs->index(), -1);
  Step(0.1);
  ASSERT_EQ(cs->index(), 0);
  EXPECT_TRUE(cs->dialogObj->activeSelf());
  // Line 0: 67 letters at 0.08 s.
  EXPECT_EQ(Pose(), "t_talk");
  // 67 x 0.08 s is 5.36 s from the start of the line at about 2 s, so it ends near 7.36 s. This
  // step stops at 7.35 s with Next still hidden, and the next one goes past the end.
  Step(5.3);
  EXPECT_FALSE(cs->nextButton->activeSelf());
  Step(0.12);
  EXPECT_EQ(cs->dialogText->text, CutScene::kLineTexts[0]);
  EXPECT_TRUE(cs->nextButton->activeSelf());
  EXPECT_EQ(Pose(), "t_idle");
  struct Row {
    const char* pose;
    bool recruitPortrait;
  } rows[] = {{"t_talk", false}, {"t_talk2", false}, {"t_talk", false},
              {"t_talk", false}, {"t_talk", false},  {"t_talk2", false},
              {"t_idle", true},  {"t_talk2", false}, {"t_idle", true}};
  for (int i = 1; i < CutScene::kLines; ++i) {
    cs->NextClicked();
    ASSERT_EQ(cs->index(), i);
    EXPECT_FALSE(cs->nextButton->activeSelf());
    EXPECT_EQ(Pose(), rows[i].pose) << "line " << i;
    EXPECT_EQ(cs->commando->activeSelf(), rows[i].recruitPortrait) << "line " << i;
    EXPECT_EQ(cs->sargent->activeSelf(), !rows[i].recruitPortrait) << "line " << i;
    Engine::Get().Frame(kFrame);
    cs->SkipClicked();  // the whole line, the sergeant at ease, Next back
    EXPECT_EQ(cs->dialogText->text, CutScene::kLineTexts[i]);
    EXPECT_EQ(Pose(), "t_idle");
    EXPECT_TRUE(cs->nextButton->activeSelf());
    cs->SkipClicked();  // a second Skip repeats the same harmless steps
    EXPECT_EQ(cs->dialogText->text, CutScene::kLineTexts[i]);
  }
  // Next after "Roger!" only empties the box.
  cs->NextClicked();
  EXPECT_EQ(cs->dialogText->text, "");
  // The box stays open because the hand-over, which closes it, is still more than 2 s away.
  EXPECT_TRUE(cs->dialogObj->activeSelf());
  EXPECT_FALSE(cs->nextButton->activeSelf());
}

TEST_F(ConversationTest, TheHandOverHappensOnceEvenWithSkipAndNextInOneFrame) {
  Build();
  Engine::Get().Frame(kFrame);
  Step(2.05);
  for (int i = 0; i < 7; ++i) SkipAndNext();
  ASSERT_EQ(cs->index(), 7);
  cs->SkipClicked();
  cs->NextClicked();  // "Roger!" begins: the hand-over runs 2.5 s from here
  cs->SkipClicked();
  cs->NextClicked();  // both in the same frame, past the last line
  cs->RogerDialog();  // and "Roger!" asked for again
  // Stops 0.1 s before the hand-over is due. Had one of the extra clicks completed it early, the
  // count would already be 1; had RogerDialog begun a second wait, the later 5 s step would bring
  // it to 2.
  Step(2.4);
  EXPECT_EQ(probe->calls, 0);
  EXPECT_TRUE(cs->OpensLevel());
  Step(0.2);
  EXPECT_EQ(probe->calls, 1);
  EXPECT_FALSE(cs->OpensLevel());
  EXPECT_FALSE(cs->dialogObj->activeSelf());
  EXPECT_FALSE(cs->gameObject()->activeSelf());
  Step(5);
  EXPECT_EQ(probe->calls, 1);
}

// SKIP INTRO ends the conversation at once, mid-line, and hands over once. The mission's
// next start on the same visit (a Restart) leaves the conversation out; back in the menu, the
// next visit has it again.
TEST_F(ConversationTest, SkipIntroHandsOverAtOnceAndARestartLeavesItOut) {
  Build();
  Engine::Get().Frame(kFrame);
  Step(2.3);  // the first line is being typed
  ASSERT_EQ(cs->index(), 0);
  cs->SkipConversation();
  EXPECT_EQ(probe->calls, 1);
  EXPECT_FALSE(cs->gameObject()->activeSelf());
  // A second request on a conversation that has already ended must not hand over again, nor may a
  // wait left from the first one.
  cs->SkipConversation();
  Step(5);
  EXPECT_EQ(probe->calls, 1);
  // Seen is remembered for the kind of cut scene together with the level, so level 1 still gets
  // its own opening.
  EXPECT_TRUE(SeenCutScenes::Seen(SeenCutScenes::Kind::Opening, 0));
  EXPECT_FALSE(SeenCutScenes::Seen(SeenCutScenes::Kind::Opening, 1));

  // The seen mark is not part of the scene and outlives this change. Build makes a new probe, so
  // its count starts again from 0.
  Engine::Get().SetActiveScene(std::make_unique<Scene>("GamePlay", 1));  // Restart
  Build();
  EXPECT_FALSE(cs->OpensLevel());
  Engine::Get().Frame(kFrame);
  EXPECT_FALSE(cs->gameObject()->activeSelf());
  Step(10);
  EXPECT_EQ(probe->calls, 0);  // the game manager started the mission itself

  SeenCutScenes::Forget();  // the menu scene started
  Engine::Get().SetActiveScene(std::make_unique<Scene>("GamePlay", 1));
  Build();
  EXPECT_TRUE(cs->OpensLevel());
}

TEST_F(ConversationTest, AFrozenGameHoldsTheConversation) {
  Build();
  Engine::Get().Frame(kFrame);
  Time::timeScale = 0;
  // Ten seconds of frames would be five times the opening wait if it ran in unscaled time. With
  // the scale back at 1, the full 2 s still have to pass.
  Step(10);
  EXPECT_EQ(cs->index(), -1);
  Time::timeScale = 1;
  Step(2.05);
  EXPECT_EQ(cs->index(), 0);
}

TEST(CutSceneLoad, AHandOverNameThatMatchesNoMethodFailsTheLoad) {
  struct Case {
    // Placed in the document as the first component of the second object, hence the path
    // /objects/1/components/0 in the expected message.
    Json cutScene;
    const char* error;  // "" loads
  } cases[] = {
      {{{"type", "CutScene"}, {"gameManager", "GameManager"}}, ""},
      {{{"type", "CutScene"},
        {"gameManager", "GameManager"},
        {"firstPersonHandOver", "Select1stPersonControler"}},
       "/objects/1/components/0: firstPersonHandOver: no component on \"GameManager\" has a method "
       "\"Select1stPersonControler\""},
      {{{"type", "CutScene"},
        {"gameManager", "GameManager"},
        {"thirdPersonHandOver", "Select3rdPersonController"}},
       "thirdPersonHandOver: no component"},
      {{{"type", "CutScene"}, {"gameManager", "GameManager"}, {"firstPersonHandOver", "SetLevel"}}, ""},
      {{{"type", "CutScene"}}, "needs the gameManager reference"},
  };
  // Method names are checked while the document loads, so a misspelt one is reported there and not
  // when the conversation reaches its end. The first case gives no names and so depends on the
  // defaults; SetLevel passes because GameManager has such a method; without a gameManager
  // reference there is no object to search.
  for (const Case& c : cases) {
    Json doc = {
        {"objects", Json::array({{{"name", "GameManager"}, {"components", {{{"type", "GameManager"}}}}},
                                 {{"name", "Conversation"}, {"components", Json::array({c.cutScene})}}})}};
    Scene scene("t", -1);
    std::string err;
    const bool ok = SceneLoader::LoadDocument(scene, doc, "levels/level0.json", err);
    if (std::string(c.error).empty()) {
      EXPECT_TRUE(ok) << err;
    } else {
      EXPECT_FALSE(ok);
      EXPECT_NE(err.find(c.error), std::string::npos) << err;
      // rfind from position 0 can match at the very start and nowhere else, so the message has to
      // begin with the file's name.
      EXPECT_EQ(err.rfind("levels/level0.json: ", 0), 0u) << err;
    }
  }
}

TEST(CutSceneLoad, ATimelineEventThatMatchesNoMethodFailsTheLoad) {
  // The two names differ in the case of one letter, so this also shows that the match is
  // case-sensitive.
  for (const char* name : {"FinishCutScene", "FinishCutscene"}) {
    auto clip = std::make_shared<AnimationClip>();
    // The clip registry is shared and keeps the first round's clip, so the second round needs a
    // different name.
    clip->name = std::string("t_events_") + name;
    clip->length = 1;
    clip->AddEvent(0.5f, name);
    Clips::Add(clip);
    Json doc = {{"objects", Json::array({{{"name", "Timeline"},
                                          {"components", Json::array({{{"type", "CutSceneController"}},
                                                                      {{"type", "Animation"},
                                                                       {"clips", Json::array({clip->name})},
                                                                       {"clip", clip->name}}})}}})}};
    Scene scene("t", -1);
    std::string err;
    const bool ok = SceneLoader::LoadDocument(scene, doc, "levels/level0.json", err);
    if (std::string(name) == "FinishCutScene") {
      EXPECT_TRUE(ok) << err;
    } else {
      EXPECT_FALSE(ok);
      // The error points at component 1, the Animation that plays the clip, although the missing
      // method was looked for on the controller beside it.
      EXPECT_NE(err.find("levels/level0.json: /objects/0/components/1"), std::string::npos) << err;
      EXPECT_NE(err.find("\"FinishCutscene\""), std::string::npos) << err;
    }
  }
}

// ----- the mission cut-scene controller -------------------------------------------------------

class MissionCutSceneTest : public CutScenesTest {
 protected:
  // A cut scene root holding its timeline: the controller, the typing click and the actor.
  void Build(std::vector<std::pair<float, std::pair<std::string, Json>>> events, float length) {
    hud = MakeHud();
    GameObject* gmObj = Make("GameManager");
    gm = gmObj->AddComponent<GameManager>();
    // Activating this root is what starts the cut scene, so it stays inactive until the references
    // below are set.
    root = Make("Cut Scene Root", nullptr, false);
    GameObject* timeline = Make("Timeline", Make("Shots", root));
    auto* click = timeline->AddComponent<AudioSource>();
    click->playOnAwake = false;
    ctl = timeline->AddComponent<CutSceneController>();
    ctl->uiHandler = hud;
    ctl->gameManager = gm;
    hud->gameManager = gm;
    GameObject* fader = Make("Fader Template", nullptr, false);
    // The fader stays in the scene once the screen is clear, so a test can still count it later.
    fader->AddComponent<SceneFader>()->destroyWhenClear = false;
    ctl->sceneFaderObj = fader;
    actor = Make("Actor", timeline);
    actor->tag = "TargetBoard";
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "t_timeline";
    clip->length = length;
    // An event is a time in seconds, a method name and the argument for it; null stands for a
    // method that takes none.
    for (auto& [t, call] : events) clip->AddEvent(t, call.first, call.second);
    Clips::Add(clip);
    anim = timeline->AddComponent<Animation>();
    anim->clips = {"t_timeline"};
    anim->clip = "t_timeline";
    anim->wrapMode = "Once";
    // Entry 0 matches the current level set in SetUp. A test on another level has to fill that
    // level's entry too.
    gm->cutScenes[0] = root;
  }
  HUD* hud = nullptr;
  GameManager* gm = nullptr;
  GameObject* root = nullptr;
  GameObject* actor = nullptr;
  CutSceneController* ctl = nullptr;
  Animation* anim = nullptr;
};

// Records the timeline calls it receives, in order.
class CallLog : public Component {
  KM_COMPONENT(CallLog, Component)
 public:
  // Static, so a test can read it without holding the component. It therefore outlives the test
  // and has to be cleared before use.
  static inline std::string log;
  void A() { log += "a"; }
  void B() { log += "b"; }
  void C() { log += "c"; }
};
void CallLog::Reflect(TypeBuilder<CallLog>& t) {
  t.Method("A", &CallLog::A).Method("B", &CallLog::B).Method("C", &CallLog::C);
}
KM_REFLECT(CallLog)

TEST_F(MissionCutSceneTest, TimelineEventsFireOnceEachInOrderOnASlowFrame) {
  Build({{0.3f, {"A", nullptr}}, {0.35f, {"B", nullptr}}, {0.4f, {"C", nullptr}}, {0.6f, {"showText", 0}}},
        1.0f);
  ctl->gameObject()->AddComponent<CallLog>();
  CallLog::log.clear();
  std::string err;
  // Binding looks up the event names among the components on the timeline's object, so CallLog
  // must have been added by now, or A, B and C would not be found.
  ASSERT_TRUE(anim->Bind(err)) << err;
  root->SetActive(true);
  Engine::Get().Frame(kFrame);
  anim->Play("t_timeline");
  EXPECT_TRUE(CutScenePlaying());
  Step(0.2);
  EXPECT_EQ(CallLog::log, "");
  // The clip goes from about 0.2 s to 0.45 s in a single frame, past the events at 0.3, 0.35 and
  // 0.4 s.
  Engine::Get().Frame(0.25);  // one slow frame over three events
  EXPECT_EQ(CallLog::log, "abc");
  Step(3);
  EXPECT_EQ(CallLog::log, "abc");
  // The event at 0.6 s passed its argument 0 to showText. That line stays up for 8 s in all, so
  // its box is still open here, about 3.45 s into the timeline.
  EXPECT_TRUE(hud->cutSceneTxt->gameObject()->transform().parent()->gameObject()->activeSelf());
}

TEST_F(MissionCutSceneTest, ALineTypesWithAClickPerLetterAndCanBeCompletedByATap) {
  Build({}, 1);
  root->SetActive(true);
  Engine::Get().Frame(kFrame);
  GameObject* box = hud->cutSceneTxt->transform().parent()->gameObject();
  ctl->showText(0);
  EXPECT_TRUE(box->activeSelf());
  // The first letter appears as the 1 s lead-in ends and the others follow 0.1 s apart, so the
  // tenth is up at 1.9 s and the eleventh is due at 2 s. At 1.95 s exactly "Welcome Se" shows.
  Step(1.0 + 10 * 0.1 - 0.05);
  EXPECT_EQ(hud->cutSceneTxt->text, "Welcome Se");
  box->GetComponent<SubtitleBox>()->Tapped();
  EXPECT_EQ(hud->cutSceneTxt->text, "Welcome Sergeant Major! You are on a Mission.");
  // The hold counts from the tap, not from when the typing would have ended.
  Step(2.45);
  EXPECT_TRUE(box->activeSelf());  // the hold of 2.5 s after the line is up
  Step(0.2);
  EXPECT_FALSE(box->activeSelf());
  EXPECT_EQ(hud->cutSceneTxt->text, "");
  // Untouched, the 45 letters take 8 s with the lead-in and the hold.
  ctl->showText(0);
  Step(7.95);
  EXPECT_TRUE(box->activeSelf());
  Step(0.1);
  EXPECT_FALSE(box->activeSelf());
}

// A line the timeline asks for while another is up waits until that one has been shown whole
// for 2.5 s; lines asked for meanwhile follow in order, each with its own lead-in.
TEST_F(MissionCutSceneTest, ALineAskedForTooSoonWaitsUntilTheOneUpHasBeenReadWhole) {
  Build({}, 1);
  root->SetActive(true);
  Engine::Get().Frame(kFrame);
  ctl->showText(0);  // 45 letters: whole at 5.5 s, held to 8 s
  Step(3);
  // Both requests arrive at 3 s, with the first line not half typed. Neither may replace that
  // line, and the second may not push out the first.
  ctl->showText(1);
  ctl->showText(2);
  Step(2.45);
  EXPECT_EQ(hud->cutSceneTxt->text, "Welcome Sergeant Major! You are on a Mission.");
  Step(2.5);  // 7.95 s: still the first line, whole
  EXPECT_EQ(hud->cutSceneTxt->text, "Welcome Sergeant Major! You are on a Mission.");
  Step(0.5);  // 8.45 s: the second line's lead-in
  EXPECT_EQ(hud->cutSceneTxt->text, "");
  Step(5.55);  // whole at 13.8 s, held to 16.3
  EXPECT_EQ(hud->cutSceneTxt->text, "Watch out the enemies and kill all of them first!");
  Step(2.2);
  EXPECT_EQ(hud->cutSceneTxt->text, "Watch out the enemies and kill all of them first!");
  Step(3.8);  // 20 s: the third, whole at 19.9 s
  EXPECT_EQ(hud->cutSceneTxt->text, "Jump and take the position!");
  GameObject* box = hud->cutSceneTxt->transform().parent()->gameObject();
  Step(2.3);
  EXPECT_TRUE(box->activeSelf());
  Step(0.3);  // its hold ends at 22.5 s
  EXPECT_FALSE(box->activeSelf());
}

TEST_F(MissionCutSceneTest, LevelSixBlacksTheScreenOnItsEmptyLine) {
  // Set before Build, so the game manager and the controller are made with level six already
  // current.
  MyGameConstants::currentLevel = 6;
  Build({}, 1);
  gm->cutScenes[6] = root;
  root->SetActive(true);
  Engine::Get().Frame(kFrame);
  ctl->showText(1);
  // The sheet comes down when the 1 s lead-in of the line is over: not yet at 0.95 s, but there at
  // 1.05 s.
  Step(0.95);
  EXPECT_FALSE(hud->fadeOutSheet->activeSelf());
  Step(0.1);
  EXPECT_TRUE(hud->fadeOutSheet->activeSelf());
  EXPECT_EQ(hud->cutSceneTxt->text, "");
  ctl->FinishCutScene();  // the fade from black takes over from the sheet
  EXPECT_FALSE(hud->fadeOutSheet->activeSelf());
}

TEST_F(MissionCutSceneTest, SkipDuringTheFadeFinishesOnceAndHandsOverToPlay) {
  Build({}, 1);
  root->SetActive(true);
  ASSERT_TRUE(hud->EnterCutScene());
  Engine::Get().Frame(kFrame);
  hud->SkipCutScene();
  // Play resumes at once; the level does not wait for the fade that has just begun.
  EXPECT_FALSE(CutScenePlaying());
  EXPECT_FALSE(root->activeSelf());
  EXPECT_FALSE(hud->cutSceneDialogue->activeSelf());
  std::vector<SceneFader*> faders;
  GameObject::FindObjectsOfType(faders);
  ASSERT_EQ(faders.size(), 1u);
  EXPECT_TRUE(faders[0]->fading());
  Step(0.5);
  // A skip can be asked for twice, and the timeline may reach its own finish as well. Neither may
  // start a second fade, which would black out a game already in play.
  hud->SkipCutScene();  // again, while the screen clears
  ctl->FinishCutScene();
  faders.clear();
  GameObject::FindObjectsOfType(faders);
  EXPECT_EQ(faders.size(), 1u);
}

TEST_F(MissionCutSceneTest, ActorJumpsRunsAndSpeaksLineAfterLine) {
  Build({}, 1);
  auto c = std::make_shared<AnimatorController>();
  c->name = "t_actor";
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "t_actor_clip";
  clip->length = 1;
  c->states.push_back({"Seated", clip->name, clip, 1, true});
  // The controller declares the triggers and flags the actor's moves refer to, so the flags can be
  // read back below.
  for (const char* p : {"MoveToJump", "MoveToSitting"}) c->parameters.push_back({p, ParamType::Trigger, 0});
  for (const char* p : {"isJump", "isSitting"}) c->parameters.push_back({p, ParamType::Bool, 0});
  AnimatorControllers::Add(c);
  actor->AddComponent<Animator>()->controller = "t_actor";
  std::vector<AudioSource*> voices;
  for (int i = 0; i < 2; ++i) {
    voices.push_back(actor->AddComponent<AudioSource>());
    voices.back()->playOnAwake = false;
  }
  // A target board elsewhere with the same tag is not the actor.
  Make("Board")->tag = "TargetBoard";
  root->SetActive(true);
  Engine::Get().Frame(kFrame);
  // The board made above has the same tag but stands outside the timeline, so the search has to
  // keep to the cut scene's own objects.
  EXPECT_EQ(ctl->FindActor(), actor);
  ctl->RunPlayerForPosition();
  EXPECT_TRUE(actor->GetComponent<Animator>()->GetBool("isSitting"));
  // One call more than there are voices: the first two take the sources in turn, and the third
  // finds none left and must do no harm. The sources were made with playOnAwake off, so the flag
  // shows which were used.
  for (int i = 0; i < 3; ++i) ctl->PlayPlayerVO();
  EXPECT_TRUE(voices[0]->playOnAwake);
  EXPECT_TRUE(voices[1]->playOnAwake);
  ctl->JumpPlayerFromCopter();  // no second part: the jump finishes the cut scene
  EXPECT_TRUE(actor->GetComponent<Animator>()->GetBool("isJump"));
  EXPECT_FALSE(CutScenePlaying());
  EXPECT_FALSE(root->activeSelf());
}

TEST_F(MissionCutSceneTest, WaveReleasesWaitForTheCutScene) {
  Build({}, 1);
  GameObject* level = Make("Level");
  GameObject* enemy = Make("Enemy 1", level, false);
  auto* release = level->AddComponent<EnemyActivationController>();
  release->gameManager = gm;
  release->totalWave = 1;
  release->DelayTime = 1;
  release->enemies = {enemy};
  root->SetActive(true);
  // Far longer than the 1 s DelayTime, so it is the cut scene and not the delay that keeps the
  // enemy hidden.
  Step(6);
  EXPECT_FALSE(enemy->activeSelf());
  ctl->FinishCutScene();
  Step(1.1);
  EXPECT_TRUE(enemy->activeSelf());
}

TEST_F(MissionCutSceneTest, ACutSceneLeftUnfinishedDoesNotHoldTheNextLevel) {
  Build({}, 1);
  root->SetActive(true);
  Engine::Get().Frame(kFrame);
  ASSERT_TRUE(CutScenePlaying());
  // The scene goes without FinishCutScene having been called, so the hold on the enemies has to
  // end with the scene itself.
  Engine::Get().SetActiveScene(std::make_unique<Scene>("Menu", 0));  // home from the pause dialog
  Engine::Get().Frame(kFrame);
  EXPECT_FALSE(CutScenePlaying());
}

TEST_F(MissionCutSceneTest, SubtitlesFollowTheStoredSizeAndBackground) {
  HUD* h = MakeHud();
  GameObject* box = h->cutSceneTxt->transform().parent()->gameObject();
  auto* sb = box->GetComponent<SubtitleBox>();
  struct Case {
    int size, background;
    float fontSize, alpha;
  } cases[] = {{0, 0, 32, 0}, {1, 0, 44, 0}, {0, 1, 32, 0.72f}, {1, 1, 44, 0.72f}, {7, -1, 32, 0}};
  // The last case stores values outside the choices, 7 and -1, which must give the small text and
  // the clear background of 0 and 0.
  for (const Case& c : cases) {
    Settings::SetInt(SubtitleBox::kSizeKey, c.size);
    Settings::SetInt(SubtitleBox::kBackgroundKey, c.background);
    // The box lies inside this object, so both have to be active before it counts as shown.
    h->cutSceneDialogue->SetActive(true);
    box->SetActive(true);
    EXPECT_EQ(sb->line->fontSize, c.fontSize);
    EXPECT_FLOAT_EQ(sb->backdrop->color.a, c.alpha);
    // Hidden again so that the next case activates it anew, which is when the stored choices are
    // read.
    box->SetActive(false);
  }
}

}  // namespace
