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
// These register in the same table (ConsoleCommands) as every module's commands (prefs,
// screenshot, tap, key, ...). Numbers are whole words read by ParseConsoleNumber/Integer:
// counts and indices must be integers in range.
//
// TARGET is `Type` (the first such component in the scene, or a static type such as Time),
// `Type[Path/To/Object]` (that object's component), or `GameObject[Path]` (its active, name,
// tag, layer, position, rotation, scale).
#include <string>

#include "platform/core/console_commands.h"
#include "platform/core/reflection.h"

namespace engine {

class Console {
 public:
  using Result = ConsoleResult;
  // Runs one line. Empty lines and lines starting with '#' do nothing.
  static Result Execute(const std::string& line);
  // Evaluates `TARGET.member`, for get/expect and for tests.
  static bool Get(const std::string& expr, Json& out, std::string& err);
  static bool Set(const std::string& expr, const Json& value, std::string& err);
  // Checks `TARGET.member OP VALUE`; `err` explains a false result.
  static bool Compare(const std::string& args, bool& holds, std::string& err);
  // `TARGET.member OP VALUE` read once: VALUE is JSON, or bare text for a text member; anything
  // else (`[1,` against a list) is an error. An `until` checks the parsed form every frame.
  struct Condition {
    std::string expr, op;
    Json expected;
  };
  static bool ParseCondition(const std::string& args, Condition& c, std::string& err);
  static bool Check(const Condition& c, bool& holds, std::string& err);
  // A value written in a command: JSON when it parses as JSON, else the bare text.
  static Json ParseValue(const std::string& text);
};

}  // namespace engine
