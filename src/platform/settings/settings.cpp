#include "platform/settings/settings.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/application.h"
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
  // Set when the file is there but could not be read: the game then runs on defaults in
  // memory and never saves over a file that may hold the player's progress.
  std::string unreadable;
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

// A save that did not reach the disk (or the browser's storage) is the player's progress at
// risk: besides the log, the game says so on screen.
void SaveFailed(const std::string& why, const std::string& forPlayer) {
  Fail(why);
  Application::ShowNotice("Progress could not be saved: {0}", {forPlayer}, 6.0);
}

// Creates `dir` and its missing parents (like mkdir -p), but only below `base` when one is
// given: `base` itself (the home folder, say) must already be there, so a wrong HOME never
// grows a folder tree of its own. New folders are private to the user, as the config folder
// convention asks.
bool MakeFolders(const std::string& dir, const std::string& base, std::string& err) {
  if (!base.empty()) {
    struct stat st;
    if (stat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      err = "the folder " + base + " does not exist";
      return false;
    }
    if (dir.compare(0, base.size(), base) != 0 ||
        (dir.size() > base.size() && dir[base.size()] != '/' && base.back() != '/')) {
      err = dir + " is not inside " + base;
      return false;
    }
  }
  std::string path;
  size_t pos = base.empty() ? 0 : base.size();
  while (pos <= dir.size()) {
    size_t next = dir.find('/', pos);
    if (next == std::string::npos) next = dir.size();
    path = dir.substr(0, next);
    pos = next + 1;
    if (path.empty() || path.size() <= base.size()) continue;  // the leading slash, or the base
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
  // Non-blocking, so a FIFO in the file's place cannot hold the start; it is refused below.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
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

// Parses the file's text into values. False (with `what` saying what is wrong and where) when
// the text is not an object of settings at all. A value that does not read as an int, a float
// or a string loses only its own key: `dropped` gets one line per such key.
bool Parse(const std::string& text, std::map<std::string, SettingValue>& out, std::string& what,
           std::vector<std::string>& dropped) {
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
  dropped.clear();
  for (auto it = j.begin(); it != j.end(); ++it) {
    const Json& v = it.value();
    SettingValue sv;
    if (v.is_number_integer()) {
      bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                                         : v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                               v.get<int64_t>() <= std::numeric_limits<int>::max();
      if (!fits) {
        dropped.push_back(PointerTo(it.key()) + ": integer " + v.dump() + " is out of range");
        continue;
      }
      sv.kind = SettingKind::Int;
      sv.i = v.get<int>();
    } else if (v.is_number_float()) {
      double d = v.get<double>();
      if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) {
        dropped.push_back(PointerTo(it.key()) + ": number " + v.dump() + " is out of range for a float");
        continue;
      }
      sv.kind = SettingKind::Float;
      sv.f = float(d);
    } else if (v.is_string()) {
      sv.kind = SettingKind::String;
      sv.s = v.get<std::string>();
    } else {
      dropped.push_back(PointerTo(it.key()) + ": expected an int, a float or a string, found " +
                        v.type_name());
      continue;
    }
    out.emplace(it.key(), std::move(sv));
  }
  return true;
}

// How many bad copies a folder keeps: enough to hold the one with the progress in it through a
// few bad starts, few enough not to pile up.
constexpr size_t kBadCopiesKept = 5;

// "settings.json.bad-20261225T051500Z", with "-2", "-3" ... when one of that second exists.
std::string BadCopyName(const std::string& file) {
  time_t now = time(nullptr);
  struct tm utc;
  gmtime_r(&now, &utc);
  char stamp[32];
  strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  std::string name = file + ".bad-" + stamp;
  std::string pick = name;
  struct stat st;
  for (int n = 2; lstat(pick.c_str(), &st) == 0; ++n) pick = name + "-" + std::to_string(n);
  return pick;
}

// Drops the oldest bad copies beyond kBadCopiesKept. Their names sort by time.
void PruneBadCopies(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> bad;  // sort key, name
  DIR* d = opendir(folder.c_str());
  if (!d) return;
  const std::string prefix = std::string(kFileName) + ".bad-";
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // "...Z" sorts before "...Z-2"; pad the counter so "-10" sorts after "-9".
    std::string stamp = name.substr(prefix.size());
    size_t dash = stamp.find('-');
    std::string key = dash == std::string::npos
                          ? stamp + "-00000"
                          : stamp.substr(0, dash) + "-" +
                                std::string(5 - std::min<size_t>(5, stamp.size() - dash - 1), '0') +
                                stamp.substr(dash + 1);
    bad.emplace_back(key, name);
  }
  closedir(d);
  if (bad.size() <= kBadCopiesKept) return;
  std::sort(bad.begin(), bad.end());
  for (size_t i = 0; i + kBadCopiesKept < bad.size(); ++i) {
    std::string path = folder + "/" + bad[i].second;
    if (unlink(path.c_str()) != 0)
      KM_WARN("settings: cannot remove the old bad copy " << path << ": " << Errno());
  }
}

// Copies the file's text beside it as a bad copy, so what a later save replaces can still be
// looked at (and its coins put back by hand).
bool KeepBadCopy(const std::string& file, const std::string& text, std::string& copy, std::string& err) {
  copy = BadCopyName(file);
  int fd = open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return err = Errno(), false;
  bool ok = WriteAll(fd, text) && fsync(fd) == 0;
  if (!ok) err = Errno();
  if (close(fd) != 0 && ok) ok = false, err = Errno();
  if (!ok) unlink(copy.c_str());
  return ok;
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
    SaveFailed(
        s.unreadable.empty() ? "cannot save: no settings folder is open" : "cannot save: " + s.unreadable,
        s.unreadable.empty() ? "there is no settings folder" : "the settings file cannot be read");
    return false;
  }
  std::string file = JoinFile(s.folder);
  std::string tmp = file + ".tmp";
  std::string data = Serialise();

  // Write the new contents beside the old file and make them durable before the rename: the
  // rename then swaps old for new in one step, and a crash at any point leaves one whole file.
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    SaveFailed("cannot save " + file + ": cannot create " + tmp + ": " + Errno(), Errno());
    return false;
  }
  if (!WriteAll(fd, data) || fsync(fd) != 0) {
    SaveFailed("cannot save " + file + ": writing " + tmp + " failed: " + Errno(), Errno());
    close(fd);
    unlink(tmp.c_str());
    return false;
  }
  if (close(fd) != 0) {
    SaveFailed("cannot save " + file + ": closing " + tmp + " failed: " + Errno(), Errno());
    unlink(tmp.c_str());
    return false;
  }
  if (rename(tmp.c_str(), file.c_str()) != 0) {
    SaveFailed("cannot save " + file + ": renaming " + tmp + " failed: " + Errno(), Errno());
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
  // The write-through is asynchronous: a refusal (the site's data cleared while the page is
  // open, the storage full) comes back later, through km_settings_not_stored.
  EM_ASM({
    FS.syncfs(
        false, function(err) {
          if (!err) return;
          console.warn("keldmark: settings not stored: " + err);
          // Forget the page's handle on its storage, so the next save opens it afresh.
          try {
            IDBFS.dbs = {};
          } catch (e) {
          }
          Module.ccall("km_settings_not_stored", null, ["string"], [String(err)]);
        });
  });
#endif
  s.dirty = false;
  s.lastError.clear();
  return true;
}

bool Settings::Open(const std::string& dirIn, const std::string& baseIn) {
  Close();
  Store& s = S();
  s.lastError.clear();
  s.unreadable.clear();
  std::string dir = dirIn, base = baseIn;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (dir.empty()) {
    Fail("no settings folder given; settings are kept in memory only");
    return false;
  }
  std::string err;
  if (!MakeFolders(dir, base, err)) {
    Fail(err + "; settings are kept in memory only");
    return false;
  }
  std::string file = JoinFile(dir);

  // A .tmp left by a crash during a save never replaced the real file: the real file is whole,
  // so the leftover is only clutter. One that cannot be removed (a folder of that name) would
  // make every save fail, so it is reported now rather than at the first lost save.
  std::string tmp = file + ".tmp";
  struct stat tst;
  if (lstat(tmp.c_str(), &tst) == 0) {
    KM_LOG("settings: discarding " << tmp << ", left by an unfinished save");
    if (unlink(tmp.c_str()) != 0 && !(S_ISDIR(tst.st_mode) && rmdir(tmp.c_str()) == 0))
      Fail("cannot remove " + tmp + " (" + Errno() + "); saves will fail until it is removed");
  }

  std::string text;
  bool missing = false;
  std::string what;
  if (!ReadFile(file, text, missing, err)) {
    s.folder = dir;
    if (missing) return true;  // a first run: everything reads as its default
    // There is a file, but it could not be read (no permission, a FIFO, a folder): it may hold
    // the progress, so it is neither moved nor saved over. The game goes on from defaults.
    s.folder.clear();
    s.unreadable = file + " cannot be read (" + err + "), so it is not saved over";
    Fail(file + " cannot be read (" + err + "); settings start from defaults in memory and are not saved");
    return false;
  }
  std::vector<std::string> dropped;
  if (Parse(text, s.values, what, dropped)) {
    s.folder = dir;
    if (dropped.empty()) return true;
    // Every key that reads well is kept; the bad ones go, one message each, and a copy of the
    // file as it was stays beside it.
    std::string copy, why;
    const bool kept = KeepBadCopy(file, text, copy, why);
    for (const std::string& d : dropped)
      KM_ERROR("settings: " << file << ": " << d << "; the key is dropped"
                            << (kept ? ", the file as it was is kept in " + copy : ""));
    if (!kept) KM_ERROR("settings: could not keep a copy of " << file << " (" << why << ")");
    PruneBadCopies(dir);
    s.lastError = file + ": " + dropped.front() + (dropped.size() > 1 ? " (and more)" : "");
    s.dirty = true;  // the next save writes the file without the bad keys
    return true;
  }
  s.folder = dir;
  s.values.clear();
  // Keep the bad file under a name of its own (the newest few are kept), and go on from
  // defaults; the next save writes a fresh file.
  std::string bad = BadCopyName(file);
  if (rename(file.c_str(), bad.c_str()) == 0)
    KM_ERROR("settings: " << file << ": " << what << "; moved aside to " << bad
                          << ", starting from defaults");
  else
    KM_ERROR("settings: " << file << ": " << what << "; could not move it aside to " << bad << " (" << Errno()
                          << "), starting from defaults");
  PruneBadCopies(dir);
  s.lastError = file + ": " + what;
  return true;
}

void Settings::Close() {
  Store& s = S();
  if (!s.folder.empty()) Save();
  s.values.clear();
  s.warned.clear();
  s.folder.clear();
  s.unreadable.clear();
  s.dirty = false;
}

namespace {
// The home folder: $HOME, else the password database's.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  std::string h = home && home[0] ? home : "";
  if (h.empty())
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) h = pw->pw_dir;
  return h;
}
}  // namespace

std::string Settings::DefaultFolder(const std::string& overrideDir) {
  if (!overrideDir.empty()) return overrideDir;
  // Relative values of XDG_CONFIG_HOME are to be ignored, by the convention that defines it.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/keldmark";
  std::string h = HomeFolder();
  if (h.empty()) return "";
  return h + "/.config/keldmark";
}

std::string Settings::DefaultBase(const std::string& overrideDir) {
  if (!overrideDir.empty()) {
    std::string d = overrideDir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    size_t slash = d.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : d.substr(0, slash);
  }
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  return HomeFolder();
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

#ifdef __EMSCRIPTEN__
// The page's storage refused the saved settings (see Settings::Save).
extern "C" EMSCRIPTEN_KEEPALIVE void km_settings_not_stored(const char* why) {
  engine::SaveFailed(std::string("the browser did not store the settings: ") + (why ? why : "?"),
                     "the browser refused to store it");
}
#endif
