/*
 * Picks where screenshots are saved and keeps the window's place between runs. PicturesFolder
 * returns the folder that NewScreenshotPath then names a file in; an empty folder means `err`
 * holds the reason. The window functions share four Settings keys, and an implausible stored size
 * is reported as absent.
 */
#include "platform/app/desktop.h"

#include <cstdlib>
#include <filesystem>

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
}  // namespace

std::string PicturesFolder(std::string& err) {
  std::string base;
  const char* xdg = std::getenv("XDG_PICTURES_DIR");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/' && IsFolder(home)) {
    base = std::string(home) + "/Pictures";
  } else {
    return err = "no pictures folder: neither $XDG_PICTURES_DIR nor $HOME names a folder", "";
  }
  // The pictures folder itself may be new (a fresh home has none), its parent may not.
  const fs::path parent = fs::path(base).parent_path();
  // create_directories below would make each missing level, so /mnt/disk/Pictures is refused here
  // while /mnt/disk is absent.
  if (!IsFolder(parent.string())) return err = "no folder " + parent.string() + " for the pictures", "";
  const std::string folder = base + "/Keldmark";
  std::error_code ec;
  fs::create_directories(folder, ec);
  // The folder itself is checked because create_directories also returns false when it already
  // existed.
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
  p.hasSize = p.width >= kMinWindowWidth && p.height >= kMinWindowHeight && p.width <= kMaxWindowSide &&
              p.height <= kMaxWindowSide;
  // Zero and negative coordinates are real places, so the keys' presence decides, not their
  // values.
  p.hasPosition = Settings::HasKey(kX) && Settings::HasKey(kY);
  p.x = Settings::GetInt(kX, 0);
  p.y = Settings::GetInt(kY, 0);
  return p;
}

void StoreWindowPlace(int x, int y, int width, int height) {
  if (width < kMinWindowWidth || height < kMinWindowHeight) return;
  // The x + 1 default makes a missing key differ from x, so a first store at 0,0 still writes the
  // keys that hasPosition looks for.
  if (Settings::GetInt(kX, x + 1) == x && Settings::GetInt(kY, y + 1) == y &&
      Settings::GetInt(kWidth, 0) == width && Settings::GetInt(kHeight, 0) == height)
    return;
  Settings::SetInt(kX, x);
  Settings::SetInt(kY, y);
  Settings::SetInt(kWidth, width);
  Settings::SetInt(kHeight, height);
}

}  // namespace engine::desktop
