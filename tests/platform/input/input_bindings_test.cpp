// The bindings file: mistakes are reported with the file and JSON path, and the shipped
// assets/input.json binds every button and axis the game reads.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/module.h"

#include "platform/input/input_fixture.h"

namespace engine::testing {
namespace {

// Each case pairs a broken document with the start of the message it must produce. The path
// follows JSON Pointer rules: list entries are numbered from 0, and a slash inside a name is
// written ~1, so the button "a/b" appears as /buttons/a~1b.
TEST_F(InputTest, BadBindingsNameTheJsonPathAndKeepTheOldBindings) {
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {R"([])", "src: /: the bindings must be an object"},
      {R"({"butons": {}})", "src: /butons: unknown field for the bindings"},
      {R"({"buttons": []})", "src: /buttons: must be an object"},
      {R"({"buttons": {"Fire": {"keys": ["space", "nokey"]}}})",
       "src: /buttons/Fire/keys/1: unknown key \"nokey\""},
      {R"({"buttons": {"a/b": {"mouse": [7]}}})", "src: /buttons/a~1b/mouse/0: must be a mouse button"},
      {R"({"buttons": {"Jump": {"gamepad": "z"}}})",
       "src: /buttons/Jump/gamepad: unknown gamepad button \"z\""},
      {R"({"buttons": {"Jump": {"key": "space"}}})", "src: /buttons/Jump/key: unknown field for a button"},
      {R"({"axes": {"H": {"negative": "a"}}})", "src: /axes/H: missing \"type\""},
      {R"({"axes": {"H": {"type": "keys", "sensitivty": 2}}})", "src: /axes/H/sensitivty: unknown field"},
      {R"({"axes": {"H": {"type": "keys", "gravity": 0}}})",
       "src: /axes/H/gravity: must be a number above 0"},
      {R"({"axes": {"H": {"type": "keys", "snap": 1}}})", "src: /axes/H/snap: must be true or false"},
      {R"({"axes": {"H": [{"type": "keys"}, {"type": "joystick"}]}})", "src: /axes/H/1/type: must be keys"},
      {R"({"axes": {"H": []}})", "src: /axes/H: an axis list needs at least one source"},
      {R"({"axes": {"L": {"type": "gamepad", "axis": "right x", "deadZone": 1}}})",
       "src: /axes/L/deadZone: must be a number from 0 to 0.99"},
      {R"({"axes": {"L": {"type": "gamepad"}}})", "src: /axes/L: missing \"axis\""},
      {R"({"axes": {"L": {"type": "gamepad", "axis": "middle z"}}})",
       "src: /axes/L/axis: unknown gamepad axis"},
      {R"({"axes": {"L": {"type": "gamepad", "axis": "left x", "gravity": 2}}})",
       "src: /axes/L/gravity: unknown field for a gamepad axis"},
      {R"({"axes": {"M": {"type": "mouse", "axis": "z"}}})", "src: /axes/M/axis: a mouse axis needs"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(Input::LoadBindingsJson(nlohmann::json::parse(c.json), "src", err)) << c.json;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The message may go on, for instance with a list of accepted names.
    EXPECT_EQ(err.rfind(c.error, 0), 0u) << c.json << "\n  got: " << err;
    // These come from the fixture's bindings. Some cases hold valid parts before the mistake, such
    // as "space" before "nokey", so a loader that applied entries while reading would already have
    // changed something.
    EXPECT_TRUE(Input::HasButton("Fire") && Input::HasAxis("Move X"))
        << "a bad file leaves the bindings alone";
  }
}

TEST_F(InputTest, BindingsFileErrorsNameTheFile) {
  std::string err;
  EXPECT_FALSE(Input::LoadBindings("/nonexistent/input.json", err));
  EXPECT_EQ(err, "/nonexistent/input.json: cannot open the input bindings file");

  const std::string path = ::testing::TempDir() + "bad_input.json";
  // The comma after "f" makes this a syntax error, which is reported before any binding is looked
  // at. Only the start is compared, as the rest is the parser's own wording.
  std::ofstream(path) << "{\"buttons\": {\"Fire\": {\"keys\": [\"f\",]}}}";
  EXPECT_FALSE(Input::LoadBindings(path, err));
  EXPECT_EQ(err.rfind(path + ": not valid JSON", 0), 0u) << err;

  // Valid JSON with a bad value: the message has the same form as in the cases above, with the
  // file's path in place of "src".
  std::ofstream(path) << R"({"axes": {"Look": {"type": "mouse", "axis": "x", "sensitivity": -1}}})";
  EXPECT_FALSE(Input::LoadBindings(path, err));
  EXPECT_EQ(err, path + ": /axes/Look/sensitivity: must be a number above 0");
  std::remove(path.c_str());
}

// Starts the input module as the engine would, through its registered entry, to show that a bad
// file stops the start and is not merely logged.
TEST_F(InputTest, ModuleStartFailsOnABadBindingsFile) {
  const engine::ModuleInfo* input = nullptr;
  for (const auto& m : Modules::All())
    if (m.name == "input") input = &m;
  ASSERT_NE(input, nullptr);

  const std::string dir = ::testing::TempDir() + "km_input_assets";
  std::filesystem::create_directories(dir);
  // The key is good and the mouse button is not, so one wrong entry is enough to fail the whole
  // start.
  std::ofstream(dir + "/input.json") << R"({"buttons": {"Jump": {"keys": ["space"], "mouse": ["thumb"]}}})";
  PlatformContext ctx;
  ctx.assetsDir = dir;
  EXPECT_FALSE(input->start(ctx));
  const std::string& last = Log::Recent().back();
  // Searched for and not compared whole, because the log line may carry other text around the
  // message.
  EXPECT_NE(last.find(dir + "/input.json: /buttons/Jump/mouse/0: must be a mouse button"), std::string::npos)
      << last;

  // A good file starts the module, headless or with the window system (no window needed).
  for (RunMode mode : {RunMode::Headless, RunMode::Offscreen}) {
    // On the first pass this replaces the bad file written above.
    std::ofstream(dir + "/input.json") << R"({"buttons": {"Jump": {"keys": ["space"]}}})";
    ctx.mode = mode;
    EXPECT_TRUE(input->start(ctx));
    EXPECT_TRUE(Input::HasButton("Jump"));
    // Every successful start is paired with a stop, so the second mode begins from a stopped
    // module.
    input->stop();
  }
  Input::Install();  // the fixture's, undone by stop()
  std::filesystem::remove_all(dir);
}

// Loads the real bindings over the fixture's, so these tests fail when the shipped file and the
// names the game uses drift apart.
class ShippedBindings : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    // KM_ASSETS points the test at another assets folder; without it the one in the source tree is
    // used.
    const char* assets = std::getenv("KM_ASSETS");
    std::string err;
    // A fatal failure in SetUp keeps the test body from running, so a broken file gives one clear
    // error and not a long list of missing buttons.
    ASSERT_TRUE(
        Input::LoadBindings(std::string(assets ? assets : KM_SOURCE_DIR "/assets") + "/input.json", err))
        << err;
    Input::Reset();
  }
};

TEST_F(ShippedBindings, DesktopKeysAndPadDriveTheGamesButtons) {
  struct Case {
    SDL_Scancode key;
    const char* button;
  } keys[] = {
      {SDL_SCANCODE_W, "Forward"},  {SDL_SCANCODE_UP, "Forward"},    {SDL_SCANCODE_S, "Back"},
      {SDL_SCANCODE_DOWN, "Back"},  {SDL_SCANCODE_A, "Left"},        {SDL_SCANCODE_LEFT, "Left"},
      {SDL_SCANCODE_D, "Right"},    {SDL_SCANCODE_RIGHT, "Right"},   {SDL_SCANCODE_LSHIFT, "Sprint"},
      {SDL_SCANCODE_SPACE, "Jump"}, {SDL_SCANCODE_C, "Crouch"},      {SDL_SCANCODE_R, "Reload"},
      {SDL_SCANCODE_G, "Grenade"},  {SDL_SCANCODE_Q, "Next Weapon"}, {SDL_SCANCODE_LCTRL, "Fire"},
  };
  for (const Case& c : keys) {
    // Input is fed as events and takes effect at the next Frame. GetButtonDown holds only for the
    // frame of the press, so it is read right after it.
    Key(c.key, true);
    Frame();
    EXPECT_TRUE(Input::GetButtonDown(c.button)) << c.button << " from " << SDL_GetScancodeName(c.key);
    // Released and stepped before the next case, because neighbours share a button: with W still
    // down, the up arrow would not count as a new press of Forward.
    Key(c.key, false);
    Frame();
  }

  MouseButton(SDL_BUTTON_RIGHT, true);
  Frame();
  EXPECT_TRUE(Input::GetButton("Zoom"));
  MouseButton(SDL_BUTTON_RIGHT, false);
  MouseButton(SDL_BUTTON_LEFT, true);
  Frame();
  EXPECT_FALSE(Input::GetButton("Fire")) << "a free-pointer click belongs to the on-screen controls";
  Input::SetCursorLocked(true);
  Frame();
  EXPECT_TRUE(Input::GetButton("Fire")) << "left mouse fires while the mouse is captured";
  // The left button is still held, so the mouse is freed again. Otherwise it would keep Fire down
  // and hide a missing trigger binding in the gamepad checks below.
  Input::SetCursorLocked(false);

  // Every named button the game reads has a gamepad binding too.
  for (const char* b : {"Forward", "Back", "Left", "Right", "Fire", "Zoom", "Sprint", "Jump", "Crouch",
                        "Reload", "Grenade", "Next Weapon"}) {
    EXPECT_TRUE(Input::HasButton(b)) << b;
  }
  // Triggers are axes on the pad, yet they have to work as the buttons Fire and Zoom.
  PadAxis(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.f);
  PadAxis(1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.f);
  PadButton(1, SDL_CONTROLLER_BUTTON_A, true);
  // SDL reports a stick pushed forward as negative, while the game's axis reads 1 for forward, so
  // the binding has to flip the sign.
  PadAxis(1, SDL_CONTROLLER_AXIS_LEFTY, -1.f);  // pushed forward
  PadAxis(1, SDL_CONTROLLER_AXIS_RIGHTX, 1.f);
  Frame();
  EXPECT_TRUE(Input::GetButton("Fire") && Input::GetButton("Zoom") && Input::GetButton("Jump"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Joystick Move Y"), 1.f);
  // The sideways axis was not touched and must stay at 0, which shows that the two stick
  // directions are not mixed up.
  EXPECT_FLOAT_EQ(Input::GetAxis("Joystick Move X"), 0.f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Look X"), 1.f);
  for (const char* a : {"Joystick Move X", "Joystick Move Y", "Mouse X", "Mouse Y", "Look X", "Look Y"})
    EXPECT_TRUE(Input::HasAxis(a)) << a;
}

}  // namespace
}  // namespace engine::testing
