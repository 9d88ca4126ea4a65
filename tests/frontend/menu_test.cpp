/*
 * Builds a small menu scene in memory, runs engine frames over it and checks what is shown, what
 * is stored and what is asked of the platform. A MenuTest starts with an emptied settings
 * directory; Build makes the scene and runs its first frame, in which the menu reads its counters,
 * so stored values must be in place before it. Restart drops the scene and the open store and
 * makes both again from the same directory, which shows what was really saved. Settings, Input,
 * Application, MyGameConstants and the engine hold static state, so a change left behind would
 * reach the next test.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/my_game_constants.h"
#include "core/key_bindings.h"
#include "frontend/key_rebinder.h"
#include "frontend/level_selection.h"
#include "frontend/main_menu.h"
#include "frontend/quit_prompt.h"
#include "frontend/outbound_links.h"
#include "frontend/rate_us.h"
#include "ui/focus_pause.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/application.h"
#include "platform/core/console_commands.h"
#include "platform/input/input.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/settings/settings.h"

using namespace engine;
using namespace game;

namespace {

// A menu scene in code: the main menu, a rate prompt and button, and a ten-level carousel.
class MenuTest : public ::testing::Test {
 protected:
  // The directory is emptied before Settings opens it, so a run that ended early under the same
  // process id leaves no counters behind. The process id in the name keeps test processes running
  // side by side out of each other's store.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("km_menu_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(Settings::Open(dir_.string()));
    MyGameConstants::isShowLevelSelection = false;
    Assets::SetRoot(std::string(KM_SOURCE_DIR) + "/assets");
    Input::Install();
    Input::Reset();
    Engine::Get().quitRequested = false;
  }
  // The engine shuts down first, while the input and the store its scene uses are still there. The
  // directory is deleted only once the store is closed.
  void TearDown() override {
    Engine::Get().Shutdown();
    Engine::Get().quitRequested = false;
    Input::Uninstall();
    Assets::SetRoot("");
    Settings::Close();
    std::filesystem::remove_all(dir_);
    MyGameConstants::isShowLevelSelection = false;
    // PlayLevel writes the chosen mission here, so both values go back to their starting state for
    // the next test.
    MyGameConstants::currentLevel = 0;
    MyGameConstants::sceneToLoad = 1;
  }
  // Needs scene_ to be set, so a test can call it only after Build has begun. Pass active as false
  // when a component must have its fields filled in before it wakes.
  GameObject* Make(const std::string& name, GameObject* parent = nullptr, bool active = true) {
    GameObject* g = GameObject::Create(name, scene_);
    if (parent) g->transform().SetParent(&parent->transform(), false);
    g->SetActive(active);
    return g;
  }
  // All references are filled in before the scene becomes active, because the first frame already
  // uses them: by the time Build returns the visit is counted and the rate prompt is shown or not.
  // Anything a test wants in the store has to be written before this call.
  void Build() {
    auto scene = std::make_unique<Scene>("Menu", 0);
    scene_ = scene.get();
    GameObject* root = Make("Menu");
    menu = root->AddComponent<MainMenu>();
    menu->mainMenu = Make("Main", root);
    // Starts hidden, so finding it active later means the menu opened it.
    menu->rateUs = Make("Rate Prompt", root, false);
    menu->rateUsBtn = Make("Rate Button", root);
    prompt = menu->rateUs->AddComponent<game::RateUs>();
    GameObject* selObj = Make("Level Selection", root, false);
    menu->levelSelection = selObj;
    sel = selObj->AddComponent<LevelSelection>();
    sel->lockBtn = Make("Lock", selObj);
    sel->objectiveTxt = Make("Objective", selObj)->AddComponent<Text>();
    sel->playBtn = Make("Play", selObj)->AddComponent<Button>();
    sel->unlockAll = Make("Unlock All", selObj);
    sel->loading = Make("Loading", root, false);
    // Title i and picture i belong to level i; Shown relies on the two lists having the same order
    // and length.
    for (int i = 0; i < 10; ++i) {
      sel->missionsTxt.push_back(Make("Title " + std::to_string(i), selObj)->AddComponent<Image>());
      sel->levelsImg.push_back(Make("Picture " + std::to_string(i), selObj)->AddComponent<Image>());
    }
    // Ownership moves to the engine here. scene_ and the component pointers stay usable until the
    // next Shutdown.
    Engine::Get().SetActiveScene(std::move(scene));
    Engine::Get().Frame(1.0 / 60);
  }
  // Gives the index of the one visible level, or -1 when none is. Were pictures 2 and 5 both
  // active, the second would fail the expectation on shown and the result would be 5.
  int Shown() {
    int shown = -1;
    for (int i = 0; i < 10; ++i)
      if (sel->levelsImg[i]->gameObject()->activeSelf()) {
        EXPECT_EQ(shown, -1) << "two levels shown";
        EXPECT_TRUE(sel->missionsTxt[i]->gameObject()->activeSelf());
        shown = i;
      }
    return shown;
  }
  // Stays the same through a Restart, so the reopened store finds the files of the one before.
  std::filesystem::path dir_;
  Scene* scene_ = nullptr;
  // One start of the game: the store is read from disk again and the menu scene built afresh.
  void Restart() {
    // The scene goes before the store it reads, and Build comes last because its first frame needs
    // the reopened store. All pointers taken from the old scene are stale afterwards; Build sets
    // the fixture's own again.
    Engine::Get().Shutdown();
    Settings::Close();
    ASSERT_TRUE(Settings::Open(dir_.string()));
    Build();
  }
  // The back key, as the player presses it: down for one frame, read by the menu's Update.
  void PressBack() {
    std::string out;
    const ConsoleCommands::Entry* back = ConsoleCommands::Find("back");
    // A missing command fails here instead of being called through a null pointer. A failed ASSERT
    // leaves only this helper, not the test that called it.
    ASSERT_TRUE(back && back->handler({}, out)) << out;
    Engine::Get().Frame(1.0 / 60);
  }
  MainMenu* menu = nullptr;
  LevelSelection* sel = nullptr;
  game::RateUs* prompt = nullptr;
};

// On an empty store only level 0 can be played. The carousel is a ring of ten: from level 1 two
// steps back give 0 and then 9, and one step forward from 9 gives 0 again.
TEST_F(MenuTest, FirstRunCarouselWrapsAndLocks) {
  Build();
  EXPECT_EQ(Settings::GetInt("RateIt"), 2);  // the first visit counts and shows no prompt
  EXPECT_FALSE(menu->rateUs->activeSelf());
  menu->PlayClicked();
  EXPECT_TRUE(menu->levelSelection->activeSelf());
  EXPECT_FALSE(menu->mainMenu->activeSelf());
  EXPECT_EQ(Shown(), 0);
  EXPECT_TRUE(sel->playBtn->interactable);
  EXPECT_FALSE(sel->lockBtn->activeSelf());
  EXPECT_EQ(sel->objectiveTxt->text, MyGameConstants::objectivePerLvlText[0]);
  sel->showNextLevel();
  EXPECT_EQ(Shown(), 1);
  EXPECT_FALSE(sel->playBtn->interactable);
  EXPECT_TRUE(sel->lockBtn->activeSelf());
  // The call goes straight to the method, past the disabled button, so the method itself has to
  // refuse a locked level.
  sel->PlayLevel();  // locked: nothing
  EXPECT_FALSE(sel->loading->activeSelf());
  sel->showPreLevel();
  sel->showPreLevel();
  EXPECT_EQ(Shown(), 9);
  sel->showNextLevel();
  EXPECT_EQ(Shown(), 0);
  sel->PlayLevel();
  EXPECT_TRUE(sel->loading->activeSelf());
  EXPECT_EQ(MyGameConstants::currentLevel, 0);
  EXPECT_EQ(MyGameConstants::sceneToLoad, 1);
}

TEST_F(MenuTest, EverythingUnlockedOpensAtTheLastLevel) {
  // One more than the last index: 10 is read as 9, the highest level there is, and the Unlock All
  // button has nothing left to offer.
  Settings::SetInt("LevelsUnlocked", 10);
  Build();
  menu->PlayClicked();
  EXPECT_FALSE(sel->unlockAll->activeSelf());
  EXPECT_EQ(sel->currentUnlockedLevel, 9);
  EXPECT_EQ(Shown(), 9);
  EXPECT_TRUE(sel->playBtn->interactable);
}

// A count outside 0..9 in an edited or damaged store used to leave the carousel blank with a
// Start that loaded mission -5.
TEST_F(MenuTest, AnUnlockedCountOutOfRangeIsClampedOnReading) {
  // Negative counts are raised to 0 and large ones lowered to 9, so 1000 opens at level 9 and -5
  // at level 0. Both ends must be playable, and the mission started must be the one shown.
  struct Case {
    int stored, opensAt;
  } cases[] = {{-5, 0}, {-1, 0}, {1000, 9}};
  for (const Case& c : cases) {
    Settings::SetInt("LevelsUnlocked", c.stored);
    Build();
    menu->PlayClicked();
    EXPECT_EQ(sel->currentUnlockedLevel, c.opensAt) << c.stored;
    EXPECT_EQ(Shown(), c.opensAt) << c.stored;
    EXPECT_TRUE(sel->playBtn->interactable) << c.stored;
    sel->PlayLevel();
    EXPECT_EQ(MyGameConstants::currentLevel, c.opensAt) << c.stored;
    // Only the scene is dropped between rows. The store stays open, and the next row overwrites
    // the count before it builds again.
    Engine::Get().Shutdown();
  }
}

// The menu looks at the count before raising it. 2 is no multiple of three, so nothing is asked
// and 3 is stored; 3 asks and stores 4. With RateUs at 1 even 6 asks nothing, is not counted, and
// the rate button is hidden.
TEST_F(MenuTest, RatePromptOnEveryThirdCountedVisit) {
  struct Case {
    int rateIt, rateUs;
    bool prompt;
    int storedAfter;
    bool buttonShown;
  } cases[] = {{2, 0, false, 3, true}, {3, 0, true, 4, true}, {6, 1, false, 6, false}};
  for (const Case& c : cases) {
    Settings::SetInt("RateIt", c.rateIt);
    Settings::SetInt("RateUs", c.rateUs);
    Build();
    EXPECT_EQ(menu->rateUs->activeSelf(), c.prompt) << c.rateIt;
    EXPECT_EQ(Settings::GetInt("RateIt"), c.storedAfter) << c.rateIt;
    EXPECT_EQ(menu->rateUsBtn->activeSelf(), c.buttonShown) << c.rateIt;
    Engine::Get().Shutdown();
  }
}

TEST_F(MenuTest, ComingBackFromAMissionOpensLevelSelectionUncounted) {
  // A count of 3 would bring up the prompt on an ordinary visit, so a hidden prompt here shows
  // that the return path skips the question.
  Settings::SetInt("RateIt", 3);
  MyGameConstants::isShowLevelSelection = true;
  Build();
  // The flag works once: the menu clears it on reading, or the next ordinary visit would open the
  // level selection too.
  EXPECT_FALSE(MyGameConstants::isShowLevelSelection);
  EXPECT_TRUE(menu->levelSelection->activeSelf());
  EXPECT_FALSE(menu->rateUs->activeSelf());
  EXPECT_EQ(Settings::GetInt("RateIt"), 3);
}

TEST_F(MenuTest, RateButtonStoresAndOpensOnlyTheStorePage) {
  Build();
  menu->RateUs();
  EXPECT_EQ(Settings::GetInt("RateUs"), 1);
  // The mark is already on disk when the store page opens, so leaving the game for that page
  // cannot lose it.
  EXPECT_FALSE(Settings::HasUnsavedChanges());
  EXPECT_EQ(Application::lastOpenedURL, OutboundLinks::Address(Link::RateUs));
  // Without this, the comparison above would also hold if no address were configured and nothing
  // had been opened.
  EXPECT_FALSE(Application::lastOpenedURL.empty());
  EXPECT_FALSE(menu->rateUsBtn->activeSelf());
}

// Counting starts at 1, so the nth visit sees the value n: visit 3 sees 3 and asks, visits 4 and 5
// see 4 and 5, and visit 6 asks again.
TEST_F(MenuTest, RatePromptAnswersHoldAcrossRestarts) {
  // Visits 1 and 2 ask nothing; the 3rd asks. Later leaves it to the 6th; Never ends it.
  Build();
  EXPECT_FALSE(menu->rateUs->activeSelf());
  Restart();
  EXPECT_FALSE(menu->rateUs->activeSelf());
  Restart();
  ASSERT_TRUE(menu->rateUs->activeSelf());
  prompt->NotNowClicked();
  EXPECT_FALSE(menu->rateUs->activeSelf());
  EXPECT_EQ(Settings::GetInt("RateUs"), 0);
  Restart();
  Restart();
  EXPECT_FALSE(menu->rateUs->activeSelf());
  Restart();
  ASSERT_TRUE(menu->rateUs->activeSelf()) << "the 6th counted visit asks again";
  prompt->NeverClicked();
  EXPECT_FALSE(Settings::HasUnsavedChanges()) << "Never is saved at once";
  const int counted = Settings::GetInt("RateIt");
  // Four more starts are enough: if Never did not hold, they would see 7, 8, 9 and 10, and the one
  // at 9 would ask.
  for (int i = 0; i < 4; ++i) {
    Restart();
    EXPECT_FALSE(menu->rateUs->activeSelf());
    EXPECT_FALSE(menu->rateUsBtn->activeSelf());
  }
  EXPECT_EQ(Settings::GetInt("RateIt"), counted) << "visits after Never are not counted";
}

TEST_F(MenuTest, RateNowStoresTheMarkAndOpensTheStorePage) {
  Settings::SetInt("RateIt", 3);
  Build();
  ASSERT_TRUE(menu->rateUs->activeSelf());
  // The counter runs for the whole process, so the test compares against its value before the
  // click.
  const int opened = Application::openedURLCount;
  prompt->RateUsClicked();
  EXPECT_FALSE(menu->rateUs->activeSelf());
  EXPECT_EQ(Application::openedURLCount, opened + 1);
  EXPECT_EQ(Application::lastOpenedURL, OutboundLinks::Address(Link::RateUs));
  // The mark is checked after a reopen, which proves that it reached the disk and that the next
  // start hides the button because of it.
  Restart();
  EXPECT_EQ(Settings::GetInt("RateUs"), 1);
  EXPECT_FALSE(menu->rateUsBtn->activeSelf());
}

// Takes the back key through the layers that can lie over the main menu: the rate prompt, the
// carousel, a running load and finally the bare menu. Each must use up the key before it can mean
// quit.
TEST_F(MenuTest, BackKeyClosesTheCarouselAndQuitsOnlyFromTheMainMenu) {
  Settings::SetInt("RateIt", 3);
  Build();
  ASSERT_TRUE(menu->rateUs->activeSelf());
  PressBack();
  EXPECT_FALSE(menu->rateUs->activeSelf()) << "back answers the rate prompt with Not Now";
  EXPECT_EQ(Settings::GetInt("RateUs"), 0);
  EXPECT_FALSE(Application::quitRequested());

  menu->PlayClicked();
  ASSERT_TRUE(menu->levelSelection->activeSelf());
  // The last error stays set from earlier loads, so only a change from this value shows that back
  // made a new request.
  const std::string errorBefore = SceneManager::lastError();
  PressBack();
  EXPECT_FALSE(Application::quitRequested()) << "back on the carousel must not quit the game";
  // It asks for the menu scene, as the carousel's Back button does. This test runs without a
  // sound bank, so the real menu file does not build here: its refusal shows the request.
  EXPECT_NE(SceneManager::lastError(), errorBefore);
  EXPECT_NE(SceneManager::lastError().find("scenes/Menu.json"), std::string::npos)
      << SceneManager::lastError();

  // The two restarts in this test see visit counts 4 and 5, neither a multiple of three, so no
  // rate prompt lies on top to take the key.
  Restart();
  menu->PlayClicked();
  sel->PlayLevel();
  ASSERT_TRUE(sel->loading->activeSelf());
  // Copies the newest log line. The empty case is handled apart, since back() on an empty
  // container is undefined.
  auto lastLine = [] { return Log::Recent().empty() ? std::string() : Log::Recent().back(); };
  // A marker: a request for the menu scene would log its refusal after this line, so finding the
  // marker still last means none was made.
  Log::Write(LogLevel::Info, "back pressed while loading");
  const std::string before = lastLine();
  PressBack();
  EXPECT_FALSE(Application::quitRequested());
  EXPECT_EQ(lastLine(), before) << "no menu scene asked for while a mission loads";

  Restart();
  EXPECT_FALSE(Application::quitRequested());
  // Set after Restart, because the rule belongs to the MainMenu that Restart has just created.
  menu->backRule = MenuBackRule::Quit;
  PressBack();
  EXPECT_TRUE(Application::quitRequested()) << "back on a phone's bare main menu quits";
}

// The back key on the bare main menu: a phone quits, a desktop asks first (and without its
// question quits as before), a page never ends; while the key page waits, back is its own.
TEST_F(MenuTest, BackOnTheBareMenuQuitsAsksOrStaysByWhereTheGameRuns) {
  // The rows differ in the rule and in whether a quit prompt is linked. Ask with nothing linked
  // falls back to quitting, so the key is never left without effect there.
  struct Case {
    const char* name;
    MenuBackRule rule;
    bool withPrompt, quits, asks;
  } cases[] = {
      {"phone", MenuBackRule::Quit, true, true, false},
      {"desktop", MenuBackRule::Ask, true, false, true},
      {"desktop without the question", MenuBackRule::Ask, false, true, false},
      {"page", MenuBackRule::Stay, true, false, false},
  };
  Settings::SetInt("RateUs", 1);  // no rate prompt on top
  for (const Case& c : cases) {
    Restart();
    // An earlier row may have ended in a quit request, which would make this one look as if it had
    // quit.
    Engine::Get().quitRequested = false;
    GameObject* ask = Make("Quit Prompt", menu->gameObject(), false);
    ask->AddComponent<QuitPrompt>();
    // The prompt object exists in all rows, so its state can be checked even where the menu knows
    // nothing of it.
    if (c.withPrompt) menu->quitPrompt = ask;
    menu->backRule = c.rule;
    PressBack();
    EXPECT_EQ(Application::quitRequested(), c.quits) << c.name;
    EXPECT_EQ(ask->activeSelf(), c.asks) << c.name;
    // Only the asking row goes on. Its second press closes the question, the third opens it again,
    // and then the QUIT button is used.
    if (!c.asks) continue;
    PressBack();
    EXPECT_FALSE(ask->activeSelf()) << c.name << ": back again closes the question";
    EXPECT_FALSE(Application::quitRequested()) << c.name;
    PressBack();
    ask->GetComponent<QuitPrompt>()->QuitClicked();
    EXPECT_TRUE(Application::quitRequested()) << c.name << ": QUIT ends the game";
  }

  // The key page waiting for a key, and the frame its Escape answers it in: back is the page's.
  Restart();
  Engine::Get().quitRequested = false;
  menu->backRule = MenuBackRule::Quit;
  auto* keys = Make("Keys", menu->gameObject())->AddComponent<KeyRebinder>();
  menu->keyRebinder = keys;
  // Lets the new component start before Rebind is called on it.
  Engine::Get().Frame(1.0 / 60);
  keys->Rebind(5);
  Engine::Get().Frame(1.0 / 60);
  std::string out;
  ASSERT_TRUE(ConsoleCommands::Find("key")->handler({"escape", "tap"}, out)) << out;
  Engine::Get().Frame(1.0 / 60);
  // The same Escape is both the answer to the key page and the back key. The menu must still treat
  // the page as owner of the key in the frame where the wait ends, or one press would do both.
  EXPECT_FALSE(Application::quitRequested()) << "the Escape that keeps the old key must not also quit";
  EXPECT_EQ(keys->waiting(), -1);
  // With nothing waiting any more, the next press belongs to the menu again.
  PressBack();
  EXPECT_TRUE(Application::quitRequested());
}

// The key page takes a pad button as it takes a key, names the pad's buttons once the player
// is on the pad, and the pad's Back keeps the old button.
TEST_F(MenuTest, TheKeyPageRebindsAGamepadButton) {
  Build();
  std::string err;
  ASSERT_TRUE(Input::LoadBindings(std::string(KM_SOURCE_DIR) + "/assets/input.json", err)) << err;
  // Created inactive so that the page has its full list of labels when it is switched on below.
  auto* keys = Make("Keys", menu->gameObject(), false)->AddComponent<KeyRebinder>();
  const auto& actions = KeyBindings::Actions();
  // One label per action in the same order, because the index given to Rebind also picks the
  // label.
  for (size_t i = 0; i < actions.size(); ++i)
    keys->keyLabels.push_back(Make(actions[i], keys->gameObject())->AddComponent<Text>());
  const int jump = int(std::find(actions.begin(), actions.end(), "Jump") - actions.begin());
  keys->gameObject()->SetActive(true);
  // Feeds a made-up SDL controller event to Input and runs a frame, so the page sees each change
  // by itself. The event is zeroed first, leaving no field undefined.
  auto pad = [](const char* name, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = 3;
    e.cbutton.button = Uint8(Input::PadButtonFromName(name));
    Input::HandleSdlEvent(&e);
    Engine::Get().Frame(1.0 / 60);
  };
  // The release is sent as well; otherwise the button would still count as held when the next one
  // is pressed.
  auto press = [&](const char* name) {
    pad(name, true);
    pad(name, false);
  };
  Engine::Get().Frame(1.0 / 60);
  keys->Rebind(jump);
  // A frame passes before the press, so that the page is already waiting when the button comes.
  Engine::Get().Frame(1.0 / 60);
  press("y");
  EXPECT_EQ(keys->waiting(), -1);
  EXPECT_EQ(Input::ButtonPad("Jump"), Input::PadButtonFromName("y"));
  EXPECT_EQ(Input::ButtonPad("Next Weapon"), Input::PadButtonFromName("a")) << "Y's old action takes A";
  EXPECT_EQ(keys->keyLabels[size_t(jump)]->text, "Pad Y") << "on the pad, the page names pad buttons";
  // The fallback of -1 tells a missing entry from a stored button number.
  EXPECT_EQ(Settings::GetInt(KeyBindings::StoredPad("Jump"), -1), Input::PadButtonFromName("y"));
  keys->Rebind(jump);
  Engine::Get().Frame(1.0 / 60);
  press("back");
  EXPECT_EQ(keys->waiting(), -1);
  EXPECT_EQ(Input::ButtonPad("Jump"), Input::PadButtonFromName("y")) << "the pad's Back keeps the old button";
  KeyBindings::ForgetStored();
}

// Minimised or put away, the menu's music goes quiet as a mission's does, and comes back.
TEST_F(MenuTest, TheMenuMutesWhenTheWindowIsPutAway) {
  Build();
  Make("Focus Pause", menu->gameObject())->AddComponent<FocusPause>();
  // The component has to be running before the focus event is raised, or nothing would react to
  // it.
  Engine::Get().Frame(1.0 / 60);
  ASSERT_FALSE(AudioListener::pause);
  Application::focusChanged().Raise(false);
  EXPECT_TRUE(AudioListener::pause);
  Application::focusChanged().Raise(true);
  EXPECT_FALSE(AudioListener::pause);
}

// Walks values inside and outside the range through to a started mission: 0 and 4 open at
// themselves, 10 and 1000 at 9, and -5 at 0. In all rows Start must lead to loading and not to a
// locked level.
TEST_F(MenuTest, DamagedUnlockCountsStillOpenAPlayableCarousel) {
  struct Case {
    int stored, opensAt;
  } cases[] = {{-5, 0}, {0, 0}, {4, 4}, {10, 9}, {1000, 9}};
  for (const Case& c : cases) {
    Settings::SetInt("LevelsUnlocked", c.stored);
    Build();
    menu->PlayClicked();
    EXPECT_EQ(Shown(), c.opensAt) << c.stored;
    sel->PlayLevel();
    EXPECT_TRUE(sel->loading->activeSelf()) << c.stored;
    EXPECT_EQ(MyGameConstants::currentLevel, c.opensAt) << c.stored;
    Engine::Get().Shutdown();
  }
}

TEST(OutboundLinks, OnlyPlainWebAddressesAreOpened) {
  struct Case {
    const char* url;
    bool opens;
  } cases[] = {
      {"https://keldmark.example/rate", true},
      {"http://keldmark.example/games?id=7#top", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://x.example/'; rm -rf ~; '", false},
      {"https://x.example/\"$(reboot)\"", false},
      {"https://x.example/`id`", false},
      {"https://", false},
      {"https:///path", false},
      {"HTTPS://x.example/", false},
      {"mailto:team@keldmark.example", false},
      {"", false},
  };
  std::string handed;
  // Replaces the real opener, so no browser starts and the test sees exactly what would be handed
  // on.
  Application::urlOpener = [&handed](const std::string& u) {
    handed = u;
    return true;
  };
  for (const Case& c : cases) {
    // Cleared for each row, or a refused address would seem to have been opened with the text of
    // an accepted one.
    handed.clear();
    EXPECT_EQ(Application::OpenURL(c.url), c.opens) << c.url;
    EXPECT_EQ(handed, c.opens ? c.url : "") << c.url << ": the opener sees only accepted addresses";
  }
  // The opener holds a reference to the local string, so it must be gone before the test returns.
  Application::urlOpener = nullptr;
}

TEST(OutboundLinks, ComeFromTheGamesConfigurationAndABadEntryOpensNothing) {
  Assets::SetRoot(std::string(KM_SOURCE_DIR) + "/assets");
  // The links are read again after each change of the asset root, so that the checks see the
  // entries of the new one.
  OutboundLinks::Reload();
  for (Link l : {Link::MoreGames, Link::RateUs, Link::PrivacyPolicy})
    EXPECT_TRUE(Application::IsWebAddress(OutboundLinks::Address(l)));
  // No scene can set them: the static game state has no such fields any more.
  const TypeInfo* statics = TypeRegistry::Get().Find("MyGameConstants");
  ASSERT_NE(statics, nullptr);
  for (const char* name : {"MoreGames", "RateUS", "PrivacyPolice"})
    EXPECT_EQ(statics->FindField(name), nullptr);

  const auto dir = std::filesystem::temp_directory_path() / ("km_links_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    // The inner block closes the file, which writes it out in full before Reload reads it.
    std::ofstream f(dir / "links.json");
    // One entry has a refused scheme, one is a number instead of text, and one is good. The good
    // one must still open: a bad entry costs only itself.
    f << R"({"moreGames": "file:///bin/sh", "rateUs": 5, "privacyPolicy": "https://ok.example/p"})";
  }
  Assets::SetRoot(dir.string());
  OutboundLinks::Reload();
  const int opened = Application::openedURLCount;
  EXPECT_FALSE(OutboundLinks::Open(Link::MoreGames));
  EXPECT_FALSE(OutboundLinks::Open(Link::RateUs));
  EXPECT_EQ(Application::openedURLCount, opened);
  EXPECT_TRUE(OutboundLinks::Open(Link::PrivacyPolicy));
  // The root and the links are reset before the directory goes, so later tests do not get these
  // entries.
  Assets::SetRoot("");
  OutboundLinks::Reload();
  std::filesystem::remove_all(dir);
}

}  // namespace

// The Install button is there only while the browser offers an install, and a tap shows the
// browser's prompt once and uses the offer up.
TEST_F(MenuTest, InstallButtonShowsOnlyWhileTheBrowserOffersIt) {
  int prompts = 0;
  // The counter is a local held by reference, so the prompter is taken out again before the test
  // ends.
  Application::installPrompter = [&prompts] { ++prompts; };
  Application::installOffered = false;
  Build();
  GameObject* button = Make("Install Button", menu->mainMenu.get(), false);
  menu->installBtn = button;
  // The button was linked after Build, so it takes another frame for the menu to set its
  // visibility.
  Engine::Get().Frame(1.0 / 60);
  EXPECT_FALSE(button->activeSelf()) << "no offer, no button";
  EXPECT_FALSE(Application::PromptInstall());
  EXPECT_EQ(prompts, 0);

  Application::installOffered = true;  // the offer comes after the menu is up
  Engine::Get().Frame(1.0 / 60);
  EXPECT_TRUE(button->activeSelf());
  menu->InstallClicked();
  EXPECT_EQ(prompts, 1);
  EXPECT_FALSE(Application::installOffered) << "a prompt uses the offer up";
  Engine::Get().Frame(1.0 / 60);
  EXPECT_FALSE(button->activeSelf());
  // Called directly although the button is hidden, to show that the used-up offer and not the
  // hidden button stops a second prompt.
  menu->InstallClicked();
  EXPECT_EQ(prompts, 1) << "no second prompt without a new offer";

  // Outside a browser there is no prompter: an offer alone shows nothing.
  Application::installPrompter = nullptr;
  Application::installOffered = true;
  Engine::Get().Frame(1.0 / 60);
  EXPECT_FALSE(button->activeSelf());
  Application::installOffered = false;
}
