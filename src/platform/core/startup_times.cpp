/*
 * Records how long each start-up stage took and formats the list as one line. Begin resets the
 * shared state, Mark appends stages until FirstFrame closes the list, and MarkLate adds background
 * work. Every access to that state takes its lock.
 */
#include "platform/core/startup_times.h"

#include <chrono>
#include <cmath>
#include <mutex>
#include <sstream>

#include "platform/core/log.h"

namespace engine {
namespace {
using Clock = std::chrono::steady_clock;

struct State {
  std::mutex lock;  // MarkLate comes from workers
  Clock::time_point begin = Clock::now();
  Clock::time_point last = begin;
  double firstFrameMs = 0;
  bool firstFrame = false;
  std::vector<StartupTimes::Stage> stages;
};

// Built on first use, so without a Begin the timing runs from the first call that reaches it.
State& S() {
  static State s;
  return s;
}

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}
}  // namespace

void StartupTimes::Begin() {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  s.begin = s.last = Clock::now();
  s.firstFrame = false;
  s.firstFrameMs = 0;
  s.stages.clear();
}

void StartupTimes::Mark(const std::string& name) {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.firstFrame) return;
  const Clock::time_point now = Clock::now();
  // Measured from the previous mark: marks 40 and 55 ms after Begin give stages of 40 and 15 ms.
  s.stages.push_back({name, Ms(s.last, now), false});
  s.last = now;
}

void StartupTimes::FirstFrame() {
  State& s = S();
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (s.firstFrame) return;
    const Clock::time_point now = Clock::now();
    s.stages.push_back({"first frame", Ms(s.last, now), false});
    s.firstFrameMs = Ms(s.begin, now);
    s.firstFrame = true;
  }
  // The lock must be released by now, because Line locks the same non-recursive mutex through
  // Stages and toFirstFrameMs. The early return above keeps this to one report per run.
  if (report) Log::Write(LogLevel::Info, Line());
}

void StartupTimes::MarkLate(const std::string& name) {
  State& s = S();
  double ms = 0;
  {
    std::lock_guard<std::mutex> g(s.lock);
    // Measured from the start of the run, not from the last mark, as background work overlaps
    // other stages.
    ms = Ms(s.begin, Clock::now());
    s.stages.push_back({name, ms, true});
  }
  if (report) KM_LOG("start-up: " << name << " " << std::lround(ms) << " ms after the start");
}

bool StartupTimes::firstFrameDone() {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  return s.firstFrame;
}

double StartupTimes::toFirstFrameMs() {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  return s.firstFrameMs;
}

std::vector<StartupTimes::Stage> StartupTimes::Stages() {
  State& s = S();
  std::lock_guard<std::mutex> g(s.lock);
  return s.stages;
}

std::string StartupTimes::Line() {
  const std::vector<Stage> stages = Stages();
  std::ostringstream os;
  os << "start-up " << std::lround(toFirstFrameMs()) << " ms to the first frame:";
  const char* sep = " ";
  for (const Stage& st : stages)
    if (!st.late) os << sep << st.name << " " << std::lround(st.ms), sep = ", ";
  // The heading travels in the separator, so it is printed only if there is a late stage.
  sep = "; after it (ms from the start): ";
  for (const Stage& st : stages)
    if (st.late) os << sep << st.name << " " << std::lround(st.ms), sep = ", ";
  return os.str();
}

}  // namespace engine
