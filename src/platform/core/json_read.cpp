#include "platform/core/json_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

std::string LineColumn(const std::string& text, size_t offset) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return std::to_string(line) + ":" + std::to_string(col);
}

// One pass over the text before the parser sees it: the parser itself copes with any depth,
// but what reads its result recurses, and a number too large for a double would throw without
// saying where it is. Syntax errors are left for the parser to report.
bool Prescan(const std::string& text, bool comments, std::string& where, std::string& what) {
  int depth = 0;
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < n && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
      continue;
    }
    if (comments && c == '/' && i + 1 < n && text[i + 1] == '/') {
      while (i < n && text[i] != '\n') ++i;
      continue;
    }
    if (comments && c == '/' && i + 1 < n && text[i + 1] == '*') {
      size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? n : end + 1;
      continue;
    }
    if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) {
        where = LineColumn(text, i);
        what = "nested more than " + std::to_string(kMaxJsonDepth) + " levels deep";
        return false;
      }
    } else if (c == ']' || c == '}') {
      --depth;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      size_t j = i;
      while (j < n && (std::strchr("0123456789+-.eE", text[j]) != nullptr)) ++j;
      std::string token = text.substr(i, j - i);
      double d = std::strtod(token.c_str(), nullptr);
      if (!std::isfinite(d)) {
        where = LineColumn(text, i);
        what = "number " + token + " is too large";
        return false;
      }
      i = j - 1;
    }
  }
  return true;
}

}  // namespace

bool ReadRegularFile(const std::string& path, std::string& out, std::string& err, bool* missing) {
  if (missing) *missing = false;
  // Non-blocking, so a FIFO in the file's place cannot hold the open; it is refused below.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (missing) *missing = errno == ENOENT;
    err = std::strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    err = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
    close(fd);
    return false;
  }
  out.clear();
  out.reserve(size_t(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t got = read(fd, buf, sizeof buf);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) {
      err = std::string("reading failed: ") + std::strerror(errno);
      close(fd);
      return false;
    }
    if (got == 0) break;
    out.append(buf, size_t(got));
  }
  close(fd);
  return true;
}

bool ParseJsonText(const std::string& text, const std::string& label, Json& out, std::string& err,
                   bool comments, bool lineFirst) {
  std::string where, what;
  if (!Prescan(text, comments, where, what)) {
    err = lineFirst ? label + ":" + where + ": " + what
                    : label + ": not valid JSON at " + where + " (" + what + ")";
    return false;
  }
  try {
    out = Json::parse(text, nullptr, true, comments);
    return true;
  } catch (const Json::parse_error& e) {
    // Turn the byte offset into a line and column a person can find.
    std::string msg = e.what();
    if (auto p = msg.find("syntax error"); p != std::string::npos) msg = msg.substr(p);
    const std::string at = LineColumn(text, e.byte > 0 ? e.byte - 1 : 0);
    err = lineFirst ? label + ":" + at + ": " + msg : label + ": not valid JSON at " + at + " (" + msg + ")";
  } catch (const Json::exception& e) {
    err = label + ": not valid JSON (" + std::string(e.what()) + ")";
  }
  return false;
}

bool ReadJsonData(const std::string& path, Json& out, std::string& err, bool comments) {
  std::string text;
  if (!ReadRegularFile(path, text, err)) {
    err = path + ": cannot open it (" + err + ")";
    return false;
  }
  return ParseJsonText(text, path, out, err, comments);
}

}  // namespace engine
