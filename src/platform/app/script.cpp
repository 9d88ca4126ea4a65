/*
 * Works in two alternating calls: Run executes lines until one asks for frames, and AfterFrame
 * then tells after a frame whether a wait or an until still holds the script back. Run does not
 * look at waiting() itself, so the caller has to hold it back meanwhile. Errors are left in error_
 * with the label and a 1-based line number.
 */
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
  // The right side is built from the old err before the assignment, so the reason for the failure
  // ends up inside the new text.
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
  until_ = false;
  lastLineNo_ = 0;
}

size_t ScriptRunner::NextCommandLine() const {
  for (size_t i = next_; i < lines_.size(); ++i) {
    // A carriage return counts as blank because getline leaves it on lines that end in CRLF.
    size_t b = lines_[i].find_first_not_of(" \t\r");
    if (b != std::string::npos && lines_[i][b] != '#') return i + 1;
  }
  return 0;
}

bool ScriptRunner::QuitEarly(int framesLeft) {
  // Still owed frames or a wait: the last command never finished.
  size_t at = (framesLeft > 0 || waiting()) ? lastLineNo_ : NextCommandLine();
  // Zero means only blank lines and # comments remain, so quitting here cuts nothing short.
  if (at == 0) return false;
  error_ = label_ + ":" + std::to_string(at) + ": the game quit before this line finished";
  return true;
}

ScriptRunner::Step ScriptRunner::Run(int& frames) {
  frames = 0;
  while (next_ < lines_.size()) {
    size_t lineNo = next_ + 1;
    // next_ moves on before the result is looked at, so NextCommandLine sees only what follows and
    // the next Run resumes after this line.
    Console::Result r = Console::Execute(lines_[next_++]);
    lastLineNo_ = lineNo;
    if (r.ok && !r.output.empty()) std::cout << r.output << std::endl;
    if (!r.ok) {
      error_ = label_ + ":" + std::to_string(lineNo) + ": " + r.output;
      return Step::Failed;
    }
    if (r.quit) {
      if (size_t after = NextCommandLine()) {
        error_ = label_ + ":" + std::to_string(lineNo) + ": quit with line " + std::to_string(after) +
                 " and after still to run";
        return Step::Failed;
      }
      return Step::Quit;
    }
    if (!r.untilLine.empty()) {
      std::string err;
      // Parsing here makes a malformed condition fail at its own line before any frame is spent on
      // it.
      if (!Console::ParseCondition(r.untilLine, untilCondition_, err)) {
        error_ = label_ + ":" + std::to_string(lineNo) + ": " + err;
        return Step::Failed;
      }
      until_ = true;
      untilFramesLeft_ = r.untilFramesLeft;
      untilLineNo_ = lineNo;
    }
    if (r.waitGameSeconds > 0) {
      // A wait of 4 seconds begun at game time 10 ends at the first frame whose time is 14 or
      // more.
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
    // Counted only after the time check, so a wait that is over on its last permitted frame still
    // passes.
    if (--waitFramesLeft_ <= 0) {
      error_ = label_ + ":" + std::to_string(untilLineNo_) + ": wait timed out: game time stopped advancing";
      waitUntil_ = -1;
      return false;
    }
    stillWaiting = true;
    return true;
  }
  if (!until_) return true;
  bool holds = false;
  std::string err;
  if (!Console::Check(untilCondition_, holds, err)) {
    error_ = label_ + ":" + std::to_string(untilLineNo_) + ": " + err;
    until_ = false;
    return false;
  }
  if (holds) {
    until_ = false;
    return true;
  }
  // With 3 frames left the condition gets three checks, and the third fails the script if it still
  // does not hold.
  if (--untilFramesLeft_ <= 0) {
    error_ = label_ + ":" + std::to_string(untilLineNo_) + ": timed out: " + err;
    until_ = false;
    return false;
  }
  stillWaiting = true;
  return true;
}

}  // namespace engine
