#pragma once
// The console: one command a line, typed in the game or read from a script file.
//
//   load NAME|INDEX            change scene (runs the frame that makes the change)
//   frames N                   advance N frames
//   wait S                     advance frames until S seconds of game (scaled) time have passed
//   until TARGET OP VALUE [S]  advance frames until the comparison holds (fails after S s, 60)
//   call TARGET.Method [ARG]   call a bindable method; ARG is JSON or a bare word
//   get TARGET.field           print a field
//   set TARGET.field VALUE     write a field
//   expect TARGET.field OP VALUE   OP: == != < > <= >= contains; failing stops a script
//   log TEXT, seed N, quit, help
// plus every command that a module registered (prefs, screenshot, tap, key, ...).
//
// TARGET is `Type` (the first such component in the scene, or a static type such as Time),
// `Type[Path/To/Object]` (that object's component), or `GameObject[Path]` (its active, name,
// tag, layer, position, rotation, scale).
#include <string>

#include "platform/core/reflection.h"

namespace engine {

class Console {
 public:
  struct Result {
    bool ok = true;
    std::string output;   // what the command printed
    int framesToRun = 0;  // frames the runner must advance before the next command
    bool quit = false;
    // An `until` command: the runner re-checks it after every frame.
    std::string untilLine;
    int untilFramesLeft = 0;
    double waitGameSeconds = -1;  // a `wait`: the runner advances until this much game time passed
  };
  // Runs one line. Empty lines and lines starting with '#' do nothing.
  static Result Execute(const std::string& line);
  // Evaluates `TARGET.member`, for get/expect and for tests.
  static bool Get(const std::string& expr, Json& out, std::string& err);
  static bool Set(const std::string& expr, const Json& value, std::string& err);
  // Checks `TARGET.member OP VALUE`; `err` explains a false result.
  static bool Compare(const std::string& args, bool& holds, std::string& err);
  // A value written in a command: JSON when it parses as JSON, else the bare text.
  static Json ParseValue(const std::string& text);
};

}  // namespace engine
