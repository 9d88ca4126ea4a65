/*
 * Stores each line in a bounded in-memory list under a lock, then prints it to stderr if echo is
 * on and its level is high enough.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace engine {
namespace {
std::vector<std::string>& Ring() {
  static std::vector<std::string> ring;
  return ring;
}
// Start-up work on workers (the interface's atlas) may log while the main thread does.
std::mutex g_lock;
LogLevel g_min = LogLevel::Info;
bool g_echo = true;
}  // namespace

void Log::Write(LogLevel level, const std::string& line) {
  static const char* kTags[] = {"debug", "info", "warn", "error"};
  std::lock_guard<std::mutex> g(g_lock);
  auto& ring = Ring();
  // Dropping a quarter at once makes the costly shift rare: at 200 lines the oldest 50 go, leaving
  // room for 50 more.
  if (ring.size() >= kKeep) ring.erase(ring.begin(), ring.begin() + kKeep / 4);
  ring.push_back(line);
  if (g_echo && level >= g_min) std::fprintf(stderr, "[%s] %s\n", kTags[int(level)], line.c_str());
}

const std::vector<std::string>& Log::Recent() { return Ring(); }
void Log::SetMinLevel(LogLevel level) { g_min = level; }
void Log::SetEcho(bool echo) { g_echo = echo; }

}  // namespace engine
