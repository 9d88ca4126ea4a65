#pragma once
// What a desktop player expects around the game: screenshots in the pictures folder, and the
// window coming back where it was left. Plain functions the runner calls; no SDL here.
#include <ctime>
#include <string>

namespace engine::desktop {

// The folder F12 screenshots go to: $XDG_PICTURES_DIR/Keldmark (when absolute), else
// ~/Pictures/Keldmark. Only the game's own folders are made, under a base that exists;
// empty with `err` set when there is none.
std::string PicturesFolder(std::string& err);
// A new file name in `folder` for a screenshot taken at `when`
// (keldmark-YYYYMMDD-HHMMSS.png, with -2, -3, ... when that is taken).
std::string NewScreenshotPath(const std::string& folder, std::time_t when);

// The window's size and place as the player left it, in the stored settings.
struct WindowPlace {
  int x = 0, y = 0, width = 0, height = 0;
  bool hasPosition = false, hasSize = false;
};
WindowPlace StoredWindowPlace();
void StoreWindowPlace(int x, int y, int width, int height);

// Sizes the stored window may have: anything smaller is unusable, larger than any screen.
constexpr int kMinWindowWidth = 320, kMinWindowHeight = 200, kMaxWindowSide = 16384;

}  // namespace engine::desktop
