/*
 * Builds a small playable scene in code for each controls test and tears down the global state
 * afterwards. SetUp resets the globals, loads the real bindings file, creates the interface,
 * manager, weapon set and player, and wires them together by hand. The references are in place
 * before the single frame at its end, which starts the components. Tests then drive the scene
 * through the helpers, which advance time, add weapons and run console lines.
 */
#include "controls_fixture.h"

#include <sstream>

#include "platform/core/globals.h"
#include "platform/core/console_commands.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/layers.h"

namespace game::test {

using namespace engine;

void ControlsFixture::SetUp() {
  Log::SetEcho(false);
  ResetGlobals();
  Screen::width = 1280;
  Screen::height = 720;
  Input::Install();
  std::string err;
  ASSERT_TRUE(Input::LoadBindings(std::string(KM_SOURCE_DIR) + "/assets/input.json", err)) << err;
  Input::Reset();
  Engine::Get().SetActiveScene(std::make_unique<Scene>("GamePlay", 1));

  GameObject* canvas = GameObject::Create("Canvas");
  GameObject* hudObj = GameObject::Create("HUD");
  hudObj->transform().SetParent(&canvas->transform(), false);
  hud = hudObj->AddComponent<HUD>();
  for (int i = 0; i < 15; ++i) {
    GameObject* c = GameObject::Create("Control " + std::to_string(i));
    c->transform().SetParent(&canvas->transform(), false);
    hud->fpControls.push_back(c);
  }
  hud->sniperBG = GameObject::Create("Scope");
  hud->sniperBG->SetActive(false);

  GameObject* gmObj = GameObject::Create("GameManager");
  gmObj->SetActive(false);
  gm = gmObj->AddComponent<GameManager>();
  hud->gameManager = gm;
  GameObject* setObj = GameObject::Create("Weapons");
  setObj->SetActive(false);
  set = setObj->AddComponent<PlayerWeaponSet>();
  gm->gunHandler = set;

  weaponCam = GameObject::Create("Weapon Camera")->AddComponent<Camera>();

  playerObj = GameObject::Create("Player");
  playerObj->tag = "Player";
  pc = playerObj->AddComponent<PlayerCharacter>();
  input = playerObj->AddComponent<InputControl>();
  input->uiHandler = hud;
  input->weaponCam = weaponCam;
  gm->inputControlsHandler = input;
  Frames(1);  // starts everything
}

// A test may end with the pointer captured or buttons held; this input state is static, so it is
// let go here before the next test.
void ControlsFixture::TearDown() {
  Input::SetCursorLocked(false);
  Input::Reset();
  ResetGlobals();
}

void ControlsFixture::SetWeapons(const std::vector<bool>& owned) {
  // The index becomes the place in weaponOrder, as each weapon is appended; a second call adds to
  // the list and does not replace it.
  for (size_t i = 0; i < owned.size(); ++i) {
    GameObject* w = GameObject::Create("Weapon " + std::to_string(i));
    w->transform().SetParent(&set->transform(), false);
    auto* h = w->AddComponent<WeaponHandler>();
    h->owned = owned[i];
    set->weaponOrder.push_back(w);
  }
}

void ControlsFixture::Frames(int n) {
  // A fixed step makes timing exact: 30 frames are half a second of game time, however fast the
  // test runs.
  for (int i = 0; i < n; ++i) Engine::Get().Frame(1.0 / 60);
}

void ControlsFixture::Console(const std::string& line) {
  std::istringstream in(line);
  // The first word picks the command and the rest become its arguments: "axis Joystick Move X 0.5"
  // gives "axis" four of them.
  std::string name, w;
  in >> name;
  std::vector<std::string> args;
  while (in >> w) args.push_back(w);
  const ConsoleCommands::Entry* c = ConsoleCommands::Find(name);
  // A fatal assertion in a helper returns from the helper only; the calling test goes on, marked
  // as failed.
  ASSERT_NE(c, nullptr) << name;
  std::string out;
  ASSERT_TRUE(c->handler(args, out)) << line << ": " << out;
}

}  // namespace game::test
