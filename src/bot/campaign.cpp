// The bot's way through the game: the menu, the level carousel, the objective and cut-scene
// dialogs, the mission itself (Soldier), and the completion or fail dialog; a line per mission,
// progress read-outs on the way, rounds with fresh seeds for the soak, and a watch that calls a
// mission hung when nothing has moved on for two minutes of game time.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KM_BOT_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(KM_BOT_ASAN)
#define KM_BOT_ASAN 1
// The sanitizer runtime's own count (its header does not ship with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

#include "bot/autoplay.h"
#include "bot/level_content.h"
#include "bot/soldier.h"
#include "core/my_game_constants.h"
#include "frontend/level_selection.h"
#include "platform/core/application.h"
#include "platform/core/console_commands.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "ui/hud.h"

namespace bot {
namespace {

using engine::GameObject;
using Clock = std::chrono::steady_clock;

constexpr double kHangSeconds = 120;       // game time without progress
constexpr double kReadoutSeconds = 15;     // game time between progress lines
constexpr double kMissionRealLimit = 900;  // a mission that takes this long in real time is hung

enum class Outcome { Won, Lost, Hung, NotBuilt };

struct Round {
  int won = 0, lost = 0, notBuilt = 0;
};

struct Campaign {
  AutoplayOptions options;
  int hook = -1;
  int exitCode = 0;
  int round = 0;
  Clock::time_point soakStart, roundStart, missionStart;
  uint64_t seed = 0;
  Round tally;
  AutoplayTotals totals;

  int level = 0;  // the mission being played
  int first = 0, last = 9;
  bool inMission = false;  // the gameplay scene of `level` is loaded
  bool done = false;
  double missionStartGame = 0, lastProgressAt = 0, nextReadout = 0, settleUntil = 0;
  int lastProgress = -1;
  bool directStart = false;
  std::string objective;
  Soldier soldier;
  Fingers menuFinger;
};

Campaign& C() {
  static Campaign c;
  return c;
}

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// What the game holds on the heap, as its allocator counts it: under the sanitizer its own
// allocator's live bytes, else the C library's. Resident memory also carries what the allocator
// keeps for itself (the sanitizer's quarantine, its store of allocation stacks, free pages), so
// a leak or a cache growing per round shows here first.
double HeapMegabytes() {
#if defined(KM_BOT_ASAN)
  return double(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
#elif defined(__GLIBC__)
  const struct mallinfo2 m = mallinfo2();
  return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
#else
  return 0;
#endif
}

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool IsShown(const char* path) {
  GameObject* g = GameObject::Find(path);
  return g && engine::UiSystem::IsShown(g);
}

bool TapPath(const char* path) {
  GameObject* g = GameObject::Find(path);
  return g && C().menuFinger.Tap(g);
}

void Line(const std::string& s) {
  std::printf("%s\n", s.c_str());
  std::fflush(stdout);
}

// A picture of the moment for a drawn run: FILE-m3-0030s.png beside --screenshot FILE.
void Picture(const std::string& moment) {
  const std::string& base = C().options.screenshots;
  const engine::ConsoleCommands::Entry* shot = engine::ConsoleCommands::Find("screenshot");
  if (base.empty() || !shot) return;
  std::string stem = base;
  if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".png") == 0) stem.resize(stem.size() - 4);
  std::string out;
  shot->handler({stem + "-m" + std::to_string(C().level + 1) + "-" + moment + ".png"}, out);
}

std::string MissionName(int level) {
  return "mission " + std::to_string(level + 1) + " (level " + std::to_string(level) + ")";
}

void StartRound();
void NextMission();

void Finish(Outcome o, const std::string& reason) {
  Campaign& c = C();
  const MissionStats& s = c.soldier.stats();
  char buf[256];
  const double game = engine::Time::time - c.missionStartGame;
  const char* word = o == Outcome::Won ? "won" : o == Outcome::Lost ? "lost" : "hung";
  std::snprintf(buf, sizeof buf, "%s: %s%s%s%s  game %.1f s  real %.1f s  shots %d  hits %d%s",
                MissionName(c.level).c_str(), word, reason.empty() ? "" : " (", reason.c_str(),
                reason.empty() ? "" : ")", game, Seconds(c.missionStart), s.shots, s.hits,
                c.directStart ? "  [started directly: locked in the carousel]" : "");
  Line(buf);
  Picture(word);
  c.totals.gameSeconds += game;
  if (o == Outcome::Won)
    ++c.tally.won, ++c.totals.won;
  else
    ++c.tally.lost, ++c.totals.lost, c.exitCode = 1;
  c.soldier.LetGo();
  c.inMission = false;
  NextMission();
}

// Between missions: the carousel in the menu (or the gameplay scene, after a loss) leads to
// the next one.
void NextMission() {
  Campaign& c = C();
  ++c.level;
  if (c.level > c.last) {
    char buf[256];
    std::snprintf(
        buf, sizeof buf,
        "round %d: %d won, %d lost, %d not built  real %.1f s  seed %llu  heap %.1f MB  resident %.1f MB",
        c.round, c.tally.won, c.tally.lost, c.tally.notBuilt, Seconds(c.roundStart),
        static_cast<unsigned long long>(c.seed), HeapMegabytes(), ResidentMegabytes());
    Line(buf);
    if (c.options.soakSeconds > 0 && Seconds(c.soakStart) < c.options.soakSeconds) return StartRound();
    c.done = true;
    engine::Application::Quit();
  }
}

void StartRound() {
  Campaign& c = C();
  ++c.round;
  ++c.totals.rounds;
  c.tally = {};
  c.roundStart = Clock::now();
  // Each round of a soak plays on fresh random numbers; the first keeps the run's own seed.
  c.seed = c.round == 1 ? engine::Random::Next() : uint64_t(Clock::now().time_since_epoch().count());
  if (c.round > 1) engine::Random::Seed(c.seed);
  c.level = c.first - 1;
  NextMission();
}

// Starts a mission the carousel will not open (locked after an earlier mission was lost or
// not built): the way `--level N` starts one.
void StartDirectly(int level) {
  game::MyGameConstants::currentLevel = level;
  std::string err;
  if (!engine::SceneManager::LoadSceneNow("GamePlay", err)) Line("autoplay: " + err);
  C().directStart = true;
}

// The front end: main menu, carousel, play.
void Menu() {
  Campaign& c = C();
  if (IsShown("Canvas/Rate Prompt")) {
    TapPath("Canvas/Rate Prompt/Dialog/Later");
    return;
  }
  if (IsShown("Canvas/Level Selection")) {
    auto* ls = GameObject::FindObjectOfType<game::LevelSelection>();
    if (!ls) return;
    if (ls->selectedLevel < c.level) {
      TapPath("Canvas/Level Selection/Next");
    } else if (ls->selectedLevel > c.level) {
      TapPath("Canvas/Level Selection/Previous");
    } else if (ls->lockBtn.get() && engine::UiSystem::IsShown(ls->lockBtn.get())) {
      StartDirectly(c.level);
    } else {
      TapPath("Canvas/Level Selection/Play Level");
      c.settleUntil = engine::Time::unscaledTime + 1.0;
    }
    return;
  }
  if (IsShown("Canvas/Main Menu/Play Button")) TapPath("Canvas/Main Menu/Play Button");
}

void BeginMission() {
  Campaign& c = C();
  c.inMission = true;
  c.missionStart = Clock::now();
  c.missionStartGame = engine::Time::time;
  c.lastProgressAt = engine::Time::time;
  c.nextReadout = engine::Time::time + kReadoutSeconds;
  c.lastProgress = -1;
  c.objective.clear();
  c.soldier.Begin(engine::Random::Next());
  if (c.first != c.last)
    Line("[" + std::to_string(c.level - c.first + 1) + "/" + std::to_string(c.last - c.first + 1) + "] " +
         MissionName(c.level) + ": playing");
}

std::string TextOf(const char* path) {
  GameObject* g = GameObject::Find(path);
  engine::Text* t = g ? g->GetComponent<engine::Text>() : nullptr;
  return t ? t->text : std::string();
}

// A dialog of the story (typed lines, a conversation) waiting for its OK or Skip.
bool StoryDialog() {
  static std::vector<engine::Button*> buttons;
  buttons.clear();
  GameObject::FindObjectsOfType(buttons);
  for (engine::Button* b : buttons) {
    const std::string& n = b->gameObject()->name;
    if ((n.rfind("OK", 0) == 0 || n.rfind("Skip", 0) == 0 || n == "Continue" || n == "Next") &&
        b->interactable && Fingers::Reachable(b->gameObject()))
      return C().menuFinger.Tap(b->gameObject());
  }
  return false;
}

void GiveUp(const std::string& why) {
  Campaign& c = C();
  Finish(Outcome::Hung, why);
  // Out through the pause dialog's Home, as a player who gives up.
  if (game::HUD* h = c.soldier.eyes().hud(); h && h->fpControls.size() > 15)
    c.menuFinger.Tap(h->fpControls[15].get());
}

void Mission() {
  Campaign& c = C();
  const double now = engine::Time::unscaledTime;
  if (IsShown("Canvas/Complete Dialog")) {
    c.soldier.LetGo();
    if (c.inMission) Finish(Outcome::Won, "");
    if (now >= c.settleUntil && TapPath("Canvas/Complete Dialog/Card/Next")) c.settleUntil = now + 1;
    return;
  }
  if (IsShown("Canvas/Fail Dialog")) {
    c.soldier.LetGo();
    if (c.inMission) Finish(Outcome::Lost, "\"" + TextOf("Canvas/Fail Dialog/Card/Reason") + "\"");
    if (now >= c.settleUntil && TapPath("Canvas/Fail Dialog/Card/Home")) c.settleUntil = now + 1;
    return;
  }
  if (!c.inMission) {
    // Left from a hang through the pause dialog, or arrived at a mission that is not ours.
    if (IsShown("Canvas/Pause Dialog") && now >= c.settleUntil && TapPath("Canvas/Pause Dialog/Card/Home"))
      c.settleUntil = now + 1;
    // Our mission has loaded: it begins with whatever it opens with (a conversation, the objective).
    if (game::MyGameConstants::currentLevel == c.level && !IsShown("Canvas/Pause Dialog")) BeginMission();
    return;
  }
  if (IsShown("Canvas/Objective Dialog")) {
    c.soldier.LetGo();
    if (c.objective.empty()) {
      c.objective = TextOf("Canvas/Objective Dialog/Card/Text");
      c.settleUntil = now + 0.8;  // reading it
    }
    if (now >= c.settleUntil) TapPath("Canvas/Objective Dialog/Card/OK Button");
    return;
  }
  if (IsShown("Canvas/Pause Dialog")) {
    TapPath("Canvas/Pause Dialog/Card/Resume");
    return;
  }
  if (IsShown("Canvas/Cut Scene")) {
    c.soldier.LetGo();
    if (c.settleUntil < now - 5) c.settleUntil = now + 1.5;  // a moment of the scene first
    if (now >= c.settleUntil) TapPath("Canvas/Cut Scene/Skip");
    return;
  }
  if (engine::Time::timeScale < 0.01) {
    c.soldier.LetGo();
    if (now >= c.settleUntil && StoryDialog()) c.settleUntil = now + 0.8;
    return;
  }
  // A conversation playing over the level (the controls are not up yet): read a moment, skip.
  if (!c.soldier.eyes().InPlay() &&
      !c.soldier.eyes().Shown(c.soldier.eyes().hud() ? c.soldier.eyes().hud()->goToNextPosition
                                                     : engine::Ref<GameObject>())) {
    if (now >= c.settleUntil && StoryDialog()) {
      c.soldier.LetGo();
      c.settleUntil = now + 1.5;
      return;
    }
  }
  c.soldier.Frame();

  // The hang watch and the read-outs, in game time.
  const double t = engine::Time::time;
  if (c.soldier.progress() != c.lastProgress) {
    c.lastProgress = c.soldier.progress();
    c.lastProgressAt = t;
  }
  if (t - c.lastProgressAt > kHangSeconds)
    return GiveUp("no progress in " + std::to_string(int(kHangSeconds)) + " s of game time, " +
                  c.soldier.doing());
  if (Seconds(c.missionStart) > kMissionRealLimit) return GiveUp("over 15 minutes of real time");
  if (t >= c.nextReadout) {
    c.nextReadout = t + kReadoutSeconds;
    int done = 0, needed = 0;
    c.soldier.eyes().Kills(done, needed);
    char buf[200];
    std::snprintf(buf, sizeof buf, "  %s: %.0f s in, kills %d/%d, health %.0f%%, %s",
                  MissionName(c.level).c_str(), t - c.missionStartGame, done, needed,
                  c.soldier.eyes().health() * 100, c.soldier.doing());
    Line(buf);
    char moment[16];
    std::snprintf(moment, sizeof moment, "%04.0fs", t - c.missionStartGame);
    Picture(moment);
  }
}

void Frame() {
  Campaign& c = C();
  if (c.done) return;
  const std::string& scene = engine::SceneManager::activeSceneName;
  if (!c.inMission && c.level <= c.last && scene != "GamePlay") {
    const LevelContent content = ReadLevelContent(c.level);
    if (!content.readable || !content.built()) {
      Line(MissionName(c.level) + ": not built" + (content.readable ? "" : " (" + content.error + ")"));
      ++c.tally.notBuilt;
      ++c.totals.notBuilt;
      return NextMission();
    }
  }
  if (scene == "Menu") {
    c.directStart = false;
    if (engine::Time::unscaledTime >= c.settleUntil) {
      c.settleUntil = engine::Time::unscaledTime + 0.25;  // a player's pace between taps
      Menu();
    }
  } else if (scene == "GamePlay") {
    Mission();
  }
}

}  // namespace

void StartAutoplay(const AutoplayOptions& options) {
  Campaign& c = C();
  if (c.hook >= 0) engine::Engine::Get().RemoveHook(c.hook);
  c = Campaign();
  c.options = options;
  c.first = options.level >= 0 ? options.level : 0;
  c.last = options.level >= 0 ? options.level : game::MyGameConstants::totalLevels - 1;
  c.soakStart = Clock::now();
  // Before the interface's pointers (10) and the desktop controls (20), so the bot's fingers
  // land in the same frame's input.
  c.hook = engine::Engine::Get().AddHook(engine::Phase::Input, Frame, 5);
  StartRound();
}

int AutoplayExitCode() { return C().exitCode; }

AutoplayTotals AutoplayResult() { return C().totals; }

}  // namespace bot
