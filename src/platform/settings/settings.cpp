#include "platform/settings/settings.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/log.h"
#include "platform/core/number_text.h"

namespace engine {
namespace {

using Json = nlohmann::json;

enum class SettingKind { Int, Float, String };

struct SettingValue {
  SettingKind kind = SettingKind::Int;
  int i = 0;
  float f = 0;
  std::string s;
  bool operator==(const SettingValue&) const = default;
};

struct Store {
  std::map<std::string, SettingValue> values;
  std::set<std::string> warned;  // keys already reported as read with the wrong type
  std::string folder;
  bool dirty = false;
  std::string lastError;
};

Store& S() {
  static Store s;
  return s;
}

constexpr const char* kFileName = "settings.json";

std::string Errno() { return std::strerror(errno); }

// A JSON pointer token for a key ("a/b" is "/a~1b"), so messages point at the exact entry.
std::string PointerTo(const std::string& key) {
  std::string p = "/";
  for (char c : key) {
    if (c == '~')
      p += "~0";
    else if (c == '/')
      p += "~1";
    else
      p += c;
  }
  return p;
}

const char* KindName(SettingKind k) {
  switch (k) {
    case SettingKind::Int:
      return "an int";
    case SettingKind::Float:
      return "a float";
    case SettingKind::String:
      return "a string";
  }
  return "?";
}

void Fail(const std::string& why) {
  S().lastError = why;
  KM_ERROR("settings: " << why);
}

// Creates `dir` and its missing parents (like mkdir -p). New folders are private to the user,
// as the config folder convention asks.
bool MakeFolders(const std::string& dir, std::string& err) {
  std::string path;
  size_t pos = 0;
  while (pos <= dir.size()) {
    size_t next = dir.find('/', pos);
    if (next == std::string::npos) next = dir.size();
    path = dir.substr(0, next);
    pos = next + 1;
    if (path.empty()) continue;  // the leading slash of an absolute path
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) {
        err = path + " exists and is not a folder";
        return false;
      }
      continue;
    }
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
      err = "cannot create the folder " + path + ": " + Errno();
      return false;
    }
  }
  return true;
}

// Reads the whole file. Returns false with `missing` set when there is no file at all.
bool ReadFile(const std::string& path, std::string& out, bool& missing, std::string& err) {
  missing = false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    missing = errno == ENOENT;
    err = Errno();
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    err = "not a regular file";
    close(fd);
    return false;
  }
  out.clear();
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = Errno();
      close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, size_t(n));
  }
  close(fd);
  return true;
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// Parses the file's text into values. On failure `what` says what is wrong and where.
bool Parse(const std::string& text, std::map<std::string, SettingValue>& out, std::string& what) {
  Json j;
  try {
    j = Json::parse(text);
  } catch (const Json::exception& e) {
    what = std::string("not valid JSON (") + e.what() + ")";
    return false;
  }
  if (!j.is_object()) {
    what = std::string("expected an object of key/value pairs at the top, found ") + j.type_name();
    return false;
  }
  out.clear();
  for (auto it = j.begin(); it != j.end(); ++it) {
    const Json& v = it.value();
    SettingValue sv;
    if (v.is_number_integer()) {
      bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                                         : v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                               v.get<int64_t>() <= std::numeric_limits<int>::max();
      if (!fits) {
        what = PointerTo(it.key()) + ": integer " + v.dump() + " is out of range";
        return false;
      }
      sv.kind = SettingKind::Int;
      sv.i = v.get<int>();
    } else if (v.is_number_float()) {
      double d = v.get<double>();
      if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) {
        what = PointerTo(it.key()) + ": number " + v.dump() + " is out of range for a float";
        return false;
      }
      sv.kind = SettingKind::Float;
      sv.f = float(d);
    } else if (v.is_string()) {
      sv.kind = SettingKind::String;
      sv.s = v.get<std::string>();
    } else {
      what = PointerTo(it.key()) + ": expected an int, a float or a string, found " + v.type_name();
      return false;
    }
    out.emplace(it.key(), std::move(sv));
  }
  return true;
}

// The float as JSON: through its shortest decimal form, so 0.4f is written "0.4" rather than
// "0.4000000059604645" and reads back as the same float.
Json FloatToJson(float f) {
  double d = f;
  ParseDouble(ShortestText(f), d);
  return d;
}

std::string Serialise() {
  Json j = Json::object();
  for (auto& [key, v] : S().values) {
    switch (v.kind) {
      case SettingKind::Int:
        j[key] = v.i;
        break;
      case SettingKind::Float:
        j[key] = FloatToJson(v.f);
        break;
      case SettingKind::String:
        j[key] = v.s;
        break;
    }
  }
  // Invalid UTF-8 in a string is written with replacement characters instead of failing the save.
  return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

const SettingValue* Lookup(const std::string& key, SettingKind want) {
  Store& s = S();
  auto it = s.values.find(key);
  if (it == s.values.end()) return nullptr;
  if (it->second.kind != want) {
    if (s.warned.insert(key).second)
      KM_WARN("settings: \"" << key << "\" is stored as " << KindName(it->second.kind) << ", read as "
                             << KindName(want) << "; the default is used");
    return nullptr;
  }
  return &it->second;
}

void Put(const std::string& key, SettingValue v) {
  Store& s = S();
  auto it = s.values.find(key);
  if (it != s.values.end() && it->second == v) return;
  s.values[key] = std::move(v);
  s.warned.erase(key);
  s.dirty = true;
}

std::string JoinFile(const std::string& folder) { return folder + "/" + kFileName; }

}  // namespace

int Settings::GetInt(const std::string& key, int def) {
  const SettingValue* v = Lookup(key, SettingKind::Int);
  return v ? v->i : def;
}

float Settings::GetFloat(const std::string& key, float def) {
  const SettingValue* v = Lookup(key, SettingKind::Float);
  return v ? v->f : def;
}

std::string Settings::GetString(const std::string& key, const std::string& def) {
  const SettingValue* v = Lookup(key, SettingKind::String);
  return v ? v->s : def;
}

void Settings::SetInt(const std::string& key, int value) {
  SettingValue v;
  v.kind = SettingKind::Int;
  v.i = value;
  Put(key, std::move(v));
}

void Settings::SetFloat(const std::string& key, float value) {
  if (!std::isfinite(value)) {
    KM_WARN("settings: \"" << key << "\" not written: " << value << " cannot be stored");
    return;
  }
  SettingValue v;
  v.kind = SettingKind::Float;
  v.f = value;
  Put(key, std::move(v));
}

void Settings::SetString(const std::string& key, const std::string& value) {
  SettingValue v;
  v.kind = SettingKind::String;
  v.s = value;
  Put(key, std::move(v));
}

bool Settings::HasKey(const std::string& key) { return S().values.count(key) != 0; }

void Settings::DeleteKey(const std::string& key) {
  Store& s = S();
  if (s.values.erase(key)) s.dirty = true;
  s.warned.erase(key);
}

void Settings::DeleteAll() {
  Store& s = S();
  if (!s.values.empty()) s.dirty = true;
  s.values.clear();
  s.warned.clear();
}

bool Settings::Save() {
  Store& s = S();
  if (!s.dirty) return true;
  if (s.folder.empty()) {
    Fail("cannot save: no settings folder is open");
    return false;
  }
  std::string file = JoinFile(s.folder);
  std::string tmp = file + ".tmp";
  std::string data = Serialise();

  // Write the new contents beside the old file and make them durable before the rename: the
  // rename then swaps old for new in one step, and a crash at any point leaves one whole file.
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Fail("cannot save " + file + ": cannot create " + tmp + ": " + Errno());
    return false;
  }
  if (!WriteAll(fd, data) || fsync(fd) != 0) {
    Fail("cannot save " + file + ": writing " + tmp + " failed: " + Errno());
    close(fd);
    unlink(tmp.c_str());
    return false;
  }
  if (close(fd) != 0) {
    Fail("cannot save " + file + ": closing " + tmp + " failed: " + Errno());
    unlink(tmp.c_str());
    return false;
  }
  if (rename(tmp.c_str(), file.c_str()) != 0) {
    Fail("cannot save " + file + ": renaming " + tmp + " failed: " + Errno());
    unlink(tmp.c_str());
    return false;
  }
  // The rename itself lives in the folder: sync it too, or a power cut could bring back the
  // old file. The new contents are in place either way, so a failure here is only logged.
  int dfd = open(s.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    if (fsync(dfd) != 0) KM_WARN("settings: syncing the folder " << s.folder << " failed: " << Errno());
    close(dfd);
  }
#ifdef __EMSCRIPTEN__
  // In a browser the folder is a copy in memory of the page's persistent storage: write the
  // saved file through to it.
  EM_ASM({ FS.syncfs(false, function(err) { if (err) console.warn("keldmark: settings not stored: " + err); }); });
#endif
  s.dirty = false;
  s.lastError.clear();
  return true;
}

bool Settings::Open(const std::string& dirIn) {
  Close();
  Store& s = S();
  s.lastError.clear();
  std::string dir = dirIn;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (dir.empty()) {
    Fail("no settings folder given; settings are kept in memory only");
    return false;
  }
  std::string err;
  if (!MakeFolders(dir, err)) {
    Fail(err + "; settings are kept in memory only");
    return false;
  }
  s.folder = dir;
  std::string file = JoinFile(dir);

  // A .tmp left by a crash during a save never replaced the real file: the real file is whole,
  // so the leftover is only clutter.
  std::string tmp = file + ".tmp";
  if (access(tmp.c_str(), F_OK) == 0) {
    KM_LOG("settings: discarding " << tmp << ", left by an unfinished save");
    unlink(tmp.c_str());
  }

  std::string text;
  bool missing = false;
  std::string what;
  if (!ReadFile(file, text, missing, err)) {
    if (missing) return true;  // a first run: everything reads as its default
    what = "cannot be read (" + err + ")";
  } else if (Parse(text, s.values, what)) {
    return true;
  }
  s.values.clear();
  // Keep the bad file for whoever wants to look at it (the newest one replaces an older one),
  // and go on from defaults; the next save writes a fresh file.
  std::string bad = file + ".bad";
  if (rename(file.c_str(), bad.c_str()) == 0)
    KM_ERROR("settings: " << file << ": " << what << "; moved aside to " << bad
                          << ", starting from defaults");
  else
    KM_ERROR("settings: " << file << ": " << what << "; could not move it aside to " << bad << " (" << Errno()
                          << "), starting from defaults");
  s.lastError = file + ": " + what;
  return true;
}

void Settings::Close() {
  Store& s = S();
  if (!s.folder.empty()) Save();
  s.values.clear();
  s.warned.clear();
  s.folder.clear();
  s.dirty = false;
}

std::string Settings::DefaultFolder(const std::string& overrideDir) {
  if (!overrideDir.empty()) return overrideDir;
  // Relative values of XDG_CONFIG_HOME are to be ignored, by the convention that defines it.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/keldmark";
  const char* home = std::getenv("HOME");
  std::string h = home && home[0] ? home : "";
  if (h.empty())
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) h = pw->pw_dir;
  if (h.empty()) return "";
  return h + "/.config/keldmark";
}

const std::string& Settings::Folder() { return S().folder; }

std::string Settings::FilePath() { return S().folder.empty() ? std::string() : JoinFile(S().folder); }

bool Settings::HasUnsavedChanges() { return S().dirty; }

const std::string& Settings::LastError() { return S().lastError; }

std::vector<std::string> Settings::Keys() {
  std::vector<std::string> keys;
  for (auto& [k, v] : S().values) keys.push_back(k);
  return keys;
}

std::string Settings::Describe(const std::string& key) {
  auto it = S().values.find(key);
  if (it == S().values.end()) return "";
  const SettingValue& v = it->second;
  switch (v.kind) {
    case SettingKind::Int:
      return std::to_string(v.i) + " (int)";
    case SettingKind::Float:
      return FloatToJson(v.f).dump() + " (float)";
    case SettingKind::String:
      return Json(v.s).dump(-1, ' ', false, Json::error_handler_t::replace) + " (string)";
  }
  return "";
}

}  // namespace engine
