/*
 * Turns the command line into an Options value and holds the help and version texts. ParseOptions
 * walks the words once from left to right, taking a following word where an option needs one and
 * checking numbers through ParseNumber. It only records what was asked, so acting on help, version
 * or a mode is left to the caller. The first bad word ends the walk with a message in `err`, and
 * what earlier words set stays in `o`.
 */
#include "platform/app/options.h"

#include <charconv>
#include <cstring>

namespace engine {
namespace {
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  // from_chars stops at the first character it cannot use, so the end is compared too: "12x"
  // parses 12 but is refused. Leading blanks and a plus sign are refused as well.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

// Kept by hand beside ParseOptions: a new option needs a branch there and a line here, and limits
// such as 0 to 9 stand in both.
const char* UsageText() {
  return "usage: keldmark [options]\n"
         "  --offscreen          render without a window (screenshots)\n"
         "  --headless           no window, no drawing, virtual clock (tests, bots)\n"
         "  --scene NAME|INDEX   start in assets/scenes/NAME.json (or build index) instead of the menu\n"
         "  --level N            start mission N (0 to 9) directly\n"
         "  --seed S             seed of the random numbers\n"
         "  --settings-dir DIR   folder of the stored settings\n"
         "  --assets DIR         folder of the game data\n"
         "  --script FILE        run console commands from FILE, then quit\n"
         "  --frames N           stop after N frames\n"
         "  --screenshot FILE    save the last frame as a PNG\n"
         "  --size WxH           window or offscreen size in pixels (default 1280x720)\n"
         "  --width W, --height H  the window's width or height alone\n"
         "  --fullscreen         start full screen (F11 toggles it and is remembered)\n"
         "  --windowed           start in a window\n"
         "  --autoplay           the playtest bot plays every mission (or --level N) and reports\n"
         "  --soak SECONDS       with --autoplay: rounds with fresh seeds for SECONDS of real time\n"
         "  --language CODE      show the texts in this language for this run (en, de, fr, es, pt-BR)\n"
         "  --startup-times      log how long each stage of the start took\n"
         "  --version            print the version\n"
         "  --help               print this help\n";
}

const char* VersionText() { return "keldmark 0.1.0"; }

bool ParseOptions(int argc, char** argv, Options& o, std::string& err) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves i onto the value so the main loop does not read it as an option. The word is taken
    // whatever it starts with, which lets "--level -1" reach the range check and its own message.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return err = a + " needs a value", false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--offscreen") {
      o.mode = RunMode::Offscreen;
    } else if (a == "--headless") {
      o.mode = RunMode::Headless;
    } else if (a == "--scene") {
      if (!value(o.scene)) return false;
    } else if (a == "--level") {
      if (!value(v)) return false;
      if (!ParseNumber(v, o.level) || o.level < 0 || o.level > 9)
        return err = "--level wants a mission number from 0 to 9, not \"" + v + "\"", false;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      if (!ParseNumber(v, o.seed)) return err = "--seed wants a whole number, not \"" + v + "\"", false;
      // Lets a seed that equals the default still be told from none given.
      o.seedGiven = true;
    } else if (a == "--settings-dir") {
      if (!value(o.settingsDir)) return false;
    } else if (a == "--language") {
      if (!value(o.language)) return false;
    } else if (a == "--assets") {
      if (!value(o.assetsDir)) return false;
    } else if (a == "--script") {
      if (!value(o.script)) return false;
    } else if (a == "--frames") {
      if (!value(v)) return false;
      if (!ParseNumber(v, o.frames) || o.frames < 0)
        return err = "--frames wants a frame count, not \"" + v + "\"", false;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return false;
    } else if (a == "--size") {
      if (!value(v)) return false;
      // For "1280x720" x is 4, giving "1280" and "720". Splitting at the first x makes
      // "1280x720x2" fail, as "720x2" is not a whole number.
      auto x = v.find('x');
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), o.width) ||
          !ParseNumber(v.substr(x + 1), o.height) || o.width < 16 || o.height < 16 || o.width > 8192 ||
          o.height > 8192)
        return err = "--size wants WIDTHxHEIGHT, for example 1280x720, not \"" + v + "\"", false;
      o.sizeGiven = true;
    } else if (a == "--width" || a == "--height") {
      if (!value(v)) return false;
      // Only the named side changes, so "--size 1280x720 --width 800" ends as 800x720.
      int& side = a == "--width" ? o.width : o.height;
      if (!ParseNumber(v, side) || side < 16 || side > 8192)
        return err = a + " wants a number of pixels from 16 to 8192, not \"" + v + "\"", false;
      o.sizeGiven = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--soak") {
      if (!value(v)) return false;
      // Whole seconds: the browser build's library reads no floating-point text.
      int seconds = 0;
      if (!ParseNumber(v, seconds) || seconds <= 0)
        return err = "--soak wants a whole number of seconds, not \"" + v + "\"", false;
      o.soakSeconds = seconds;
      // A soak is a form of autoplay, so --soak alone is enough to turn the bot on.
      o.autoplay = true;
    } else if (a == "--startup-times") {
      o.startupTimes = true;
    } else if (a == "--fullscreen") {
      // Shares one field with --windowed, so the later of the two wins.
      o.display = Options::Display::FullScreen;
    } else if (a == "--windowed") {
      o.display = Options::Display::Windowed;
    } else {
      // Bare words without dashes end here too, as there are no positional arguments.
      return err = "unknown option \"" + a + "\"", false;
    }
  }
  return true;
}

}  // namespace engine
