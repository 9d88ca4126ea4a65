#pragma once
// The command line of the game.
#include <cstdint>
#include <string>

#include "platform/core/module.h"

namespace engine {

struct Options {
  RunMode mode = RunMode::Window;
  std::string scene;  // --scene NAME: a file in assets/scenes/ to start with
  int level = -1;     // --level N: start mission N (0 to 9) directly
  uint64_t seed = 0;  // --seed S
  bool seedGiven = false;
  std::string settingsDir;         // --settings-dir DIR
  std::string assetsDir;           // --assets DIR
  std::string language;            // --language CODE: a string table for this run
  std::string script;              // --script FILE: console commands, one a line
  int frames = -1;                 // --frames N: stop after N frames
  std::string screenshot;          // --screenshot FILE: PNG of the last frame
  int width = 1280, height = 720;  // --size WxH, --width W, --height H
  bool sizeGiven = false;          // a size on the command line wins over the remembered one
  // --fullscreen / --windowed for this run, over the remembered F11 choice.
  enum class Display { Remembered, FullScreen, Windowed } display = Display::Remembered;
  bool autoplay = false;      // --autoplay: the playtest bot plays the missions
  double soakSeconds = 0;     // --soak SECONDS: the bot plays round after round for this long
  bool startupTimes = false;  // --startup-times: log how long each start-up stage took
  bool help = false;
  bool version = false;
};

// Parses argv. On a bad argument returns false with a message naming it.
bool ParseOptions(int argc, char** argv, Options& out, std::string& err);
const char* UsageText();
const char* VersionText();

}  // namespace engine
