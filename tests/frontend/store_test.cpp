/*
 * Tests spending and keeping what the player owns: buying health packs in the store, volume
 * sliders and option rows, the loading bar, and using a pack in a level. FrontEndTest builds a
 * menu scene wired as the game's would be, and HealthPackTest reuses its directory and helpers for
 * a level scene of its own. The usual path is to write values with Settings, build, act through
 * the component and compare the store, the texts and the sounds. Time passes only through Frame,
 * at a sixtieth of a second a call, so delays are counted in frames.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "core/level_session.h"
#include "core/my_game_constants.h"
#include "frontend/game_settings.h"
#include "frontend/loading_progress.h"
#include "frontend/store.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/globals.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/fps/player_character.h"
#include "platform/settings/settings.h"
#include "ui/health_pack_button.h"
#include "ui/sound_manager.h"

using namespace engine;
using namespace game;

namespace {

// A menu scene in code: a sound manager with a click and a dialog source, the store with its
// two dialogs and read-outs, and the settings panel with its two sliders.
class FrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("km_store_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    ASSERT_TRUE(Settings::Open(dir_.string()));
    // 22050 samples at 22050 a second make one second of sound, long enough for isPlaying to hold
    // when a test asks right after a press.
    clip_ = AudioClip::Create("tone", 1, 22050, std::vector<float>(22050, 0.1f));
  }
  void TearDown() override {
    ResetGlobals();
    Settings::Close();
    std::filesystem::remove_all(dir_);
    // The slider test changes these gains, which belong to the whole process, so they go back to
    // full volume.
    Audio::SetGroupGain(AudioGroup::Effects, 1);
    Audio::SetGroupGain(AudioGroup::Music, 1);
  }
  GameObject* Make(const std::string& name, GameObject* parent = nullptr, bool active = true) {
    GameObject* g = GameObject::Create(name, scene_);
    if (parent) g->transform().SetParent(&parent->transform(), false);
    g->SetActive(active);
    return g;
  }
  AudioSource* Source(GameObject* parent) {
    auto* s = Make("source", parent)->AddComponent<AudioSource>();
    // Silent until told to play, so isPlaying proves that the code under test started it.
    s->playOnAwake = false;
    s->clip = clip_;
    return s;
  }
  // As the read-outs are filled in the frame at the end, coins and packs have to be stored before
  // this call.
  void Build(const std::string& sceneName = "Menu") {
    auto scene = std::make_unique<Scene>(sceneName, sceneName == "Menu" ? 0 : 1);
    scene_ = scene.get();
    GameObject* smObj = Make("Sound Manager");
    sm = smObj->AddComponent<SoundManager>();
    sm->buttonClicked = Source(smObj);
    sm->dialogueSound = Source(smObj);
    sm->coinSound = Source(smObj);
    GameObject* storeObj = Make("Store");
    store = storeObj->AddComponent<Store>();
    store->soundManager = sm;
    store->healthPacksDialog = Make("Health Packs Dialog", storeObj, false);
    store->notEnoughCoinsDialog = Make("Not Enough Coins Dialog", storeObj, false);
    store->coinsText = Make("Coins", storeObj)->AddComponent<Text>();
    store->healthPacksText = Make("Packs", storeObj)->AddComponent<Text>();
    // Counted from 1, so offers[n] is the object for offer n; offers[0] stays null.
    for (int i = 1; i <= 4; ++i) offers[i] = Make("Offer " + std::to_string(i), storeObj);

    // The panel starts closed. A test opens it with SetActive, and only then do the sliders take
    // their stored values.
    GameObject* panel = Make("Settings", nullptr, false);
    settings = panel->AddComponent<GameSettings>();
    settings->soundManager = sm;
    settings->musicSlider = Make("Music", panel)->AddComponent<Slider>();
    settings->soundSlider = Make("Effects", panel)->AddComponent<Slider>();
    settings->rateUsBtn = Make("Rate", panel);
    // Binds each slider to its handler by method name, as scene data does, so SetValue in a test
    // runs the whole way from slider through GameSettings to the sound manager and the store.
    for (Slider* s : {settings->musicSlider.get(), settings->soundSlider.get()}) {
      UiBinding b;
      b.target = panel;
      b.method = s == settings->musicSlider.get() ? "MusicSliderValueChanged" : "SoundSliderValueChanged";
      s->onValueChanged.push_back(b);
    }
    Engine::Get().SetActiveScene(std::move(scene));
    Engine::Get().Frame(1.0 / 60);
  }
  void Restart() {
    Engine::Get().Shutdown();
    Settings::Close();
    ASSERT_TRUE(Settings::Open(dir_.string()));
    Build();
  }
  // Changes the open store without saving it. Unsaved changes therefore remain until something
  // else saves, which matters to checks of HasUnsavedChanges.
  void Stored(int coins, int packs) {
    Settings::SetInt("Coins", coins);
    Settings::SetInt("HealthPacks", packs);
  }
  std::filesystem::path dir_;
  AudioClip* clip_ = nullptr;
  Scene* scene_ = nullptr;
  SoundManager* sm = nullptr;
  Store* store = nullptr;
  GameSettings* settings = nullptr;
  GameObject* offers[5] = {};
};

// Only the last character counts: "Big deal 4" and "4" both give 12 packs for 3000. A last
// character outside 1 to 4 and an empty name are refused.
TEST_F(FrontEndTest, OffersArePickedByTheLastCharacterOfTheName) {
  struct Case {
    const char* name;
    bool known;
    int price, packs;
  } cases[] = {{"Offer 1", true, 300, 1},      {"Offer 2", true, 800, 3}, {"Offer 3", true, 2200, 8},
               {"Big deal 4", true, 3000, 12}, {"4", true, 3000, 12},     {"Offer 5", false, 0, 0},
               {"Offer", false, 0, 0},         {"", false, 0, 0}};
  for (const Case& c : cases) {
    Store::Offer o;
    ASSERT_EQ(Store::OfferFor(c.name, o), c.known) << c.name;
    // For an unknown name there is no offer to compare, so price and packs are not looked at.
    if (!c.known) continue;
    EXPECT_EQ(o.price, c.price) << c.name;
    EXPECT_EQ(o.packs, c.packs) << c.name;
  }
}

// The pack limit is checked first, then the coins. With 99 packs the purchase goes through and
// leaves 99 + 12 = 111 packs and 5000 - 3000 = 2000 coins; with 100 it is refused, and no dialog
// opens even at 0 coins.
TEST_F(FrontEndTest, PurchasesAtAndAroundTheBalance) {
  struct Case {
    int coins, packs, offer;
    bool bought, noCoinsDialog;
    int coinsAfter, packsAfter;
  } cases[] = {
      {300, 1, 1, true, false, 0, 2},           // exactly the price
      {299, 1, 1, false, true, 299, 1},         // one coin short
      {2200, 5, 3, true, false, 0, 13},         // the 8-pack at exactly its price
      {5000, 99, 4, true, false, 2000, 111},    // the limit counts the packs before buying
      {5000, 100, 1, false, false, 5000, 100},  // from 100 on: refused without a word
      {0, 100, 4, false, false, 0, 100},        // the limit wins over too few coins
  };
  for (const Case& c : cases) {
    Stored(c.coins, c.packs);
    Build();
    EXPECT_EQ(store->coinsText->text, std::to_string(c.coins));
    store->BuyHealthPackButtonUp(offers[c.offer]);
    EXPECT_TRUE(sm->buttonClicked->isPlaying()) << "every press clicks";
    EXPECT_EQ(store->notEnoughCoinsDialog->activeSelf(), c.noCoinsDialog) << c.coins;
    EXPECT_EQ(Settings::GetInt("Coins"), c.coinsAfter) << c.coins << " " << c.offer;
    EXPECT_EQ(Settings::GetInt("HealthPacks"), c.packsAfter) << c.coins << " " << c.offer;
    EXPECT_EQ(store->coinsText->text, std::to_string(c.coinsAfter));
    EXPECT_EQ(store->healthPacksText->text, std::to_string(c.packsAfter));
    // Checked only for purchases: on a refused row the values written by Stored are themselves
    // still unsaved.
    if (c.bought) EXPECT_FALSE(Settings::HasUnsavedChanges()) << "a purchase is saved at once";
    Engine::Get().Shutdown();
  }
}

// With nothing stored, coins read as 0 but health packs as 1, so a new player starts with one
// pack.
TEST_F(FrontEndTest, FirstRunShowsNoCoinsAndOnePack) {
  Build();
  EXPECT_EQ(store->coinsText->text, "0");
  EXPECT_EQ(store->healthPacksText->text, "1");
}

TEST_F(FrontEndTest, APurchaseSurvivesTheGameBeingKilledRightAfter) {
  Stored(1000, 2);
  // Puts 1000 coins and 2 packs on disk before the fork and leaves this process with nothing to
  // save, so it cannot write over the child's result later.
  Settings::Save();
  Build();
  // The child works on its own copy of memory. A purchase made there can reach this process only
  // through the files.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The game: buy the 3-pack, then die at once without any orderly exit.
    store->BuyHealthPackButtonUp(offers[2]);
    // SIGKILL cannot be caught, so no destructor or exit handler gets to save anything.
    raise(SIGKILL);
    // Keeps the child from running on into the parent's half of the test, should the signal not
    // end it.
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Makes sure the child died by the signal, not through the _exit above or a crash of another
  // kind.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  Engine::Get().Shutdown();
  // Read what the killed game left on disk (this process changed nothing, so saves nothing).
  ASSERT_FALSE(Settings::HasUnsavedChanges());
  // Opening again replaces the 1000 and 2 held in memory with the contents of the disk: 1000 - 800
  // = 200 coins and 2 + 3 = 5 packs.
  ASSERT_TRUE(Settings::Open(dir_.string()));
  EXPECT_EQ(Settings::GetInt("Coins"), 200);
  EXPECT_EQ(Settings::GetInt("HealthPacks"), 5);
}

TEST_F(FrontEndTest, DialogsOpenWithTheirSoundAndCloseAfterTheirClip) {
  Build();
  store->HealthPacksButtonUp();
  EXPECT_TRUE(store->healthPacksDialog->activeSelf());
  EXPECT_TRUE(sm->dialogueSound->isPlaying());
  store->CloseButtonUpHealthPacksDialog();
  // 60 frames are 1 s, before the hide at 1.5 s; the 40 after them bring the total to about 1.67
  // s, just past it.
  for (int i = 0; i < 60; ++i) Engine::Get().Frame(1.0 / 60);
  EXPECT_TRUE(store->healthPacksDialog->activeSelf()) << "still sliding out after 1 s";
  for (int i = 0; i < 40; ++i) Engine::Get().Frame(1.0 / 60);
  EXPECT_FALSE(store->healthPacksDialog->activeSelf()) << "gone 1.5 s after Close";

  // Opened again while it slides out: the pending hide must not take the new one away.
  store->HealthPacksButtonUp();
  store->CloseButtonUpHealthPacksDialog();
  // Half a second into the slide the dialog is opened again. The old hide would fall due 1 s
  // later, and the 2 s waited below cover that moment.
  for (int i = 0; i < 30; ++i) Engine::Get().Frame(1.0 / 60);
  store->HealthPacksButtonUp();
  for (int i = 0; i < 120; ++i) Engine::Get().Frame(1.0 / 60);
  EXPECT_TRUE(store->healthPacksDialog->activeSelf());
}

TEST_F(FrontEndTest, SlidersStartAtTheStoredVolumesAndWriteThem) {
  Settings::SetFloat("MusicValue", 0.15f);
  Settings::SetFloat("FXValue", 0.55f);
  // Saved first, so that an unsaved change found after opening the panel could come only from
  // placing the handles.
  Settings::Save();
  Build();
  settings->gameObject()->SetActive(true);
  Engine::Get().Frame(1.0 / 60);
  EXPECT_FLOAT_EQ(settings->musicSlider->value(), 0.15f) << "not the scene's fixed numbers";
  EXPECT_FLOAT_EQ(settings->soundSlider->value(), 0.55f);
  EXPECT_FALSE(Settings::HasUnsavedChanges()) << "placing the handles writes nothing";
  settings->musicSlider->SetValue(0.9f);
  settings->soundSlider->SetValue(0.25f);
  EXPECT_FLOAT_EQ(sm->musicValue, 0.9f);
  EXPECT_FLOAT_EQ(sm->soundValue, 0.25f);
  EXPECT_FLOAT_EQ(Audio::groupGain(AudioGroup::Effects), 0.25f);
  EXPECT_FLOAT_EQ(Settings::GetFloat("MusicValue"), 0.9f);
  EXPECT_FLOAT_EQ(Settings::GetFloat("FXValue"), 0.25f);
  Restart();
  settings->gameObject()->SetActive(true);
  Engine::Get().Frame(1.0 / 60);
  EXPECT_FLOAT_EQ(settings->musicSlider->value(), 0.9f);
  EXPECT_FLOAT_EQ(settings->soundSlider->value(), 0.25f);
}

TEST_F(FrontEndTest, OptionSelectorsStoreTheirChoiceAndReadDamagedValuesAsTheDefault) {
  Build();
  GameObject* row = Make("Camera Tilt", nullptr, false);
  auto* sel = row->AddComponent<OptionSelector>();
  sel->key = "CameraTilt";
  sel->soundManager = sm;
  for (int i = 0; i < 3; ++i) sel->options.push_back(Make("Option", row)->AddComponent<Image>());
  // The key and the options are set while the row is inactive, so that it can mark the stored
  // choice as soon as it wakes.
  row->SetActive(true);
  EXPECT_EQ(sel->Current(), 0);
  EXPECT_EQ(sel->options[0]->color.r, sel->selectedColor.r);
  sel->Select(2);
  EXPECT_EQ(Settings::GetInt("CameraTilt", -1), 2);
  EXPECT_FALSE(Settings::HasUnsavedChanges());
  EXPECT_EQ(sel->options[2]->color.r, sel->selectedColor.r);
  EXPECT_EQ(sel->options[0]->color.r, sel->idleColor.r);
  sel->Select(3);  // no such option: nothing stored
  EXPECT_EQ(Settings::GetInt("CameraTilt", -1), 2);
  // With three options the valid indices are 0 to 2. 3 is the first one past the end, and like -1
  // and 99 it reads as 0.
  for (int damaged : {-1, 3, 99}) {
    Settings::SetInt("CameraTilt", damaged);
    EXPECT_EQ(sel->Current(), 0) << damaged;
  }
}

TEST_F(FrontEndTest, TheLoadingBarMovesBeforeTheLoadStarts) {
  Build();
  GameObject* panel = Make("Loading", nullptr, false);
  auto* bar = panel->AddComponent<LoadingProgress>();
  bar->fill = Make("Fill", panel)->AddComponent<Image>();
  bar->launcher = Make("Launcher", panel);  // active in the file: the panel holds it back
  // At this scale 0.6 s of game time would take 60000 s, so a bar driven by scaled time could not
  // finish within the loop below.
  Time::timeScale = 0.00001;                // shown from the pause: the bar runs in real time
  panel->SetActive(true);
  EXPECT_FALSE(bar->launcher->activeSelf());
  float last = bar->fill->fillAmount;
  EXPECT_EQ(last, 0);
  int framesToLaunch = 0;
  // The limit of 200 frames turns a launcher that never starts into a failed check instead of an
  // endless loop.
  while (!bar->launcher->activeSelf() && framesToLaunch < 200) {
    Engine::Get().Frame(1.0 / 60);
    ++framesToLaunch;
    EXPECT_GE(bar->fill->fillAmount, last);
    last = bar->fill->fillAmount;
  }
  // 0.6 s at 60 frames a second is 36 frames; two either way allow for rounding and for the frame
  // in which the panel opens.
  EXPECT_NEAR(framesToLaunch, 36, 2) << "0.6 s of real time";
  EXPECT_GT(last, 0.8f);
  EXPECT_LT(last, 1.f);
}

// The in-level control: a player, a fire button standing for "the controls are showing".
class HealthPackTest : public FrontEndTest {
 public:
  // Used in place of Build, so the store, settings and sound manager pointers stay null in these
  // tests. The session is put in play before the first frame, in which the button decides whether
  // to show.
  void BuildLevel(int packs) {
    Settings::SetInt("HealthPacks", packs);
    Play();
    auto scene = std::make_unique<Scene>("GamePlay", 1);
    scene_ = scene.get();
    player = Make("Player")->AddComponent<PlayerCharacter>();
    fire = Make("Fire");
    GameObject* root = Make("Health Pack");
    hp = root->AddComponent<HealthPackButton>();
    // Hidden at first; the component on the parent shows it while the level is in play and packs
    // are left.
    hp->button = Make("Button", root, false);
    hp->countText = Make("Count", hp->button.get())->AddComponent<Text>();
    hp->playIndicator = fire;
    hp->player = player;
    hp->useSound = Source(root);
    Engine::Get().SetActiveScene(std::move(scene));
    Engine::Get().Frame(1.0 / 60);
  }
  // A fresh level in play.
  void Play() {
    // Starting over also brings back a session that was paused, completed or failed, and normal
    // time. OnlyInPlay relies on that between its rows.
    level.Begin(5);
    level.StartPlay();
  }
  LevelSession level;
  PlayerCharacter* player = nullptr;
  GameObject* fire = nullptr;
  HealthPackButton* hp = nullptr;
};

// Two packs are used up: refused at full health, one after 70 damage, one after 10 more. The third
// try must fail and leave the count at 0, not -1.
TEST_F(HealthPackTest, APackRestoresFullHealthAndIsSavedAtOnce) {
  BuildLevel(2);
  EXPECT_TRUE(hp->button->activeSelf());
  EXPECT_EQ(hp->countText->text, "2");
  EXPECT_FALSE(hp->UseHealthPack()) << "never above full health";
  EXPECT_EQ(Settings::GetInt("HealthPacks"), 2);
  player->ApplyDamageAmount(70);
  ASSERT_TRUE(hp->UseHealthPack());
  EXPECT_FLOAT_EQ(player->hitPoints, player->maxHitPoints);
  EXPECT_TRUE(hp->useSound->isPlaying());
  EXPECT_EQ(Settings::GetInt("HealthPacks"), 1);
  EXPECT_FALSE(Settings::HasUnsavedChanges());
  // The count and the button are brought up to date once a frame, so the texts are checked only
  // after one has run.
  Engine::Get().Frame(1.0 / 60);
  EXPECT_EQ(hp->countText->text, "1");
  player->ApplyDamageAmount(10);
  ASSERT_TRUE(hp->UseHealthPack());
  Engine::Get().Frame(1.0 / 60);
  EXPECT_FALSE(hp->button->activeSelf()) << "hidden at none";
  player->ApplyDamageAmount(10);
  EXPECT_FALSE(hp->UseHealthPack());
  EXPECT_EQ(Settings::GetInt("HealthPacks"), 0);
}

TEST_F(HealthPackTest, OnlyInPlay) {
  BuildLevel(5);
  // Damage first, with packs in stock, so that a refusal below can be due only to the state set by
  // the row.
  player->ApplyDamageAmount(50);
  struct Case {
    const char* what;
    // The rows reach the fixture through a HealthPackTest reference, which is why its members are
    // public: the class of a test may not use protected members through a reference to its base.
    void (*set)(HealthPackTest&);
  } cases[] = {
      {"paused", [](HealthPackTest& t) { t.level.Pause(); }},
      {"dialog at time scale 0", [](HealthPackTest&) { Time::timeScale = 0; }},
      {"slow motion", [](HealthPackTest&) { Time::timeScale = 0.4; }},
      {"cut scene", [](HealthPackTest& t) { t.level.SetCutScenePlaying(true); }},
      {"completed", [](HealthPackTest& t) { t.level.Complete(); }},
      {"failed", [](HealthPackTest& t) { t.level.Fail("Got the bullet!"); }},
      {"controls hidden", [](HealthPackTest& t) { t.fire->SetActive(false); }},
  };
  for (const Case& c : cases) {
    c.set(*this);
    Engine::Get().Frame(1.0 / 60);
    EXPECT_FALSE(hp->UseHealthPack()) << c.what;
    EXPECT_FALSE(hp->button->activeSelf()) << c.what;
    EXPECT_EQ(Settings::GetInt("HealthPacks"), 5) << c.what;
    Play();
    fire->SetActive(true);
  }
  // The same player and the same packs work again once play is back, which shows that the rows and
  // nothing lasting caused the refusals.
  Engine::Get().Frame(1.0 / 60);
  EXPECT_TRUE(hp->button->activeSelf());
  EXPECT_TRUE(hp->UseHealthPack());
}

}  // namespace
