#pragma once
// The engine log: levelled lines to stderr, kept in a short ring for the developer overlay and
// the console's `log` command. Nothing parses these lines.
#include <sstream>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
 public:
  static void Write(LogLevel level, const std::string& line);
  // Lines kept for the overlay and the console (newest last), at most `kKeep`.
  static const std::vector<std::string>& Recent();
  static void SetMinLevel(LogLevel level);  // lines below are dropped from stderr, kept in Recent()
  static void SetEcho(bool echo);           // false silences stderr (tests)
  static constexpr size_t kKeep = 200;
};

}  // namespace engine

#define KM_LOG_AT(level, expr)                     \
  do {                                             \
    std::ostringstream km_log_os_;                 \
    km_log_os_ << expr;                            \
    ::engine::Log::Write(level, km_log_os_.str()); \
  } while (0)
#define KM_LOG(expr) KM_LOG_AT(::engine::LogLevel::Info, expr)
#define KM_DEBUG(expr) KM_LOG_AT(::engine::LogLevel::Debug, expr)
#define KM_WARN(expr) KM_LOG_AT(::engine::LogLevel::Warning, expr)
#define KM_ERROR(expr) KM_LOG_AT(::engine::LogLevel::Error, expr)
