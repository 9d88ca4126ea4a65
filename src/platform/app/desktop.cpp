/*
 * Decides where screenshots are saved and keeps the game window's size and place between runs.
 * PicturesFolder tries the environment, then the desktop's user-dirs.dirs text, then a default
 * under home, with an empty string meaning no answer at each stage; NewScreenshotPath builds a
 * dated name inside a folder. Separately, StoreWindowPlace writes four integers to Settings, and
 * StoredWindowPlace reads them back and judges which are usable.
 */
#include "platform/app/desktop.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/settings/settings.h"

namespace engine::desktop {
namespace fs = std::filesystem;

namespace {
constexpr const char* kX = "windowX";
constexpr const char* kY = "windowY";
constexpr const char* kWidth = "windowWidth";
constexpr const char* kHeight = "windowHeight";

bool IsFolder(const std::string& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// The pictures folder named in the desktop's user-dirs.dirs, empty when none.
std::string PicturesDirFromDesktop(const std::string& home) {
  std::string config;
  if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && c[0] == '/')
    config = c;
  else
    config = home + "/.config";
  std::ifstream in(config + "/user-dirs.dirs");
  if (!in) return "";
  std::ostringstream text;
  text << in.rdbuf();
  return PicturesDirFromUserDirs(text.str(), home);
}
}  // namespace

std::string PicturesDirFromUserDirs(const std::string& text, const std::string& home) {
  std::string found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] == '#') continue;
    const std::string key = "XDG_PICTURES_DIR=";
    if (line.compare(i, key.size(), key) != 0) continue;
    i += key.size();
    if (i >= line.size() || line[i] != '"') continue;
    std::string value;
    bool closed = false, usable = true;
    const std::string homeWord = "$HOME";
    // The character after $HOME must end the word: "$HOMES/p" is not expanded here, and its `$`
    // then makes the loop below drop the line.
    if (line.compare(i + 1, homeWord.size(), homeWord) == 0 &&
        (i + 1 + homeWord.size() >= line.size() || line[i + 1 + homeWord.size()] == '/' ||
         line[i + 1 + homeWord.size()] == '"')) {
      value = home;
      i += homeWord.size();
    }
    // i stands on the E of an expanded $HOME, otherwise still on the opening quote; the first ++i
    // steps past either.
    for (++i; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '\\' && i + 1 < line.size()) {
        value += line[++i];
      } else if (c == '"') {
        closed = true;
        break;
      } else if (c == '$' || c == '`') {
        usable = false;  // anything a shell would expand or run
        break;
      } else {
        value += c;
      }
    }
    // A rejected line leaves an earlier good one in `found`.
    if (!closed || !usable || value.empty() || value[0] != '/') continue;
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    // The last line wins, as it does when the file is read by a shell.
    found = value == home ? "" : value;
  }
  return found;
}

std::string PicturesFolder(std::string& err) {
  std::string base;
  const char* xdg = std::getenv("XDG_PICTURES_DIR");
  const char* home = std::getenv("HOME");
  const bool hasHome = home && home[0] == '/' && IsFolder(home);
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else if (std::string desktopDir = hasHome ? PicturesDirFromDesktop(home) : ""; !desktopDir.empty()) {
    base = desktopDir;
  } else if (hasHome) {
    base = std::string(home) + "/Pictures";
  } else {
    return err = "no pictures folder: neither $XDG_PICTURES_DIR nor $HOME names a folder", "";
  }
  // The pictures folder itself may be new (a fresh home has none), its parent may not.
  const fs::path parent = fs::path(base).parent_path();
  // For /home/u/Pictures this tests /home/u. Without it create_directories would build every
  // missing level of a mistyped or unmounted base.
  if (!IsFolder(parent.string())) return err = "no folder " + parent.string() + " for the pictures", "";
  const std::string folder = base + "/Keldmark";
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Judged by the folder being there, because create_directories also returns false when it
  // already existed.
  if (!IsFolder(folder)) return err = "cannot make " + folder + (ec ? ": " + ec.message() : ""), "";
  return folder;
}

std::string NewScreenshotPath(const std::string& folder, std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string stem = folder + "/keldmark-" + stamp;
  std::string path = stem + ".png";
  std::error_code ec;
  for (int n = 2; fs::exists(path, ec) && n < 1000; ++n) path = stem + "-" + std::to_string(n) + ".png";
  return path;
}

WindowPlace StoredWindowPlace() {
  WindowPlace p;
  p.width = Settings::GetInt(kWidth, 0);
  p.height = Settings::GetInt(kHeight, 0);
  // A size never stored reads as 0 and fails the minimum, so it needs no HasKey test.
  p.hasSize = p.width >= kMinWindowWidth && p.height >= kMinWindowHeight && p.width <= kMaxWindowSide &&
              p.height <= kMaxWindowSide;
  // Zero can be a real corner, so only the presence of both keys tells that a place was stored.
  p.hasPosition = Settings::HasKey(kX) && Settings::HasKey(kY);
  p.x = Settings::GetInt(kX, 0);
  p.y = Settings::GetInt(kY, 0);
  return p;
}

void StoreWindowPlace(int x, int y, int width, int height) {
  if (width < kMinWindowWidth || height < kMinWindowHeight) return;
  // The fallbacks x + 1 and y + 1 differ from the value compared, so a missing key counts as a
  // change and is written even when the corner is 0.
  if (Settings::GetInt(kX, x + 1) == x && Settings::GetInt(kY, y + 1) == y &&
      Settings::GetInt(kWidth, 0) == width && Settings::GetInt(kHeight, 0) == height)
    return;
  Settings::SetInt(kX, x);
  Settings::SetInt(kY, y);
  Settings::SetInt(kWidth, width);
  Settings::SetInt(kHeight, height);
}

}  // namespace engine::desktop
