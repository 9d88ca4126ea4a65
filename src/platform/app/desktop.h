#pragma once
// What a desktop player expects around the game: screenshots in the pictures folder, and the
// window coming back where it was left. Plain functions the runner calls; no SDL here.
#include <ctime>
#include <string>

namespace engine::desktop {

// The folder F12 screenshots go to: $XDG_PICTURES_DIR/Keldmark (when absolute), else the
// pictures folder the desktop names in $XDG_CONFIG_HOME (or ~/.config)/user-dirs.dirs, else
// ~/Pictures/Keldmark. Only the game's own folders are made, under a base that exists;
// empty with `err` set when there is none.
std::string PicturesFolder(std::string& err);
// The XDG_PICTURES_DIR line of a user-dirs.dirs text: "$HOME/Pictures" or "/absolute/path".
// The file looks like shell, but nothing in it is run: only a leading $HOME is expanded
// (with `home`), a backslash takes the next character as it is, and a value with any other
// `$` or backquote is not used. Empty when there is no usable line, and for "$HOME" alone
// (the desktop's way of saying the folder is switched off).
std::string PicturesDirFromUserDirs(const std::string& text, const std::string& home);
// A new file name in `folder` for a screenshot taken at `when`
// (keldmark-YYYYMMDD-HHMMSS.png, with -2, -3, ... when that is taken).
std::string NewScreenshotPath(const std::string& folder, std::time_t when);

// The window's size and place as the player left it, in the stored settings. The place is
// the corner of the window manager's frame around the window, not of the window's inside:
// how big the frame is may not be known yet when the window is put back, so the corner kept
// must be one the move can reach whatever it knows.
struct WindowPlace {
  int x = 0, y = 0, width = 0, height = 0;
  bool hasPosition = false, hasSize = false;
};
WindowPlace StoredWindowPlace();
void StoreWindowPlace(int x, int y, int width, int height);

// The frame's edges around the window's inside, in pixels; all 0 where the system does not
// say (or does not know yet).
struct FrameBorders {
  int top = 0, left = 0, bottom = 0, right = 0;
};
// The frame's corner of a window whose inside starts at (x, y).
inline void FrameCorner(int x, int y, const FrameBorders& b, int& frameX, int& frameY) {
  frameX = x - b.left;
  frameY = y - b.top;
}
// Where to ask for the window's inside so that its frame lands on (frameX, frameY). `known`
// is what the window system knows of the frame now: it takes the asked-for inside corner
// back by that much to place the frame, so what it does not know yet (0) costs nothing.
inline void InsideCornerFor(int frameX, int frameY, const FrameBorders& known, int& x, int& y) {
  x = frameX + known.left;
  y = frameY + known.top;
}

// Sizes the stored window may have: anything smaller is unusable, larger than any screen.
constexpr int kMinWindowWidth = 320, kMinWindowHeight = 200, kMaxWindowSide = 16384;

}  // namespace engine::desktop
