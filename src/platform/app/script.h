#pragma once
// Runs a console script between frames: commands run until one asks for frames, the runner
// advances them, and the script goes on. A failing line stops the run with "file:line: why".
#include <string>
#include <vector>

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
  bool waiting() const { return !untilLine_.empty() || waitUntil_ >= 0; }
  const std::string& error() const { return error_; }

 private:
  std::vector<std::string> lines_;
  std::string label_;
  size_t next_ = 0;
  std::string untilLine_;
  int untilFramesLeft_ = 0;
  size_t untilLineNo_ = 0;
  double waitUntil_ = -1;  // game time a `wait` runs to
  long waitFramesLeft_ = 0;
  std::string error_;
};

}  // namespace engine
