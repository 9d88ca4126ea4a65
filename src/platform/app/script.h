#pragma once
// Runs a console script between frames: commands run until one asks for frames, the runner
// advances them, and the script goes on. A failing line stops the run with "file:line: why".
// A script passes only when every line has run: a `quit` with commands after it, or a game
// that quits on its own first, fails at the line it stopped at.
#include <string>
#include <vector>

#include "platform/app/console.h"

namespace engine {

class ScriptRunner {
 public:
  bool Open(const std::string& path, std::string& err);
  void SetLines(std::vector<std::string> lines, std::string label);

  enum class Step { NeedFrames, Finished, Failed, Quit };
  // Runs commands until one needs frames (`frames` holds how many) or the script ends.
  Step Run(int& frames);
  // Called after every frame while an `until` waits; false when it timed out (see error()).
  bool AfterFrame(bool& stillWaiting);
  bool waiting() const { return until_ || waitUntil_ >= 0; }
  // The game quit while the script was not finished: says at which line (see error()).
  // `framesLeft` is what the runner still owed the last command.
  bool QuitEarly(int framesLeft);
  const std::string& error() const { return error_; }

 private:
  std::vector<std::string> lines_;
  std::string label_;
  size_t next_ = 0;
  // The 1-based number of the next line holding a command, or 0 when none is left.
  size_t NextCommandLine() const;
  bool until_ = false;
  Console::Condition untilCondition_;  // parsed once, checked every frame
  int untilFramesLeft_ = 0;
  size_t lastLineNo_ = 0;
  size_t untilLineNo_ = 0;
  double waitUntil_ = -1;  // game time a `wait` runs to
  long waitFramesLeft_ = 0;
  std::string error_;
};

}  // namespace engine
