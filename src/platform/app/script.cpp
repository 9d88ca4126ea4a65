#include "platform/app/script.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/app/console.h"
#include "platform/core/json_read.h"
#include "platform/core/time.h"

namespace engine {

bool ScriptRunner::Open(const std::string& path, std::string& err) {
  // A folder opens as a stream that reads nothing, and a script of no lines would pass.
  std::string text;
  if (!ReadRegularFile(path, text, err)) return err = path + ": cannot open the script (" + err + ")", false;
  std::vector<std::string> lines;
  std::istringstream f(text);
  std::string line;
  while (std::getline(f, line)) lines.push_back(line);
  SetLines(std::move(lines), path);
  return true;
}

void ScriptRunner::SetLines(std::vector<std::string> lines, std::string label) {
  lines_ = std::move(lines);
  label_ = std::move(label);
  next_ = 0;
  untilLine_.clear();
}

ScriptRunner::Step ScriptRunner::Run(int& frames) {
  frames = 0;
  while (next_ < lines_.size()) {
    size_t lineNo = next_ + 1;
    Console::Result r = Console::Execute(lines_[next_++]);
    if (r.ok && !r.output.empty()) std::cout << r.output << std::endl;
    if (!r.ok) {
      error_ = label_ + ":" + std::to_string(lineNo) + ": " + r.output;
      return Step::Failed;
    }
    if (r.quit) return Step::Quit;
    if (!r.untilLine.empty()) {
      untilLine_ = r.untilLine;
      untilFramesLeft_ = r.untilFramesLeft;
      untilLineNo_ = lineNo;
    }
    if (r.waitGameSeconds > 0) {
      waitUntil_ = Time::time + r.waitGameSeconds;
      // Bounded so a time scale that drops to 0 during the wait cannot hang a test run: an
      // hour of frames at 60 a second, or the wait at the current scale, whichever is longer.
      waitFramesLeft_ =
          std::max(216000L, long(r.waitGameSeconds / std::max(Time::timeScale, 1e-9) * 60.0 * 2));
      untilLineNo_ = lineNo;
    }
    if (r.framesToRun > 0) {
      frames = r.framesToRun;
      return Step::NeedFrames;
    }
  }
  return Step::Finished;
}

bool ScriptRunner::AfterFrame(bool& stillWaiting) {
  stillWaiting = false;
  if (waitUntil_ >= 0) {
    if (Time::time >= waitUntil_) {
      waitUntil_ = -1;
      return true;
    }
    if (--waitFramesLeft_ <= 0) {
      error_ = label_ + ":" + std::to_string(untilLineNo_) + ": wait timed out: game time stopped advancing";
      waitUntil_ = -1;
      return false;
    }
    stillWaiting = true;
    return true;
  }
  if (untilLine_.empty()) return true;
  bool holds = false;
  std::string err;
  if (!Console::Compare(untilLine_, holds, err)) {
    error_ = label_ + ":" + std::to_string(untilLineNo_) + ": " + err;
    untilLine_.clear();
    return false;
  }
  if (holds) {
    untilLine_.clear();
    return true;
  }
  if (--untilFramesLeft_ <= 0) {
    error_ = label_ + ":" + std::to_string(untilLineNo_) + ": timed out: " + err;
    untilLine_.clear();
    return false;
  }
  stillWaiting = true;
  return true;
}

}  // namespace engine
