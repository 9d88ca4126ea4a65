#include <gtest/gtest.h>

#include <filesystem>

#include "core/my_game_constants.h"
#include "frontend/level_selection.h"
#include "frontend/main_menu.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/settings/settings.h"

using namespace engine;
using namespace game;

namespace {

// A menu scene in code: the main menu, a rate prompt and button, and a ten-level carousel.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("km_menu_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(Settings::Open(dir_.string()));
    MyGameConstants::isShowLevelSelection = false;
  }
  void TearDown() override {
    Engine::Get().Shutdown();
    Settings::Close();
    std::filesystem::remove_all(dir_);
    MyGameConstants::isShowLevelSelection = false;
    MyGameConstants::currentLevel = 0;
    MyGameConstants::sceneToLoad = 1;
  }
  GameObject* Make(const std::string& name, GameObject* parent = nullptr, bool active = true) {
    GameObject* g = GameObject::Create(name, scene_);
    if (parent) g->transform().SetParent(&parent->transform(), false);
    g->SetActive(active);
    return g;
  }
  void Build() {
    auto scene = std::make_unique<Scene>("Menu", 0);
    scene_ = scene.get();
    GameObject* root = Make("Menu");
    menu = root->AddComponent<MainMenu>();
    menu->mainMenu = Make("Main", root);
    menu->rateUs = Make("Rate Prompt", root, false);
    menu->rateUsBtn = Make("Rate Button", root);
    GameObject* selObj = Make("Level Selection", root, false);
    menu->levelSelection = selObj;
    sel = selObj->AddComponent<LevelSelection>();
    sel->lockBtn = Make("Lock", selObj);
    sel->objectiveTxt = Make("Objective", selObj)->AddComponent<Text>();
    sel->playBtn = Make("Play", selObj)->AddComponent<Button>();
    sel->unlockAll = Make("Unlock All", selObj);
    sel->loading = Make("Loading", root, false);
    for (int i = 0; i < 10; ++i) {
      sel->missionsTxt.push_back(Make("Title " + std::to_string(i), selObj)->AddComponent<Image>());
      sel->levelsImg.push_back(Make("Picture " + std::to_string(i), selObj)->AddComponent<Image>());
    }
    Engine::Get().SetActiveScene(std::move(scene));
    Engine::Get().Frame(1.0 / 60);
  }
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
  std::filesystem::path dir_;
  Scene* scene_ = nullptr;
  MainMenu* menu = nullptr;
  LevelSelection* sel = nullptr;
};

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
    Engine::Get().Shutdown();
  }
}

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
  Settings::SetInt("RateIt", 3);
  MyGameConstants::isShowLevelSelection = true;
  Build();
  EXPECT_FALSE(MyGameConstants::isShowLevelSelection);
  EXPECT_TRUE(menu->levelSelection->activeSelf());
  EXPECT_FALSE(menu->rateUs->activeSelf());
  EXPECT_EQ(Settings::GetInt("RateIt"), 3);
}

TEST_F(MenuTest, RateButtonStoresAndOpensOnlyTheStorePage) {
  Build();
  menu->RateUs();
  EXPECT_EQ(Settings::GetInt("RateUs"), 1);
  EXPECT_FALSE(Settings::HasUnsavedChanges());
  EXPECT_EQ(Application::lastOpenedURL, MyGameConstants::RateUS);
  EXPECT_FALSE(menu->rateUsBtn->activeSelf());
}

}  // namespace
